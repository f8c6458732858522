// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Exceptions.h"

#include "Texts.h"

// Builds each exception's message from Texts: the fixed errors take their text through Get, and
// the ones that name a file take it through Format with the path or the copy's name filled in.
EListError::EListError() : Exception(Texts::Get(Texts::SListIndexError)) {}
EFOpenError::EFOpenError(const QString &path) : EStreamError(Texts::Format(Texts::SFOpenError, path)) {}
EFCreateError::EFCreateError(const QString &path) : EStreamError(Texts::Format(Texts::SFCreateError, path)) {}
EWriteError::EWriteError() : EFilerError(Texts::Get(Texts::SWriteError)) {}
// copy names the file copy that still holds the old content, so the report can point the user to
// it.
EWriteError::EWriteError(const QString &copy) : EFilerError(Texts::Format(Texts::SWriteErrorCopyKept, copy)) {}
EReadError::EReadError() : EFilerError(Texts::Get(Texts::SReadError)) {}
// Goes through the message constructor, because the default constructor gives only the plain read
// error text.
EReadError EReadError::TooLarge(const QString &path) { return EReadError(Texts::Format(Texts::SFileTooLarge, path)); }
EOutOfMemory::EOutOfMemory() : Exception(Texts::Get(Texts::SOutOfMemory)) {}
