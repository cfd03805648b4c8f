// SafeOutput on real files: a job's output replaces its destination only on
// commit, and a discarded or failed job leaves neither a changed destination
// nor a temporary file.
#include "safe_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

class SafeOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / (std::string("quillon-safe-output-") + test->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string PathOf(const char* name) const { return (folder / name).string(); }

    static void WriteFile(const std::string& path, const std::string& contents) {
        std::ofstream(path, std::ios::binary) << contents;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::set<std::string> FolderNames() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
        return names;
    }

    fs::path folder;
    SafeOutput output{};
};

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
// The replaced file keeps its permissions (mkstemp's 0600 would otherwise
// take them away); a new file gets the usual ones under the umask.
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

// As cp does, a symbolic link is written through: the link stays, the file
// it names gets the new contents.
TEST_F(SafeOutputTest, ASymbolicLinkIsFollowed) {
    const std::string target = PathOf("target.txt");
    const std::string link = PathOf("link.txt");
    WriteFile(target, "old");
    ASSERT_EQ(symlink("target.txt", link.c_str()), 0);
    FILE* stream = OpenSafeOutput(&output, link.c_str());
    ASSERT_NE(stream, nullptr);
    std::fputs("new", stream);
    std::fclose(stream);
    ASSERT_TRUE(CommitSafeOutput(&output));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"link.txt", "target.txt"}));
}
#endif

// A file the user made read-only is not replaced (root may write anything,
// so the check only means something for an ordinary user).
TEST_F(SafeOutputTest, AReadOnlyDestinationIsRefused) {
#if !defined(_WIN32)
    if (geteuid() == 0) GTEST_SKIP() << "root may replace a read-only file";
#endif
    const std::string destination = PathOf("locked.txt");
    WriteFile(destination, "locked");
    fs::permissions(destination, fs::perms::owner_read);
    EXPECT_EQ(OpenSafeOutput(&output, destination.c_str()), nullptr);
    EXPECT_EQ(ReadFile(destination), "locked");
    EXPECT_EQ(FolderNames(), std::set<std::string>{"locked.txt"});
    fs::permissions(destination, fs::perms::owner_all);
}

}  // namespace
