// Calls of the system that fail where they almost never do, and what the
// safe output makes of each: nothing kept from the destination is dropped
// unsaid, and no name is left behind unsaid. This program puts its own
// fchmod, renameat2, unlinkat and openat in front of the C library's (the
// safe output is linked into it), each failing when a test asks.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "safe_output_fixture.h"

namespace {

constexpr char TEMPORARY_PREFIX[] = ".quillon-";

bool failModeChange = false;
bool refuseUnnamedFiles = false;
bool noRenameFlag = false;          // a file system without RENAME_NOREPLACE
bool failTemporaryRemoval = false;  // the temporary name cannot be removed

bool IsTemporaryName(const char* name) {
    return std::strncmp(name, TEMPORARY_PREFIX, sizeof TEMPORARY_PREFIX - 1) == 0;
}

}  // namespace

extern "C" int fchmod(int descriptor, mode_t mode) {
    if (failModeChange) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(syscall(SYS_fchmod, descriptor, mode));
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
    if (noRenameFlag && flags != 0) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

extern "C" int unlinkat(int folder, const char* name, int flags) {
    if (failTemporaryRemoval && IsTemporaryName(name)) {
        errno = EROFS;
        return -1;
    }
    return static_cast<int>(syscall(SYS_unlinkat, folder, name, flags));
}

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
    return static_cast<int>(syscall(SYS_openat, folder, path, flags, mode));
}

namespace {

class FailingCallsTest : public SafeOutputTest {
  protected:
    void TearDown() override {
        failModeChange = refuseUnnamedFiles = noRenameFlag = failTemporaryRemoval = false;
        SafeOutputTest::TearDown();
    }
};

// The new file would keep 0600 where the old one let others read it.
TEST_F(FailingCallsTest, AModeThatCannotBeGivenRefusesTheDestination) {
    const std::string destination = PathOf("shared.txt");
    WriteFile(destination, "older");
    ASSERT_EQ(chmod(destination.c_str(), 0644), 0);
    failModeChange = true;
    errno = 0;
    EXPECT_EQ(OpenSafeOutput(&output, destination.c_str()), nullptr);
    EXPECT_EQ(output.refusal, SafeOutputRefusal::AttributesNotKept);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(ReadFile(destination), "older");
    EXPECT_EQ(FolderNames(), std::set<std::string>{"shared.txt"});
    // A new file is given no mode afterwards: the same failure does not concern it.
    EXPECT_TRUE(WriteAndCommit(PathOf("new.txt"), "new"));
}

// A named temporary file put in place by a second name: the first cannot be
// removed, and the commit says where it is rather than keeping it quiet.
TEST_F(FailingCallsTest, ATemporaryNameThatCannotBeRemovedIsSaid) {
    refuseUnnamedFiles = true;
    noRenameFlag = true;
    failTemporaryRemoval = true;
    const std::string destination = PathOf("new.txt");
    ASSERT_TRUE(WriteAndCommit(destination, "the output"));
    EXPECT_EQ(ReadFile(destination), "the output");
    const std::set<std::string> names = FolderNames();
    ASSERT_EQ(names.size(), 2u);
    const std::string left = *names.begin();
    EXPECT_EQ(left.rfind(TEMPORARY_PREFIX, 0), 0u) << left;
    EXPECT_EQ(std::string(output.outputLeftAt), PathOf(left));
    EXPECT_EQ(output.leftError, static_cast<unsigned long>(EROFS));
    failTemporaryRemoval = false;
    // The next job starts with nothing left to say.
    EXPECT_TRUE(WriteAndCommit(PathOf("other.txt"), "more"));
    EXPECT_EQ(output.outputLeftAt[0], '\0');
}

}  // namespace
