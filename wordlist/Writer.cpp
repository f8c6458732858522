// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Writer.h"

#include "ReplaceFile.h"

#include <algorithm>
#include <cstring>

void Writer::Lines(const QByteArray &file, bool crLf, const QByteArray &side, const Spans &index)
{
    const char *text = file.constData();
    const qsizetype size = file.size();
    // [runAt, runEnd) is a stretch of Text still to be written as it stands; runEnd of -1 means
    // none is open, and Emit ignores its negative length.
    qsizetype runAt = 0, runEnd = -1;
    for (const Span &s : index) {
        const qsizetype at = s.Offset(), end = at + s.Length();
        // A Text line followed there by CR LF goes out with its line end, straight from Text.
        if (!s.InSide() && (crLf || (end + 2 <= size && text[end] == '\r' && text[end + 1] == '\n'))) {
            // A line that does not start where the open run ends (e.g. after a move or delete)
            // closes that run and opens its own.
            if (at != runEnd) {
                Emit(text + runAt, runEnd - runAt);
                runAt = at;
            }
            runEnd = end + 2;
            continue;
        }
        // Any other line closes the run and is copied with a CR LF appended.
        Emit(text + runAt, runEnd - runAt);
        runEnd = -1;
        Line((s.InSide() ? side.constData() : text) + at, s.Length());
    }
    Emit(text + runAt, runEnd - runAt);
    Flush();
}

void Writer::Line(const char *p, qsizetype n)
{
    if (Used + n + 2 <= Room) { // the common case: a short line into the buffer
        std::memcpy(Stage.get() + Used, p, size_t(n));
        Stage[size_t(Used + n)] = '\r';
        Stage[size_t(Used + n + 1)] = '\n';
        Used += n + 2;
        return;
    }
    Emit(p, n);
    Emit("\r\n", 2);
}

void Writer::Emit(const char *p, qsizetype n)
{
    if (n <= 0)
        return;
    // Pieces of 64 KiB or more bypass the buffer; flushing first keeps the file's order.
    if (n >= DirectSize) {
        Flush();
        Write(p, n);
        return;
    }
    if (Used + n > StageSize)
        Flush();
    // Room grows to the larger of need and double: from 0, need 100 gives 100, then need 150 gives
    // 200, capped at 1 MiB.
    if (Used + n > Room)
        Grow(Used + n);
    std::memcpy(Stage.get() + Used, p, size_t(n));
    Used += n;
}

// The buffer grows with what a save needs, so that a small list takes little.
void Writer::Grow(qsizetype need)
{
    const qsizetype room = std::min(StageSize, std::max(need, 2 * Room));
    std::unique_ptr<char[]> grown(new char[size_t(room)]);
    if (Used > 0)
        std::memcpy(grown.get(), Stage.get(), size_t(Used));
    Stage = std::move(grown);
    Room = room;
}

void Writer::Flush()
{
    Write(Stage.get(), Used);
    Used = 0;
}

void Writer::Write(const char *p, qsizetype n) { File.Write(p, n); }
