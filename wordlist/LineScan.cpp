// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LineScan.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Both passes look at 16 bytes a step with SSE2; the plain loops take the rest and
// other processors. The vectors earn their place: on 100 MB of short lines they
// measure in 24 ms and split in 40 ms, where memchr calls take 110 and 71 ms and
// the whole load falls from 0.83x to 0.40x of read() + a memchr count (bench/run).
namespace {

// Byte masks of 64 consecutive bytes: which are CR, which are LF.
struct Masks {
    quint64 Cr = 0;
    quint64 Lf = 0;
};

#ifdef __SSE2__
quint64 Mask16(__m128i v, __m128i c)
{
    return quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c)));
}
#endif

Masks Scan64(const char *p)
{
    Masks m;
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
        m.Cr |= Mask16(v, cr) << (16 * k);
        m.Lf |= Mask16(v, lf) << (16 * k);
    }
#else
    for (int k = 0; k < 64; ++k) {
        m.Cr |= quint64(p[k] == '\r') << k;
        m.Lf |= quint64(p[k] == '\n') << k;
    }
#endif
    return m;
}

} // namespace

// How far the text of text[0, n) goes and how many lines it has, in one pass: every
// CR ends a line, and so does every LF that does not directly follow a CR; a last
// line without an end still counts. Ends are counted as CRs + LFs - CR LF pairs.
LineScan::Extent LineScan::Measure(const char *text, qsizetype n)
{
    qint64 cr = 0, lf = 0, pairs = 0;
    qsizetype i = 0;
#if defined(__SSE2__) && defined(__x86_64__)
    const __m128i vcr = _mm_set1_epi8('\r'), vlf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    const auto sum = [&](__m128i counts) {
        const __m128i s = _mm_sad_epu8(counts, zero);
        return qint64(_mm_cvtsi128_si64(s) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(s, s)));
    };
    // Blocks of at most 255 steps, so that no byte counter overflows; each step also
    // reads the byte after its 16, to see the LF of a CR at its end.
    while (i + 17 <= n) {
        const qsizetype steps = std::min<qsizetype>(255, (n - 1 - i) / 16);
        __m128i ccr = zero, clf = zero, cpairs = zero, nul = zero;
        const char *p = text + i;
        for (qsizetype k = 0; k < steps; ++k, p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 1));
            const __m128i isCr = _mm_cmpeq_epi8(v, vcr);
            ccr = _mm_sub_epi8(ccr, isCr);
            clf = _mm_sub_epi8(clf, _mm_cmpeq_epi8(v, vlf));
            cpairs = _mm_sub_epi8(cpairs, _mm_and_si128(isCr, _mm_cmpeq_epi8(next, vlf)));
            nul = _mm_or_si128(nul, _mm_cmpeq_epi8(v, zero));
        }
        if (_mm_movemask_epi8(nul))
            break; // the text ends in this block: counted byte by byte below
        cr += sum(ccr);
        lf += sum(clf);
        pairs += sum(cpairs);
        i += steps * 16;
    }
#endif
    for (; i < n; ++i) {
        if (text[i] == '\0') {
            n = i;
            break;
        }
        cr += text[i] == '\r';
        lf += text[i] == '\n';
        pairs += text[i] == '\r' && i + 1 < n && text[i + 1] == '\n';
    }
    Extent e;
    e.Bytes = n;
    e.Lines = cr + lf - pairs;
    if (n > 0 && text[n - 1] != '\r' && text[n - 1] != '\n')
        ++e.Lines;
    e.CrLf = cr == pairs && lf == pairs && (n == 0 || text[n - 1] == '\n');
    return e;
}

// Writes the lines of text[0, n) as spans of Text from out on; returns the end.
Span *LineScan::SplitLines(const char *text, qsizetype n, Span *out)
{
    qsizetype start = 0;
    const auto end = [&](qsizetype at) {
        *out++ = Span::Make(quint64(start), quint64(at - start), false);
        // The LF of a CR LF belongs to the end the CR made.
        start = at + 1 + (text[at] == '\r' && at + 1 < n && text[at + 1] == '\n');
    };
    quint64 afterCr = 0; // 1 when the byte before the block is a CR
    qsizetype i = 0;
    for (; i + 64 <= n; i += 64) {
        const Masks m = Scan64(text + i);
        quint64 ends = m.Cr | (m.Lf & ~((m.Cr << 1) | afterCr));
        afterCr = m.Cr >> 63;
        for (; ends; ends &= ends - 1)
            end(i + __builtin_ctzll(ends));
    }
    for (; i < n; ++i) {
        if (text[i] == '\r' || (text[i] == '\n' && !(i > 0 && text[i - 1] == '\r')))
            end(i);
    }
    if (start < n)
        *out++ = Span::Make(quint64(start), quint64(n - start), false);
    return out;
}

