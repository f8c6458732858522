// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The platform layer: code page 932, the text table, the exception family, the
// handler wrapper with the standard error report, and safe whole-file reading.
#include "Application.h"
#include "Cp932.h"
#include "Desktop.h"
#include "Exceptions.h"
#include "LineText.h"
#include "ProgramImages.h"
#include "ReadFile.h"
#include "ScriptedDialogs.h"
#include "Texts.h"
#include "TestMain.h"

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QListView>
#include <QPushButton>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <stdexcept>
#include <type_traits>
#include <sys/stat.h>

// Qt Test runs each private slot below as one test; a slot whose name ends in _data fills the
// table of rows that the slot of the same name reads with QFETCH, once per row.
class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void cp932EveryOneAndTwoByteSequence();
    void cp932KnownCodes_data();
    void cp932KnownCodes();
    void storedTextReadsBack_data();
    void storedTextReadsBack();
    void shownStart_data();
    void shownStart();
    void textsSubstitutePlainly_data();
    void textsSubstitutePlainly();
    void exceptionFamily();
    void reportText_data();
    void reportText();
    void wiredHandlerReportsAndGoesOn();
    void readFileRefusesWhatIsNotARegularFile_data();
    void readFileRefusesWhatIsNotARegularFile();
    void fileDialogFilters_data();
    void fileDialogFilters();
    void styleIconsDrawAsBefore_data();
    void styleIconsDrawAsBefore();
    void designedPlaceOnScreens_data();
    void designedPlaceOnScreens();
    void boxesReturnTheActivation();
};

// Walks every single byte and every two-byte sequence with a high first byte, then checks that
// encoding the decoded text never fails and never changes the meaning.
void TestPlatform::cp932EveryOneAndTwoByteSequence()
{
    // Every byte sequence decodes to something that encodes back to itself, except
    // codes with a duplicate elsewhere in the table (NEC and IBM rows), which
    // encode to the duplicate: decoding that gives the same text.
    QList<QByteArray> inputs;
    // All 256 single bytes, lone high bytes included; together with the 128 × 256 pairs below this
    // makes 256 + 32768 = 33024 inputs.
    for (int b = 0; b < 256; ++b)
        inputs << QByteArray(1, char(b));
    // Every trail value is tried, not only valid ones, so invalid pairs must also survive the
    // round trip through the kept-byte characters.
    for (int lead = 0x80; lead < 0x100; ++lead)
        for (int trail = 0; trail < 256; ++trail)
            inputs << QByteArray(1, char(lead)).append(char(trail));
    // Counts inputs whose encoding differs from the input bytes; each of these must still decode
    // to the same text.
    int duplicates = 0;
    for (const QByteArray &in : inputs) {
        const QString text = Cp932::Decode(in);
        bool ok = false;
        const QByteArray back = Cp932::Encode(text, &ok);
        // The input's hex form is the failure message, so a failing sequence is named directly.
        QVERIFY2(ok, in.toHex().constData());
        if (back != in) {
            ++duplicates;
            // Decoding the other code must give the same text, so the difference is only a choice
            // between equivalent codes.
            QCOMPARE(Cp932::Decode(back), text);
        }
    }
    // The 300 to 500 band fails both when the duplicates vanish from the table and when many more
    // codes stop encoding back to themselves.
    QVERIFY2(duplicates > 300 && duplicates < 500, QByteArray::number(duplicates).constData());
}

