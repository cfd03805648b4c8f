// SafeOutput on Linux where the destination is not a plain name: symbolic
// links (followed only under the kernel's protected-symlinks rule, whatever
// fs.protected_symlinks says), this process's own descriptors, and a file
// system that refuses unnamed files (O_TMPFILE).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "destination_lookup_linux.h"
#include "safe_output_fixture.h"
#include "unnamed_files_refused.h"

namespace fs = std::filesystem;

namespace {

// An owner that is neither the caller nor root.
constexpr uid_t OTHER_USER = 65534;

struct LinkCase {
    const char* name;
    bool linkOwnedByOther;
    mode_t folderMode;
    bool folderOwnedByOther;
    bool followed;
};

// The kernel's rule, case by case: only the last one is what an attacker
// plants (someone else's link in a sticky, world-writable folder like /tmp).
const LinkCase LINK_CASES[] = {
    {"the caller's own link in a sticky folder", false, 01777, false, true},
    {"another's link in a plain folder", true, 0755, false, true},
    {"another's link in a world-writable folder that is not sticky", true, 0777, false, true},
    {"another's link in a sticky folder that is theirs", true, 01777, true, true},
    {"another's link in a sticky folder that is not theirs", true, 01777, false, false},
};

class LinkTest : public SafeOutputTest {
  protected:
    void SetUp() override {
        SafeOutputTest::SetUp();
        if (geteuid() != 0) GTEST_SKIP() << "giving a link to another owner needs root";
    }
};

// The target sits in a folder only root may enter, as /root would: reaching
// it through a planted link is exactly the attack.
TEST_F(LinkTest, ALinkIsFollowedOnlyWhereTheKernelWouldFollowIt) {
    fs::create_directory(folder / "private");
    fs::permissions(folder / "private", fs::perms::owner_all);
    const std::string target = PathOf("private/target.txt");
    for (const LinkCase& linkCase : LINK_CASES) {
        SCOPED_TRACE(linkCase.name);
        WriteFile(target, "root's file");
        const fs::path shared = folder / "shared";
        fs::create_directory(shared);
        ASSERT_EQ(chmod(shared.c_str(), linkCase.folderMode), 0);
        if (linkCase.folderOwnedByOther) {
            ASSERT_EQ(chown(shared.c_str(), OTHER_USER, OTHER_USER), 0);
        }
        const std::string link = (shared / "link.txt").string();
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        if (linkCase.linkOwnedByOther) {
            ASSERT_EQ(lchown(link.c_str(), OTHER_USER, OTHER_USER), 0);
        }

        const bool written = WriteAndCommit(link, "new contents");
        EXPECT_EQ(written, linkCase.followed);
        EXPECT_EQ(ReadFile(target), linkCase.followed ? "new contents" : "root's file");
        EXPECT_TRUE(fs::is_symlink(link)) << "the link itself is never replaced";
        EXPECT_EQ(NamesIn(shared), std::set<std::string>{"link.txt"});
        EXPECT_EQ(NamesIn(folder / "private"), std::set<std::string>{"target.txt"});
        if (!linkCase.followed) {
            EXPECT_EQ(output.refusal, SafeOutputRefusal::UnprotectedLink);
            EXPECT_EQ(errno, EACCES);
        }
        fs::remove_all(shared);
    }
}

// A chain is checked link by link: a good first link does not carry a
// planted second one.
TEST_F(LinkTest, EachLinkOfAChainIsChecked) {
    const std::string target = PathOf("target.txt");
    WriteFile(target, "root's file");
    fs::create_directory(folder / "tmp");
    ASSERT_EQ(chmod((folder / "tmp").c_str(), 01777), 0);
    const std::string planted = PathOf("tmp/planted");
    ASSERT_EQ(symlink(target.c_str(), planted.c_str()), 0);
    ASSERT_EQ(lchown(planted.c_str(), OTHER_USER, OTHER_USER), 0);
    const std::string mine = PathOf("mine");
    ASSERT_EQ(symlink("tmp/planted", mine.c_str()), 0);

    EXPECT_FALSE(WriteAndCommit(mine, "new contents"));
    EXPECT_EQ(output.refusal, SafeOutputRefusal::UnprotectedLink);
    EXPECT_EQ(ReadFile(target), "root's file");
}

// The folder part of the path too: their link "tmp/theirs" to a root-only
// folder must not be followed by the kernel's lookup of the folder.
TEST_F(LinkTest, ALinkInTheFolderPartMeetsTheRuleToo) {
    fs::create_directory(folder / "private");
    fs::permissions(folder / "private", fs::perms::owner_all);
    WriteFile(PathOf("private/target.txt"), "root's file");
    fs::create_directory(folder / "tmp");
    ASSERT_EQ(chmod((folder / "tmp").c_str(), 01777), 0);
    const std::string theirs = PathOf("tmp/theirs");
    ASSERT_EQ(symlink(PathOf("private").c_str(), theirs.c_str()), 0);
    ASSERT_EQ(lchown(theirs.c_str(), OTHER_USER, OTHER_USER), 0);
    ASSERT_EQ(symlink("tmp/theirs/target.txt", PathOf("mine").c_str()), 0);

    for (const std::string& destination : {PathOf("tmp/theirs/target.txt"), PathOf("tmp/./theirs/../theirs/x"),
                                          PathOf("mine")}) {
        SCOPED_TRACE(destination);
        EXPECT_EQ(OpenSafeOutput(&output, destination.c_str()), nullptr);
        EXPECT_EQ(output.refusal, SafeOutputRefusal::UnprotectedLink);
        EXPECT_EQ(errno, EACCES);
    }
    EXPECT_EQ(ReadFile(PathOf("private/target.txt")), "root's file");
    EXPECT_EQ(NamesIn(folder / "private"), std::set<std::string>{"target.txt"});
}

// A link the system cannot follow for a reason other than a missing target
// is no dangling link: it must not be replaced by a plain file.
TEST_F(SafeOutputTest, ALinkIntoALoopIsRefusedAndLeft) {
    ASSERT_EQ(symlink("self/target", PathOf("self").c_str()), 0);
    ASSERT_EQ(symlink("self/out.txt", PathOf("into-loop").c_str()), 0);
    EXPECT_EQ(OpenSafeOutput(&output, PathOf("into-loop").c_str()), nullptr);
    EXPECT_EQ(errno, ELOOP);
    EXPECT_TRUE(fs::is_symlink(PathOf("into-loop")));
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"into-loop", "self"}));
}

