// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Replacing a file's content so that a failure, a crash or a power cut never loses
// it, nobody gains access to it on the way, and the file stays the same file to
// everyone else.
//
// The path is resolved once, by hand (ResolvePath: links are followed only where
// the kernel's protections for shared folders would follow them, on or off on this
// machine), the folder is opened, and from then on only that folder and the names
// checked in it are used, never followed again. An existing file keeps its owner,
// group, mode, access control list, extended attributes and every hard link:
//  - normally the content goes to a new file in the same folder that has no name
//    yet (O_TMPFILE) and grants nobody but the saver anything until it carries the
//    old file's owner, group, attributes and mode; it is synced, linked in as
//    NAME.tavi-save and renamed over the file, and the folder is synced: after a
//    crash the file holds the whole old list or the whole new one;
//  - where that new file cannot carry them all (another user's file, a group the
//    saver cannot give, an attribute the saver may not set, a file with more than
//    one name or mounted on its own), the old content is copied to NAME.tavi-backup
//    beside the file (synced, readable by the saver alone, the folder synced) and
//    the file is written in place; the copy is put back if writing fails and
//    deleted when it is done. It stays, holding the whole old list, only when the
//    put-back failed too (the report names it) or the program or the machine
//    stopped while the file was being written.
// Before a byte of the file changes, room for the whole new content is reserved
// (on copy-on-write file systems, where that reserves nothing for bytes written
// over, at least that much must be free).
// A folder that takes no new file refuses the save: there is nowhere to keep the
// old content safe.
#include <QByteArray>
#include <QString>

struct stat;

class TReplaceFile {
public:
    // size: the bytes Write will be given in all. EFCreateError (nothing written)
    // when path cannot be replaced: no such folder, not a regular file, no write
    // access, a name the shared-folder protections refuse, or no room to keep the old
    // content; EWriteError when there is no room for size bytes.
    TReplaceFile(const QString &path, qint64 size);
    // Without Commit the file keeps its old content (the copy is put back; should
    // that fail, the copy stays and, from here, nobody is told).
    ~TReplaceFile();
    TReplaceFile(const TReplaceFile &) = delete;
    TReplaceFile &operator=(const TReplaceFile &) = delete;

    // Appends n bytes, at most size in all. EWriteError when they cannot all be
    // written; the file keeps its old content then, or the error's message names
    // the copy that holds it.
    void Write(const char *p, qsizetype n);
    // Makes the written content the file's, durably. EWriteError when it cannot be
    // stored, EFCreateError when the folder refuses the new file; the file keeps its
    // old content either way, or the message names the copy that holds it (an
    // EWriteError naming the copy also when the file holds the new content but the
    // copy could not be deleted).
    void Commit();

private:
    enum Failure { Create, Room };
    [[noreturn]] void Fail(Failure kind);
    QString Abandon() noexcept;
    int CreateUnnamed(mode_t mode, QByteArray &name);
    bool GiveName(int fd, QByteArray &tempName, const char *suffix, QByteArray &name);
    bool CopyAside(const struct stat &target);
    bool Reserve();
    bool PutBack() noexcept;
    bool SyncFolder(int onFileSystem) noexcept;
    QString CopyPath() const;

    QString FPath;
    qint64 Size = 0;
    int Dir = -1;        // the folder, opened once (O_PATH)
    int DirSync = -1;    // the same folder opened for reading, to sync it; -1 if unreadable
    QByteArray Folder;   // its path, for messages
    QByteArray FName;    // the file's name in Dir
    bool Existed = false;
    int Target = -1;     // the existing file, opened when checked; kept for writing in place
    bool InPlace = false;
    int Temp = -1;       // rename: the new file
    QByteArray TempName; // its name in Dir while it has one that is not the file's
    int Copy = -1;       // in place: the old content
    QByteArray CopyTemp; // its name while being written, where it cannot be unnamed
    QByteArray CopyName; // its name once complete
    qint64 OldSize = 0;
    qint64 Written = 0;
    bool Grown = false;   // in place: room was reserved past the old end
    bool Touched = false; // in place: the target's bytes have been changed
    bool Done = false;
};
