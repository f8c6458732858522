// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The images the program shows from the start, read without Qt's image plugins.
// Left to itself, Qt's image reader asks every installed image format plugin about
// a file before it tries its own readers: loading those plugins, and libjpeg and
// the like behind them, took a tenth of the start-up for images none of them reads.
class QPixmap;

namespace ProgramImages {

// The program icon, MAINICON (XPM, compiled in).
QPixmap Icon();

// Has the application's style hand out the menu bars' extension button icons (the
// button shows only when a menu bar is too narrow for its menus) as icons that
// load when first drawn. The style itself is the one Qt chose; nothing else changes.
void DeferExtensionIcons();

} // namespace ProgramImages