void TestPlatform::cp932KnownCodes_data()
{
    // Each row pairs bytes with the exact text they decode to; most rows must also encode back to
    // the same bytes.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Byte 0x5C decodes to a plain backslash and 0x7E to a tilde, so ASCII text is unchanged.
    QTest::newRow("ascii, yen sign byte stays backslash") << QByteArray("a\\~") << QStringLiteral("a\\~");
    QTest::newRow("control bytes kept") << QByteArray("\x1a\x1c\x7f") << QStringLiteral("\x1a\x1c\x7f");
    QTest::newRow("kanji") << QByteArray("\x8a\xbf\x8e\x9a") << QStringLiteral("漢字");
    QTest::newRow("half-width katakana") << QByteArray("\xd8\xbd\xc4") << QStringLiteral("ﾘｽﾄ");
    QTest::newRow("full-width") << QByteArray("\x82\x6c\x82\x72") << QStringLiteral("ＭＳ");
    QTest::newRow("NEC row duplicate") << QByteArray("\xed\x40") << QStringLiteral("纊");
    // A byte that starts no character decodes to U+F700 plus its value, for example 0x80 to U+F780
    // and 0xFF to U+F7FF, so it can be written back unchanged.
    QTest::newRow("undecodable single bytes") << QByteArray("\x80\xa0\xfd\xfe\xff")
                                              << QStringLiteral("\uF780\uF7A0\uF7FD\uF7FE\uF7FF");
    // A lead byte at the very end is kept in the same way rather than dropped.
    QTest::newRow("lead byte without trail") << QByteArray("a\x82") << QStringLiteral("a\uF782");
    // The lead byte is kept alone and the space decodes by itself, so a bad trail byte is not
    // swallowed.
    QTest::newRow("lead byte before a bad trail") << QByteArray("\x82\x20") << QStringLiteral("\uF782 ");
    // № is 87 82 as well as FA 59: after the kept 87 only FA 59 keeps the text.
    QTest::newRow("kept byte before a duplicate code") << QByteArray("\x87\xfa\x59") << QStringLiteral("\uF787№");
}

void TestPlatform::cp932KnownCodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Cp932::Decode(bytes), text);
    // Rows starting with ED skip the encode check because that NEC code encodes to its other code,
    // as the exhaustive test allows.
    if (!bytes.startsWith("\xed"))
        QCOMPARE(Cp932::Encode(text), bytes);
}

