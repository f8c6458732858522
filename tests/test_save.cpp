// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a save guarantees beyond writing the right bytes (tests/save/ kills, fails and
// cuts saves from outside the program): nobody else gains access to the words while
// they are saved, the kernel's protections of shared folders hold whether or not the
// machine has them on, access lists and extended attributes stay exactly, and where
// the old list has to stay beside the file the learner is told where.
//
// Cases with other users need root, which they leave to a child process that takes
// the saver's ids (a member of the team group), as setpriv would; run without root,
// only the saver's own cases remain.
#include "TestMain.h"

#include "Exceptions.h"
#include "ReplaceFile.h"
#include "Seccomp.h"
#include "WordList.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr uid_t OwnerId = 64101, SaverId = 64102, TeacherId = 64103, StrangerId = 64104;
constexpr gid_t TeamId = 64110;

bool Root() { return ::geteuid() == 0; }

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray Enc(const QString &path) { return QFile::encodeName(path); }

QStringList Entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs f in a child process with the given ids (when this process is root; else as
// it is); returns f's result, or -1 when the child died.
template <class F>
int RunAs(uid_t uid, gid_t gid, std::initializer_list<gid_t> groups, F f)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (Root()) {
            const std::vector<gid_t> list(groups);
            if (::setgroups(list.size(), list.data()) != 0 || ::setresgid(gid, gid, gid) != 0 ||
                ::setresuid(uid, uid, uid) != 0)
                ::_exit(101);
        }
        ::_exit(f());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

template <class F>
int AsSaver(F f)
{
    return RunAs(SaverId, SaverId, {TeamId}, f);
}

gid_t SaverGroup() { return Root() ? SaverId : ::getegid(); }

// Saves list to path; 0 saved, 1 EFCreateError, 2 EWriteError, 3 anything else. The
// message goes to message (through a pipe when run in a child).
int SaveReporting(const WordList &list, const QString &path, int pipe = -1)
{
    QByteArray message;
    int code = 0;
    try {
        list.SaveToFile(path);
    } catch (const EFCreateError &e) {
        message = e.Message().toUtf8();
        code = 1;
    } catch (const EWriteError &e) {
        message = e.Message().toUtf8();
        code = 2;
    } catch (...) {
        code = 3;
    }
    if (pipe >= 0 && !message.isEmpty() && ::write(pipe, message.constData(), size_t(message.size())) < 0)
        code = 3;
    return code;
}

QByteArray Drain(int fd)
{
    QByteArray all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        all.append(buffer, n);
    return all;
}

QString CreateMessage(const QString &path) { return QStringLiteral("ﾌｧｲﾙ ") + path + QStringLiteral(" を作成できません"); }
QString CopyMessage(const QString &copy)
{
    return QStringLiteral("ｽﾄﾘｰﾑへの書き込みｴﾗｰ. 元のﾘｽﾄは ﾌｧｲﾙ ") + copy + QStringLiteral(" に残っています");
}

WordList *NewList(const QByteArray &prefix, int entries)
{
    auto *list = new WordList;
    for (int i = 0; i < entries; ++i) {
        list->Add(prefix + "q" + QByteArray::number(i));
        list->Add(prefix + "a" + QByteArray::number(i));
    }
    return list;
}

QByteArray Bytes(const WordList &list)
{
    QByteArray bytes;
    for (int i = 0; i < list.Count(); ++i)
        bytes += list.Get(i) + "\r\n";
    return bytes;
}

// Every extended attribute of path (not followed), with its value.
QMap<QByteArray, QByteArray> Attributes(const QString &path)
{
    QMap<QByteArray, QByteArray> out;
    const QByteArray p = Enc(path);
    QByteArray names(65536, '\0');
    const ssize_t n = ::llistxattr(p.constData(), names.data(), size_t(names.size()));
    for (const char *at = names.constData(), *end = at + std::max<ssize_t>(n, 0); at < end; at += std::strlen(at) + 1) {
        QByteArray value(65536, '\0');
        const ssize_t v = ::lgetxattr(p.constData(), at, value.data(), size_t(value.size()));
        out.insert(at, v >= 0 ? value.left(v) : QByteArray("<unreadable>"));
    }
    return out;
}

// A POSIX access list as the kernel stores it in system.posix_acl_access.
enum AclTag : quint16 { UserObj = 0x01, User = 0x02, GroupObj = 0x04, Group = 0x08, Mask = 0x10, Other = 0x20 };
struct AclEntry {
    quint16 Tag, Perm;
    quint32 Id;
};
QByteArray Acl(std::initializer_list<AclEntry> entries)
{
    QByteArray blob;
    const auto put = [&blob](auto value) { blob.append(reinterpret_cast<const char *>(&value), sizeof value); };
    put(quint32(2)); // POSIX_ACL_XATTR_VERSION
    for (const AclEntry &e : entries) {
        put(e.Tag);
        put(e.Perm);
        put(e.Id);
    }
    return blob;
}
constexpr quint32 NoId = quint32(-1);

// Whether a process of uid (in group gid) may open path with flags.
bool MayOpen(uid_t uid, gid_t gid, const QString &path, int flags)
{
    const QByteArray p = Enc(path);
    return RunAs(uid, gid, {}, [&] {
               const int fd = ::open(p.constData(), flags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
               return fd >= 0 ? 0 : 1;
           }) == 0;
}

// Sets fs.protected_symlinks and fs.protected_regular for as long as it lives and
// puts back what was there. Other engineers' tests run on this machine meanwhile:
// keep it short.
class KernelProtections {
public:
    KernelProtections(int symlinks, int regular)
    {
        Ok = Read("protected_symlinks", OldSymlinks) && Read("protected_regular", OldRegular) &&
             Write("protected_symlinks", symlinks) && Write("protected_regular", regular);
    }
    ~KernelProtections()
    {
        if (OldSymlinks >= 0)
            Write("protected_symlinks", OldSymlinks);
        if (OldRegular >= 0)
            Write("protected_regular", OldRegular);
    }
    KernelProtections(const KernelProtections &) = delete;
    KernelProtections &operator=(const KernelProtections &) = delete;
    bool Ok = false;

private:
    static bool Read(const char *name, int &value)
    {
        QFile f(QStringLiteral("/proc/sys/fs/") + QLatin1String(name));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        bool ok = false;
        value = f.readAll().trimmed().toInt(&ok);
        return ok;
    }
    static bool Write(const char *name, int value)
    {
        QFile f(QStringLiteral("/proc/sys/fs/") + QLatin1String(name));
        return f.open(QIODevice::WriteOnly) && f.write(QByteArray::number(value) + '\n') > 0 && f.flush();
    }
    int OldSymlinks = -1, OldRegular = -1;
};

} // namespace

// The save's two routes, each with and without unnamed temporary files.
static void RouteRows()
{
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<bool>("noTmpFile");
        QTest::newRow("renamed over") << false << false;
        QTest::newRow("renamed over, no unnamed files") << false << true;
        QTest::newRow("written in place") << true << false;
        QTest::newRow("written in place, no unnamed files") << true << true;
}

class TestSave : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> Tmp;
    QString Path(const QString &name) const { return Tmp->filePath(name); }

private slots:
    void init()
    {
        Tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(Tmp->isValid());
        // for the saver and the others to reach what lies in it
        QCOMPARE(::chmod(Enc(Tmp->path()).constData(), 0755), 0);
    }

    // A second user watches the folder of a private (0600) list while it is saved
    // again and again, and opens whatever appears in it at once; every file that
    // appears must grant no more than the list does. Without root the watcher is
    // the saver itself, and only the modes it sees are checked.
    void newFilesGrantNoMoreThanTheList_data()
    {
        RouteRows();
    }

    void newFilesGrantNoMoreThanTheList()
    {
        QFETCH(bool, inPlace);
        QFETCH(bool, noTmpFile);
        const QString folder = Path(QStringLiteral("private"));
        const QString target = folder + QStringLiteral("/list.dat");
        QVERIFY(QDir().mkdir(folder));
        std::unique_ptr<WordList> a(NewList("a", 4000)), b(NewList("b", 4000));
        WriteBytes(target, Bytes(*a));
        if (inPlace)
            QCOMPARE(::link(Enc(target).constData(), Enc(folder + QStringLiteral("/second.dat")).constData()), 0);
        if (Root()) {
            QCOMPARE(::chown(Enc(folder).constData(), SaverId, SaverId), 0);
            QCOMPARE(::chown(Enc(target).constData(), SaverId, SaverId), 0);
        }
        QCOMPARE(::chmod(Enc(target).constData(), 0600), 0);
        QCOMPARE(::chmod(Enc(folder).constData(), 0755), 0);

        int ready[2], stop[2], result[2];
        QVERIFY(::pipe(ready) == 0 && ::pipe(stop) == 0 && ::pipe(result) == 0);
        const QByteArray dir = Enc(folder);
        const bool other = Root(); // the watcher is another user
        const pid_t watcher = ::fork();
        QVERIFY(watcher >= 0);
        if (watcher == 0) {
            if (other && (::setgroups(0, nullptr) != 0 || ::setresgid(StrangerId, StrangerId, StrangerId) != 0 ||
                           ::setresuid(StrangerId, StrangerId, StrangerId) != 0))
                ::_exit(101);
            const int in = ::inotify_init1(IN_CLOEXEC);
            const int d = ::open(dir.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (in < 0 || d < 0 || ::inotify_add_watch(in, dir.constData(), IN_CREATE | IN_MOVED_TO) < 0)
                ::_exit(102);
            if (::write(ready[1], "r", 1) != 1)
                ::_exit(103);
            int opened = 0, granted = 0, seen = 0;
            alignas(inotify_event) char buffer[8192];
            for (;;) {
                pollfd fds[] = {{in, POLLIN, 0}, {stop[0], POLLIN, 0}};
                ::poll(fds, 2, -1);
                if (fds[0].revents & POLLIN) {
                    const ssize_t n = ::read(in, buffer, sizeof buffer);
                    for (ssize_t at = 0; at < n;) {
                        const auto *e = reinterpret_cast<const inotify_event *>(buffer + at);
                        at += ssize_t(sizeof(inotify_event) + e->len);
                        if (!e->len)
                            continue;
                        ++seen;
                        // What the other user is after: a handle to read the words through.
                        int fd = ::openat(d, e->name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                        if (fd >= 0)
                            ++opened;
                        else
                            fd = ::openat(d, e->name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
                        struct stat st;
                        if (fd >= 0 && ::fstat(fd, &st) == 0 && (st.st_mode & 0077))
                            ++granted;
                        if (fd >= 0)
                            ::close(fd);
                    }
                } else if (fds[1].revents) {
                    break;
                }
            }
            const QByteArray counts = QByteArray::number(other ? opened : 0) + ' ' + QByteArray::number(granted) +
                                      ' ' + QByteArray::number(seen);
            ::_exit(::write(result[1], counts.constData(), size_t(counts.size())) > 0 ? 0 : 104);
        }
        char r = 0;
        QCOMPARE(::read(ready[0], &r, 1), ssize_t(1));
        const int saved = AsSaver([&] {
            if (noTmpFile && !Seccomp::NoTmpFile())
                return 100;
            for (int round = 0; round < 200; ++round) {
                if (SaveReporting(round % 2 ? *a : *b, target) != 0)
                    return 1;
            }
            return 0;
        });
        QCOMPARE(::write(stop[1], "s", 1), ssize_t(1));
        ::close(result[1]);
        const QList<QByteArray> counts = Drain(result[0]).split(' ');
        int status = 0;
        QCOMPARE(::waitpid(watcher, &status, 0), watcher);
        for (int fd : {ready[0], ready[1], stop[0], stop[1], result[0]})
            ::close(fd);
        if (saved == 100)
            QSKIP("no seccomp filter here to take unnamed files away");
        QCOMPARE(saved, 0);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(counts.size(), 3);
        QVERIFY2(counts[2].toInt() > 0, "the watcher saw nothing appear");
        QCOMPARE(counts[0].toInt(), 0); // opened by another user
        QCOMPARE(counts[1].toInt(), 0); // granting more than 0600
        struct stat st;
        QCOMPARE(::stat(Enc(target).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
        QCOMPARE(Entries(folder), inPlace ? (QStringList{"list.dat", "second.dat"}) : QStringList{"list.dat"});
    }

    // Names planted in a shared sticky folder (like /tmp) by another user: the save
    // refuses wherever the kernel's protections (Debian's defaults:
    // fs.protected_symlinks=1, fs.protected_regular=2) would refuse the saver a plain
    // open of the path, whether the machine has them on or off. With them on, the
    // kernel's own answer to such an open is checked against the table first.
    void plantedInSharedFolders_data()
    {
        QTest::addColumn<QString>("plant");
        QTest::addColumn<bool>("kernelOn");
        QTest::addColumn<bool>("refused");
        const struct {
            const char *plant;
            bool refused;
        } rows[] = {
            {"another user's link to the saver's own file", true},
            {"another user's link to their own file", true},
            {"another user's file, writable by all", true},
            {"another member's file in a group-writable sticky folder", true},
            {"another user's link to a folder, on the way", false}, // the kernel guards the last link only
            {"the folder owner's link", false},
            {"the saver's own link", false},
            {"the folder owner's file", false},
            {"the saver's own file", false},
            {"another user's link in a group-writable sticky folder", false},
            {"another user's file in a world-writable folder that is not sticky", false},
        };
        for (bool on : {true, false}) {
            for (const auto &row : rows)
                QTest::addRow("%s, protections %s", row.plant, on ? "on" : "off")
                    << QString::fromLatin1(row.plant) << on << row.refused;
        }
    }

    void plantedInSharedFolders()
    {
        QFETCH(QString, plant);
        QFETCH(bool, kernelOn);
        QFETCH(bool, refused);
        if (!Root())
            QSKIP("needs root to plant files of other users");
        const QString shared = Path(QStringLiteral("shared"));
        const QString home = Path(QStringLiteral("home"));
        const QString other = Path(QStringLiteral("other"));
        const QString bashrc = home + QStringLiteral("/.bashrc");
        const QString theirs = other + QStringLiteral("/theirs.dat");
        for (const QString &d : {shared, home, other})
            QVERIFY(QDir().mkdir(d));
        QCOMPARE(::chown(Enc(home).constData(), SaverId, SaverId), 0);
        QCOMPARE(::chown(Enc(other).constData(), OwnerId, OwnerId), 0);
        WriteBytes(bashrc, "export EDITOR=vi\n");
        QCOMPARE(::chown(Enc(bashrc).constData(), SaverId, SaverId), 0);
        WriteBytes(theirs, "their words\r\n");
        QCOMPARE(::chown(Enc(theirs).constData(), OwnerId, OwnerId), 0);
        QCOMPARE(::chmod(Enc(theirs).constData(), 0666), 0);

        QString path = shared + QStringLiteral("/list.dat");
        const QByteArray list = Enc(path);
        const bool groupFolder = plant.contains(QLatin1String("group-writable"));
        mode_t folderMode = groupFolder ? 01770 : plant.contains(QLatin1String("not sticky")) ? 0777 : 01777;
        QCOMPARE(::chown(Enc(shared).constData(), 0, groupFolder ? TeamId : 0), 0);
        const auto link = [&](const QString &to, uid_t owner) {
            QCOMPARE(::symlink(Enc(to).constData(), list.constData()), 0);
            QCOMPARE(::lchown(list.constData(), owner, owner), 0);
        };
        const auto file = [&](uid_t owner, gid_t group, mode_t mode) {
            WriteBytes(path, "planted\r\n");
            QCOMPARE(::chown(list.constData(), owner, group), 0);
            QCOMPARE(::chmod(list.constData(), mode), 0);
        };
        QString reached = path; // the file the save writes where it is not refused
        if (plant == QLatin1String("another user's link to the saver's own file")) {
            link(bashrc, OwnerId);
        } else if (plant == QLatin1String("another user's link to their own file")) {
            link(theirs, OwnerId);
        } else if (plant == QLatin1String("another user's file, writable by all")) {
            file(OwnerId, OwnerId, 0666);
        } else if (plant == QLatin1String("another member's file in a group-writable sticky folder")) {
            file(OwnerId, TeamId, 0660);
        } else if (plant == QLatin1String("another user's link to a folder, on the way")) {
            const QByteArray way = Enc(shared + QStringLiteral("/way"));
            QCOMPARE(::symlink(Enc(home).constData(), way.constData()), 0);
            QCOMPARE(::lchown(way.constData(), OwnerId, OwnerId), 0);
            path = shared + QStringLiteral("/way/list.dat");
            reached = home + QStringLiteral("/list.dat");
        } else if (plant == QLatin1String("the folder owner's link")) {
            link(bashrc, 0);
            reached = bashrc;
        } else if (plant == QLatin1String("the saver's own link")) {
            link(bashrc, SaverId);
            reached = bashrc;
        } else if (plant == QLatin1String("the folder owner's file")) {
            file(0, 0, 0666);
        } else if (plant == QLatin1String("the saver's own file")) {
            file(SaverId, SaverId, 0644);
        } else if (plant == QLatin1String("another user's link in a group-writable sticky folder")) {
            link(bashrc, OwnerId);
            reached = bashrc;
        } else if (plant == QLatin1String("another user's file in a world-writable folder that is not sticky")) {
            file(OwnerId, OwnerId, 0666);
        }
        QCOMPARE(::chmod(Enc(shared).constData(), folderMode), 0);
        const auto restore = qScopeGuard([&] { ::chmod(Enc(shared).constData(), 0755); });
        const QStringList before = Entries(shared);
        const QByteArray bashrcBefore = ReadBytes(bashrc), theirsBefore = ReadBytes(theirs);
        const QByteArray plantedBefore = ReadBytes(path);

        std::unique_ptr<WordList> words(NewList("new", 2));
        int pipe[2];
        QVERIFY(::pipe(pipe) == 0);
        const QByteArray p = Enc(path);
        const auto run = [&] {
            return AsSaver([&] {
                if (kernelOn) { // the kernel's own answer to a plain open for writing
                    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
                    const bool kernelRefused = fd < 0 && errno == EACCES;
                    if (fd >= 0)
                        ::close(fd);
                    if (kernelRefused != refused)
                        return 10 + int(kernelRefused);
                }
                return SaveReporting(*words, path, pipe[1]);
            });
        };
        int result;
        if (kernelOn) {
            KernelProtections on(1, 2);
            if (!on.Ok) {
                ::close(pipe[0]);
                ::close(pipe[1]);
                QSKIP("cannot set fs.protected_symlinks and fs.protected_regular here");
            }
            result = run();
        } else {
            KernelProtections off(0, 0);
            result = run();
        }
        ::close(pipe[1]);
        const QString message = QString::fromUtf8(Drain(pipe[0]));
        ::close(pipe[0]);
        QVERIFY2(result != 10, "the kernel allows what the table refuses");
        QVERIFY2(result != 11, "the kernel refuses what the table allows");
        if (refused) {
            QCOMPARE(result, 1);
            QCOMPARE(message, CreateMessage(path));
            QCOMPARE(Entries(shared), before);
            QCOMPARE(ReadBytes(path), plantedBefore);
            QCOMPARE(ReadBytes(bashrc), bashrcBefore);
        } else {
            QCOMPARE(result, 0);
            QCOMPARE(ReadBytes(reached), Bytes(*words));
            QCOMPARE(Entries(shared), before);
        }
        QCOMPARE(ReadBytes(theirs), theirsBefore);
    }

    // A list shared through an access list, or carrying extended attributes, keeps
    // them exactly: renamed over where the new file can be given them all, written
    // in place where it cannot (a security label only root may set). Those allowed
    // in may still open it, those kept out may not.
    void accessListsAndAttributesKept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("access list grants a teacher") << "grant";
        QTest::newRow("access list denies a stranger") << "deny";
        QTest::newRow("access list masks its group") << "mask";
        QTest::newRow("user attributes") << "user";
        QTest::newRow("security label") << "security";
        QTest::newRow("folder's default access list, none on the list") << "default";
    }

    void accessListsAndAttributesKept()
    {
        QFETCH(QString, kind);
        const QString folder = Path(QStringLiteral("shared"));
        const QString target = folder + QStringLiteral("/list.dat");
        QVERIFY(QDir().mkdir(folder));
        std::unique_ptr<WordList> old(NewList("old", 3)), words(NewList("new", 5));
        WriteBytes(target, Bytes(*old));
        const QByteArray t = Enc(target), f = Enc(folder);
        if (Root()) {
            QCOMPARE(::chown(f.constData(), SaverId, SaverId), 0);
            QCOMPARE(::chown(t.constData(), SaverId, SaverId), 0);
        }
        QCOMPARE(::chmod(t.constData(), 0640), 0);
        QString unset; // why an attribute could not be set
        const auto set = [&](const QByteArray &path, const char *name, const QByteArray &value) {
            if (!unset.isEmpty() || ::lsetxattr(path.constData(), name, value.constData(), size_t(value.size()), 0) == 0)
                return;
            const int error = errno;
            unset = QLatin1String(name);
            if (error == ENOTSUP)
                unset += QStringLiteral(" cannot be set on this file system");
            else if (error == EPERM)
                unset += QStringLiteral(" needs root");
            else
                unset += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
        };
        const gid_t group = SaverGroup();
        bool inPlace = false;
        if (kind == "grant") {
            set(t, "system.posix_acl_access",
                Acl({{UserObj, 6, NoId},
                     {User, 6, TeacherId},
                     {GroupObj, 4, NoId},
                     {Mask, 6, NoId},
                     {Other, 0, NoId}}));
        } else if (kind == "deny") {
            set(t, "system.posix_acl_access",
                Acl({{UserObj, 6, NoId},
                     {User, 0, StrangerId},
                     {GroupObj, 4, NoId},
                     {Mask, 4, NoId},
                     {Other, 4, NoId}}));
        } else if (kind == "mask") {
            set(t, "system.posix_acl_access",
                Acl({{UserObj, 6, NoId},
                     {GroupObj, 6, NoId},
                     {Mask, 4, NoId},
                     {Other, 0, NoId}}));
        } else if (kind == "user") {
            set(t, "user.tavi.origin", QByteArray("教科書 第3課"));
            set(t, "user.empty", QByteArray());
            set(t, "user.bytes", QByteArray("\0\x01\xff", 3));
        } else if (kind == "security") {
            if (!Root())
                QSKIP("needs root to set a security label");
            set(t, "security.tavi", QByteArray("label"));
            inPlace = true; // the saver may not set it on a new file
        } else if (kind == "default") {
            set(f, "system.posix_acl_default",
                Acl({{UserObj, 7, NoId},
                     {User, 6, TeacherId},
                     {GroupObj, 5, NoId},
                     {Mask, 7, NoId},
                     {Other, 5, NoId}}));
        }
        if (!unset.isEmpty()) {
            if (unset.endsWith(QLatin1String("file system")) || unset.endsWith(QLatin1String("root")))
                QSKIP(qPrintable(unset));
            QFAIL(qPrintable(unset));
        }
        struct stat before;
        QCOMPARE(::stat(t.constData(), &before), 0);
        const QMap<QByteArray, QByteArray> attributes = Attributes(target);
        QVERIFY(kind == "default" || !attributes.isEmpty());

        QCOMPARE(AsSaver([&] { return SaveReporting(*words, target); }), 0);
        QCOMPARE(ReadBytes(target), Bytes(*words));
        struct stat after;
        QCOMPARE(::stat(t.constData(), &after), 0);
        QCOMPARE(Attributes(target), attributes);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_ino == before.st_ino, inPlace);
        QCOMPARE(Entries(folder), QStringList{"list.dat"});
        if (!Root())
            return;
        if (kind == "grant") {
            QVERIFY(MayOpen(TeacherId, TeacherId, target, O_RDWR));
        } else if (kind == "deny") {
            QVERIFY(!MayOpen(StrangerId, StrangerId, target, O_RDONLY));
            QVERIFY(MayOpen(OwnerId, OwnerId, target, O_RDONLY)); // any other user: others may read
        } else if (kind == "mask") {
            QVERIFY(!MayOpen(OwnerId, group, target, O_WRONLY));
            QVERIFY(MayOpen(OwnerId, group, target, O_RDONLY));
        } else if (kind == "default") {
            QVERIFY(!MayOpen(TeacherId, TeacherId, target, O_RDONLY));
        }
    }

    void inPlaceCopyNamedWhenItStays_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("earlierCopy");
        // Every ftruncate fails: the new content is in, but neither the save nor the
        // put-back can set the file's size.
        QTest::newRow("put-back fails") << "put-back" << false;
        QTest::newRow("put-back fails, an earlier copy there") << "put-back" << true;
        // The list is saved, but its copy cannot be deleted.
        QTest::newRow("copy cannot be deleted") << "removal" << false;
    }

    // Written in place, the old list stays beside the file only when it has to, as
    // NAME.tavi-backup (or -2, ... beside an earlier one, which is kept), complete,
    // readable by the saver alone, and named in the report.
    void inPlaceCopyNamedWhenItStays()
    {
        QFETCH(QString, failing);
        QFETCH(bool, earlierCopy);
        const QString target = Path(QStringLiteral("list.dat"));
        const QString second = Path(QStringLiteral("second.dat"));
        const QString earlier = Path(QStringLiteral("list.dat.tavi-backup"));
        const QString copy = earlierCopy ? Path(QStringLiteral("list.dat.tavi-backup-2")) : earlier;
        std::unique_ptr<WordList> old(NewList("old", 3)), words(NewList("new", 50));
        WriteBytes(target, Bytes(*old));
        QCOMPARE(::link(Enc(target).constData(), Enc(second).constData()), 0);
        if (earlierCopy)
            WriteBytes(earlier, "an older list\r\n");
        int pipe[2];
        QVERIFY(::pipe(pipe) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            if (!Seccomp::FailCalls({failing == "put-back" ? long(__NR_ftruncate) : long(__NR_unlinkat)}, EIO))
                ::_exit(100);
            ::_exit(SaveReporting(*words, target, pipe[1]));
        }
        ::close(pipe[1]);
        const QString message = QString::fromUtf8(Drain(pipe[0]));
        ::close(pipe[0]);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        if (WEXITSTATUS(status) == 100)
            QSKIP("no seccomp filter here");
        QCOMPARE(WEXITSTATUS(status), 2);
        QCOMPARE(message, CopyMessage(copy));
        QCOMPARE(ReadBytes(copy), Bytes(*old));
        struct stat st;
        QCOMPARE(::stat(Enc(copy).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
        QCOMPARE(st.st_uid, ::geteuid());
        QCOMPARE(st.st_nlink, nlink_t(1));
        if (failing == "removal")
            QCOMPARE(ReadBytes(target), Bytes(*words));
        if (earlierCopy)
            QCOMPARE(ReadBytes(earlier), QByteArray("an older list\r\n"));
        QVERIFY(QFileInfo(target).exists());
        struct stat a, b;
        QCOMPARE(::stat(Enc(target).constData(), &a), 0);
        QCOMPARE(::stat(Enc(second).constData(), &b), 0);
        QCOMPARE(a.st_ino, b.st_ino);
        QStringList expected{"list.dat", "list.dat.tavi-backup", "second.dat"};
        if (earlierCopy)
            expected.insert(2, QStringLiteral("list.dat.tavi-backup-2"));
        QCOMPARE(Entries(Tmp->path()), expected);
    }

    // An earlier save's leftovers under the save's own names are never written into
    // or replaced: the save takes the next free name and leaves them as they are.
    void leftoversUnderTheSaveNamesKept_data()
    {
        RouteRows();
    }

    void leftoversUnderTheSaveNamesKept()
    {
        QFETCH(bool, inPlace);
        QFETCH(bool, noTmpFile);
        const QString target = Path(QStringLiteral("list.dat"));
        std::unique_ptr<WordList> old(NewList("old", 3)), words(NewList("new", 4));
        WriteBytes(target, Bytes(*old));
        if (inPlace)
            QCOMPARE(::link(Enc(target).constData(), Enc(Path(QStringLiteral("second.dat"))).constData()), 0);
        const QStringList leftovers{"list.dat.tavi-backup", "list.dat.tavi-save", "list.dat.tavi-save-2"};
        for (const QString &name : leftovers)
            WriteBytes(Path(name), name.toUtf8());
        // and a link under the next name, to a file that must not change
        const QString victim = Path(QStringLiteral("victim"));
        WriteBytes(victim, "victim\r\n");
        QVERIFY(QFile::link(victim, Path(QStringLiteral("list.dat.tavi-save-3"))));
        QVERIFY(QFile::link(victim, Path(QStringLiteral("list.dat.tavi-backup-2"))));
        const QStringList before = Entries(Tmp->path());
        const int result = RunAs(::geteuid(), ::getegid(), {}, [&] {
            if (noTmpFile && !Seccomp::NoTmpFile())
                return 100;
            return SaveReporting(*words, target);
        });
        if (result == 100)
            QSKIP("no seccomp filter here");
        QCOMPARE(result, 0);
        QCOMPARE(ReadBytes(target), Bytes(*words));
        for (const QString &name : leftovers)
            QCOMPARE(ReadBytes(Path(name)), name.toUtf8());
        QCOMPARE(ReadBytes(victim), QByteArray("victim\r\n"));
        QCOMPARE(Entries(Tmp->path()), before);
    }

    // Room for the new content is found before the file changes: under a file size
    // limit the list written in place is refused before a byte of it changes, and
    // no copy is left; the size the save was given is all it may write.
    void replaceWritesNoMoreThanItsSize()
    {
        const QString target = Path(QStringLiteral("list.dat"));
        WriteBytes(target, "old\r\n");
        {
            TReplaceFile file(target, 4);
            file.Write("new", 3);
            bool refused = false;
            try {
                file.Write("\r\n", 2);
            } catch (const EWriteError &) {
                refused = true;
            }
            QVERIFY(refused);
        }
        QCOMPARE(ReadBytes(target), QByteArray("old\r\n"));
        QCOMPARE(Entries(Tmp->path()), QStringList{"list.dat"});
    }
};

TAVI_TEST_MAIN(TestSave)
#include "test_save.moc"
