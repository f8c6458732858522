// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "WordList.h"

#include "LineScan.h"
#include "LineStore.h"
#include "LineText.h"
#include "Exceptions.h"
#include "Headroom.h"
#include "ReadFile.h"
#include "ReplaceFile.h"
#include "Writer.h"

#include <QFile>
#include <algorithm>
#include <climits>
#include <utility>

struct WordList::Impl : LineStore {
    qsizetype Verbatim = -1; // while the lines are still Text's, in order, each with
                             // its CR LF: the bytes of Text that are the whole file
    bool Utf8 = false;       // the loaded text is UTF-8 (and not plain ASCII)

    void Check(int i, int last) const
    {
        if (i < 0 || i > last)
            throw EListError();
    }
};

WordList::WordList() : d(new Impl) {}
WordList::~WordList() { delete d; }

int WordList::Count() const { return static_cast<int>(d->Index.size()); }

QByteArray WordList::Get(int i) const
{
    d->Check(i, Count() - 1);
    const Span &s = d->Index[size_t(i)];
    return QByteArray(d->Data(s), s.Length());
}

void WordList::Put(int i, const QByteArray &s)
{
    d->Check(i, Count() - 1);
    d->Verbatim = -1;
    const Span span = d->Store(s);
    d->Release(d->Index[size_t(i)]);
    d->Index[size_t(i)] = span;
    d->SideLive += s.size();
    d->Collect();
}

int WordList::Add(const QByteArray &s)
{
    Insert(Count(), s);
    return Count() - 1;
}

void WordList::Insert(int i, const QByteArray &s)
{
    d->Check(i, Count());
    d->Verbatim = -1;
    d->Reserve();
    const Span span = d->Store(s);
    d->Index.insert(d->Index.begin() + i, span);
    d->SideLive += s.size();
}

void WordList::Delete(int i)
{
    d->Check(i, Count() - 1);
    d->Verbatim = -1;
    d->Release(d->Index[size_t(i)]);
    d->Index.erase(d->Index.begin() + i);
    d->Collect();
}

bool WordList::IsUtf8Text() const
{
    return d->Utf8;
}

void WordList::LoadFromFile(const QString &path)
{
    TReadFile file(path);
    QByteArray text = file.ReadAll();
    // The text ends at the first NUL.
    const LineScan::Extent extent = LineScan::Measure(text.constData(), text.size());
    const qsizetype n = extent.Bytes;
    // For short lines the index costs more than the text (a file of nothing but
    // line breaks needs an entry per byte): weigh it before asking for it, since
    // past a cgroup's limit the process is killed rather than refused.
    const qint64 lines = extent.Lines;
    if (lines > INT_MAX || lines > Headroom::Bytes() / qint64(sizeof(Span)))
        throw EReadError::TooLarge(path);
    Spans index;
    try {
        index.resize(size_t(lines));
    } catch (const std::bad_alloc &) {
        throw EReadError::TooLarge(path);
    }
    const Span *end = LineScan::SplitLines(text.constData(), n, index.data());
    Q_ASSERT(end == index.data() + index.size());
    Q_UNUSED(end);
    const bool utf8 = LineText::IsUtf8Text(text.constData(), n);

    d->Text.swap(text);
    d->TextCrLf = extent.CrLf;
    d->Verbatim = extent.CrLf ? n : -1;
    d->Utf8 = utf8;
    d->Index.swap(index);
    d->Side.clear();
    d->SideLive = 0;
}

void WordList::SaveToFile(const QString &path) const
{
    // The size first, so that room for all of it is found before the file changes.
    qint64 size = d->Verbatim;
    if (size < 0) {
        size = 0;
        for (const Span &s : d->Index)
            size += s.Length() + 2;
    }
    TReplaceFile file(path, size);
    // A CR LF file saved as it was loaded is one write of its bytes.
    if (d->Verbatim >= 0) {
        file.Write(d->Text.constData(), d->Verbatim);
    } else {
        Writer out(file);
        out.Lines(d->Text, d->TextCrLf, d->Side, d->Index);
    }
    file.Commit();
}

// Both whole-list edits move the lines' places in the index and copy no byte: they
// need no memory, so they cannot stop halfway and leave an entry split or doubled.

void WordList::MoveEntryToEnd(int p)
{
    // As taking line p to the end twice: the entry at p ends last, the lines after it
    // move down by two; the unpaired last line of an odd list stays where it is.
    d->Check(p, Count() - 1);
    d->Verbatim = -1;
    if (p + 1 < Count())
        std::rotate(d->Index.begin() + p, d->Index.begin() + p + 2, d->Index.end());
}

void WordList::SwapQuestionsAndAnswers()
{
    d->Verbatim = -1;
    for (size_t i = 0; i + 1 < d->Index.size(); i += 2)
        std::swap(d->Index[i], d->Index[i + 1]);
}
