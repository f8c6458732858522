// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ReplaceFile.h"

#include "Exceptions.h"
#include "FileAttributes.h"
#include "ResolvePath.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// A megabyte a call at the most: one call of a hundred made the kernel find room for
// all of it at once, which on virtual machines now and then took several times as
// long as the write itself.
constexpr qsizetype WritePiece = qsizetype(1) << 20;

// The names a save may leave beside a list, for a learner to recognize: a new list
// given a name of its own just before it is renamed over the list (or, where the
// file system has no unnamed files, any file while a save writes it), and the
// complete copy of the old list while the list is written in place.
constexpr char SaveSuffix[] = ".tavi-save";
constexpr char BackupSuffix[] = ".tavi-backup";
// NAME.tavi-backup, NAME.tavi-backup-2, ... where an earlier one is still there.
constexpr int NameAttempts = 100;

// Kept free beyond the bytes a save needs where room cannot be reserved.
constexpr qint64 Slack = qint64(1) << 20;

bool WriteFully(int fd, const char *p, qsizetype n, qint64 at)
{
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, size_t(std::min(n, WritePiece)), off_t(at));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= w;
        at += w;
    }
    return true;
}

// Copies the whole content of from into to, both from their first byte.
bool CopyContent(int from, int to)
{
    char buffer[1 << 16];
    qint64 at = 0;
    for (;;) {
        const ssize_t n = ::pread(from, buffer, sizeof buffer, off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!WriteFully(to, buffer, n, at))
            return false;
        at += n;
    }
}

bool NoRoom(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// The k-th name for base with suffix; base is cut, at a character boundary, where
// the whole would be longer than a name may be.
QByteArray Candidate(const QByteArray &base, const char *suffix, int k)
{
    QByteArray tail(suffix);
    if (k > 1)
        tail += '-' + QByteArray::number(k);
    qsizetype keep = std::min<qsizetype>(base.size(), NAME_MAX - tail.size());
    while (keep > 0 && keep < base.size() && (uchar(base[keep]) & 0xC0) == 0x80)
        --keep;
    return base.left(keep) + tail;
}

QByteArray ProcPath(int fd) { return "/proc/self/fd/" + QByteArray::number(fd); }

// Links fd, made with O_TMPFILE, into dir as name; false with errno EEXIST when the
// name is taken. The kernel links by descriptor for a privileged process (and for
// anyone since Linux 6.10), otherwise through /proc.
bool LinkIn(int fd, int dir, const QByteArray &name)
{
    if (::linkat(fd, "", dir, name.constData(), AT_EMPTY_PATH) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    return ::linkat(AT_FDCWD, ProcPath(fd).constData(), dir, name.constData(), AT_SYMLINK_FOLLOW) == 0;
}

// Renames from to to in dir unless to exists (errno EEXIST).
bool MoveNoReplace(int dir, const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(dir, from.constData(), dir, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::linkat(dir, from.constData(), dir, to.constData(), 0) != 0)
        return false;
    ::unlinkat(dir, from.constData(), 0);
    return true;
}

// A file mounted on its own (a bind mount) cannot be renamed over.
bool MountedOnItsOwn(int fd, int dir)
{
    struct stat a, b;
    if (::fstat(fd, &a) != 0 || ::fstat(dir, &b) != 0 || a.st_dev != b.st_dev)
        return true;
#ifdef STATX_MNT_ID
    struct statx x, y;
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &x) == 0 && ::statx(dir, "", AT_EMPTY_PATH, STATX_MNT_ID, &y) == 0 &&
        (x.stx_mask & y.stx_mask & STATX_MNT_ID))
        return x.stx_mnt_id != y.stx_mnt_id;
#endif
    return false;
}

