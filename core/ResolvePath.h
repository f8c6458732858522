// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Resolving a path to save to, once and by hand, with the protections the kernel
// gives a plain open of it in a shared folder whether or not this machine has them
// switched on (Debian's defaults fs.protected_symlinks=1, fs.protected_regular=2):
//  - a symbolic link that the path ends in (or a link's own text ends in), lying in
//    a sticky world-writable folder (like /tmp), is followed only when it belongs to
//    the saver or to the folder's owner; as for the kernel, links on the way to a
//    folder are followed whoever made them;
//  - an existing file in a sticky folder that others may write to (world- or
//    group-writable) is opened only when it belongs to the saver or to the folder's
//    owner (see MayOpenExisting).
#include <QByteArray>

struct stat;

namespace ResolvePath {

struct Result {
    int Dir = -1;        // the folder the name lies in, opened with O_PATH; the caller closes it
    QByteArray Folder;   // that folder as a path ("" for the working folder, else ending in '/')
    QByteArray Name;     // the last component, no link
};

// Follows every link in path (at most 40, as the system does) and opens the folder
// the last component lies in. False when the path leads nowhere a file can be saved:
// a missing folder, a component that is no folder, a trailing slash, "." or ".." as
// the last component, a link the protections forbid, or too many links.
bool Resolve(const QByteArray &path, Result &out);

// Whether an existing file with status file, in the folder with status folder, may
// be opened for replacing by the saver (effective user id saver).
bool MayOpenExisting(const struct stat &folder, const struct stat &file, unsigned saver);

} // namespace ResolvePath
