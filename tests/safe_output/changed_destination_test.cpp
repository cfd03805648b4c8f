// SafeOutput on Linux when the destination changes while the job runs:
// another program's file put in its place (over a dangling link too) is
// never overwritten, and a folder renamed meanwhile receives nothing; the
// nearest cases that change nothing the job saw go through.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "safe_output_fixture.h"
#include "unnamed_files_refused.h"

namespace fs = std::filesystem;

namespace {

// How the file system lets the commit work: the unnamed file, a named one
// from the start, and a file system that cannot exchange two names.
enum class Commit { Unnamed, Named, NoExchange };

struct ChangeCase {
    const char* name;
    bool dangling;     // the destination is a dangling link (else a file)
    bool replaced;     // another program puts its file in its place before the commit
    bool removed;      // or removes it
    bool committed;
};

const ChangeCase CHANGE_CASES[] = {
    {"a dangling link another file took the place of", true, true, false, false},
    {"a file another file took the place of", false, true, false, false},
    {"a dangling link left as it was", true, false, false, true},
    {"a file left as it was", false, false, false, true},
    {"a dangling link removed meanwhile", true, false, true, true},
    {"a file removed meanwhile", false, false, true, true},
};

// Exit statuses of the child that runs one job.
constexpr int COMMITTED = 0;
constexpr int REFUSED_AS_CHANGED = 10;
constexpr int OTHER_END = 11;

class ChangedDestinationTest : public SafeOutputTest {
  protected:
    // Runs a job on `destination` in a child (which keeps the filters),
    // `change` just before the commit; returns its exit status.
    int RunJob(Commit commit, const std::string& destination, const std::function<void()>& change) {
        const pid_t child = fork();
        if (child == 0) {
            if (commit == Commit::Named) RefuseUnnamedFiles();
            if (commit == Commit::NoExchange) FailSystemCall(SYS_renameat2, EINVAL, 4);
            FILE* stream = OpenSafeOutput(&output, destination.c_str());
            if (stream == nullptr) _exit(OTHER_END + 1);
            std::fputs("new", stream);
            std::fclose(stream);
            change();
            if (CommitSafeOutput(&output)) _exit(COMMITTED);
            _exit(output.refusal == SafeOutputRefusal::ChangedMeanwhile ? REFUSED_AS_CHANGED : OTHER_END);
        }
        int status = -1;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(ChangedDestinationTest, AnotherProgramsFileInTheDestinationsPlaceIsKept) {
    const std::string destination = PathOf("out.txt");
    const std::string other = PathOf("other.txt");
    for (const Commit commit : {Commit::Unnamed, Commit::Named, Commit::NoExchange}) {
        for (const ChangeCase& changeCase : CHANGE_CASES) {
            SCOPED_TRACE(std::string(changeCase.name) + ", commit " + std::to_string(static_cast<int>(commit)));
            fs::remove(destination);
            if (changeCase.dangling) {
                ASSERT_EQ(symlink("missing-target", destination.c_str()), 0);
            } else {
                WriteFile(destination, "older");
            }
            const int status = RunJob(commit, destination, [&] {
                if (changeCase.removed) unlink(destination.c_str());
                if (!changeCase.replaced) return;
                WriteFile(other, "another program's");
                rename(other.c_str(), destination.c_str());
            });
            EXPECT_EQ(status, changeCase.committed ? COMMITTED : REFUSED_AS_CHANGED);
            EXPECT_FALSE(fs::is_symlink(destination) && changeCase.committed);
            EXPECT_EQ(ReadFile(destination), changeCase.committed ? "new" : "another program's");
            EXPECT_EQ(FolderNames(), std::set<std::string>{"out.txt"});
        }
    }
}

struct MovedCase {
    const char* name;
    bool existing;       // the destination is a file that exists (else a new one)
    bool newFolderMade;  // a new folder of the old name, with another program's file
    bool movedBack;      // the folder renamed back before the commit
};

const MovedCase MOVED_CASES[] = {
    {"a new file, its folder renamed and another made", false, true, false},
    {"a replaced file, its folder renamed and another made", true, true, false},
    {"a new file, its folder renamed and none made", false, false, false},
    {"a new file, its folder renamed and renamed back", false, false, true},
};

TEST_F(ChangedDestinationTest, AFolderRenamedDuringTheJobReceivesNothing) {
    const fs::path named = folder / "dir";
    const fs::path moved = folder / "moved";
    for (const Commit commit : {Commit::Unnamed, Commit::Named}) {
        for (const MovedCase& movedCase : MOVED_CASES) {
            SCOPED_TRACE(std::string(movedCase.name) + ", commit " + std::to_string(static_cast<int>(commit)));
            fs::remove_all(named);
            fs::remove_all(moved);
            fs::create_directory(named);
            if (movedCase.existing) WriteFile((named / "f.txt").string(), "older");
            const int status = RunJob(commit, (named / "f.txt").string(), [&] {
                fs::rename(named, moved);
                if (movedCase.movedBack) fs::rename(moved, named);
                if (!movedCase.newFolderMade) return;
                fs::create_directory(named);
                WriteFile((named / "f.txt").string(), "another program's");
            });
            if (movedCase.movedBack) {
                EXPECT_EQ(status, COMMITTED);
                EXPECT_EQ(ReadFile((named / "f.txt").string()), "new");
                continue;
            }
            EXPECT_EQ(status, OTHER_END) << "refused as the folder it moved from";
            const std::set<std::string> movedNames =
                movedCase.existing ? std::set<std::string>{"f.txt"} : std::set<std::string>{};
            EXPECT_EQ(NamesIn(moved), movedNames);
            if (movedCase.existing) {
                EXPECT_EQ(ReadFile((moved / "f.txt").string()), "older");
            }
            if (movedCase.newFolderMade) {
                EXPECT_EQ(ReadFile((named / "f.txt").string()), "another program's");
            }
        }
    }
}

// The refusal itself, in this process: named, with errno.
TEST_F(ChangedDestinationTest, AMovedFolderIsNamedAsTheReason) {
    fs::create_directory(folder / "dir");
    FILE* stream = OpenSafeOutput(&output, PathOf("dir/f.txt").c_str());
    ASSERT_NE(stream, nullptr);
    std::fclose(stream);
    fs::rename(folder / "dir", folder / "moved");
    errno = 0;
    EXPECT_FALSE(CommitSafeOutput(&output));
    EXPECT_EQ(output.refusal, SafeOutputRefusal::FolderMoved);
    EXPECT_EQ(errno, ESTALE);
    EXPECT_TRUE(NamesIn(folder / "moved").empty());
}

}  // namespace