// File systems that write every block anew, also over existing bytes: reserving
// room with fallocate covers only bytes past the old ones there.
bool WritesElsewhere(int fd)
{
    struct statfs s;
    if (::fstatfs(fd, &s) != 0)
        return true;
    switch (std::uint32_t(s.f_type)) {
    case 0x9123683Eu: // btrfs
    case 0xCA451A4Eu: // bcachefs
    case 0x2FC12FC1u: // ZFS
    case 0x3434u:     // NILFS
        return true;
    default:
        return false;
    }
}

bool Fits(int fd, qint64 bytes)
{
    struct statvfs v;
    if (::fstatvfs(fd, &v) != 0)
        return false;
    if (qint64(v.f_bavail) * qint64(v.f_frsize) >= bytes + Slack)
        return true;
    errno = ENOSPC;
    return false;
}

int Fallocate(int fd, int mode, qint64 length)
{
    int r;
    do
        r = ::fallocate(fd, mode, 0, off_t(length));
    while (r != 0 && errno == EINTR);
    return r;
}

void Close(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

TReplaceFile::TReplaceFile(const QString &path, qint64 size) : FPath(path), Size(size)
{
    ResolvePath::Result where;
    if (size < 0 || !ResolvePath::Resolve(QFile::encodeName(path), where))
        throw EFCreateError(FPath);
    Dir = where.Dir;
    Folder = where.Folder;
    FName = where.Name;

    struct stat folder {}, st {};
    if (::fstat(Dir, &folder) != 0)
        Fail(Create);
    if (::fstatat(Dir, FName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // Only a regular file that this process may write is replaced (renaming over a
        // FIFO or a device would replace it; a read-only file stays read-only), and in
        // a shared sticky folder only where the kernel would let the saver open it.
        Existed = true;
        if (!S_ISREG(st.st_mode))
            Fail(Create);
        Target = ::openat(Dir, FName.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (Target < 0 || ::fstat(Target, &st) != 0 || !S_ISREG(st.st_mode) ||
            !ResolvePath::MayOpenExisting(folder, st, ::geteuid()))
            Fail(Create);
        OldSize = st.st_size;
        InPlace = st.st_nlink > 1 || MountedOnItsOwn(Target, Dir);
    } else if (errno != ENOENT) {
        Fail(Create);
    }
    // Opened for reading too, to sync the folder's entries; a folder the saver may
    // not read is synced with its whole file system instead.
    DirSync = ::openat(Dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    FileAttributes::List attributes;
    if (Existed && !InPlace && !FileAttributes::Read(Target, attributes))
        InPlace = true;
    if (!InPlace) {
        // A new list is created as any new file is (the umask, or the folder's default
        // access list, gives its mode). The new file for an existing list grants
        // nothing to anyone but the saver until it has the list's owner and group,
        // then its attributes (an access list exactly the list's), then its mode.
        Temp = CreateUnnamed(Existed ? 0600 : 0666, TempName);
        if (Temp < 0)
            Fail(NoRoom(errno) ? Room : Create);
        if (Existed && (::fchown(Temp, st.st_uid, st.st_gid) != 0 || !FileAttributes::Apply(Temp, attributes) ||
                        ::fchmod(Temp, st.st_mode & 07777) != 0)) {
            if (!TempName.isEmpty())
                ::unlinkat(Dir, TempName.constData(), 0);
            TempName.clear();
            Close(Temp);
            InPlace = true;
        }
    }
    if (InPlace && !CopyAside(st))
        Fail(NoRoom(errno) ? Room : Create);
    if (!Reserve())
        Fail(Room);
    // Renamed over, the old file goes with the rename; held open, it would linger as
    // an orphan until closed, which costs the file system more.
    if (!InPlace)
        Close(Target);
}

TReplaceFile::~TReplaceFile()
{
    Abandon();
}

// A file in Dir for content still to be written: without a name (O_TMPFILE), so that
// a crash leaves nothing behind and nobody can open it by name; where the file system
// has no such files, or /proc is missing to link one in later, named NAME.tavi-save
// (name says which).
int TReplaceFile::CreateUnnamed(mode_t mode, QByteArray &name)
{
    name.clear();
    int fd = ::openat(Dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd >= 0) {
        struct stat a, b;
        if (::fstat(fd, &a) == 0 && ::stat(ProcPath(fd).constData(), &b) == 0 && a.st_dev == b.st_dev &&
            a.st_ino == b.st_ino)
            return fd;
        ::close(fd);
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return -1;
    }
    for (int k = 1; k <= NameAttempts; ++k) {
        name = Candidate(FName, SaveSuffix, k);
        fd = ::openat(Dir, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            break;
    }
    name.clear();
    return -1;
}

// Gives the complete file fd the first free name of NAME + suffix: linked in, or
// renamed from tempName where it has one.
bool TReplaceFile::GiveName(int fd, QByteArray &tempName, const char *suffix, QByteArray &name)
{
    for (int k = 1; k <= NameAttempts; ++k) {
        name = Candidate(FName, suffix, k);
        if (tempName.isEmpty() ? LinkIn(fd, Dir, name) : MoveNoReplace(Dir, tempName, name)) {
            tempName.clear();
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    name.clear();
    return false;
}

// The old content, copied to NAME.tavi-backup beside the target before the target
// is touched: complete and on the disk, its name too, before it has that name.
bool TReplaceFile::CopyAside(const struct stat &target)
{
    int source = ::openat(Dir, FName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    bool ok = source >= 0 && ::fstat(source, &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino;
    if (ok) {
        Copy = CreateUnnamed(0600, CopyTemp);
        ok = Copy >= 0 && CopyContent(source, Copy) && ::fsync(Copy) == 0 &&
             GiveName(Copy, CopyTemp, BackupSuffix, CopyName) && SyncFolder(Copy);
    }
    const int error = errno;
    Close(source);
    errno = error;
    return ok;
}

// Room for the whole new content, found before a byte of the target changes.
bool TReplaceFile::Reserve()
{
    if (Size <= 0)
        return true;
    const int fd = InPlace ? Target : Temp;
    const qint64 over = InPlace ? std::min(OldSize, Size) : 0; // bytes written over old ones
    qint64 need = 0;
    // Shared blocks (a reflinked file on XFS) are written elsewhere: unshared now,
    // they are written over where they lie.
    bool unshared = over == 0;
    if (!unshared) {
        unshared = Fallocate(fd, FALLOC_FL_UNSHARE_RANGE | FALLOC_FL_KEEP_SIZE, over) == 0;
        if (!unshared && errno != EOPNOTSUPP && errno != EINVAL && errno != ENOSYS)
            return false;
    }
    // Past the old end the size stays as it is until the bytes are written.
    if (Fallocate(fd, FALLOC_FL_KEEP_SIZE, Size) == 0) {
        Grown = InPlace && Size > OldSize;
    } else {
        if (errno != EOPNOTSUPP && errno != ENOSYS)
            return false;
        need = Size - over; // nothing reserved: at least that much must be free
    }
    if (!unshared && WritesElsewhere(fd))
        need += over;
    return need <= 0 || Fits(fd, need);
}

void TReplaceFile::Write(const char *p, qsizetype n)
{
    if (Done || n > Size - Written)
        Fail(Room);
    if (n <= 0)
        return;
    Touched = Touched || InPlace;
    if (!WriteFully(InPlace ? Target : Temp, p, n, Written))
        Fail(Room);
    Written += n;
}

void TReplaceFile::Commit()
{
    if (Done)
        Fail(Room);
    if (InPlace) {
        Touched = true;
        if (::ftruncate(Target, off_t(Written)) != 0 || ::fdatasync(Target) != 0)
            Fail(Room);
        // The file holds the new list on the disk: the copy goes, and its going is
        // made durable too. A copy that cannot be deleted is named to the learner.
        Done = true;
        if (::unlinkat(Dir, CopyName.constData(), 0) != 0) {
            const QString copy = CopyPath();
            Abandon();
            throw EWriteError(copy);
        }
        const bool synced = SyncFolder(Target);
        Abandon();
        if (!synced)
            throw EWriteError();
        return;
    }
    // The bytes and the attributes reach the disk before the name does.
    if (::fsync(Temp) != 0)
        Fail(Room);
    if (TempName.isEmpty()) {
        // A new list is linked in under its name, which fails if a file appeared
        // there meanwhile; the new content of an existing one gets a name of its own
        // first, to be renamed over the list.
        if (!Existed) {
            if (!LinkIn(Temp, Dir, FName))
                Fail(NoRoom(errno) ? Room : Create);
        } else {
            QByteArray unnamed;
            if (!GiveName(Temp, unnamed, SaveSuffix, TempName))
                Fail(NoRoom(errno) ? Room : Create);
        }
    }
    if (!TempName.isEmpty()) {
        // A new file must not replace one that appeared under its name meanwhile.
        int renamed = -1;
        if (!Existed) {
            renamed = ::renameat2(Dir, TempName.constData(), Dir, FName.constData(), RENAME_NOREPLACE);
            if (renamed != 0 && errno != EINVAL && errno != ENOSYS)
                Fail(Create);
        }
        if (renamed != 0 && ::renameat(Dir, TempName.constData(), Dir, FName.constData()) != 0)
            Fail(Create);
        TempName.clear();
    }
    Done = true;
    const bool synced = SyncFolder(Temp);
    Abandon();
    if (!synced)
        throw EWriteError();
}

// Puts the copied old content back into the target; false if it could not, and
// then the copy stays where it is.
bool TReplaceFile::PutBack() noexcept
{
    return CopyContent(Copy, Target) && ::ftruncate(Target, off_t(OldSize)) == 0 && ::fdatasync(Target) == 0;
}

// Makes the folder's entries durable: fsync on the folder, or on its whole file
// system where the folder cannot be opened for it. A file system that syncs no
// folders (EINVAL) has nothing more to give.
bool TReplaceFile::SyncFolder(int onFileSystem) noexcept
{
    if (DirSync >= 0)
        return ::fsync(DirSync) == 0 || errno == EINVAL;
    return ::syncfs(onFileSystem) == 0;
}

QString TReplaceFile::CopyPath() const
{
    return QFile::decodeName(Folder + CopyName);
}

[[noreturn]] void TReplaceFile::Fail(Failure kind)
{
    const QString copy = Abandon();
    if (!copy.isEmpty())
        throw EWriteError(copy);
    if (kind == Create)
        throw EFCreateError(FPath);
    throw EWriteError();
}

// Undoes what an unfinished save did; returns the path of the copy of the old list
// where it has to stay (the put-back failed, or the copy could not be deleted).
QString TReplaceFile::Abandon() noexcept
{
    QString kept;
    if (!Done) {
        Done = true;
        if (!TempName.isEmpty())
            ::unlinkat(Dir, TempName.constData(), 0);
        if (!CopyTemp.isEmpty())
            ::unlinkat(Dir, CopyTemp.constData(), 0);
        // The room reserved past the old end goes again; where it cannot, the file
        // is longer than the old list, so its copy stays as when the put-back fails.
        if ((Touched && !PutBack()) || (Grown && !Touched && ::ftruncate(Target, off_t(OldSize)) != 0)) {
            if (!CopyName.isEmpty())
                kept = CopyPath();
        } else {
            if (!CopyName.isEmpty()) {
                if (::unlinkat(Dir, CopyName.constData(), 0) == 0)
                    SyncFolder(Copy);
                else
                    kept = CopyPath();
            }
        }
    }
    Close(Temp);
    Close(Copy);
    Close(Target);
    Close(DirSync);
    Close(Dir);
    return kept;
}
