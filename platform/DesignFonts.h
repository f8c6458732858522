// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Fonts and colours of a designed layout. A .ui file gives them as dynamic
// properties of each widget, because .ui fonts have no pixel heights:
//   fontFace   "ＭＳ Ｐゴシック"
//   fontHeight -13          (negative: character height in pixels)
//   fontStyle  "bold italic" (any of bold, italic; empty for regular)
//   fontColor  "#008000"    (text colour)
// A widget without them keeps its parent's font, as the layouts expect. A label
// is at least as tall as its font's line height, growing downwards only, so that
// no other control moves; a menu bar as tall as its titles need, its window growing
// with it. A window that is hidden gets this as it first shows, and
// its line edits their fonts then: measuring a font loads it.
class QString;
class QWidget;

namespace DesignFonts {

// The Japanese family to draw a layout face in: preferred where it is installed,
// else the Japanese font of the desktop's fontconfig, proportional or fixed pitch.
QString JapaneseFamily(const QString &preferred, bool fixedPitch);

// Applies the properties of root and of every widget below it. A window also gets
// the light colours its text colours belong to (ClassicLook).
void Apply(QWidget *root);

// Gives a form the face and height every layout's form is designed in, before its
// controls are built: a control built in the desktop's font measures and lays out
// its text in a font no window shows, and does it all again once Apply has set the
// layout's fonts.
void PrepareForm(QWidget *form);

// Maps the layouts' Windows font faces to the installed Japanese fonts.
void InstallSubstitutes();

} // namespace DesignFonts
