// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The help text the about box shows: help.txt, in code page 932 with line breaks of
// any kind, read whole and turned into plain text.
#include <QString>
#include <QtGlobal>

namespace HelpText {

// The help file's name, in the working folder and among the installed data.
QString FileName();

// The most text the help area takes, in bytes after line-break normalisation.
constexpr qint64 Limit = 1024 * 1024;

// The help file to read: the working folder's comes first; where it has none, the
// installed one (installed; empty when there is none), and only without either is
// the working folder's reported missing.
QString Path(const QString &installed);

// The text of the help file at path. Every CR LF, lone CR and lone LF is a line
// break; the text ends at its first NUL. EFOpenError when it cannot be opened;
// EInvalidOperation (the memo's "too large" text) when it is longer than Limit,
// refused before it is read where its size shows it.
QString Read(const QString &path);

} // namespace HelpText