void TestPlatform::storedTextReadsBack_data()
{
    // utf8 picks the encoding under test; the remaining columns give what is typed, what is
    // stored, what is refused and what is read back.
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("named"); // the character refused, or empty
    QTest::addColumn<QString>("back");  // the text the bytes read back as

    // The JIS characters as Linux input methods type them: stored under their JIS
    // code, read back in the code page's form of the same character.
    const struct {
        // typed is the character an input method produces, code the bytes stored for it, and read
        // the character those bytes decode to in this code page.
        const char *name;
        char16_t typed;
        const char *code;
        char16_t read;
    } jis[] = {
        {"wave dash", 0x301C, "\x81\x60", 0xFF5E},  {"double vertical line", 0x2016, "\x81\x61", 0x2225},
        {"minus sign", 0x2212, "\x81\x7C", 0xFF0D}, {"cent sign", 0x00A2, "\x81\x91", 0xFFE0},
        {"pound sign", 0x00A3, "\x81\x92", 0xFFE1}, {"not sign", 0x00AC, "\x81\xCA", 0xFFE2},
        {"em dash", 0x2014, "\x81\x5C", 0x2015},
    };
    // Each character yields three rows: the typed form in code page 932, the code page's own form
    // in code page 932, and the typed form in UTF-8, which is stored and read back unchanged.
    for (const auto &c : jis) {
        QTest::addRow("cp932 %s", c.name) << false << QString(QChar(c.typed)) << QByteArray(c.code) << QString()
                                          << QString(QChar(c.read));
        // The code page's own form is stored the same way.
        QTest::addRow("cp932 %s, code page form", c.name)
            << false << QString(QChar(c.read)) << QByteArray(c.code) << QString() << QString(QChar(c.read));
        QTest::addRow("utf8 %s", c.name) << true << QString(QChar(c.typed)) << QString(QChar(c.typed)).toUtf8()
                                         << QString() << QString(QChar(c.typed));
    }
    // A whole phrase behaves like its parts: the typed wave dash is stored as 81 60 and comes back
    // as the full-width tilde, while the kana are untouched.
    QTest::newRow("cp932 typed with Mozc") << false << QStringLiteral("〜について") << QByteArray("\x81\x60\x82\xC9\x82\xC2\x82\xA2\x82\xC4")
                                           << QString() << QStringLiteral("～について");

    // Look-alikes that would come back as another character, and characters
    // iconv drops or has no code for.
    QTest::newRow("cp932 yen sign") << false << QStringLiteral("本¥") << QByteArray("\x96\x7B\\") << QStringLiteral("¥")
                                    << QStringLiteral("本\\");
    QTest::newRow("cp932 overline") << false << QStringLiteral("a‾") << QByteArray("a~") << QStringLiteral("‾")
                                    << QStringLiteral("a~");
    // A tag character outside the Basic Multilingual Plane writes no bytes at all, yet it is still
    // named as refused.
    const QString tag = QString::fromUcs4(U"\U000E0041");
    QTest::newRow("cp932 tag character") << false << QStringLiteral("本") + tag << QByteArray("\x96\x7B") << tag
                                         << QStringLiteral("本");
    // The emoji, a surrogate pair, becomes a single '?' and é becomes another; only the first
    // unencodable character, the emoji, is named.
    QTest::newRow("cp932 no code") << false << QStringLiteral("a😀é本") << QByteArray("a??\x96\x7B") << QStringLiteral("😀")
                                   << QStringLiteral("a??本");
    // Two unpaired surrogates: a high half before 'b' and a low half at the end.
    const QString lone = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b") + QChar(0xDE00);
    // Each lone half becomes one '?', and the first of them is the character named.
    QTest::newRow("cp932 half a surrogate pair") << false << lone << QByteArray("a?b?") << QString(QChar(0xD83D))
                                                 << QStringLiteral("a?b?");
    // Full-width forms and half-width katakana all have codes, so nothing is refused and they read
    // back exactly.
    QTest::newRow("cp932 full-width forms") << false << QStringLiteral("￥－ﾘｽﾄ") << QByteArray("\x81\x8F\x81\x7C\xD8\xBD\xC4")
                                            << QString() << QStringLiteral("￥－ﾘｽﾄ");

    // A kept byte must not pair with the character after it.
    QTest::newRow("cp932 kept lead byte before A") << false << QStringLiteral("abc\uF789A") << QByteArray("abc\x89" "A")
                                                   << QStringLiteral("\uF789") << QStringLiteral("abc陰");
    // A space is no valid trail byte, so the kept byte stays alone when read back and nothing is
    // refused.
    QTest::newRow("cp932 kept lead byte before a space") << false << QStringLiteral("abc\uF789 ")
                                                         << QByteArray("abc\x89 ") << QString()
                                                         << QStringLiteral("abc\uF789 ");
    // Kept bytes 81 and 80 together read back as a single character, so the first of them is
    // refused.
    QTest::newRow("cp932 two kept bytes that pair") << false << QStringLiteral("\uF781\uF780") << QByteArray("\x81\x80")
                                                    << QStringLiteral("\uF781") << QStringLiteral("÷");
    // The fuzz finding: ED F7 FF 5E read as UTF-16.
    QTest::newRow("cp932 kept ED before 廿") << false << QStringLiteral("\uF7ED\u5EFF") << QByteArray("\xED\x93\xF9")
                                            << QStringLiteral("\uF7ED") << Cp932::Decode("\xED\x93\xF9");
    // № has two codes: after a kept 87 only FA 59 keeps the text.
    QTest::newRow("cp932 kept byte before a duplicate code") << false << QStringLiteral("\uF787№")
                                                             << QByteArray("\x87\xFA\x59") << QString()
                                                             << QStringLiteral("\uF787№");

    // UTF-8 stores every character, kept-byte characters included, and reads it back unchanged.
    QTest::newRow("utf8 everything") << true << QStringLiteral("¥‾é😀\uF789A") << QStringLiteral("¥‾é😀\uF789A").toUtf8()
                                     << QString() << QStringLiteral("¥‾é😀\uF789A");
    // The expected reading is whatever Decode makes of the same bytes, so this row pins down the
    // refusal and the stored bytes rather than any particular replacement character.
    QTest::newRow("utf8 half a surrogate pair") << true << lone << lone.toUtf8() << QString(QChar(0xD83D))
                                                << LineText::Decode(lone.toUtf8(), TLineEncoding::Utf8);
    // A mark belongs to the file, not to typed text.
    QTest::newRow("utf8 byte-order mark at the start") << true << QStringLiteral("\uFEFFword")
                                                       << QByteArray("\xEF\xBB\xBFword") << QStringLiteral("\uFEFF")
                                                       << QStringLiteral("word");
    // The same character in the middle of the text is kept on reading, so it is accepted.
    QTest::newRow("utf8 zero-width no-break space inside") << true << QStringLiteral("a\uFEFFb")
                                                           << QByteArray("a\xEF\xBB\xBF" "b") << QString()
                                                           << QStringLiteral("a\uFEFFb");
}