// Run as another user, a link to a folder that user may not enter.
TEST_F(LinkTest, ALinkToAPlaceTheCallerCannotReachIsRefusedAndLeft) {
    fs::create_directory(folder / "private");
    fs::permissions(folder / "private", fs::perms::owner_all);
    fs::create_directory(folder / "theirs");
    ASSERT_EQ(chown((folder / "theirs").c_str(), OTHER_USER, OTHER_USER), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    const std::string link = PathOf("theirs/link.txt");
    ASSERT_EQ(symlink(PathOf("private/target.txt").c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), OTHER_USER, OTHER_USER), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(OTHER_USER) != 0 || setuid(OTHER_USER) != 0) _exit(2);
        SafeOutput theirOutput{};
        const bool refused = OpenSafeOutput(&theirOutput, link.c_str()) == nullptr && errno == EACCES;
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(NamesIn(folder / "theirs"), std::set<std::string>{"link.txt"});
}

TEST_F(SafeOutputTest, ALinkOfTheCallersOwnIsWrittenThrough) {
    const std::string target = PathOf("target.txt");
    WriteFile(target, "old");
    ASSERT_EQ(symlink("target.txt", PathOf("link.txt").c_str()), 0);
    ASSERT_TRUE(WriteAndCommit(PathOf("link.txt"), "new"));
    EXPECT_TRUE(fs::is_symlink(PathOf("link.txt")));
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"link.txt", "target.txt"}));
}

// A dangling link is replaced itself: following it would create a file
// wherever it points.
TEST_F(SafeOutputTest, ADanglingLinkIsReplacedNotFollowed) {
    fs::create_directory(folder / "elsewhere");
    ASSERT_EQ(symlink("elsewhere/missing.txt", PathOf("dangling.txt").c_str()), 0);
    ASSERT_TRUE(WriteAndCommit(PathOf("dangling.txt"), "new"));
    EXPECT_FALSE(fs::is_symlink(PathOf("dangling.txt")));
    EXPECT_EQ(ReadFile(PathOf("dangling.txt")), "new");
    EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
}

