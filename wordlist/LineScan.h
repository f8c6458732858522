// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Splitting a file's text into lines: CR, LF and CR LF each end one line, and the
// text ends at the first NUL.
#include "LineStore.h"

namespace LineScan {

// The text is what comes before the file's first NUL.
struct Extent {
    qsizetype Bytes = 0;
    qint64 Lines = 0;
    bool CrLf = false; // every line ends in CR LF, the last one too
};

// How far the text of text[0, n) goes and how many lines it has, in one pass: every
// CR ends a line, and so does every LF that does not directly follow a CR; a last
// line without an end still counts. Ends are counted as CRs + LFs - CR LF pairs.
Extent Measure(const char *text, qsizetype n);

// Writes the lines of text[0, n) as spans of Text from out on; returns the end.
Span *SplitLines(const char *text, qsizetype n, Span *out);

} // namespace LineScan