void TestPlatform::storedTextReadsBack()
{
    QFETCH(bool, utf8);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, named);
    QFETCH(QString, back);
    const TLineEncoding encoding = utf8 ? TLineEncoding::Utf8 : TLineEncoding::Cp932;
    // ok starts at the opposite of the expected result, so the comparison after it proves that
    // Encode writes the flag whichever way it comes out.
    bool ok = !named.isEmpty();
    QCOMPARE(LineText::Encode(text, encoding, &ok), bytes);
    QCOMPARE(ok, named.isEmpty());
    QCOMPARE(LineText::FirstUnencodable(text, encoding), named);
    QCOMPARE(LineText::Decode(bytes, encoding), back);
    // For code page 932 rows the Cp932 functions are checked directly as well, so both layers must
    // give the same bytes and the same refusal.
    if (!utf8) {
        QCOMPARE(Cp932::Encode(text, &ok), bytes);
        QCOMPARE(ok, named.isEmpty());
        QCOMPARE(Cp932::FirstUnencodable(text), named);
    }
}

void TestPlatform::shownStart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // A string exactly ShownLimit characters long, used to build texts that end at, before or
    // after the limit.
    const QString limit(LineText::ShownLimit, QLatin1Char('x'));
    QTest::newRow("short") << QStringLiteral("りんご") << QStringLiteral("りんご");
    QTest::newRow("at the limit") << limit << limit;
    QTest::newRow("longer") << limit + QStringLiteral("yz") << limit;
    const QString pair = QStringLiteral("😀");
    // A surrogate pair that would be split by the limit is dropped entirely, so the shown start is
    // one character short of the limit.
    QTest::newRow("pair across the limit") << limit.left(LineText::ShownLimit - 1) + pair
                                           << limit.left(LineText::ShownLimit - 1);
    // A pair ending exactly at the limit fits, since (ShownLimit − 2) + 2 characters equals
    // ShownLimit.
    QTest::newRow("pair before the limit") << limit.left(LineText::ShownLimit - 2) + pair + QStringLiteral("z")
                                           << limit.left(LineText::ShownLimit - 2) + pair;
}

void TestPlatform::shownStart()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // Cutting already-decoded text and decoding only the start of the bytes must give the same
    // result.
    QCOMPARE(LineText::ShownStart(text), shown);
    // A huge line is decoded only as far as shown.
    QCOMPARE(LineText::DecodeShownStart(text.toUtf8() + QByteArray(1 << 20, 'w'), TLineEncoding::Utf8),
             LineText::ShownStart(text + QString(1 << 20, QLatin1Char('w'))));
}

void TestPlatform::textsSubstitutePlainly_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << QStringLiteral("/tmp/a.dat");
    // %s, %d and & would change meaning if the message went through printf-style formatting or
    // mnemonic handling.
    QTest::newRow("printf and mnemonic characters") << QStringLiteral("/tmp/100%s %d&x.dat");
    QTest::newRow("blanks and Japanese") << QStringLiteral("/tmp/単語 リスト/英 単語.dat");
}

