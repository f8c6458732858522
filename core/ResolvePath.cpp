// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ResolvePath.h"

#include <QList>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Links followed before giving up, as the system does.
constexpr int MaxLinks = 40;

// fs.protected_symlinks=1: in a sticky world-writable folder only a link of the
// follower's own or of the folder's owner is followed.
bool MayFollow(const struct stat &folder, const struct stat &link, uid_t follower)
{
    if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return true;
    return link.st_uid == follower || link.st_uid == folder.st_uid;
}

} // namespace

bool ResolvePath::MayOpenExisting(const struct stat &folder, const struct stat &file, unsigned saver)
{
    // fs.protected_regular=2: in a sticky folder that others may write to (world, or
    // a group), a file that neither the saver nor the folder's owner owns may have
    // been planted there for the saver to write into.
    if (!(folder.st_mode & S_ISVTX) || !(folder.st_mode & (S_IWOTH | S_IWGRP)))
        return true;
    return file.st_uid == uid_t(saver) || file.st_uid == folder.st_uid;
}

bool ResolvePath::Resolve(const QByteArray &path, Result &out)
{
    out = Result();
    if (path.isEmpty() || path.contains('\0'))
        return false;
    const uid_t saver = ::geteuid();

    // The components still to walk, the next one last. A trailing slash asks for a
    // folder: a "." after it, which is refused as the last component.
    std::vector<QByteArray> todo;
    const auto push = [&todo](const QByteArray &p) {
        if (p.endsWith('/'))
            todo.emplace_back(".");
        const QList<QByteArray> parts = p.split('/');
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
            if (!it->isEmpty())
                todo.push_back(*it);
        }
    };
    const bool absolute = path.startsWith('/');
    int dir = ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    QByteArray folder = absolute ? QByteArray("/") : QByteArray();
    const auto fail = [&dir] {
        if (dir >= 0)
            ::close(dir);
        dir = -1;
        return false;
    };
    if (dir < 0)
        return false;
    push(path);

    int links = 0;
    while (!todo.empty()) {
        const QByteArray c = todo.back();
        todo.pop_back();
        const bool last = todo.empty();
        if (c == "." || c == "..") {
            if (last)
                return fail();
            if (c == ".")
                continue;
        }
        // One handle on the component itself, never followed: its status and, for a
        // link, its text come from the same object.
        const int fd = ::openat(dir, c.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (last && errno == ENOENT) { // a new file
                out = Result{dir, folder, c};
                return true;
            }
            return fail();
        }
        struct stat st, here;
        if (::fstat(fd, &st) != 0 || ::fstat(dir, &here) != 0) {
            ::close(fd);
            return fail();
        }
        if (S_ISLNK(st.st_mode)) {
            QByteArray target(PATH_MAX, Qt::Uninitialized);
            // The kernel guards only the link a name ends in (also where a link's own
            // text ends in one): links on the way to a folder are followed.
            const ssize_t n = ++links > MaxLinks || (last && !MayFollow(here, st, saver))
                                  ? -1
                                  : ::readlinkat(fd, "", target.data(), size_t(target.size()));
            ::close(fd);
            if (n <= 0 || n >= target.size())
                return fail();
            target.truncate(n);
            if (target.startsWith('/')) {
                ::close(dir);
                dir = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                folder = "/";
                if (dir < 0)
                    return false;
            }
            push(target);
            continue;
        }
        if (last) {
            ::close(fd);
            out = Result{dir, folder, c};
            return true;
        }
        if (!S_ISDIR(st.st_mode)) {
            ::close(fd);
            return fail();
        }
        ::close(dir);
        dir = fd;
        folder += c + '/';
    }
    return fail();
}
