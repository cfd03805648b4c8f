// The instant between a temporary file getting a name and the safe output
// recording it: a signal there must not leave the file behind. This program
// puts its own openat and linkat in front of the C library's (the safe
// output is linked into it), which raise SIGTERM right after the system has
// created or linked a temporary file, before the call returns.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "safe_output_fixture.h"

namespace {

constexpr char TEMPORARY_PREFIX[] = ".quillon-";

volatile bool refuseUnnamedFiles = false;
volatile bool interruptOnceNamed = false;
SafeOutput* volatile interruptedOutput = nullptr;

bool IsTemporaryName(const char* name) {
    return std::strncmp(name, TEMPORARY_PREFIX, sizeof TEMPORARY_PREFIX - 1) == 0;
}

void InterruptNow() {
    if (!interruptOnceNamed) return;
    interruptOnceNamed = false;
    raise(SIGTERM);
}

void OnTerminate(int) {
    if (interruptedOutput != nullptr) RemoveSafeOutputFromSignalHandler(interruptedOutput);
    _exit(0);
}

}  // namespace

extern "C" int openat(int folder, const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    if (refuseUnnamedFiles && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const int descriptor = static_cast<int>(syscall(SYS_openat, folder, path, flags, mode));
    if (descriptor >= 0 && (flags & O_EXCL) != 0 && IsTemporaryName(path)) InterruptNow();
    return descriptor;
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    const int linked = static_cast<int>(syscall(SYS_linkat, fromFolder, from, toFolder, to, flags));
    if (linked == 0 && IsTemporaryName(to)) InterruptNow();
    return linked;
}

namespace {

struct WindowCase {
    const char* name;
    bool unnamedFilesRefused;  // the named fallback: the signal comes as it is created
    bool commit;               // the unnamed file: the signal comes as the commit links it
};

const WindowCase WINDOW_CASES[] = {
    {"a named fallback file, as it is created", true, false},
    {"an unnamed file, as the commit gives it a name", false, true},
};

TEST_F(SafeOutputTest, ASignalAsTheTemporaryFileGetsANameLeavesNothing) {
    const std::string destination = PathOf("out.qL2");
    WriteFile(destination, "older");
    for (const WindowCase& windowCase : WINDOW_CASES) {
        SCOPED_TRACE(windowCase.name);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGTERM, OnTerminate);
            refuseUnnamedFiles = windowCase.unnamedFilesRefused;
            interruptOnceNamed = !windowCase.commit;
            interruptedOutput = &output;
            FILE* stream = OpenSafeOutput(&output, destination.c_str());
            if (stream == nullptr) _exit(2);
            std::fputs("new", stream);
            std::fclose(stream);
            interruptOnceNamed = true;
            CommitSafeOutput(&output);
            _exit(3);  // the signal never came
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_EQ(FolderNames(), std::set<std::string>{"out.qL2"});
        EXPECT_EQ(ReadFile(destination), "older");
    }
}

}  // namespace
