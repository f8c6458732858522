// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Writing the list's lines to the file that replaces the old one.
#include "LineStore.h"

#include <QByteArray>
#include <memory>

class TReplaceFile;

// The file's content in order: every line followed by CR LF. Lines that still lie in
// the loaded file with a CR LF after them go out in runs straight from its bytes;
// everything else is gathered in a buffer of at most a megabyte first.
class Writer {
public:
    explicit Writer(TReplaceFile &file) : File(file) {}

    // file: the loaded bytes; crLf: every line in it ends in CR LF there (known from
    // loading, so that no line end need be read again); side: the bytes of lines
    // changed since.
    void Lines(const QByteArray &file, bool crLf, const QByteArray &side, const Spans &index);

private:
    static constexpr qsizetype StageSize = 1 << 20;
    static constexpr qsizetype DirectSize = 1 << 16;

    void Line(const char *p, qsizetype n);
    void Emit(const char *p, qsizetype n);
    void Grow(qsizetype need);
    void Flush();
    void Write(const char *p, qsizetype n);

    TReplaceFile &File;
    std::unique_ptr<char[]> Stage;
    qsizetype Room = 0;
    qsizetype Used = 0;
};
