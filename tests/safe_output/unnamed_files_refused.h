// For the SafeOutput tests on Linux: a process in which some system calls
// fail as they do on file systems that lack what they ask for (unnamed
// files, the rename that replaces nothing, hard links). Seccomp filters, so
// each runs in a child process, which keeps them.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

// The architecture whose system call numbers the filters name; 0 where the
// tests know none, and no filter is installed.
#if defined(__x86_64__)
constexpr unsigned FILTER_ARCHITECTURE = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned FILTER_ARCHITECTURE = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned FILTER_ARCHITECTURE = 0;
#endif

// Installs `program` in this process for good, or ends it with status 2.
template <std::size_t N> inline void InstallFilter(struct sock_filter (&program)[N]) {
    struct sock_fprog filter = {static_cast<unsigned short>(N), program};
    if (FILTER_ARCHITECTURE == 0 || prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
        std::fprintf(stderr, "cannot install the seccomp filter\n");
        _exit(2);
    }
}

// A file system that refuses O_TMPFILE (vfat, many FUSE ones), made by a
// seccomp filter that answers every O_TMPFILE open with EOPNOTSUPP, as such
// a file system does. Runs in a child process, which keeps the filter.
inline void RefuseUnnamedFiles() {
    constexpr unsigned TMPFILE_BIT = O_TMPFILE & ~O_DIRECTORY;
    struct sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, FILTER_ARCHITECTURE, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, TMPFILE_BIT, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    InstallFilter(program);
    if (open(".", O_TMPFILE | O_WRONLY, 0600) >= 0 || errno != EOPNOTSUPP) _exit(3);
}

// Makes the system call `number` fail with `error`, as a file system that
// lacks it answers; only the calls whose argument `flagsArgument` is not 0
// when it is given (renameat2 with a flag, not the plain rename it also
// serves).
inline void FailSystemCall(int number, int error, int flagsArgument = -1) {
    // Without a flags argument, a word that is never 0: the architecture's.
    const unsigned flagsOffset = flagsArgument < 0 ? static_cast<unsigned>(offsetof(struct seccomp_data, arch))
                                                   : static_cast<unsigned>(offsetof(struct seccomp_data, args) +
                                                                           8 * static_cast<unsigned>(flagsArgument));
    struct sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, FILTER_ARCHITECTURE, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(number), 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, flagsOffset),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<unsigned>(error)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    InstallFilter(program);
}
