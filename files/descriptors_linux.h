// Small descriptor helpers for the Linux files of the safe output and of
// quillon-cli: closing on a way out, and a descriptor's path in /proc.
#pragma once

#include <cerrno>
#include <cstdio>
#include <unistd.h>

// Closes a descriptor on a way out, keeping the errno that says why.
inline void CloseKeepingErrno(int descriptor) {
    const int savedErrno = errno;
    close(descriptor);
    errno = savedErrno;
}

// The path by which /proc reaches an open descriptor of this process.
inline void ProcPathOf(int descriptor, char (&path)[64]) {
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);
}
