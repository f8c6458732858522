// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Where the list's lines are kept: the loaded file's bytes as read, the bytes of
// lines changed since, and a compact index of spans over the two.
#include "Exceptions.h"

#include <QByteArray>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Where one line's bytes are: a run of the loaded file (Text) or of the bytes that
// were put or added since (Side). Twelve bytes, so that a million lines are a 12 MB
// index that Insert and Delete move with one memmove.
struct Span {
    quint32 OffLo;
    quint16 OffHi; // top bit set: the bytes are in Side
    quint16 LenHi;
    quint32 LenLo;

    static constexpr quint64 SideBit = quint64(1) << 47;

    static Span Make(quint64 off, quint64 len, bool side)
    {
        if (side)
            off |= SideBit;
        return Span{quint32(off), quint16(off >> 32), quint16(len >> 32), quint32(len)};
    }
    quint64 Raw() const { return OffLo | (quint64(OffHi) << 32); }
    bool InSide() const { return Raw() & SideBit; }
    qsizetype Offset() const { return qsizetype(Raw() & (SideBit - 1)); }
    qsizetype Length() const { return qsizetype(LenLo | (quint64(LenHi) << 32)); }
};
static_assert(sizeof(Span) == 12, "the index must stay compact");

// Leaves the spans a resize adds unwritten: the split writes every one of them, and
// zeroing them first would touch the whole index twice.
template <class T>
struct Unzeroed : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = Unzeroed<U>;
    };
    Unzeroed() = default;
    template <class U>
    Unzeroed(const Unzeroed<U> &) noexcept
    {
    }
    template <class U>
    void construct(U *p) noexcept
    {
        ::new (static_cast<void *>(p)) U;
    }
    template <class U, class... Args>
    void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};

using Spans = std::vector<Span, Unzeroed<Span>>;

struct LineStore {
    QByteArray Text;         // the loaded file, as read
    bool TextCrLf = false;   // every line of Text ends in CR LF there
    QByteArray Side;         // bytes of lines put, added or inserted since
    qsizetype SideLive = 0;  // bytes of Side that lines still use
    Spans Index;             // the lines, in order

    const char *Data(const Span &s) const { return (s.InSide() ? Side.constData() : Text.constData()) + s.Offset(); }

    // A span for s, its bytes appended to Side. Side is unchanged when this throws.
    Span Store(const QByteArray &s)
    {
        const qsizetype at = Side.size();
        try {
            Side.append(s);
        } catch (const std::bad_alloc &) {
            throw EOutOfMemory();
        }
        return Span::Make(quint64(at), quint64(s.size()), true);
    }

    void Release(const Span &s)
    {
        if (s.InSide())
            SideLive -= s.Length();
    }

    // Side only grows; once most of it is bytes no line uses, copy the live ones out.
    // Without the memory for that copy, Side simply stays as it is.
    void Collect() noexcept;

    // Room for one more line in Index, so that the insertion itself cannot fail.
    void Reserve();
};
