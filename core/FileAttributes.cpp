// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FileAttributes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/xattr.h>

namespace {

// Reads and rewrites the extended attributes of a file through its open descriptor. Read lists the
// names with Names, sorts them, then fetches each value with Value and skips any name removed
// between the list and the fetch. Apply first calls Read for the current set, then removes every
// attribute that wanted lacks and sets only the values that differ. Apply looks names up in both
// lists by binary search, so wanted must be sorted by name, as Read's output is. A listing that
// fails with ENOTSUP or ENOSYS counts as a file with no attributes.
bool Unsupported(int error) { return error == ENOTSUP || error == ENOSYS; }

// The names fd lists, or false. An attribute added meanwhile makes the first
// answer too small (ERANGE): ask again.
bool Names(int fd, std::vector<QByteArray> &names)
{
    names.clear();
    for (int attempt = 0; attempt < 8; ++attempt) {
        // A null buffer asks only for the size the name list needs.
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return Unsupported(errno);
        if (size == 0)
            return true;
        QByteArray buffer(size, Qt::Uninitialized);
        const ssize_t got = ::flistxattr(fd, buffer.data(), size_t(buffer.size()));
        // The list grew between the size query and the read, so ask again; after eight such tries
        // the loop ends and Names gives false.
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return false;
        // The buffer holds NUL-terminated names back to back, and empty names are skipped:
        // "user.a\0user.b\0" with got 14 gives two names.
        for (const char *p = buffer.constData(), *end = p + got; p < end; p += std::strlen(p) + 1) {
            if (*p)
                names.emplace_back(p);
        }
        return true;
    }
    return false;
}

// The value of name on fd; false with ENODATA in errno when fd has none.
bool Value(int fd, const QByteArray &name, QByteArray &value)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0)
            return false;
        // The value is sized before the zero check, so an attribute with an empty value comes back
        // as an empty value and true.
        value = QByteArray(size, Qt::Uninitialized);
        if (size == 0)
            return true;
        const ssize_t got = ::fgetxattr(fd, name.constData(), value.data(), size_t(value.size()));
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return false;
        // The value may have shrunk between the two calls.
        value.truncate(got);
        return true;
    }
    // Set so that a caller testing for ENODATA does not take exhausted retries for a removed
    // attribute.
    errno = ERANGE;
    return false;
}

} // namespace

bool FileAttributes::Read(int fd, List &out)
{
    out.clear();
    std::vector<QByteArray> names;
    if (!Names(fd, names))
        return false;
    std::sort(names.begin(), names.end());
    for (const QByteArray &name : names) {
        QByteArray value;
        if (!Value(fd, name, value)) {
            if (errno == ENODATA) // removed meanwhile
                continue;
            return false;
        }
        out.emplace_back(name, value);
    }
    return true;
}

bool FileAttributes::Apply(int fd, const List &wanted)
{
    List have;
    if (!Read(fd, have))
        return false;
    // Binary search by name over a list sorted by name; gives a pointer to the value or null.
    const auto find = [](const List &list, const QByteArray &name) {
        const auto at = std::lower_bound(list.begin(), list.end(), name,
                                         [](const auto &item, const QByteArray &n) { return item.first < n; });
        return at != list.end() && at->first == name ? &at->second : nullptr;
    };
    for (const auto &[name, value] : have) {
        // ENODATA here means the attribute is already gone, which is what was wanted.
        if (!find(wanted, name) && ::fremovexattr(fd, name.constData()) != 0 && errno != ENODATA)
            return false;
    }
    for (const auto &[name, value] : wanted) {
        const QByteArray *now = find(have, name);
        // An attribute that already holds the wanted value is not written again.
        if (now && *now == value)
            continue;
        if (::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return false;
    }
    return true;
}
