// SafeOutput on Linux and another process's entries in /proc: a file that
// process holds open is not taken from it, whether the path names it
// directly or through a link.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "destination_lookup_linux.h"
#include "safe_output_fixture.h"

namespace {

// A process that holds a log open for appending and the writing end of a
// pipe, as a daemon holds its log and its output, until it is killed.
class OtherProcessTest : public SafeOutputTest {
  protected:
    void SetUp() override {
        SafeOutputTest::SetUp();
        WriteFile(PathOf("log"), "line 1\n");
        ASSERT_EQ(pipe(pipeEnds), 0);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        holder = fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            close(ready[0]);
            close(pipeEnds[0]);
            const int log = open(PathOf("log").c_str(), O_WRONLY | O_APPEND);
            if (write(ready[1], &log, sizeof log) != sizeof log) _exit(1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        ASSERT_EQ(read(ready[0], &holderLog, sizeof holderLog), static_cast<ssize_t>(sizeof holderLog));
        close(ready[0]);
        ASSERT_GE(holderLog, 0);
    }
    void TearDown() override {
        if (holder > 0) {
            kill(holder, SIGKILL);
            waitpid(holder, nullptr, 0);
        }
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        SafeOutputTest::TearDown();
    }
    std::string HolderEntry(const std::string& rest) const { return "/proc/" + std::to_string(holder) + rest; }

    pid_t holder = -1;
    int holderLog = -1;
    int pipeEnds[2] = {-1, -1};
};

TEST_F(OtherProcessTest, ItsOpenFilesRootAndFolderAreRefused) {
    struct stat logBefore;
    ASSERT_EQ(stat(PathOf("log").c_str(), &logBefore), 0);
    ASSERT_EQ(symlink(HolderEntry("/fd/" + std::to_string(holderLog)).c_str(), PathOf("to-log").c_str()), 0);
    const std::string paths[] = {
        HolderEntry("/fd/" + std::to_string(holderLog)),   // its log
        HolderEntry("/fd/" + std::to_string(pipeEnds[1])),  // its pipe
        HolderEntry("/root" + PathOf("log")),               // its root, which another namespace would change
        HolderEntry("/cwd/new.txt"),                        // its current folder
        PathOf("to-log"),                                   // a link of the caller's own to its log
        "/proc/self/root/proc/" + std::to_string(holder) + "/fd/" + std::to_string(holderLog),
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        errno = 0;
        EXPECT_EQ(OpenSafeOutput(&output, path.c_str()), nullptr);
        EXPECT_EQ(output.refusal, SafeOutputRefusal::OtherProcessEntry);
        EXPECT_EQ(errno, EACCES);
        EXPECT_EQ(OwnDescriptorNamedBy(path.c_str()), -1);
    }
    struct stat logAfter;
    ASSERT_EQ(stat(PathOf("log").c_str(), &logAfter), 0);
    EXPECT_EQ(logAfter.st_ino, logBefore.st_ino) << "the log was replaced";
    EXPECT_EQ(ReadFile(PathOf("log")), "line 1\n");
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"log", "to-log"}));
    fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    char byte;
    EXPECT_EQ(read(pipeEnds[0], &byte, 1), -1) << "the pipe was written";
}

// A process of another mount namespace, where the path hidden/f.txt names
// a file of its own; here the same path names another. Its /proc folders
// are bound where any user may reach them: only what their file system is
// tells them from ordinary folders.
TEST_F(SafeOutputTest, AnotherNamespacesEntriesBoundElsewhereAreRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "mount namespaces and bind mounts need root";
    ASSERT_EQ(mkdir(PathOf("hidden").c_str(), 0755), 0);
    WriteFile(PathOf("hidden/f.txt"), "ours");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        close(ready[0]);
        int held = -1;
        if (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            mount("none", PathOf("hidden").c_str(), "tmpfs", 0, nullptr) == 0) {
            held = open(PathOf("hidden/f.txt").c_str(), O_WRONLY | O_CREAT, 0644);
        }
        if (write(ready[1], &held, sizeof held) != sizeof held || held < 0) _exit(1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    int held = -1;
    const bool started = read(ready[0], &held, sizeof held) == static_cast<ssize_t>(sizeof held) && held >= 0;
    close(ready[0]);
    const std::string holderProc = "/proc/" + std::to_string(holder);
    const std::string bounds[][2] = {{holderProc + "/fd", PathOf("bound-fd")},
                                     {holderProc, PathOf("bound-process")},
                                     {"/proc", PathOf("bound-proc")}};
    int mounted = 0;
    for (const auto& bound : bounds) {
        if (mkdir(bound[1].c_str(), 0755) == 0 && mount(bound[0].c_str(), bound[1].c_str(), nullptr, MS_BIND, nullptr) == 0) {
            ++mounted;
        }
    }
    if (started && mounted == 3) {
        const std::string number = std::to_string(held);
        const std::string refused[] = {
            PathOf("bound-fd/" + number),
            PathOf("bound-process/fd/" + number),
            PathOf("bound-process/root") + PathOf("hidden/f.txt"),
            PathOf("bound-proc/" + std::to_string(holder) + "/fd/" + number),
        };
        for (const std::string& path : refused) {
            SCOPED_TRACE(path);
            errno = 0;
            EXPECT_EQ(OpenSafeOutput(&output, path.c_str()), nullptr);
            EXPECT_EQ(output.refusal, SafeOutputRefusal::OtherProcessEntry);
            EXPECT_EQ(errno, EACCES);
        }
        EXPECT_EQ(ReadFile(PathOf("hidden/f.txt")), "ours");
        // This process's own descriptors stay its own through the bound /proc.
        EXPECT_EQ(OwnDescriptorNamedBy(PathOf("bound-proc/self/fd/1").c_str()), 1);
    }
    for (const auto& bound : bounds) umount2(bound[1].c_str(), MNT_DETACH);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    ASSERT_TRUE(started) << "the other namespace could not be made";
    ASSERT_EQ(mounted, 3) << "the bind mounts could not be made";
}

}  // namespace