void TestPlatform::textsSubstitutePlainly()
{
    QFETCH(QString, path);
    // The path must appear in each message literally, exactly as given, between the fixed text on
    // either side.
    QCOMPARE(EFOpenError(path).Message(), QStringLiteral("ﾌｧｲﾙ ") + path + QStringLiteral(" は開けません"));
    QCOMPARE(EFCreateError(path).Message(), QStringLiteral("ﾌｧｲﾙ ") + path + QStringLiteral(" を作成できません"));
}

void TestPlatform::exceptionFamily()
{
    // Each fixed message and the Texts lookup must match the designed wording character for
    // character.
    QCOMPARE(EListError().Message(), QStringLiteral("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています"));
    QCOMPARE(EWriteError().Message(), QStringLiteral("ｽﾄﾘｰﾑへの書き込みｴﾗｰ"));
    QCOMPARE(Texts::Get(Texts::SMemoTooLarge), QStringLiteral("文字列の大きさが ﾒﾓ の制限を越えました"));
    // Each throw must be caught as the named base class; if the hierarchy were different, the
    // exception would escape and fail the test.
    try {
        throw EWriteError();
    } catch (const EFilerError &) {
    }
    try {
        throw EFOpenError(QStringLiteral("x"));
    } catch (const EStreamError &) {
    }
    try {
        throw EFCreateError(QStringLiteral("x"));
    } catch (const EStreamError &) {
    }
    // The trait is stored in a bool so that QVERIFY can report it; EListError must stay outside
    // the stream branch.
    const bool listIsStream = std::is_base_of_v<EStreamError, EListError>;
    QVERIFY(!listIsStream);
}

void TestPlatform::reportText_data()
{
    // kind selects the throw in reportText's switch; text is the exact report expected for it.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text"); // empty: no box at all
    // The report adds a final period to the message, so an empty message gives just "." and
    // "done." becomes "done..".
    QTest::newRow("family") << 0 << QStringLiteral("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています.");
    QTest::newRow("empty message") << 1 << QStringLiteral(".");
    QTest::newRow("message ending in a period") << 2 << QStringLiteral("done..");
    // EAbort ends the handler silently, with no box.
    QTest::newRow("silent abort") << 3 << QString();
    QTest::newRow("out of memory") << 4 << QStringLiteral("メモリが不足しています.");
    QTest::newRow("other std::exception") << 5 << QStringLiteral("boom.");
}

void TestPlatform::reportText()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    // An OK answer is queued only for rows that expect a box; any entry in seam.Errors fails the
    // row and is printed one per line.
    ScriptedDialogs seam;
    if (!text.isEmpty())
        seam.Answer(TModalResult::Ok);
    bool after = false;
    // Guarded must catch every kind thrown here and return normally, so the test goes on after it.
    Application::Guarded([&] {
        switch (kind) {
        case 0: throw EListError();
        case 1: throw Exception(QString());
        case 2: throw Exception(QStringLiteral("done."));
        case 3: throw EAbort();
        case 4: throw std::bad_alloc();
        default: throw std::runtime_error("boom");
        }
        // Unreachable after any case's throw; its staying false proves that the throw ended the
        // handler.
        after = true;
    });
    QVERIFY(!after);
    QVERIFY2(seam.Errors.isEmpty(), qPrintable(seam.Errors.join('\n')));
    if (text.isEmpty()) {
        QCOMPARE(seam.Boxes.size(), 0);
        return;
    }
    // Exactly one box: captioned Tavi, with a single OK button and the stop icon, and owned by no
    // window.
    QCOMPARE(seam.Boxes.size(), 1);
    const TMessageBoxRequest &box = seam.Boxes.first();
    QCOMPARE(box.Text, text);
    QCOMPARE(box.Caption, QStringLiteral("Tavi"));
    QCOMPARE(box.Buttons, TMsgButtons::Ok);
    QCOMPARE(box.Icon, TMsgIcon::Stop);
    QCOMPARE(box.Owner, nullptr);
}

