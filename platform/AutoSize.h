// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Labels that size themselves to their caption, as the layouts' labels do: the
// caption sets the width, the height stays the layout's.
class QLabel;
class QString;

namespace AutoSize {

// How far a label may grow.
enum class TRoom {
    Unbounded,  // as wide as its caption
    ParentEdge, // up to its parent's inner edge, where the caption is cut off
};

// Sets label's caption and fits its width to it, never below its minimum width.
void SetCaption(QLabel *label, const QString &text, TRoom room);

} // namespace AutoSize
