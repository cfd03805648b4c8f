// SafeOutput on Linux in a folder with the append-only attribute (chattr +a),
// which takes new names but lets none be removed: a job that could not end
// there leaves nothing, since nothing it made could ever be taken away.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <set>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

#include "safe_output_fixture.h"
#include "unnamed_files_refused.h"

namespace fs = std::filesystem;

namespace {

// Sets or clears the append-only attribute of `path`; false with errno set
// where the caller or the file system cannot (not root, tmpfs).
bool SetAppendOnly(const fs::path& path, bool appendOnly) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    int flags = 0;
    bool done = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    flags = appendOnly ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    done = done && ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    const int savedErrno = errno;
    close(descriptor);
    errno = savedErrno;
    return done;
}

// The attribute is cleared before anything is removed, here and at the start
// of the next run after a run that was killed, or the folder would stay.
class AppendOnlyFolderTest : public SafeOutputTest {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        SetAppendOnly(fs::temp_directory_path() / (std::string("quillon-safe-output-") + test->name()) / "box", false);
        SafeOutputTest::SetUp();
        box = folder / "box";
        fs::create_directory(box);
        WriteFile((box / "existing.txt").string(), "kept");
        if (!SetAppendOnly(box, true)) GTEST_SKIP() << "no append-only attribute here: " << std::strerror(errno);
    }
    void TearDown() override {
        SetAppendOnly(box, false);
        SafeOutputTest::TearDown();
    }
    std::set<std::string> BoxNames() const { return NamesIn(box); }

    fs::path box;
};

TEST_F(AppendOnlyFolderTest, AFileThereIsNotReplacedAndNothingIsLeft) {
    const std::string existing = (box / "existing.txt").string();
    errno = 0;
    EXPECT_EQ(OpenSafeOutput(&output, existing.c_str()), nullptr);
    EXPECT_EQ(output.refusal, SafeOutputRefusal::AppendOnlyFolder);
    EXPECT_EQ(errno, EPERM);
    EXPECT_EQ(ReadFile(existing), "kept");
    EXPECT_EQ(BoxNames(), std::set<std::string>{"existing.txt"});
}

// The unnamed file needs no removal when the job is abandoned, and takes its
// name by a link at the commit.
TEST_F(AppendOnlyFolderTest, ANewFileIsMadeOrNothingIsLeft) {
    const std::string destination = (box / "new.txt").string();
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "committed" : "discarded");
        FILE* stream = OpenSafeOutput(&output, destination.c_str());
        ASSERT_NE(stream, nullptr) << std::strerror(errno);
        std::fputs("new", stream);
        std::fclose(stream);
        if (complete) {
            EXPECT_TRUE(CommitSafeOutput(&output)) << std::strerror(errno);
        } else {
            DiscardSafeOutput(&output);
            EXPECT_EQ(BoxNames(), std::set<std::string>{"existing.txt"});
        }
    }
    EXPECT_EQ(BoxNames(), (std::set<std::string>{"existing.txt", "new.txt"}));
    EXPECT_EQ(ReadFile(destination), "new");
}

// Without unnamed files the job would need a named one, which could never
// be removed: it is refused before one exists.
TEST_F(AppendOnlyFolderTest, WhereUnnamedFilesAreRefusedNothingIsMade) {
    const std::string destination = (box / "new.txt").string();
    const auto job = [&] {
        RefuseUnnamedFiles();
        if (OpenSafeOutput(&output, destination.c_str()) != nullptr) _exit(4);
        if (output.refusal != SafeOutputRefusal::AppendOnlyFolder || errno != EPERM) _exit(5);
        _exit(BoxNames() == std::set<std::string>{"existing.txt"} ? 0 : 6);
    };
    EXPECT_EXIT(job(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