namespace {
// The first Click throws and every later one returns; Calls counts all calls, including the one
// that threw.
class Target : public QObject {
public:
    int Calls = 0;
    void Click(QObject *sender)
    {
        // Wire hands the signal's sender to the slot, which here must be the button.
        QVERIFY(sender != nullptr);
        if (++Calls == 1)
            throw EListError();
    }
};
} // namespace

// Only one answer is queued because only the first click raises a report; the second click still
// reaching the target shows the connection survives a failed call.
void TestPlatform::wiredHandlerReportsAndGoesOn()
{
    ScriptedDialogs seam;
    seam.Answer(TModalResult::Ok);
    QPushButton button;
    Target target;
    Application::Wire(&button, &QPushButton::clicked, &target, &Target::Click);
    button.click(); // fails: reported, nothing unwinds into Qt
    button.click(); // handled normally
    QCOMPARE(target.Calls, 2);
    QCOMPARE(seam.Boxes.size(), 1);
    QCOMPARE(seam.Boxes.first().Caption, QStringLiteral("Tavi"));
}

void TestPlatform::readFileRefusesWhatIsNotARegularFile_data()
{
    // Each row names something that must be refused with EFOpenError rather than read.
    QTest::addColumn<QString>("what");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("folder") << QStringLiteral("folder");
    // Opening a FIFO that has no writer for reading would normally wait, so the test expects a
    // refusal instead.
    QTest::newRow("fifo without a writer") << QStringLiteral("fifo");
    // /dev/zero never reaches an end, so reading it whole could not finish.
    QTest::newRow("endless device") << QStringLiteral("/dev/zero");
}

void TestPlatform::readFileRefusesWhatIsNotARegularFile()
{
    QFETCH(QString, what);
    QTemporaryDir dir;
    // Absolute names are used as given, and the rest are placed inside the temporary folder;
    // "missing" is never created.
    QString path = what.startsWith('/') ? what : dir.filePath(what);
    if (what == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    if (what == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    try {
        TReadFile file(path);
        // Reached only if the constructor returns instead of throwing.
        QFAIL("opened");
    } catch (const EFOpenError &e) {
        // The refusal's message names the full path that was tried.
        QCOMPARE(e.Message(), QStringLiteral("ﾌｧｲﾙ ") + path + QStringLiteral(" は開けません"));
    }
}

// The file types as the dialog lists them (the designed descriptions, nothing
// added) and the files each type shows.
void TestPlatform::fileDialogFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("firstType");
    QTest::addColumn<QStringList>("secondType");
    // Every file the test creates, which is what *.* must list, including a name with two dots and
    // one with none.
    const QStringList all{"a.dat", "b.txt", "c.d.e", "nodot"};
    // The filter alternates a description and a pattern, separated by '|'; the descriptions must
    // reach the dialog's list unchanged.
    QTest::newRow("quiz window") << QStringLiteral("ﾃﾞｰﾀ(*.dat)|*.dat|ﾃｷｽﾄ(*.txt)|*.txt")
                                 << QStringList{"ﾃﾞｰﾀ(*.dat)", "ﾃｷｽﾄ(*.txt)"} << QStringList{"a.dat"}
                                 << QStringList{"b.txt"};
    QTest::newRow("editor, every file") << QStringLiteral("データ(*.dat)|*.dat|すべてのファイル(*.*)|*.*")
                                        << QStringList{"データ(*.dat)", "すべてのファイル(*.*)"}
                                        << QStringList{"a.dat"} << all;
    // One type with two patterns joined by ';'; with only one type, secondType is never checked.
    QTest::newRow("two patterns") << QStringLiteral("両方|*.dat;*.txt") << QStringList{"両方"}
                                  << QStringList{"a.dat", "b.txt"} << QStringList();
}

void TestPlatform::fileDialogFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, firstType);
    QFETCH(QStringList, secondType);
    QTemporaryDir dir;
    // Empty files are enough, since only their names are matched against the patterns.
    for (const char *name : {"a.dat", "b.txt", "c.d.e", "nodot"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    TOpenDialog settings;
    settings.Filter = filter;
    settings.FileName = dir.filePath(QStringLiteral("x"));
    QFileDialog fd;
    SetUpFileDialog(fd, settings);
    // The widgets are found by Qt's own object names, so this needs Qt's non-native dialog; a
    // missing child fails here instead of crashing later.
    auto *types = fd.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QStringList items;
    for (int i = 0; i < types->count(); ++i)
        items << types->itemText(i);
    QCOMPARE(items, shown);

    auto *view = fd.findChild<QListView *>(QStringLiteral("listView"));
    QVERIFY(view);
    // Files the filter rejects can stay in the view but disabled, so only enabled rows count;
    // sorting makes the comparison independent of order.
    auto listed = [view] {
        QStringList names;
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
            const QModelIndex index = view->model()->index(row, 0, root);
            if (index.flags() & Qt::ItemIsEnabled)
                names << index.data().toString();
        }
        names.sort();
        return names;
    };
    // QTRY_COMPARE waits, because the file system model fills the view asynchronously.
    QTRY_COMPARE(listed(), firstType);
    // ChosenFilterIndex counts from 1, so the first type gives 1.
    QCOMPARE(ChosenFilterIndex(fd), 1);
    if (shown.size() > 1) {
        // The Down key moves the combo box to the second type, which must refilter the list.
        QTest::keyClick(types, Qt::Key_Down); // the learner picks the second type
        QCOMPARE(types->currentIndex(), 1);
        QTRY_COMPARE(listed(), secondType);
        // The type chosen is the one a confirmed run keeps.
        QCOMPARE(ChosenFilterIndex(fd), 2);
        // A type kept from an earlier run is chosen when the dialog opens again.
        settings.FilterIndex = 2;
        // A fresh dialog set up from the same settings must start on the stored type.
        QFileDialog again;
        SetUpFileDialog(again, settings);
        QCOMPARE(ChosenFilterIndex(again), 2);
    }
}

