// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestMain.h"

#include "Cp932.h"
#include "Exceptions.h"
#include "Headroom.h"
#include "ListRules.h"
#include "ReplaceFile.h"
#include "WordList.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <linux/fs.h>
#include <grp.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <unistd.h>

using Lines = QList<QByteArray>;

namespace {

// The explicit length keeps embedded NUL bytes, where the one-argument QByteArray constructor
// would stop at the first one.
QByteArray Bytes(const char *s, qsizetype n) { return QByteArray(s, n); }

// The fixtures; CI's run as a user without access to the source tree copies them
// and names the copy in TAVI_TEST_DATA.
QString DataFolder() { return qEnvironmentVariable("TAVI_TEST_DATA", QStringLiteral(TAVI_TEST_DATA)); }

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    // An unopenable file reads as a marker text, so a comparison fails visibly instead of matching
    // an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncate makes a shorter fixture fully replace a longer file left at the same path.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Every line is read through Get, so the comparisons see what any caller of the list sees.
Lines Content(const WordList &list)
{
    Lines lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.append(list.Get(i));
    return lines;
}

// The message of the exception E that f raises.
template <class E, class F>
QString Raises(F f)
{
    try {
        f();
    } catch (const E &e) {
        return e.Message();
    }
    return QStringLiteral("<nothing raised>");
}

// These are the exact texts the exceptions carry. The path is spliced in as given, so a test also
// proves that it comes out unchanged.
QString OpenMessage(const QString &path) { return QStringLiteral("ﾌｧｲﾙ ") + path + QStringLiteral(" は開けません"); }
QString CreateMessage(const QString &path) { return QStringLiteral("ﾌｧｲﾙ ") + path + QStringLiteral(" を作成できません"); }
const QString WriteMessage = QStringLiteral("ｽﾄﾘｰﾑへの書き込みｴﾗｰ");
const QString IndexMessage = QStringLiteral("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています");

QStringList Entries(const QString &dir)
{
    // Hidden and system entries are listed too, sorted by name, so a leftover temporary file of
    // any kind changes the result.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Root ignores permission bits; the immutable flag holds it back all the same.
bool SetImmutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The flags are read first so that only the immutable bit changes. If reading fails, the &&
    // skips the write, and the descriptor is closed either way. false therefore covers an
    // unopenable path, a file system without these flags and a process not allowed to set them.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

// The people of the ownership cases. When the test runs as root they are these ids
// (no account is needed for a process to take them); otherwise only the cases of
// the user running the test can be set up.
enum Who { Root, Me, Someone };
enum Group { RootGroup, MyGroup, Team, OtherGroup };
constexpr uid_t OwnerId = 64101, SaverId = 64102;
constexpr gid_t TeamId = 64110, OtherId = 64111;

// Runs f in a child process as the saver (a member of Team) when this process is
// root and asRoot is not set; returns f's result, or -1 when the child died.
template <class F>
int AsSaver(bool asRoot, F f)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // Groups are set first and the user last, because once the user id is no longer 0 the
        // child could not change its groups. A failure exits with 101, so the caller sees a result
        // that is not 0.
        if (::geteuid() == 0 && !asRoot) {
            const gid_t groups[] = {TeamId};
            if (::setgroups(1, groups) != 0 || ::setresgid(SaverId, SaverId, SaverId) != 0 ||
                ::setresuid(SaverId, SaverId, SaverId) != 0)
                ::_exit(101);
        }
        ::_exit(f());
    }
    // The child works on its own copy of the parent's memory, so only what it does to files
    // reaches the parent. Its exit status carries f's result, which must fit in 0 to 255.
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A field of this process's /proc status in kilobytes, -1 when it is missing.
long StatusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // For "VmSize:\t 123456 kB", the text after the field name trims to "123456 kB", and its first
    // word, 123456, is returned. A value that does not parse gives 0.
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

// Each test function gets a fresh temporary folder from init. Fixtures, outputs and the fake
// system roots all live in it, and forked children reach it through the same paths.
class TestWordList : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> Tmp; // a fresh folder for every test
    QString Folder() const { return Tmp->path(); }
    QString Path(const QString &name) const { return Tmp->filePath(name); }

    // A list holding lines as a loaded file would, so that the line operations meet
    // lines that still live in the file's bytes.
    void Fill(WordList &list, const Lines &lines)
    {
        WriteBytes(Path(QStringLiteral("fill.dat")), JoinLines(lines));
        list.LoadFromFile(Path(QStringLiteral("fill.dat")));
        QCOMPARE(Content(list), lines);
    }

private slots:
    void init()
    {
        // Replacing the pointer deletes the previous test's folder and its files, since a
        // QTemporaryDir removes its folder when destroyed.
        Tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(Tmp->isValid());
    }

