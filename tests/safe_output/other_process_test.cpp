// SafeOutput on Linux and another process's entries in /proc: a file that
// process holds open is not taken from it, whether the path names it
// directly or through a link.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