void TestPlatform::styleIconsDrawAsBefore_data()
{
    // Each row is a QStyle::StandardPixmap value, stored as an int.
    QTest::addColumn<int>("which");
    QTest::newRow("extension, horizontal") << int(QStyle::SP_ToolBarHorizontalExtensionButton);
    QTest::newRow("extension, vertical") << int(QStyle::SP_ToolBarVerticalExtensionButton);
    QTest::newRow("message box stop") << int(QStyle::SP_MessageBoxCritical);
}

void TestPlatform::styleIconsDrawAsBefore()
{
    // Icons loaded on first use, and the rest passed on, draw what the style drew.
    QFETCH(int, which);
    const auto sp = QStyle::StandardPixmap(which);
    // The application style may be a proxy, so the base style's name is used to create an
    // untouched instance of the same style for comparison.
    const auto *proxy = qobject_cast<const QProxyStyle *>(QApplication::style());
    const QString name = (proxy ? proxy->baseStyle() : QApplication::style())->name();
    std::unique_ptr<QStyle> plain(QStyleFactory::create(name));
    QVERIFY(plain);
    // Called twice so that a repeated call is covered as well.
    ProgramImages::DeferExtensionIcons();
    ProgramImages::DeferExtensionIcons(); // once is enough; a second call changes nothing
    const QIcon icon = QApplication::style()->standardIcon(sp);
    QVERIFY(!icon.isNull());
    // Both sizes must match the plain style image for image.
    for (const int size : {16, 32}) {
        const QImage shown = icon.pixmap(size).toImage();
        QVERIFY(!shown.isNull());
        QCOMPARE(shown, plain->standardIcon(sp).pixmap(size).toImage());
    }
    // A copy of the icon must draw the same as the original.
    QCOMPARE(QIcon(icon).pixmap(16).toImage(), icon.pixmap(16).toImage()); // a copy too
    // The program's own icon must be 32 by 32.
    QCOMPARE(ProgramImages::Icon().size(), QSize(32, 32));
}

