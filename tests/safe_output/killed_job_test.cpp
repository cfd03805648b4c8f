// A job killed in the middle of its output (SIGKILL on Linux, TerminateProcess
// on Windows: nothing of the program runs any more) leaves no temporary file:
// the system removes it with the process. The killed job is this test program
// itself, started again with HOLD_OUTPUT_OPTION.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>

#include "safe_output_fixture.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

constexpr char HOLD_OUTPUT_OPTION[] = "--hold-output";
constexpr char READY_SUFFIX[] = ".ready";

// The killed job: a megabyte written and flushed into the temporary file,
// then a mark that says so, then a wait for the end.
[[noreturn]] void HoldOutputUntilKilled(const std::string& destination) {
    SafeOutput output{};
    FILE* stream = OpenSafeOutput(&output, destination.c_str());
    if (stream == nullptr) std::_Exit(2);
    const std::string block(1 << 20, 'x');
    std::fwrite(block.data(), 1, block.size(), stream);
    std::fflush(stream);
    std::fclose(std::fopen((destination + READY_SUFFIX).c_str(), "wb"));
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

#if defined(_WIN32)
struct Job {
    PROCESS_INFORMATION process;
};

Job StartJob(const std::string& destination) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string commandLine = std::string("\"") + self + "\" " + HOLD_OUTPUT_OPTION + " \"" + destination + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    Job job{};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &job.process)) {
        ADD_FAILURE() << "cannot start the job, error " << GetLastError();
    }
    return job;
}

void KillJob(Job job) {
    TerminateProcess(job.process.hProcess, 9);
    WaitForSingleObject(job.process.hProcess, 10000);
    CloseHandle(job.process.hThread);
    CloseHandle(job.process.hProcess);
}
#else
struct Job {
    pid_t process;
};

Job StartJob(const std::string& destination) {
    const pid_t child = fork();
    if (child == 0) HoldOutputUntilKilled(destination);
    return Job{child};
}

void KillJob(Job job) {
    kill(job.process, SIGKILL);
    int status;
    waitpid(job.process, &status, 0);
}
#endif

TEST_F(SafeOutputTest, AKilledJobLeavesNoTemporaryFile) {
    const std::string destination = PathOf("out.qL2");
    WriteFile(destination, "old contents");
    const std::string ready = destination + READY_SUFFIX;

    const Job job = StartJob(destination);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(ready) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const bool started = std::filesystem::exists(ready);
    KillJob(job);
    ASSERT_TRUE(started) << "the job never wrote its output";

    // The system's clean-up of a dead process may end a little after the
    // process itself: wait for it, up to a limit.
    const std::set<std::string> expected{"out.qL2", "out.qL2.ready"};
    const auto cleanupDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (FolderNames() != expected && std::chrono::steady_clock::now() < cleanupDeadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(FolderNames(), expected);
    EXPECT_EQ(ReadFile(destination), "old contents");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == HOLD_OUTPUT_OPTION) HoldOutputUntilKilled(argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
