// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LineStore.h"

#include "Exceptions.h"

#include <algorithm>
#include <climits>

void LineStore::Collect() noexcept
{
    const qsizetype dead = Side.size() - SideLive;
    // Compacts only when the dead bytes outnumber both the live ones and 1 MiB: 3 MiB of Side with
    // 1 MiB live leaves 2 MiB dead, so it copies.
    if (dead <= std::max<qsizetype>(SideLive, 1 << 20))
        return;
    QByteArray live;
    try {
        live.reserve(SideLive);
    } catch (const std::bad_alloc &) {
        return;
    }
    // Side spans are packed in index order, each rewritten to its offset in the new buffer.
    for (Span &s : Index) {
        if (!s.InSide())
            continue;
        const qsizetype at = live.size();
        live.append(Side.constData() + s.Offset(), s.Length());
        s = Span::Make(quint64(at), quint64(s.Length()), true);
    }
    Side.swap(live);
}

void LineStore::Reserve()
{
    // Count returns the size as an int, so the index must stay below INT_MAX entries.
    if (Index.size() >= size_t(INT_MAX))
        throw EOutOfMemory();
    if (Index.size() < Index.capacity())
        return;
    try {
        // Growth by doubling from 16; either allocation failure becomes EOutOfMemory, with Index
        // unchanged.
        Index.reserve(std::max<size_t>(16, Index.size() * 2));
    } catch (const std::bad_alloc &) {
        throw EOutOfMemory();
    } catch (const std::length_error &) {
        throw EOutOfMemory();
    }
}