void TestPlatform::designedPlaceOnScreens_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("primaryAvailable");
    QTest::addColumn<QPoint>("place");
    // The designed top-left point of the window, which every row either keeps or shifts.
    const QPoint designed(166, 105);
    const QRect single(0, 0, 1024, 768);
    // The single screen holds the point, so it stays, even though the available area starts at y
    // 24.
    QTest::newRow("one screen") << QList<QRect>{single} << QRect(0, 24, 1024, 744) << designed;
    // The first screen starts at y 300 and misses the point, while the second, spanning x 100 to
    // 899 and y 0 to 299, holds it.
    QTest::newRow("second screen holds it") << QList<QRect>{QRect(0, 300, 800, 600), QRect(100, 0, 800, 300)}
                                            << QRect(0, 300, 800, 600) << designed;
    // A point on a screen's top-left corner counts as lying on that screen.
    QTest::newRow("on a screen's edge") << QList<QRect>{QRect(166, 105, 800, 600)} << QRect(166, 105, 800, 600)
                                        << designed;
    // No screen holds (166, 105), so the point keeps its offset from the primary area's corner (0,
    // 200): (0 + 166, 200 + 105) = (166, 305).
    QTest::newRow("offset monitor") << QList<QRect>{QRect(0, 200, 1024, 768), QRect(1024, 0, 1280, 1024)}
                                    << QRect(0, 200, 1024, 740) << QPoint(166, 305);
    // Neither screen holds the point, so it moves by the primary corner (1920, 30): (1920 + 166,
    // 30 + 105) = (2086, 135).
    QTest::newRow("primary to the right") << QList<QRect>{QRect(1920, 0, 1280, 1024), QRect(0, 400, 1920, 1080)}
                                          << QRect(1920, 30, 1280, 994) << QPoint(2086, 135);
    // Negative corners work the same way: (−1280 + 166, −200 + 105) = (−1114, −95).
    QTest::newRow("primary left of the origin") << QList<QRect>{QRect(-1280, -200, 1280, 1024), QRect(0, 0, 100, 100)}
                                                << QRect(-1280, -200, 1280, 1000) << QPoint(-1114, -95);
}

// The designed place stays wherever it lies on a screen; otherwise it keeps its
// offset from the primary screen's available area.
void TestPlatform::designedPlaceOnScreens()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, primaryAvailable);
    QFETCH(QPoint, place);
    QCOMPARE(Desktop::PlaceOnScreens(QPoint(166, 105), screens, primaryAvailable), place);
}

// When a modal box closes, the window it belongs to becomes active again; a box
// that belongs to no window (the standard error report) returns the activation to
// the window that was active before it, not to the main window.
void TestPlatform::boxesReturnTheActivation()
{
    // Installed before any window is shown, so that every box closed below goes through it.
    Desktop::ModalsReturnToTheirWindows();
    QWidget main, editor;
    for (QWidget *w : {&main, &editor}) {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    // The loop runs twice, once with each window active before the box, so the main window gets no
    // special treatment.
    for (QWidget *before : {&editor, &main}) {
        QWidget *other = before == &editor ? &main : &editor;
        before->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(before));
        QDialog report; // the report's owner is the application
        report.setWindowModality(Qt::ApplicationModal);
        report.show();
        report.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&report));
        // Activation is moved to the other window just before the box hides, yet it must still go
        // back to the window active before the box.
        other->activateWindow(); // as a window manager may do while the box goes
        report.hide();
        QTRY_VERIFY(before->isActiveWindow());
        // An owned box returns activation to its owner even though the window active before it was
        // a different one.
        QDialog owned(other); // a box of the other window returns to it
        owned.setModal(true);
        owned.show();
        QVERIFY(QTest::qWaitForWindowActive(&owned));
        owned.hide();
        QTRY_VERIFY(other->isActiveWindow());
    }
}

// The class with Q_OBJECT is declared in this source file, so its moc output is included right
// after it.
TAVI_TEST_MAIN(TestPlatform)
#include "test_platform.moc"
