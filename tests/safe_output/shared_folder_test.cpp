// SafeOutput on Linux in a sticky folder: a file there that belongs to
// someone else may have been planted for the job, and the output is never
// handed to whoever planted it, not even by root; the nearest cases that
// plant nothing go through.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "safe_output_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t ROOT = 0;
constexpr uid_t OTHER_USER = 65534;

struct SharedCase {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t fileOwner;
    bool replaced;
};

const SharedCase SHARED_CASES[] = {
    {"another's file in root's sticky folder anyone may write (/tmp)", 01777, ROOT, OTHER_USER, false},
    {"root's own file there", 01777, ROOT, ROOT, true},
    {"the folder owner's file in their own sticky shared folder", 01777, OTHER_USER, OTHER_USER, true},
    {"another's file in a sticky folder only its owner may write", 01755, ROOT, OTHER_USER, true},
    {"another's file in a folder anyone may write that is not sticky", 0777, ROOT, OTHER_USER, true},
};

class SharedFolderTest : public SafeOutputTest {
  protected:
    void SetUp() override {
        SafeOutputTest::SetUp();
        if (geteuid() != 0) GTEST_SKIP() << "giving files to another owner needs root";
    }
};

TEST_F(SharedFolderTest, RootNeverHandsItsOutputToWhoeverPlantedTheName) {
    for (const SharedCase& sharedCase : SHARED_CASES) {
        SCOPED_TRACE(sharedCase.name);
        const fs::path shared = folder / "shared";
        fs::remove_all(shared);
        fs::create_directory(shared);
        ASSERT_EQ(chown(shared.c_str(), sharedCase.folderOwner, sharedCase.folderOwner), 0);
        ASSERT_EQ(chmod(shared.c_str(), sharedCase.folderMode), 0);
        const std::string report = (shared / "report.txt").string();
        WriteFile(report, "planted");
        ASSERT_EQ(chown(report.c_str(), sharedCase.fileOwner, sharedCase.fileOwner), 0);
        ASSERT_EQ(chmod(report.c_str(), 0600), 0);

        errno = 0;
        const bool written = WriteAndCommit(report, "the secret");
        EXPECT_EQ(written, sharedCase.replaced);
        EXPECT_EQ(ReadFile(report), sharedCase.replaced ? "the secret" : "planted");
        if (!sharedCase.replaced) {
            EXPECT_EQ(output.refusal, SafeOutputRefusal::OthersFileInSharedFolder);
            EXPECT_EQ(errno, EPERM);
        }
        EXPECT_EQ(NamesIn(shared), std::set<std::string>{"report.txt"});
    }
}

// A new name in the shared folder plants nothing: it is made as usual.
TEST_F(SharedFolderTest, ANewFileInASharedFolderIsMade) {
    const fs::path shared = folder / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_TRUE(WriteAndCommit((shared / "new.txt").string(), "made"));
    EXPECT_EQ(ReadFile((shared / "new.txt").string()), "made");
}

}  // namespace
