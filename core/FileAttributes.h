// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The extended attributes of a file as the saver sees them: its access control list
// (system.posix_acl_access), user.* attributes, a security label and whatever else
// the file system lists. A new file that is to stand in for an old one gets exactly
// the old one's set, or the caller learns that it cannot.
#include <QByteArray>
#include <utility>
#include <vector>

namespace FileAttributes {

using List = std::vector<std::pair<QByteArray, QByteArray>>; // name, value; sorted by name

// Every attribute of the open file fd with its value; false when they cannot all be
// read (a file system without attributes gives an empty list and true).
bool Read(int fd, List &out);

// Makes the attributes of fd exactly wanted: attributes it has and wanted lacks
// (an access list inherited from the folder, say) are removed, the others set to
// their wanted values. False when any of that is refused; fd may then hold part of
// them and should not stand in for the old file.
bool Apply(int fd, const List &wanted);

} // namespace FileAttributes
