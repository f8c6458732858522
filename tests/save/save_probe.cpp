// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One save, for the crash-consistency and power-cut tests to kill, fail and cut.
//
//   save_probe save TARGET LINES [--edited] [--no-tmpfile]
//     Loads LINES as a word list and saves it to TARGET. --edited changes a line to
//     itself first, so that the lines are copied out one by one rather than written
//     as loaded; --no-tmpfile makes the save run as on a file system without unnamed
//     files. The save itself lies between two marker calls that fail,
//     faccessat("/tavi-save-probe/begin") and ".../end", so that a trace shows which
//     system calls are the save's. Prints "saved", or "failed<TAB>message"; then
//     "list changed" on a line of its own if the list in memory is not as loaded.
//     Exit 0 saved, 1 failed, 3 the list changed, 4 anything else.
//   save_probe shutdown MOUNTPOINT
//     Cuts the power of the ext4 file system mounted there as far as it is concerned:
//     EXT4_IOC_SHUTDOWN without flushing the journal.
#include "Exceptions.h"
#include "Seccomp.h"
#include "WordList.h"

#include <QByteArrayList>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/types.h>
#include <sys/ioctl.h>
#include <unistd.h>

#ifndef EXT4_IOC_SHUTDOWN
#define EXT4_IOC_SHUTDOWN _IOR('X', 125, __u32)
#endif
#ifndef EXT4_GOING_FLAGS_NOLOGFLUSH
#define EXT4_GOING_FLAGS_NOLOGFLUSH 0x2
#endif

namespace {

QByteArrayList Content(const WordList &list)
{
    QByteArrayList lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.append(list.Get(i));
    return lines;
}

int Save(const QString &target, const QString &lines, bool edited)
{
    WordList list;
    list.LoadFromFile(lines);
    if (edited && list.Count() > 0)
        list.Put(0, list.Get(0));
    const QByteArrayList before = Content(list);
    QByteArray outcome;
    int code = 0;
    (void)!::faccessat(AT_FDCWD, "/tavi-save-probe/begin", F_OK, 0);
    try {
        list.SaveToFile(target);
        outcome = "saved";
    } catch (const Exception &e) {
        outcome = "failed\t" + e.Message().toUtf8();
        code = 1;
    }
    (void)!::faccessat(AT_FDCWD, "/tavi-save-probe/end", F_OK, 0);
    if (Content(list) != before) {
        outcome += "\nlist changed";
        code = 3;
    }
    std::printf("%s\n", outcome.constData());
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    // As the program's start-up: a write past a file size limit comes up short.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc >= 3 && std::strcmp(argv[1], "shutdown") == 0) {
        const int fd = ::open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        __u32 flags = EXT4_GOING_FLAGS_NOLOGFLUSH;
        if (fd < 0 || ::ioctl(fd, EXT4_IOC_SHUTDOWN, &flags) != 0) {
            std::perror("save_probe: shutdown");
            return 4;
        }
        return 0;
    }
    if (argc < 4 || std::strcmp(argv[1], "save") != 0) {
        std::fprintf(stderr, "usage: save_probe save TARGET LINES [--edited] [--no-tmpfile] | shutdown MOUNTPOINT\n");
        return 4;
    }
    bool edited = false;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--edited") == 0) {
            edited = true;
        } else if (std::strcmp(argv[i], "--no-tmpfile") == 0) {
            if (!Seccomp::NoTmpFile()) {
                std::fprintf(stderr, "save_probe: no seccomp filter here\n");
                return 4;
            }
        } else {
            std::fprintf(stderr, "save_probe: unknown option %s\n", argv[i]);
            return 4;
        }
    }
    try {
        return Save(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]), edited);
    } catch (const std::exception &e) {
        std::printf("error\t%s\n", e.what());
        return 4;
    }
}