    void load_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Lines>("lines");
        // A 63-byte line puts its CR at offset 63 and its LF at 64, and a 64-byte line puts its
        // terminator at offset 64; these are the spots the rows below name as block edges.
        const QByteArray x63(63, 'x'), x64(64, 'x');
        QTest::newRow("empty file") << QByteArray() << Lines{};
        // A NUL ends the text even when it is the first byte, and with nothing before it there are
        // no lines.
        QTest::newRow("NUL first") << Bytes("\0a\r\n", 4) << Lines{};
        QTest::newRow("NUL ends the text") << Bytes("a\0b\r\n", 5) << Lines{"a"};
        QTest::newRow("no terminator") << QByteArray("a") << Lines{"a"};
        // A terminator at the end closes the last line without opening an empty one, while a
        // second CR LF adds one empty line.
        QTest::newRow("CR LF at end") << QByteArray("a\r\n") << Lines{"a"};
        QTest::newRow("CR LF CR LF") << QByteArray("a\r\n\r\n") << Lines{"a", ""};
        QTest::newRow("CR") << QByteArray("a\rb") << Lines{"a", "b"};
        QTest::newRow("LF") << QByteArray("a\nb") << Lines{"a", "b"};
        QTest::newRow("CR LF") << QByteArray("a\r\nb") << Lines{"a", "b"};
        // LF followed by CR is two line ends, not one pair, so an empty line lies between them. CR
        // CR LF is a lone CR followed by a pair.
        QTest::newRow("LF CR") << QByteArray("a\n\rb") << Lines{"a", "", "b"};
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << Lines{"a", "", "b"};
        QTest::newRow("one CR LF") << QByteArray("\r\n") << Lines{""};
        QTest::newRow("blanks kept") << QByteArray(" a\t\r\n\tb  ") << Lines{" a\t", "\tb  "};
        QTest::newRow("UTF-8 BOM kept") << QByteArray("\xEF\xBB\xBF" "apple\r\n") << Lines{"\xEF\xBB\xBF" "apple"};
        // UTF-16 text is not decoded: the NUL after the first character ends the text, and the two
        // mark bytes stay as raw bytes of the line.
        QTest::newRow("UTF-16LE") << Bytes("a\0b\0", 4) << Lines{"a"};
        QTest::newRow("UTF-16LE with BOM") << Bytes("\xFF\xFE" "a\0", 4) << Lines{"\xFF\xFE" "a"};
        // あ, 表 (trail byte 0x5C), half-width ｱ, bytes no character has
        QTest::newRow("code page 932 bytes")
            << QByteArray("apple\r\n\x82\xA0\x95\x5C\xB1\x80\xA0\xFD\xFF\r\n") << Lines{"apple", "\x82\xA0\x95\x5C\xB1\x80\xA0\xFD\xFF"};
        QTest::newRow("CR LF split across blocks") << x63 + "\r\n" + x64 << Lines{x63, x64};
        QTest::newRow("LF CR split across blocks") << x63 + "\n\r" + x64 << Lines{x63, "", x64};
        QTest::newRow("terminator opens a block") << x64 + "\r\n" + x64 + "\n" << Lines{x64, x64};
        // A line far longer than any block still comes back whole.
        QTest::newRow("long line") << QByteArray(100000, 'w') + "\r\n" << Lines{QByteArray(100000, 'w')};
    }

    void load()
    {
        QFETCH(QByteArray, file);
        QFETCH(Lines, lines);
        WordList list;
        // A line added beforehand must be gone afterwards, because loading replaces the list even
        // when the file has no lines.
        list.Add("previous");
        WriteBytes(Path(QStringLiteral("in.dat")), file);
        list.LoadFromFile(Path(QStringLiteral("in.dat")));
        QCOMPARE(Content(list), lines);
    }

    // Random mixes of terminators, NULs and text against the rules step by step: the
    // loader scans in blocks, and every block boundary has to agree.
    void loadFollowsRulesOnRandomBytes()
    {
        // A fixed seed makes every run see the same 3000 byte strings, so a failure repeats.
        QRandomGenerator rng(932);
        // CR and LF appear twice each so that terminators and their pairs are common. The NUL
        // comes last, so a kinds value of 8 leaves it out.
        const char alphabet[] = {'\r', '\n', '\r', '\n', 'a', 'b', '\x82', '\xA0', '\0'};
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes(rng.bounded(300), Qt::Uninitialized);
            const int kinds = rng.bounded(2) ? 8 : 9; // most without a NUL
            for (char &c : bytes)
                c = alphabet[rng.bounded(kinds)];
            WriteBytes(Path(QStringLiteral("random.dat")), bytes);
            WordList list;
            list.LoadFromFile(Path(QStringLiteral("random.dat")));
            // SplitByRules is the rule-by-rule reference that the block loader must match.
            const Lines expected = SplitByRules(bytes);
            if (Content(list) != expected)
                QFAIL(qPrintable(QStringLiteral("bytes %1").arg(QString::fromLatin1(bytes.toHex()))));
            // Every fiftieth round also saves, and the file must hold the expected lines, each
            // followed by CR LF.
            if (round % 50 == 0) {
                list.SaveToFile(Path(QStringLiteral("saved.dat")));
                if (ReadBytes(Path(QStringLiteral("saved.dat"))) != JoinLines(expected))
                    QFAIL(qPrintable(QStringLiteral("saving bytes %1").arg(QString::fromLatin1(bytes.toHex()))));
            }
        }
    }

    // Every word-list fixture (an input the fuzzer trips on goes in as one): read
    // by the rules, written back with CR LF, read again unchanged.
    void fixtures_data()
    {
        QTest::addColumn<QString>("path");
        const QDir data(DataFolder());
        // Each file named wl_* in the data folder becomes one row named after it.
        for (const QString &name : data.entryList({QStringLiteral("wl_*")}, QDir::Files))
            QTest::newRow(qPrintable(name)) << data.filePath(name);
    }

    void fixtures()
    {
        QFETCH(QString, path);
        const QByteArray bytes = ReadBytes(path);
        WordList list;
        list.LoadFromFile(path);
        // No expected output is stored with the fixtures; the reference split of the same bytes
        // decides.
        const Lines lines = SplitByRules(bytes);
        QCOMPARE(Content(list), lines);
        list.SaveToFile(Path(QStringLiteral("saved.dat")));
        QCOMPARE(ReadBytes(Path(QStringLiteral("saved.dat"))), JoinLines(lines));
        WordList again;
        // Reading the saved copy must give the same lines, so a save never changes what a list
        // holds.
        again.LoadFromFile(Path(QStringLiteral("saved.dat")));
        QCOMPARE(Content(again), lines);
    }

    void codePage932ListWithMixedLineEnds()
    {
        WordList list;
        list.LoadFromFile(DataFolder() + QStringLiteral("/wl_mixed_line_ends_cp932.dat"));
        Lines expected;
        // The expected lines are written here in UTF-8 and encoded to code page 932, with empty
        // lines where the file has blank ones.
        for (const char *text : {"apple", "りんご", "table", "表", "software", "", "ソフト ①", "  two spaces \tand a tab", "ｶﾀｶﾅ",
                                    "", "odd last line"})
            expected.append(Cp932::Encode(QString::fromUtf8(text)));
        QCOMPARE(Content(list), expected);
    }

    void save_data()
    {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<QByteArray>("file");
        // Every line, including the last and empty ones, is followed by CR LF, and an empty list
        // writes no bytes at all.
        QTest::newRow("a, empty, b") << Lines{"a", "", "b"} << QByteArray("a\r\n\r\nb\r\n");
        QTest::newRow("empty list") << Lines{} << QByteArray();
        QTest::newRow("one empty line") << Lines{""} << QByteArray("\r\n");
        // Lines go out byte for byte: a UTF-8 mark, blanks and bytes that are no character in code
        // page 932 are left untouched.
        QTest::newRow("bytes verbatim") << Lines{"\xEF\xBB\xBF" "x", " \t\x82\xA0\x80\xFF "}
                                        << QByteArray("\xEF\xBB\xBF" "x\r\n \t\x82\xA0\x80\xFF \r\n");
    }

    void save()
    {
        QFETCH(Lines, lines);
        QFETCH(QByteArray, file);
        WordList list;
        for (const QByteArray &l : lines)
            list.Add(l);
        const QString target = Path(QStringLiteral("out.dat"));
        WriteBytes(target, QByteArray(5000, 'o')); // a longer old file leaves nothing behind
        list.SaveToFile(target);
        QCOMPARE(ReadBytes(target), file);
        // Saving leaves the list as it was, and the file reads back to the same lines.
        QCOMPARE(Content(list), lines);
        WordList again;
        again.LoadFromFile(target);
        QCOMPARE(Content(again), lines);
    }

    // A CR LF list saved as it was loaded goes out straight from the file's bytes (up
    // to the NUL that ends its text); any one edit in between must be in the file.
    void savedRightAfterOneEdit_data()
    {
        QTest::addColumn<QString>("edit");
        for (const char *edit : {"none", "Put", "Add", "Insert", "Delete", "MoveEntryToEnd", "SwapQuestionsAndAnswers"})
            QTest::newRow(edit) << QString::fromLatin1(edit);
    }

    void savedRightAfterOneEdit()
    {
        QFETCH(QString, edit);
        Lines model{"q0", "a0", "q1", "a1", "q2", "a2"};
        // The NUL ends the text, so "after" belongs to no line. It must never reach the saved
        // file, even when the unedited lines go out straight from the loaded bytes.
        WriteBytes(Path(QStringLiteral("in.dat")), JoinLines(model) + Bytes("\0after", 6));
        WordList list;
        list.LoadFromFile(Path(QStringLiteral("in.dat")));
        if (edit == QLatin1String("Put")) {
            list.Put(1, "x");
            model[1] = "x";
        } else if (edit == QLatin1String("Add")) {
            list.Add("x");
            model.append("x");
        } else if (edit == QLatin1String("Insert")) {
            list.Insert(2, "x");
            model.insert(2, "x");
        } else if (edit == QLatin1String("Delete")) {
            list.Delete(0);
            model.removeFirst();
        } else if (edit == QLatin1String("MoveEntryToEnd")) {
            list.MoveEntryToEnd(0);
            // An entry is a question line plus the answer after it, so moving entry 0 takes q0 and
            // a0 together.
            model = {"q1", "a1", "q2", "a2", "q0", "a0"};
        } else if (edit == QLatin1String("SwapQuestionsAndAnswers")) {
            list.SwapQuestionsAndAnswers();
            model = {"a0", "q0", "a1", "q1", "a2", "q2"};
        }
        list.SaveToFile(Path(QStringLiteral("out.dat")));
        QCOMPARE(ReadBytes(Path(QStringLiteral("out.dat"))), JoinLines(model));
    }

    void resaveEndsEveryLineWithCrLf()
    {
        // LF, a lone CR, CR LF and a last line with no terminator all become CR LF lines.
        WriteBytes(Path(QStringLiteral("lf.dat")), "q0\na0\rq1\r\na1");
        WordList list;
        list.LoadFromFile(Path(QStringLiteral("lf.dat")));
        list.SaveToFile(Path(QStringLiteral("crlf.dat")));
        QCOMPARE(ReadBytes(Path(QStringLiteral("crlf.dat"))), QByteArray("q0\r\na0\r\nq1\r\na1\r\n"));
    }

    void bounds_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("index");
        QTest::addColumn<Lines>("after"); // empty: EListError
        const Lines err;
        // Get, Put and Delete take 0 to Count - 1. Insert also takes Count, which appends.
        QTest::newRow("Get -1") << "Get" << -1 << err;
        QTest::newRow("Get 0") << "Get" << 0 << Lines{"l0", "l1", "l2"};
        QTest::newRow("Get Count") << "Get" << 3 << err;
        QTest::newRow("Put -1") << "Put" << -1 << err;
        QTest::newRow("Put last") << "Put" << 2 << Lines{"l0", "l1", "new"};
        QTest::newRow("Put Count") << "Put" << 3 << err;
        QTest::newRow("Insert -1") << "Insert" << -1 << err;
        QTest::newRow("Insert 0") << "Insert" << 0 << Lines{"new", "l0", "l1", "l2"};
        QTest::newRow("Insert Count appends") << "Insert" << 3 << Lines{"l0", "l1", "l2", "new"};
        QTest::newRow("Insert Count+1") << "Insert" << 4 << err;
        QTest::newRow("Delete -1") << "Delete" << -1 << err;
        QTest::newRow("Delete 0") << "Delete" << 0 << Lines{"l1", "l2"};
        QTest::newRow("Delete last") << "Delete" << 2 << Lines{"l0", "l1"};
        QTest::newRow("Delete Count") << "Delete" << 3 << err;
    }

    void bounds()
    {
        QFETCH(QString, op);
        QFETCH(int, index);
        QFETCH(Lines, after);
        WordList list;
        Fill(list, {"l0", "l1", "l2"});
        const auto run = [&] {
            // Get is checked inside the lambda: line i of the filled list reads "l" followed by i.
            if (op == "Get")
                QCOMPARE(list.Get(index), QByteArray("l") + QByteArray::number(index));
            else if (op == "Put")
                list.Put(index, "new");
            else if (op == "Insert")
                list.Insert(index, "new");
            else
                list.Delete(index);
        };
        // An index out of range raises EListError with the list's index message, and the list
        // keeps its three lines.
        if (after.isEmpty()) {
            QCOMPARE(Raises<EListError>(run), IndexMessage);
            after = Lines{"l0", "l1", "l2"};
        } else {
            run();
        }
        QCOMPARE(Content(list), after);
    }

    void emptyListRefusesEveryIndex()
    {
        WordList list;
        QCOMPARE(Raises<EListError>([&] { list.Get(0); }), IndexMessage);
        QCOMPARE(Raises<EListError>([&] { list.Put(0, "x"); }), IndexMessage);
        QCOMPARE(Raises<EListError>([&] { list.Delete(0); }), IndexMessage);
        QCOMPARE(Raises<EListError>([&] { list.MoveEntryToEnd(0); }), IndexMessage);
        QCOMPARE(list.Count(), 0);
        // Add returns the index of the new line: 0 and then 1 on a list that started empty.
        QCOMPARE(list.Add("first"), 0);
        QCOMPARE(list.Add("second"), 1);
    }

    // Thousands of mixed operations against a plain list of byte strings, with long
    // lines among them so that the storage of changed lines is compacted many times.
    void lineOperationsMatchAPlainList()
    {
        // A fixed seed makes the 20000 steps the same on every run.
        QRandomGenerator rng(1967);
        const auto line = [&] {
            // One line in twenty is 70000 bytes long, and the rest are 0 to 11 letters.
            QByteArray s(rng.bounded(20) ? int(rng.bounded(12)) : 70000, Qt::Uninitialized);
            for (char &c : s)
                c = char('a' + rng.bounded(26));
            return s;
        };
        // Reloaded now and then, in turn with mixed line ends, so that some lines are a
        // run of the file's bytes with CR LF after them and some are not, and with CR LF
        // only, where the list knows from loading that every line of the file has one.
        WordList list;
        Lines model;
        for (int i = 0; i < 40; ++i)
            model.append(line());
        int reloads = 0;
        const auto reload = [&] {
            // reloads++ makes the first, third and every later odd-numbered reload mixed, with LF
            // after every third line; the others use CR LF only.
            const bool mixed = reloads++ % 2 == 0;
            QByteArray file;
            for (qsizetype i = 0; i < model.size(); ++i)
                file += model[i] + (mixed && i % 3 == 0 ? "\n" : "\r\n");
            WriteBytes(Path(QStringLiteral("mixed.dat")), file);
            list.LoadFromFile(Path(QStringLiteral("mixed.dat")));
        };
        reload();
        for (int step = 0; step < 20000; ++step) {
            const int n = int(model.size());
            // Above 60 lines, cases 4 and 5 both reach the deletion in default, so deletions get
            // two chances in six and the list shrinks back. At 60 lines or fewer, it only grows or
            // stays the same size.
            switch (rng.bounded(n > 60 ? 6 : 4)) {
            case 0: {
                const QByteArray s = line();
                QCOMPARE(list.Add(s), n);
                model.append(s);
                break;
            }
            case 1: {
                // Insert also takes n, which appends.
                const int i = rng.bounded(n + 1);
                const QByteArray s = line();
                list.Insert(i, s);
                model.insert(i, s);
                break;
            }
            case 2:
                if (n > 0) {
                    const int i = rng.bounded(n);
                    const QByteArray s = line();
                    list.Put(i, s);
                    model[i] = s;
                }
                break;
            case 3:
                if (n > 0) {
                    const int p = rng.bounded(n);
                    list.MoveEntryToEnd(p);
                    // Taking line p twice moves it and the line after it to the end, in order.
                    // When p is the last line, the same line is taken and appended twice, so
                    // nothing changes. For q0 a0 q1 a1 and p = 1, this gives q0 a1 a0 q1, the row
                    // moveEntryToEnd expects.
                    for (int k = 0; k < 2; ++k)
                        model.append(model.takeAt(p));
                }
                break;
            default:
                if (n > 0) {
                    const int i = rng.bounded(n);
                    list.Delete(i);
                    model.removeAt(i);
                }
            }
            QCOMPARE(list.Count(), int(model.size()));
            // Saved soon after a reload too, while many lines still lie in the file.
            const int sinceReload = step % 1000;
            if (sinceReload == 20 || sinceReload == 100 || sinceReload == 400 || sinceReload == 999) {
                QCOMPARE(Content(list), model);
                list.SaveToFile(Path(QStringLiteral("saved.dat")));
                QCOMPARE(ReadBytes(Path(QStringLiteral("saved.dat"))), JoinLines(model));
            }
            // The reload comes after the check, so the next thousand steps start from freshly
            // loaded lines.
            if (sinceReload == 999)
                reload();
        }
        QCOMPARE(Content(list), model);
        // Changing the copy returned by Get must leave the list's line as it was.
        QByteArray copy = list.Get(0);
        copy.fill('Z');
        QCOMPARE(list.Get(0), model[0]);
    }

    void moveEntryToEnd_data()
    {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<int>("p");
        QTest::addColumn<Lines>("after"); // empty: EListError
        const Lines four{"q0", "a0", "q1", "a1"};
        QTest::newRow("first of two") << four << 0 << Lines{"q1", "a1", "q0", "a0"};
        // The last entry is already at the end, so the list is unchanged.
        QTest::newRow("last entry") << four << 2 << four;
        QTest::newRow("answer line") << four << 1 << Lines{"q0", "a1", "a0", "q1"};
        QTest::newRow("odd list") << Lines{"q0", "a0", "q1", "a1", "L"} << 0 << Lines{"q1", "a1", "L", "q0", "a0"};
        // A last line without an answer cannot move past itself, so it stays.
        QTest::newRow("unpaired last line") << Lines{"q0", "a0", "L"} << 2 << Lines{"q0", "a0", "L"};
        QTest::newRow("single line") << Lines{"L"} << 0 << Lines{"L"};
        QTest::newRow("p -1") << four << -1 << Lines{};
        QTest::newRow("p Count") << four << 4 << Lines{};
    }

    void moveEntryToEnd()
    {
        QFETCH(Lines, lines);
        QFETCH(int, p);
        QFETCH(Lines, after);
        WordList list;
        Fill(list, lines);
        if (after.isEmpty()) {
            QCOMPARE(Raises<EListError>([&] { list.MoveEntryToEnd(p); }), IndexMessage);
            after = lines;
        } else {
            list.MoveEntryToEnd(p);
        }
        QCOMPARE(Content(list), after);
    }

    void swapQuestionsAndAnswers_data()
    {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<Lines>("after");
        // The last, unpaired line stays put, and in each pair the two lines trade places, empty
        // ones included.
        QTest::newRow("odd list") << Lines{"q0", "a0", "q1", "a1", "L"} << Lines{"a0", "q0", "a1", "q1", "L"};
        QTest::newRow("one entry") << Lines{"q", ""} << Lines{"", "q"};
        QTest::newRow("single line") << Lines{"L"} << Lines{"L"};
        QTest::newRow("empty") << Lines{} << Lines{};
    }

    void swapQuestionsAndAnswers()
    {
        QFETCH(Lines, lines);
        QFETCH(Lines, after);
        WordList list;
        Fill(list, lines);
        list.SwapQuestionsAndAnswers();
        QCOMPARE(Content(list), after);
        // A second swap must restore the original order.
        list.SwapQuestionsAndAnswers();
        QCOMPARE(Content(list), lines);
    }

    void wholeListEditsAreAllOrNothing_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("swap") << "swap";
        QTest::newRow("memorised") << "move";
    }

    // A million entries under an address-space limit with only a few megabytes to
    // spare: the edit either happens whole or not at all, never halfway (an entry
    // left as answer, answer, or a question parted from its answer). It needs no
    // memory, so it happens.
    void wholeListEditsAreAllOrNothing()
    {
#ifdef __SANITIZE_ADDRESS__
        QSKIP("AddressSanitizer reserves more address space than any limit leaves");
#endif
        QFETCH(QString, edit);
        // 1,048,576 entries make 2,097,152 lines.
        const int entries = 1 << 20;
        const auto question = [](int k) { return "q" + QByteArray::number(k); };
        const auto answer = [](int k) { return "a" + QByteArray::number(k); };
        {
            QByteArray file;
            for (int k = 0; k < entries; ++k)
                file += question(k) + "\r\n" + answer(k) + "\r\n";
            WriteBytes(Path(QStringLiteral("big.dat")), file);
        }
        WordList list;
        list.LoadFromFile(Path(QStringLiteral("big.dat")));
        QCOMPARE(list.Count(), 2 * entries);

        // The child takes the limit and the exhausted heap, so the test runner keeps its memory;
        // the child reports only through its exit code.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The limit leaves some room; taking all of it in megabyte blocks and
            // giving back four leaves no more than that, whatever the heap held free.
            const long size = StatusKb("VmSize:");
            rlimit limit;
            if (size < 0 || ::getrlimit(RLIMIT_AS, &limit) != 0)
                ::_exit(4);
            // VmSize is in kilobytes, so the limit is the current size plus 65536 kB, times 1024
            // to get bytes. rlim_max stays as getrlimit returned it.
            limit.rlim_cur = rlim_t(size + 64 * 1024) * 1024;
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                ::_exit(4);
            void *taken = nullptr;
            // Each megabyte block stores the previous one in its first bytes. This makes a chain
            // that can be freed later without needing any other memory.
            while (void *block = std::malloc(1 << 20)) {
                *static_cast<void **>(block) = taken;
                taken = block;
            }
            // Freeing four blocks leaves about four megabytes that the edit could use.
            for (int k = 0; k < 4 && taken; ++k) {
                void *next = *static_cast<void **>(taken);
                std::free(taken);
                taken = next;
            }
            // Exception is caught as the common base, so any refusal of this program's own kinds
            // counts. Anything else thrown exits with 3.
            bool refused = false;
            try {
                if (edit == "swap")
                    list.SwapQuestionsAndAnswers();
                else
                    list.MoveEntryToEnd(0);
            } catch (const Exception &) {
                refused = true;
            } catch (...) {
                ::_exit(3);
            }
            // Line i as it stands before the edit, and after it.
            const auto before = [&](int i) { return i % 2 ? answer(i / 2) : question(i / 2); };
            const auto after = [&](int i) {
                if (edit == "swap")
                    return i % 2 ? question(i / 2) : answer(i / 2);
                // After the move, line i holds what line i + 2 held, and the last two lines hold
                // q0 and a0. For i = 2·entries − 2, the formula gives before(0).
                return i < 2 * entries - 2 ? before(i + 2) : before(i - (2 * entries - 2));
            };
            // Both flags start true only when the count is unchanged, and the loop stops once
            // neither can still hold.
            bool unchanged = list.Count() == 2 * entries, done = unchanged;
            for (int i = 0; i < list.Count() && (unchanged || done); ++i) {
                const QByteArray line = list.Get(i);
                unchanged = unchanged && line == before(i);
                done = done && line == after(i);
            }
            ::_exit(done && !refused ? 0 : unchanged && refused ? 1 : 2);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        // Exit 2 means the list matches neither whole state. Exit 1 means refused and untouched,
        // which the test also rejects since the edit needs no memory. Exits 3 and 4 fall through
        // to the final compare.
        QVERIFY2(WEXITSTATUS(status) != 2, "the list was left half edited");
        QVERIFY2(WEXITSTATUS(status) != 1, "the edit was refused for want of memory");
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    void loadRefuses_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing file") << "missing";
        QTest::newRow("folder") << "folder";
        QTest::newRow("FIFO without writer") << "fifo";
        QTest::newRow("endless device") << "device";
        QTest::newRow("unreadable file") << "unreadable";
    }

    // Each fails at once with the path as given, and the list keeps its lines.
    void loadRefuses()
    {
        QFETCH(QString, kind);
        // Each kind sets up its path in the fresh folder. The device row uses /dev/zero, which has
        // no end.
        QString path = Path(kind);
        if (kind == "folder")
            QVERIFY(QDir(Folder()).mkdir(kind));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "device")
            path = QStringLiteral("/dev/zero");
        else if (kind == "unreadable") {
            // Root reads a file whatever its mode, so the unreadable row cannot be set up.
            if (::geteuid() == 0)
                QSKIP("root reads every file");
            WriteBytes(path, "q\r\na\r\n");
            // WriteOwner alone removes every read bit from the file.
            QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        }
        WordList list;
        list.Add("kept");
        // The message names the path as given, and the lines already in the list stay.
        QCOMPARE(Raises<EFOpenError>([&] { list.LoadFromFile(path); }), OpenMessage(path));
        QCOMPARE(Content(list), Lines{"kept"});
    }

    void loadRefusesFileLargerThanMemory()
    {
        struct sysinfo si;
        QCOMPARE(::sysinfo(&si), 0);
        // totalram and totalswap count units of mem_unit bytes, so their sum times mem_unit gives
        // all memory and swap in bytes.
        const qint64 memory = (qint64(si.totalram) + qint64(si.totalswap)) * si.mem_unit;
        const QString path = Path(QStringLiteral("huge.dat"));
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // A sparse file one gibibyte larger than that takes no real disk space. On a file system
        // that cannot hold one, the test is skipped.
        if (!huge.resize(memory + (qint64(1) << 30)))
            QSKIP("this file system holds no sparse file that large");
        huge.close();
        WordList list;
        list.Add("kept");
        // The file must be refused before its bytes are read, and the list kept.
        QCOMPARE(Raises<EReadError>([&] { list.LoadFromFile(path); }),
                 QStringLiteral("ﾌｧｲﾙ ") + path + QStringLiteral(" は大きすぎて読み込めません"));
        QCOMPARE(Content(list), Lines{"kept"});
    }

    void saveRefuses_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing folder") << "missing folder";
        QTest::newRow("folder") << "folder";
        QTest::newRow("under a file") << "under a file";
        QTest::newRow("empty path") << "empty path";
        QTest::newRow("read-only file") << "read-only";
        QTest::newRow("FIFO") << "fifo";
        // A writable file, but nowhere beside it to keep the old or the new content.
        QTest::newRow("folder that takes no new file") << "locked folder";
    }

    // Refused before anything is written: the old file and the folder stay as they were.
    void saveRefuses()
    {
        QFETCH(QString, kind);
        const QString old = Path(QStringLiteral("old.dat"));
        // Every row checks that old.dat and the folder listing are the same after the refused
        // save.
        WriteBytes(old, "old\r\nlist\r\n");
        QString path;
        bool immutable = false;
        if (kind == "missing folder") {
            path = Path(QStringLiteral("nowhere/list.dat"));
        } else if (kind == "folder") {
            path = Folder();
        } else if (kind == "under a file") {
            // This path runs through a regular file, which cannot serve as a folder.
            path = old + QStringLiteral("/list.dat");
        } else if (kind == "read-only") {
            path = old;
            // The file gets mode 0444, which root would still write through, so under root the
            // immutable flag is set as well, or the row is skipped.
            QVERIFY(QFile::setPermissions(old, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            if (::geteuid() == 0 && !(immutable = SetImmutable(old, true)))
                QSKIP("root writes every file and cannot mark one immutable here");
        } else if (kind == "fifo") {
            path = Path(QStringLiteral("fifo"));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "locked folder") {
            path = old;
            // Folder mode 0500 keeps the old file writable but lets no new name appear beside it.
            QVERIFY(QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::ExeOwner));
            if (::geteuid() == 0 && !(immutable = SetImmutable(Folder(), true)))
                QSKIP("root writes into every folder and cannot mark one immutable here");
        }
        const QStringList before = Entries(Folder());
        WordList list;
        list.Add("new");
        const QString message = Raises<EFCreateError>([&] { list.SaveToFile(path); });
        // The flag and the folder mode are restored before any check, because a failing QCOMPARE
        // returns at once and QTemporaryDir could then not delete the folder.
        if (immutable)
            SetImmutable(kind == "locked folder" ? Folder() : old, false);
        QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(message, CreateMessage(path));
        QCOMPARE(ReadBytes(old), QByteArray("old\r\nlist\r\n"));
        // No temporary or backup file may be left behind.
        QCOMPARE(Entries(Folder()), before);
    }

    void saveKeepsPermissionsAndFollowsLinks()
    {
        const QString real = Path(QStringLiteral("real.dat"));
        const QString link = Path(QStringLiteral("link.dat"));
        WriteBytes(real, "old\r\n");
        QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(QFile::link(real, link));
        WordList list;
        list.Add("new");
        // Saving through the link must write the file it points to and leave the link itself a
        // link.
        list.SaveToFile(link);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadBytes(real), QByteArray("new\r\n"));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(real).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        // Only the two names remain, so no temporary file was left.
        QCOMPARE(Entries(Folder()), (QStringList{"link.dat", "real.dat"}));
    }

    void shortWrite_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("loaded"); // lines still in the loaded file's bytes
        QTest::addColumn<bool>("secondName"); // a hard link: written in place
        QTest::newRow("small list") << 200 << false << false;
        // 200000 lines of at least "word 0\r\n" make well over a megabyte, against the few bytes
        // of the small rows.
        QTest::newRow("large list") << 200000 << false << false;
        QTest::newRow("large loaded list") << 200000 << true << false;
        QTest::newRow("small list, in place") << 200 << false << true;
        QTest::newRow("large list, in place") << 200000 << false << true;
    }

    // A file size limit makes the write come up short, as a full disk would: the
    // error is raised, the old file stays whole (written in place, its copy is put
    // back) and no temporary file or copy is left.
    void shortWrite()
    {
        QFETCH(int, lines);
        QFETCH(bool, loaded);
        QFETCH(bool, secondName);
        WordList list;
        for (int i = 0; i < lines; ++i)
            list.Add("word " + QByteArray::number(i));
        if (loaded) {
            // Saving and then reloading makes the lines live in the loaded file's bytes. Removing
            // source.dat afterwards proves that the save does not need that file.
            list.SaveToFile(Path(QStringLiteral("source.dat")));
            list.LoadFromFile(Path(QStringLiteral("source.dat")));
            QVERIFY(QFile::remove(Path(QStringLiteral("source.dat"))));
        }
        const QString target = Path(QStringLiteral("list.dat"));
        WriteBytes(target, "old\r\nlist\r\n");
        const QString other = Path(QStringLiteral("other.dat"));
        // With a second hard link, the save is written in place, so the old content must survive
        // under that name too.
        if (secondName)
            QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // SIGXFSZ is as the program's start-up left it.
            const rlimit limit{512, 512};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // The 512-byte limit is below even the smallest list, whose 200 lines of at least
            // eight bytes each make 1,600 bytes. The parent's WIFEXITED check fails if the signal
            // kills the child instead of the write returning an error.
            int code = 1;
            try {
                list.SaveToFile(target);
            } catch (const EWriteError &e) {
                // The child exits with 0 only for EWriteError with the stream write message. It
                // exits with 2 for another message, 3 for another exception, and 1 when the save
                // succeeded.
                code = e.Message() == WriteMessage ? 0 : 2;
            } catch (...) {
                code = 3;
            }
            ::_exit(code);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(ReadBytes(target), QByteArray("old\r\nlist\r\n"));
        // Only the target and its second name remain: no temporary file and no backup copy.
        QCOMPARE(Entries(Folder()), secondName ? (QStringList{"list.dat", "other.dat"}) : QStringList{"list.dat"});
        if (secondName)
            QCOMPARE(ReadBytes(other), QByteArray("old\r\nlist\r\n"));
    }

    // Lines that cannot be held in the memory this process may use are refused
    // before their index is asked for: the limits come from a small system faked
    // through the seam, the file is a megabyte of line breaks (an index of
    // sizeof(entry) bytes per line), and the list keeps its lines.
    void loadWeighsTheIndex_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<qint64>("room"); // what the limit leaves
        QTest::addColumn<bool>("loads");
        const qint64 MB = 1 << 20;
        for (const char *limit : {"cgroup v2", "parent cgroup v2", "cgroup v1", "memory and swap", "address space"}) {
            // 4 MB leaves four bytes per line of the 1,048,576-line file, and 256 MB leaves 256.
            // Every limit kind is tried both ways.
            QTest::addRow("%s, too small", limit) << QString::fromLatin1(limit) << 4 * MB << false;
            QTest::addRow("%s, large enough", limit) << QString::fromLatin1(limit) << 256 * MB << true;
        }
        // 190 MB in use of 200, but 188 of it page cache that the kernel drops first.
        QTest::newRow("cgroup v2, page cache counts as free") << QStringLiteral("page cache") << 0ll << true;
    }

    void loadWeighsTheIndex()
    {
        QFETCH(QString, limit);
        QFETCH(qint64, room);
        QFETCH(bool, loads);
        const qint64 MB = 1 << 20;
        const QString root = Path(QStringLiteral("root"));
        // put writes a file under the fake root, creating its folders first.
        const auto put = [&](const QString &name, const QByteArray &bytes) {
            QVERIFY(QDir().mkpath(QFileInfo(root + name).path()));
            WriteBytes(root + name, bytes);
        };
        // MemTotal and MemAvailable of 67,108,864 kB, which is 64 GiB, keep meminfo from limiting
        // anything unless a row replaces it.
        const QByteArray plenty = QByteArray::number(64 * 1024 * 1024) + " kB\n";
        put("/proc/meminfo", "MemTotal: " + plenty + "MemAvailable: " + plenty + "SwapFree: 0 kB\n");
        // The cgroup v1 line lists the memory controller with path /app. The v2 line has an empty
        // controller field and path /user/app, the path the files below are placed under.
        put("/proc/self/cgroup", limit == "cgroup v1" ? "4:memory:/app\n1:cpu:/\n" : "0::/user/app\n");
        if (limit != "cgroup v1")
            put("/sys/fs/cgroup/cgroup.controllers", "memory\n");
        const QByteArray left = QByteArray::number(room);
        if (limit == "cgroup v2") {
            // A limit of room + 10 MB with 10 MB in use leaves exactly room, and the parent's
            // "max" sets no limit.
            put("/sys/fs/cgroup/user/app/memory.max", QByteArray::number(room + 10 * MB));
            put("/sys/fs/cgroup/user/app/memory.current", QByteArray::number(10 * MB));
            put("/sys/fs/cgroup/user/memory.max", "max\n");
        } else if (limit == "parent cgroup v2") {
            put("/sys/fs/cgroup/user/app/memory.max", "max\n");
            // The process's own group has no limit, so the parent's limit, with nothing used,
            // decides.
            put("/sys/fs/cgroup/user/memory.max", left);
            put("/sys/fs/cgroup/user/memory.current", "0\n");
        } else if (limit == "cgroup v1") {
            put("/sys/fs/cgroup/memory/app/memory.limit_in_bytes", left);
            put("/sys/fs/cgroup/memory/app/memory.usage_in_bytes", "0\n");
            // The parent's limit is far above any room, so the group's own limit decides.
            put("/sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n");
        } else if (limit == "memory and swap") {
            // MemAvailable of room/1024 − 1024 kB plus 1024 kB of SwapFree gives room in kB. For 4
            // MB, that is 3072 + 1024 = 4096 kB.
            put("/proc/meminfo", "MemAvailable: " + QByteArray::number(room / 1024 - 1024) + " kB\nSwapFree: 1024 kB\n");
        } else if (limit == "page cache") {
            put("/sys/fs/cgroup/user/app/memory.max", QByteArray::number(200 * MB));
            put("/sys/fs/cgroup/user/app/memory.current", QByteArray::number(190 * MB));
            put("/sys/fs/cgroup/user/app/memory.stat", "anon 2\nactive_file " + QByteArray::number(100 * MB) +
                                                           "\ninactive_file " + QByteArray::number(88 * MB) + "\n");
        }
        // The address space limit is real, set just above what is mapped now.
        rlimit old{};
        ::getrlimit(RLIMIT_AS, &old);
        // The guard restores the address-space limit and the real system root on every way out,
        // failed checks and skips included.
        const auto restore = qScopeGuard([&] {
            ::setrlimit(RLIMIT_AS, &old);
            Headroom::SetRootForTesting(QString());
        });
        if (limit == "address space") {
#if defined(__SANITIZE_ADDRESS__)
            QSKIP("AddressSanitizer maps terabytes of shadow memory");
#endif
            QVERIFY(QDir().mkpath(root + QStringLiteral("/proc/self")));
            // statm is linked to the real one, so the limit check sees what this process actually
            // maps.
            QVERIFY(QFile::link(QStringLiteral("/proc/self/statm"), root + QStringLiteral("/proc/self/statm")));
            QFile statm(QStringLiteral("/proc/self/statm"));
            QVERIFY(statm.open(QIODevice::ReadOnly));
            // statm's first number counts pages, so multiplying it by the page size gives mapped
            // bytes.
            const qint64 mapped = statm.readAll().split(' ').first().toLongLong() * ::sysconf(_SC_PAGESIZE);
            // the file itself is read first; room is what is left for the index
            const rlimit now{rlim_t(mapped + 2 * MB + room), old.rlim_max};
            QCOMPARE(::setrlimit(RLIMIT_AS, &now), 0);
        }
        const QString path = Path(QStringLiteral("breaks.dat"));
        // A megabyte of lone CRs makes 1,048,576 empty lines.
        WriteBytes(path, QByteArray(MB, '\r'));
        WordList list;
        // The list is filled before the fake root takes effect, so only breaks.dat is weighed
        // against the faked limits.
        Fill(list, {"kept", "lines"});
        Headroom::SetRootForTesting(root);
        if (loads) {
            list.LoadFromFile(path);
            QCOMPARE(list.Count(), int(MB));
        } else {
            QCOMPARE(Raises<EReadError>([&] { list.LoadFromFile(path); }),
                     QStringLiteral("ﾌｧｲﾙ ") + path + QStringLiteral(" は大きすぎて読み込めません"));
            QCOMPARE(Content(list), (Lines{"kept", "lines"}));
        }
    }

    // Saving keeps who the file belongs to and who may read it, whoever saves it.
    // The saver is not root: when the test runs as root, the save runs in a child
    // that takes the saver's ids (a member of the team group), as setpriv would.
    void ownershipKept_data()
    {
        QTest::addColumn<int>("folderUser");
        QTest::addColumn<int>("folderGroup");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("fileUser");
        QTest::addColumn<int>("fileGroup");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<bool>("secondName");
        QTest::addColumn<bool>("inPlace"); // else renamed over: a new file
        QTest::newRow("another member's file in a shared folder")
            << int(Root) << int(Team) << 0775 << int(Someone) << int(Team) << 0660 << false << true;
        // A sticky folder lets the saver write a root-owned 0666 file but not rename another name
        // over it, so the file must be written in place.
        QTest::newRow("someone else's file in a sticky folder")
            << int(Root) << int(RootGroup) << 01777 << int(Root) << int(RootGroup) << 0666 << false << true;
        // A new file cannot be given a group the saver is not in, so the file is written in place
        // to keep OtherGroup.
        QTest::newRow("a group the saver is not in")
            << int(Me) << int(MyGroup) << 0755 << int(Me) << int(OtherGroup) << 0640 << false << true;
        // When the saver owns the file and is in its group, a new file renamed over it can keep
        // both.
        QTest::newRow("own file, another of the saver's groups")
            << int(Me) << int(MyGroup) << 0755 << int(Me) << int(Team) << 0640 << false << false;
        QTest::newRow("own file, unusual mode") << int(Me) << int(MyGroup) << 0755 << int(Me) << int(MyGroup) << 0604
                                                << false << false;
        QTest::newRow("file with a second name") << int(Me) << int(MyGroup) << 0755 << int(Me) << int(MyGroup) << 0644
                                                 << true << true;
        // Only this row's tag contains "by root", which makes the save itself run as root.
        QTest::newRow("read-only file saved by root")
            << int(Root) << int(RootGroup) << 0755 << int(Root) << int(RootGroup) << 0444 << false << false;
    }

    void ownershipKept()
    {
        QFETCH(int, folderUser);
        QFETCH(int, folderGroup);
        QFETCH(int, folderMode);
        QFETCH(int, fileUser);
        QFETCH(int, fileGroup);
        QFETCH(int, fileMode);
        QFETCH(bool, secondName);
        QFETCH(bool, inPlace);
        const bool root = ::geteuid() == 0;
        const bool byRoot = QByteArray(QTest::currentDataTag()).contains("by root");
        if (byRoot && !root)
            QSKIP("needs root to save as root");
        // Under root, Me maps to the saver's id; otherwise it maps to the running user. Someone is
        // another owner, and only root can set that case up.
        const auto uid = [&](int who) { return who == Root ? uid_t(0) : who == Someone ? OwnerId : root ? SaverId : ::getuid(); };
        const auto gid = [&](int group) {
            return group == RootGroup ? gid_t(0) : group == Team ? TeamId : group == OtherGroup ? OtherId
                                                                 : root ? SaverId : ::getgid();
        };
        if (!root && (folderUser != Me || fileUser != Me || folderGroup != MyGroup || fileGroup != MyGroup))
            QSKIP("needs root to give files to other users and groups");
        // The enclosing folder must let the saver, who is another user under root, reach the
        // shared folder.
        QCOMPARE(::chmod(QFile::encodeName(Folder()).constData(), 0755), 0); // for the saver to reach it

        const QString folder = Path(QStringLiteral("shared"));
        const QString target = folder + QStringLiteral("/list.dat");
        const QString other = folder + QStringLiteral("/other name.dat");
        QVERIFY(QDir().mkdir(folder));
        WriteBytes(target, "old\r\nlist\r\n");
        if (secondName)
            QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()), 0);
        const QByteArray f = QFile::encodeName(target), d = QFile::encodeName(folder);
        if (root) {
            QCOMPARE(::chown(f.constData(), uid(fileUser), gid(fileGroup)), 0);
            QCOMPARE(::chown(d.constData(), uid(folderUser), gid(folderGroup)), 0);
        }
        QCOMPARE(::chmod(f.constData(), mode_t(fileMode)), 0);
        QCOMPARE(::chmod(d.constData(), mode_t(folderMode)), 0);
        // The folder goes back to 0755 on every exit, so the temporary folder can be deleted.
        const auto restore = qScopeGuard([&] { ::chmod(d.constData(), 0755); });
        struct stat before;
        QCOMPARE(::stat(f.constData(), &before), 0);

        WordList list;
        list.Add("new");
        list.Add("words");
        // The save runs in the child as the saver, and codes 1 and 2 tell which refusal happened.
        const int result = AsSaver(byRoot, [&] {
            try {
                list.SaveToFile(target);
                return 0;
            } catch (const EFCreateError &) {
                return 1;
            } catch (const EWriteError &) {
                return 2;
            }
        });
        QCOMPARE(result, 0);
        QCOMPARE(ReadBytes(target), QByteArray("new\r\nwords\r\n"));
        struct stat after;
        QCOMPARE(::stat(f.constData(), &after), 0);
        // Owner, group and mode must be as before. The inode stays the same exactly when the file
        // is written in place, and the link count shows that no name was split off.
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode & 07777, mode_t(fileMode));
        QCOMPARE(after.st_ino == before.st_ino, inPlace);
        QCOMPARE(after.st_nlink, before.st_nlink);
        // No temporary file or second copy may stay in the folder.
        QCOMPARE(Entries(folder), secondName ? (QStringList{"list.dat", "other name.dat"}) : QStringList{"list.dat"});
        if (secondName)
            QCOMPARE(ReadBytes(other), QByteArray("new\r\nwords\r\n"));
    }

    // A file bind-mounted over another cannot be renamed over: it is written in
    // place, and so reaches the file mounted there.
    void saveOverABindMountedFile()
    {
        const QString source = Path(QStringLiteral("source.dat"));
        const QString target = Path(QStringLiteral("target.dat"));
        WriteBytes(source, "source\r\n");
        WriteBytes(target, "target\r\n");
        WordList list;
        list.Add("new");
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The child gets a private mount namespace and marks every mount private, so the bind
            // never reaches the rest of the system. It then mounts source over target; exit 100
            // means one of these steps failed.
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), nullptr, MS_BIND,
                        nullptr) != 0)
                ::_exit(100);
            try {
                list.SaveToFile(target);
                ::_exit(0);
            } catch (const EFCreateError &) {
                ::_exit(1);
            } catch (const EWriteError &) {
                ::_exit(2);
            }
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        if (WEXITSTATUS(status) == 100)
            QSKIP("no mount namespace for this user");
        QCOMPARE(WEXITSTATUS(status), 0);
        // Writing through the mount reaches source, while target's own bytes stay once the
        // namespace ends with the child.
        QCOMPARE(ReadBytes(source), QByteArray("new\r\n"));
        QCOMPARE(ReadBytes(target), QByteArray("target\r\n"));
        QCOMPARE(Entries(Folder()), (QStringList{"source.dat", "target.dat"}));
    }

    void replaceWritesWhatWasChecked_data()
    {
        QTest::addColumn<bool>("secondName");
        QTest::newRow("renamed over") << false;
        QTest::newRow("written in place") << true;
    }

    // The path is resolved once: a name swapped for a link to another file after
    // the check is not followed, and the other file keeps its bytes.
    void replaceWritesWhatWasChecked()
    {
        QFETCH(bool, secondName);
        const QString target = Path(QStringLiteral("list.dat"));
        const QString victim = Path(QStringLiteral("victim.dat"));
        const QString moved = Path(QStringLiteral("moved.dat"));
        WriteBytes(target, "old\r\n");
        WriteBytes(victim, "victim\r\n");
        if (secondName)
            QCOMPARE(::link(QFile::encodeName(target).constData(),
                            QFile::encodeName(Path(QStringLiteral("second.dat"))).constData()), 0);
        // The path is checked when file is constructed. The rename and the link after it happen
        // between that check and the write.
        TReplaceFile file(target, 5);
        QVERIFY(QFile::rename(target, moved));
        QVERIFY(QFile::link(victim, target));
        file.Write("new\r\n", 5);
        file.Commit();
        QCOMPARE(ReadBytes(victim), QByteArray("victim\r\n"));
        if (secondName) {
            // In place, the checked file, now named moved.dat, gets the new bytes, and the link at
            // target is left as it was.
            QCOMPARE(ReadBytes(moved), QByteArray("new\r\n")); // the file that was checked
            QVERIFY(QFileInfo(target).isSymLink());
        } else {
            // When renamed over, the new file takes target's name, replacing the link, and the
            // checked file keeps its old bytes.
            QCOMPARE(ReadBytes(moved), QByteArray("old\r\n"));
            QVERIFY(!QFileInfo(target).isSymLink());
            QCOMPARE(ReadBytes(target), QByteArray("new\r\n"));
        }
    }

    void loadPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("refused");
        // The name up to the NUL is a list that exists: it must not be read instead.
        QTest::newRow("NUL in the name") << QStringLiteral("list.dat") + QChar(0) + QStringLiteral(".other") << true;
        // Reports size 0, holds a line.
        QTest::newRow("file under /proc") << QStringLiteral("/proc/version") << false;
    }

    void loadPaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, refused);
        // Relative names go into the test's folder, while the /proc path stays absolute.
        if (!path.startsWith(QLatin1Char('/')))
            path = Path(path);
        // list.dat is the name up to the NUL, so reading it would give lines q and a instead of
        // the refusal.
        WriteBytes(Path(QStringLiteral("list.dat")), "q\r\na\r\n");
        WordList list;
        list.Add("kept");
        if (refused) {
            QCOMPARE(Raises<EFOpenError>([&] { list.LoadFromFile(path); }), OpenMessage(path));
            QCOMPARE(Content(list), Lines{"kept"});
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The expected lines come from reading the file to its end, since its reported size
            // says nothing about its content.
            const Lines lines = SplitByRules(f.readAll());
            QVERIFY(!lines.isEmpty());
            list.LoadFromFile(path);
            QCOMPARE(Content(list), lines);
        }
    }

    void pathsComeOutVerbatim_data()
    {
        QTest::addColumn<QString>("name");
        // Each name holds characters that formatting or markup would change: percent signs, a
        // numbered argument, tags, an entity, or Japanese with a full-width space.
        QTest::newRow("percent and ampersand") << QStringLiteral("100% & more.dat");
        QTest::newRow("format specifiers") << QStringLiteral("%s %1 %%.dat");
        QTest::newRow("markup") << QStringLiteral("<i>bold<br> &amp;.txt");
        QTest::newRow("Japanese and blanks") << QStringLiteral("単語 リスト　第１.dat");
    }

    void pathsComeOutVerbatim()
    {
        QFETCH(QString, name);
        const QString path = Path(name);
        WordList list;
        list.Add("q");
        list.Add("a");
        list.SaveToFile(path);
        WordList again;
        again.LoadFromFile(path);
        QCOMPARE(Content(again), (Lines{"q", "a"}));

        const QString missing = Path(QStringLiteral("missing ") + name);
        QCOMPARE(Raises<EFOpenError>([&] { again.LoadFromFile(missing); }), OpenMessage(missing));
        // This path lies under a folder named after the file, which does not exist, so the save is
        // refused with the path verbatim.
        const QString noFolder = Path(name + QStringLiteral("/") + name);
        QCOMPARE(Raises<EFCreateError>([&] { list.SaveToFile(noFolder); }), CreateMessage(noFolder));
    }
};

TAVI_TEST_MAIN(TestWordList)
#include "test_wordlist.moc"