// /dev/stdout, /dev/fd/N, /proc/self/fd/N: one of the caller's own
// descriptors, which a pass must not be handed (it rewinds its output). On
// a file, such a name must not be followed to the file, which would then be
// replaced whole.
TEST_F(SafeOutputTest, AnOwnDescriptorIsNamedNotReplaced) {
    const std::string file = PathOf("log");
    WriteFile(file, "kept");
    const int descriptor = open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    const std::string number = std::to_string(descriptor);
    for (const std::string& name : {"/proc/self/fd/" + number, "/dev/fd/" + number,
                                    "/proc/" + std::to_string(getpid()) + "/fd/" + number}) {
        EXPECT_EQ(OwnDescriptorNamedBy(name.c_str()), descriptor) << name;
        EXPECT_EQ(OpenSafeOutput(&output, name.c_str()), nullptr) << name;
        EXPECT_EQ(output.refusal, SafeOutputRefusal::OwnDescriptor) << name;
    }
    EXPECT_EQ(OwnDescriptorNamedBy("/dev/stdout"), 1);
    EXPECT_EQ(OwnDescriptorNamedBy(file.c_str()), -1);
    close(descriptor);
    EXPECT_EQ(ReadFile(file), "kept");
}

// The fallback still loses nothing and leaves nothing: a named file beside
// the destination during the job, gone after a commit or a discard.
TEST_F(SafeOutputTest, WhereUnnamedFilesAreRefusedANamedOneServes) {
    const std::string destination = PathOf("out.qL2");
    WriteFile(destination, "old");
    const auto job = [&] {
        RefuseUnnamedFiles();
        for (const bool complete : {false, true}) {
            FILE* stream = OpenSafeOutput(&output, destination.c_str());
            if (stream == nullptr) _exit(4);
            std::fputs("new", stream);
            std::fclose(stream);
            if (FolderNames().size() != 2 || ReadFile(destination) != "old") _exit(5);
            if (complete ? !CommitSafeOutput(&output) : (DiscardSafeOutput(&output), false)) _exit(6);
            if (FolderNames() != std::set<std::string>{"out.qL2"}) _exit(7);
        }
        _exit(ReadFile(destination) == "new" ? 0 : 8);
    };
    EXPECT_EXIT(job(), ::testing::ExitedWithCode(0), "");
}

// The named file is moved to a name that must still be free, by whatever
// the file system has: a new file is made, and a destination that appeared
// meanwhile is left, with the named file gone.
struct FreeNameCase {
    const char* name;
    bool noRenameThatReplacesNothing;  // renameat2 with a flag fails (NFS)
    bool noHardLinks;                  // linkat fails too (vfat)
};

const FreeNameCase FREE_NAME_CASES[] = {
    {"the rename that replaces nothing", false, false},
    {"a second name, where that rename is missing", true, false},
    {"a last look, where both are missing", true, true},
};

TEST_F(SafeOutputTest, WhereUnnamedFilesAreRefusedANewFileTakesOnlyAFreeName) {
    for (const FreeNameCase& freeNameCase : FREE_NAME_CASES) {
        SCOPED_TRACE(freeNameCase.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        const auto job = [&] {
            RefuseUnnamedFiles();
            if (freeNameCase.noRenameThatReplacesNothing) FailSystemCall(SYS_renameat2, EINVAL, 4);
            if (freeNameCase.noHardLinks) FailSystemCall(SYS_linkat, EPERM);
            if (!WriteAndCommit(PathOf("new.txt"), "ours")) _exit(4);
            if (FolderNames() != std::set<std::string>{"new.txt"} || ReadFile(PathOf("new.txt")) != "ours") _exit(5);
            FILE* stream = OpenSafeOutput(&output, PathOf("theirs.txt").c_str());
            if (stream == nullptr) _exit(6);
            std::fputs("ours", stream);
            std::fclose(stream);
            WriteFile(PathOf("theirs.txt"), "another program's");
            if (CommitSafeOutput(&output) || output.refusal != SafeOutputRefusal::CreatedMeanwhile) _exit(7);
            if (FolderNames() != std::set<std::string>{"new.txt", "theirs.txt"}) _exit(8);
            _exit(ReadFile(PathOf("theirs.txt")) == "another program's" ? 0 : 9);
        };
        EXPECT_EXIT(job(), ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
