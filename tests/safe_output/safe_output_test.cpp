// SafeOutput on real files: a job's output replaces its destination only on
// commit, and a discarded or failed job leaves neither a changed destination
// nor a temporary file.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "safe_output_fixture.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The whole contract for the usual job: the old contents stay readable while
// the job writes; the commit swaps in the new ones and removes the temporary file.
TEST_F(SafeOutputTest, CommitReplacesTheDestinationOnlyAtTheEnd) {
    const std::string destination = PathOf("out.qL2");
    WriteFile(destination, "old contents");

    FILE* stream = OpenSafeOutput(&output, destination.c_str());
    ASSERT_NE(stream, nullptr);
    std::fputs("new contents", stream);
    ASSERT_EQ(std::fclose(stream), 0);
    EXPECT_EQ(ReadFile(destination), "old contents");
#if !defined(_WIN32)
    EXPECT_EQ(FolderNames(), std::set<std::string>{"out.qL2"}) << "the temporary file has no name yet";
#endif

    ASSERT_TRUE(CommitSafeOutput(&output));
    EXPECT_EQ(ReadFile(destination), "new contents");
    EXPECT_EQ(FolderNames(), std::set<std::string>{"out.qL2"});
}

// A wrong password or a failed pass: the destination the user had is kept
// byte for byte, and a destination that did not exist is not created.
TEST_F(SafeOutputTest, DiscardKeepsTheDestinationAndLeavesNoFile) {
    const std::string existing = PathOf("existing.txt");
    WriteFile(existing, "keep me");
    for (const std::string& destination : {existing, PathOf("new.txt")}) {
        FILE* stream = OpenSafeOutput(&output, destination.c_str());
        ASSERT_NE(stream, nullptr);
        std::fputs("partial", stream);
        std::fclose(stream);
        DiscardSafeOutput(&output);
    }
    EXPECT_EQ(ReadFile(existing), "keep me");
    EXPECT_EQ(FolderNames(), std::set<std::string>{"existing.txt"});
}

// A destination that was not there when the job began, and that another
// program creates meanwhile, is that program's file: the commit leaves it
// and fails with its own reason, and the output is gone.
TEST_F(SafeOutputTest, ADestinationCreatedDuringTheJobIsLeftAsItIs) {
    const std::string destination = PathOf("new.txt");
    FILE* stream = OpenSafeOutput(&output, destination.c_str());
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(output.replacing);
    std::fputs("ours", stream);
    ASSERT_EQ(std::fclose(stream), 0);
    WriteFile(destination, "another program's");

    EXPECT_FALSE(CommitSafeOutput(&output));
    EXPECT_EQ(output.refusal, SafeOutputRefusal::CreatedMeanwhile);
#if defined(_WIN32)
    EXPECT_NE(output.systemError, 0u);
#else
    EXPECT_EQ(errno, EEXIST);
#endif
    EXPECT_EQ(ReadFile(destination), "another program's");
    EXPECT_EQ(FolderNames(), std::set<std::string>{"new.txt"});
}

TEST_F(SafeOutputTest, AFolderThatDoesNotExistFailsAndLeavesNothing) {
    const std::string destination = PathOf("missing/out.qL2");
    EXPECT_EQ(OpenSafeOutput(&output, destination.c_str()), nullptr);
    EXPECT_TRUE(FolderNames().empty());
}

// The destination may be the job's own input: the input keeps reading the
// old contents to the end, and the commit then replaces them.
TEST_F(SafeOutputTest, TheInputItselfCanBeTheDestination) {
    const std::string path = PathOf("same.txt");
    WriteFile(path, "original text");
    FILE* input = std::fopen(path.c_str(), "rb");
    ASSERT_NE(input, nullptr);
    FILE* stream = OpenSafeOutput(&output, path.c_str());
    ASSERT_NE(stream, nullptr);
    for (int byte; (byte = std::getc(input)) != EOF;) std::putc(byte == 'o' ? '0' : byte, stream);
    std::fclose(input);
    std::fclose(stream);
    ASSERT_TRUE(CommitSafeOutput(&output));
    EXPECT_EQ(ReadFile(path), "0riginal text");
    EXPECT_EQ(FolderNames(), std::set<std::string>{"same.txt"});
}

// A device is written in place: it must never be replaced by a file.
TEST_F(SafeOutputTest, ADeviceIsWrittenDirectly) {
#if defined(_WIN32)
    const char* device = "NUL";
#else
    const char* device = "/dev/null";
#endif
    FILE* stream = OpenSafeOutput(&output, device);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(output.direct);
    std::fputs("discarded by the device", stream);
    std::fclose(stream);
    EXPECT_TRUE(CommitSafeOutput(&output));
#if !defined(_WIN32)
    struct stat status;
    ASSERT_EQ(stat(device, &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
#endif
}

TEST_F(SafeOutputTest, AFolderIsNoDestination) {
    fs::create_directory(folder / "sub");
    EXPECT_EQ(OpenSafeOutput(&output, PathOf("sub").c_str()), nullptr);
    EXPECT_EQ(FolderNames(), std::set<std::string>{"sub"});
}

#if !defined(_WIN32)
// The replaced file keeps its permissions (the temporary file's 0600 would
// otherwise take them away); a new file gets the usual ones under the umask.
TEST_F(SafeOutputTest, PermissionsAreThoseOfTheReplacedFileOrTheUmask) {
    const std::string existing = PathOf("shared.txt");
    WriteFile(existing, "old");
    ASSERT_EQ(chmod(existing.c_str(), 0640), 0);
    const mode_t previousMask = umask(022);
    for (const std::string& destination : {existing, PathOf("fresh.txt")}) {
        FILE* stream = OpenSafeOutput(&output, destination.c_str());
        ASSERT_NE(stream, nullptr);
        std::fclose(stream);
        ASSERT_TRUE(CommitSafeOutput(&output));
    }
    umask(previousMask);
    struct stat status;
    ASSERT_EQ(stat(existing.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    ASSERT_EQ(stat(PathOf("fresh.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

#endif

// A file the user made read-only is not replaced, whoever runs the job: root
// may write anything, but the owner's missing write bit still says no.
TEST_F(SafeOutputTest, AReadOnlyDestinationIsRefused) {
    const std::string destination = PathOf("locked.txt");
    WriteFile(destination, "locked");
    fs::permissions(destination, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(OpenSafeOutput(&output, destination.c_str()), nullptr);
    EXPECT_EQ(output.refusal, SafeOutputRefusal::ReadOnly);
    EXPECT_EQ(ReadFile(destination), "locked");
    EXPECT_EQ(FolderNames(), std::set<std::string>{"locked.txt"});
    fs::permissions(destination, fs::perms::owner_all);
}

// A job that ends before its output was ever opened discards a SafeOutput
// that is still all zeros: that must touch nothing (descriptor 0 is stdin).
TEST_F(SafeOutputTest, DiscardingAnOutputNeverOpenedDoesNothing) {
    SafeOutput never{};
    DiscardSafeOutput(&never);
    EXPECT_FALSE(CommitSafeOutput(&never));
#if !defined(_WIN32)
    EXPECT_NE(fcntl(STDIN_FILENO, F_GETFD), -1) << "standard input was closed";
#endif
}

}  // namespace
