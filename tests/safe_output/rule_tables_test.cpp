// SafeOutput on Linux, rule by rule, on both sides: each table holds the
// cases a rule refuses, with their reason, beside the nearest cases it must
// let through, run as root and as an ordinary user. A rule made too strict
// fails the cases allowed; a rule dropped fails the cases refused.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "destination_lookup_linux.h"
#include "safe_output_fixture.h"

namespace fs = std::filesystem;

namespace {

// The ordinary user the jobs run as, and a third user who is neither the
// caller nor root.
constexpr uid_t USER = 65534;
constexpr uid_t OTHER = 4242;

enum class Caller { Root, User };
enum class Owner { Caller, Other, Root };

const char* NameOf(Caller caller) { return caller == Caller::Root ? "as root" : "as an ordinary user"; }

uid_t UidOf(Owner owner, Caller caller) {
    if (owner == Owner::Root) return 0;
    if (owner == Owner::Other) return OTHER;
    return caller == Caller::Root ? 0 : USER;
}

// What one job did: whether its output was opened and committed, and if
// not, the refusal and errno it ended with.
struct Verdict {
    bool written;
    SafeOutputRefusal refusal;
    int error;
};

// Runs `job` as `caller`: in this process for root, in a child that has
// dropped to the ordinary user otherwise, whose verdict comes back by a pipe.
Verdict RunAs(Caller caller, const std::function<Verdict()>& job) {
    if (caller == Caller::Root) return job();
    int ends[2];
    if (pipe(ends) != 0) return {false, SafeOutputRefusal::None, errno};
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        Verdict verdict{false, SafeOutputRefusal::None, -1};
        // A process that changed its user is no longer dumpable, which makes
        // its /proc entries root's: a user's own program is.
        if (setgroups(0, nullptr) == 0 && setgid(USER) == 0 && setuid(USER) == 0 &&
            prctl(PR_SET_DUMPABLE, 1) == 0) {
            verdict = job();
        }
        _exit(write(ends[1], &verdict, sizeof verdict) == sizeof verdict ? 0 : 1);
    }
    close(ends[1]);
    Verdict verdict{false, SafeOutputRefusal::None, -2};
    if (child < 0 || read(ends[0], &verdict, sizeof verdict) != static_cast<ssize_t>(sizeof verdict)) {
        verdict.error = -3;
    }
    close(ends[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return verdict;
}

// Opens `destination`, writes "new", closes and commits.
Verdict WriteNew(const std::string& destination) {
    SafeOutput output{};
    FILE* stream = OpenSafeOutput(&output, destination.c_str());
    if (stream == nullptr) return {false, output.refusal, errno};
    std::fputs("new", stream);
    if (std::fclose(stream) != 0 || !CommitSafeOutput(&output)) return {false, output.refusal, errno};
    return {true, SafeOutputRefusal::None, 0};
}

constexpr SafeOutputRefusal NONE = SafeOutputRefusal::None;
constexpr int ALLOWED = 0;

class RuleTableTest : public SafeOutputTest {
  protected:
    void SetUp() override {
        SafeOutputTest::SetUp();
        if (geteuid() != 0) GTEST_SKIP() << "giving files to other owners needs root";
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    }
    // A fresh folder `name` in the test's folder, of this mode and owner.
    std::string MakeFolder(const std::string& name, mode_t mode, uid_t owner) {
        const std::string path = PathOf(name);
        fs::remove_all(path);
        EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
        EXPECT_EQ(chown(path.c_str(), owner, owner), 0);
        EXPECT_EQ(chmod(path.c_str(), mode), 0);
        return path;
    }
    static void MakeFile(const std::string& path, mode_t mode, uid_t owner) {
        WriteFile(path, "old");
        EXPECT_EQ(chown(path.c_str(), owner, owner), 0);
        EXPECT_EQ(chmod(path.c_str(), mode), 0);
    }
};

void ExpectVerdict(const Verdict& verdict, SafeOutputRefusal refusal, int error) {
    EXPECT_EQ(verdict.written, error == ALLOWED) << "errno " << verdict.error;
    if (error != ALLOWED) {
        EXPECT_EQ(verdict.refusal, refusal);
        EXPECT_EQ(verdict.error, error);
    }
}

// The folder's rules and the file's own: the sticky rule, the folder's write
// permission, the destination's write permission and its owner's write bit.
struct PlaceCase {
    const char* what;
    Caller caller;
    mode_t folderMode;
    Owner folderOwner;
    bool fileThere;
    mode_t fileMode;
    Owner fileOwner;
    SafeOutputRefusal refusal;  // with `error`, when refused
    int error;                  // ALLOWED when the job goes through
};

const PlaceCase PLACE_CASES[] = {
    // The sticky rule: someone else's file in someone else's sticky folder.
    {"another's file in another's sticky folder", Caller::User, 01777, Owner::Other, true, 0666, Owner::Other,
     SafeOutputRefusal::StickyFolder, EPERM},
    {"the caller's file in another's sticky folder", Caller::User, 01777, Owner::Other, true, 0666, Owner::Caller,
     NONE, ALLOWED},
    // A file in a sticky folder open to all that belongs neither to the
    // caller nor to the folder's owner was planted there: its owner would
    // get the output.
    {"another's file in the caller's sticky folder", Caller::User, 01777, Owner::Caller, true, 0666, Owner::Other,
     SafeOutputRefusal::OthersFileInSharedFolder, EPERM},
    {"another's file in the caller's sticky folder that others may not write", Caller::User, 01775, Owner::Caller,
     true, 0666, Owner::Other, NONE, ALLOWED},
    {"another's file in a world-writable folder that is not sticky", Caller::User, 0777, Owner::Other, true, 0666,
     Owner::Other, NONE, ALLOWED},
    {"a new file in another's sticky folder", Caller::User, 01777, Owner::Other, false, 0, Owner::Other, NONE,
     ALLOWED},
    {"root, another's file in another's sticky folder", Caller::Root, 01777, Owner::Other, true, 0666, Owner::Other,
     NONE, ALLOWED},
    // The folder's write permission: a replaced file is a new file there.
    {"a new file in a folder the caller may not write", Caller::User, 0755, Owner::Other, false, 0, Owner::Other,
     SafeOutputRefusal::FolderRefusesNewFile, EACCES},
    {"a writable file in a folder the caller may not write", Caller::User, 0755, Owner::Other, true, 0666,
     Owner::Other, SafeOutputRefusal::FolderRefusesNewFile, EACCES},
    {"the caller's file in the caller's folder without write permission", Caller::User, 0555, Owner::Caller, true,
     0644, Owner::Caller, SafeOutputRefusal::FolderRefusesNewFile, EACCES},
    {"a new file in a folder others may write", Caller::User, 0757, Owner::Other, false, 0, Owner::Other, NONE,
     ALLOWED},
    {"a new file in the caller's folder", Caller::User, 0755, Owner::Caller, false, 0, Owner::Other, NONE, ALLOWED},
    {"root, a new file in another's folder without write permission", Caller::Root, 0555, Owner::Other, false, 0,
     Owner::Other, NONE, ALLOWED},
    // The destination's own write permission, and its owner's write bit,
    // which says read-only whoever runs the job.
    {"the caller's read-only file", Caller::User, 0755, Owner::Caller, true, 0444, Owner::Caller,
     SafeOutputRefusal::ReadOnly, EACCES},
    {"root, a read-only file", Caller::Root, 0755, Owner::Root, true, 0466, Owner::Root, SafeOutputRefusal::ReadOnly,
     EACCES},
    {"another's file that others may write but its owner not", Caller::User, 0777, Owner::Other, true, 0066,
     Owner::Other, SafeOutputRefusal::ReadOnly, EACCES},
    {"another's file the caller may not write", Caller::User, 0777, Owner::Other, true, 0644, Owner::Other, NONE,
     EACCES},
    {"another's file that others may write", Caller::User, 0777, Owner::Other, true, 0646, Owner::Other, NONE,
     ALLOWED},
    {"the caller's file that only its owner may write", Caller::User, 0755, Owner::Caller, true, 0600, Owner::Caller,
     NONE, ALLOWED},
    {"root, another's file that only its owner may write", Caller::Root, 0755, Owner::Root, true, 0200, Owner::Other,
     NONE, ALLOWED},
};

TEST_F(RuleTableTest, TheFolderAndTheFileAllowWhatTheirRulesAllow) {
    for (const PlaceCase& place : PLACE_CASES) {
        SCOPED_TRACE(std::string(place.what) + ", " + NameOf(place.caller));
        const std::string where = MakeFolder("place", place.folderMode, UidOf(place.folderOwner, place.caller));
        const std::string file = where + "/file.txt";
        if (place.fileThere) MakeFile(file, place.fileMode, UidOf(place.fileOwner, place.caller));

        ExpectVerdict(RunAs(place.caller, [&] { return WriteNew(file); }), place.refusal, place.error);
        if (place.error == ALLOWED) {
            EXPECT_EQ(ReadFile(file), "new");
        } else if (place.fileThere) {
            EXPECT_EQ(ReadFile(file), "old");
        }
        EXPECT_EQ(NamesIn(where), place.fileThere || place.error == ALLOWED ? std::set<std::string>{"file.txt"}
                                                                              : std::set<std::string>{});
    }
}

// The protected-links rule and its two folder conditions (sticky, and
// world-writable): a link is followed by its owner, or outside such a
// folder, or where the folder's owner owns it too.
struct LinkCase {
    const char* what;
    Caller caller;
    Owner linkOwner;
    mode_t folderMode;
    Owner folderOwner;
    bool followed;
};

const LinkCase LINK_CASES[] = {
    {"another's link in another's sticky, world-writable folder", Caller::User, Owner::Other, 01777, Owner::Root,
     false},
    {"root's link in another's sticky, world-writable folder", Caller::User, Owner::Root, 01777, Owner::Other, false},
    {"root, another's link in root's sticky, world-writable folder", Caller::Root, Owner::Other, 01777, Owner::Root,
     false},
    {"the caller's own link in a sticky, world-writable folder", Caller::User, Owner::Caller, 01777, Owner::Other,
     true},
    {"another's link in their own sticky, world-writable folder", Caller::User, Owner::Other, 01777, Owner::Other,
     true},
    {"another's link in a sticky folder that is not world-writable", Caller::User, Owner::Other, 01775, Owner::Root,
     true},
    {"another's link in a world-writable folder that is not sticky", Caller::User, Owner::Other, 0777, Owner::Root,
     true},
    {"root, its own link in another's sticky, world-writable folder", Caller::Root, Owner::Caller, 01777, Owner::Other,
     true},
    {"root, another's link in a sticky folder that is not world-writable", Caller::Root, Owner::Other, 01755,
     Owner::Root, true},
};

TEST_F(RuleTableTest, ALinkIsFollowedWhereTheProtectedLinksRuleAllows) {
    for (const LinkCase& link : LINK_CASES) {
        SCOPED_TRACE(std::string(link.what) + ", " + NameOf(link.caller));
        const std::string targetFolder = MakeFolder("target", 0755, UidOf(Owner::Caller, link.caller));
        const std::string target = targetFolder + "/target.txt";
        MakeFile(target, 0644, UidOf(Owner::Caller, link.caller));
        const std::string shared = MakeFolder("shared", link.folderMode, UidOf(link.folderOwner, link.caller));
        const std::string path = shared + "/link.txt";
        ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
        const uid_t linkOwner = UidOf(link.linkOwner, link.caller);
        ASSERT_EQ(lchown(path.c_str(), linkOwner, linkOwner), 0);

        ExpectVerdict(RunAs(link.caller, [&] { return WriteNew(path); }), SafeOutputRefusal::UnprotectedLink,
                      link.followed ? ALLOWED : EACCES);
        EXPECT_EQ(ReadFile(target), link.followed ? "new" : "old");
        EXPECT_TRUE(fs::is_symlink(path)) << "the link itself is never replaced";
        EXPECT_EQ(NamesIn(shared), std::set<std::string>{"link.txt"});
        EXPECT_EQ(NamesIn(targetFolder), std::set<std::string>{"target.txt"});
    }
}

// Every bit a mode holds is kept on a replaced file, whatever the umask: a
// temporary file's 0600, or the umask, must not show through. A user's
// write drops the set-user-ID and set-group-ID bits as the kernel drops
// them at any write by a user without CAP_FSETID (set-group-ID only beside
// the group's execute bit); root keeps them.
TEST_F(RuleTableTest, AReplacedFileKeepsEveryBitOfItsMode) {
    const mode_t bits[] = {04000, 02000, 02010, 01000, 0400, 0100, 0040, 0020, 0010, 0004, 0002, 0001};
    for (const Caller caller : {Caller::Root, Caller::User}) {
        const std::string where = MakeFolder("place", 0755, UidOf(Owner::Caller, caller));
        for (const mode_t bit : bits) {
            // The owner's write bit is always there: without it the file is read-only.
            const mode_t mode = S_IWUSR | bit;
            SCOPED_TRACE(std::string(NameOf(caller)) + ", mode 0" + std::to_string((mode >> 9) & 7) +
                         std::to_string((mode >> 6) & 7) + std::to_string((mode >> 3) & 7) +
                         std::to_string(mode & 7));
            const std::string file = where + "/file.txt";
            MakeFile(file, mode, UidOf(Owner::Caller, caller));
            const Verdict verdict = RunAs(caller, [&] {
                const mode_t previous = umask(0777);
                const Verdict written = WriteNew(file);
                umask(previous);
                return written;
            });
            ASSERT_TRUE(verdict.written) << "errno " << verdict.error;
            struct stat status;
            ASSERT_EQ(stat(file.c_str(), &status), 0);
            const mode_t dropped = caller == Caller::Root ? 0 : (mode & S_IXGRP) != 0 ? S_ISUID | S_ISGID : S_ISUID;
            EXPECT_EQ(status.st_mode & 07777, mode & ~dropped);
            EXPECT_EQ(status.st_uid, UidOf(Owner::Caller, caller));
            EXPECT_EQ(ReadFile(file), "new");
        }
    }
}

// Each form by which /proc names one of this process's descriptors is that
// descriptor, never the file behind it (which would be replaced whole); the
// nearest names that are no such form are written as files.
TEST_F(RuleTableTest, EveryFormOfAnOwnDescriptorIsNamedNotReplaced) {
    for (const Caller caller : {Caller::Root, Caller::User}) {
        SCOPED_TRACE(NameOf(caller));
        const std::string where = MakeFolder("place", 0755, UidOf(Owner::Caller, caller));
        const std::string log = where + "/log";
        MakeFile(log, 0644, UidOf(Owner::Caller, caller));
        const std::string fakeFolder = where + "/fd";
        ASSERT_EQ(mkdir(fakeFolder.c_str(), 0755), 0);
        ASSERT_EQ(chown(fakeFolder.c_str(), UidOf(Owner::Caller, caller), 0), 0);

        const Verdict verdict = RunAs(caller, [&]() -> Verdict {
            const int descriptor = open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (descriptor < 0) return {false, NONE, errno};
            const std::string n = std::to_string(descriptor);
            const std::string pid = std::to_string(getpid());
            const std::string tid = std::to_string(syscall(SYS_gettid));
            const std::string own = where + "/own";
            if (symlink(("/proc/self/fd/" + n).c_str(), own.c_str()) != 0) return {false, NONE, errno};
            const std::string forms[] = {"/proc/self/fd/" + n,
                                         "/proc/thread-self/fd/" + n,
                                         "/dev/fd/" + n,
                                         "/proc/" + pid + "/fd/" + n,
                                         "/proc/self/task/" + tid + "/fd/" + n,
                                         "/proc/" + pid + "/task/" + tid + "/fd/" + n,
                                         "/proc/self/fd/./" + n,
                                         "/proc//self/fd/" + n,
                                         own};
            int failed = 1000;  // past any errno: which check failed
            for (const std::string& form : forms) {
                SafeOutput named{};
                ++failed;
                if (OwnDescriptorNamedBy(form.c_str()) != descriptor) return {false, NONE, failed};
                if (OpenSafeOutput(&named, form.c_str()) != nullptr) return {false, NONE, failed};
                if (named.refusal != SafeOutputRefusal::OwnDescriptor) return {false, named.refusal, failed};
            }
            const std::pair<std::string, int> standard[] = {{"/dev/stdin", 0}, {"/dev/stdout", 1}, {"/dev/stderr", 2}};
            for (const auto& [name, number] : standard) {
                ++failed;
                if (OwnDescriptorNamedBy(name.c_str()) != number) return {false, NONE, failed};
            }
            // A number in an ordinary folder named fd, and the log itself,
            // are files.
            ++failed;
            const std::string plain = fakeFolder + "/" + n;
            if (OwnDescriptorNamedBy(plain.c_str()) != -1 || OwnDescriptorNamedBy(log.c_str()) != -1) {
                return {false, NONE, failed};
            }
            close(descriptor);
            const Verdict written = WriteNew(plain);
            return written.written ? WriteNew(log) : written;
        });
        EXPECT_TRUE(verdict.written) << "refusal " << static_cast<int>(verdict.refusal) << ", error or form "
                                     << verdict.error;
        EXPECT_EQ(ReadFile(log), "new");
    }
}

}  // namespace
