// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "HelpText.h"

#include "Cp932.h"
#include "Exceptions.h"
#include "ReadFile.h"
#include "Texts.h"

#include <QFileInfo>

namespace {

// Every CR LF, lone CR and lone LF becomes CR LF; the byte after a lead byte is
// never a line break.
QByteArray NormaliseLineBreaks(const QByteArray &in)
{
    QByteArray out;
    out.reserve(in.size() + in.size() / 8);
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (Cp932::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < in.size()) {
            out.append(c);
            out.append(in.at(++i));
        } else if (c == '\r') {
            out.append("\r\n");
            if (i + 1 < in.size() && in.at(i + 1) == '\n')
                ++i;
        } else if (c == '\n') {
            out.append("\r\n");
        } else {
            out.append(c);
        }
    }
    return out;
}

// The text area breaks lines only at CR LF. After normalisation a lone CR or LF is
// the trail byte of a broken double-byte character, which shows as its lead byte's
// own character; it breaks nothing.
QString ShownText(const QString &decoded)
{
    QString shown;
    shown.reserve(decoded.size());
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const QChar c = decoded.at(i);
        if (c == QLatin1Char('\r') && i + 1 < decoded.size() && decoded.at(i + 1) == QLatin1Char('\n')) {
            shown.append(QLatin1Char('\n'));
            ++i;
        } else if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            shown.append(c);
        }
    }
    return shown;
}

} // namespace

QString HelpText::FileName()
{
    return QStringLiteral("help.txt");
}

QString HelpText::Path(const QString &installed)
{
    return installed.isEmpty() || QFileInfo::exists(FileName()) ? FileName() : installed;
}

QString HelpText::Read(const QString &path)
{
    TReadFile file(path);
    // Refuse a huge file before reading it, so that it cannot stall start-up.
    if (file.Size() > Limit)
        throw EInvalidOperation(Texts::Get(Texts::SMemoTooLarge));
    QByteArray text = NormaliseLineBreaks(file.ReadAll());
    if (text.size() > Limit)
        throw EInvalidOperation(Texts::Get(Texts::SMemoTooLarge));
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    return ShownText(Cp932::Decode(text));
}
