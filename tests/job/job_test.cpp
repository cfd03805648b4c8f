// The job room driven as a front end drives it, on real files: each
// transition, each reason it gives, a commit against a discard, and nothing
// left behind whatever the end.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "folder_fixture.h"
#include "job.h"
#include "quillon_engine.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const std::string TEXT = "Bonjour \xE0 tous,\nune lettre de deux lignes.\n";
const std::string OLD_CONTENTS = "ancien contenu\n";
// What every container without a password begins with.
const std::string CONTAINER_START = "[QLN20]0";

void NoDisplay(int32_t /*position*/) {}
void NoText(const char* /*text*/) {}
const ProgressDisplay SILENT = {NoDisplay, NoText};

class JobLife : public FolderTest {
  protected:
    void SetUp() override {
        FolderTest::SetUp();
        appState = AppState{};
        appState.progressDisplay = &SILENT;
        appState.passwordMode = PASSWORD_MODE_OFF;
    }
    void TearDown() override {
        DiscardJob(&job);  // a test that failed half-way leaves nothing open
        appState = AppState{};
        FolderTest::TearDown();
    }

    // The source and the destination named as a front end names them; the
    // destination noted first, as quillon-cli does.
    JobReason OpenBoth(const std::string& source, const std::string& destination) {
        NoteJobDestination(&job, PathOf(destination));
        const JobReason opened = OpenJobSource(&job, PathOf(source).c_str(), nullptr);
        return opened != JobReason::None ? opened : OpenJobOutput(&job);
    }

    // The pass, as both front ends run it, and the job's end.
    JobReason EncryptAndEnd() {
        StartJobStep(&job);
        RunEncryption();
        const JobReason seen = LookAgainAfterPass(&job);
        EXPECT_EQ(job.state, JobState::LookedAgain);
        const JobReason end = CommitOrDiscard(&job);
        // A discard keeps the reason of the last look; a commit gives its own.
        if (seen != JobReason::None) {
            EXPECT_EQ(end, seen);
        }
        return end;
    }

    // A job that has ended, however: both streams closed, no temporary file.
    void ExpectNothingLeftBut(const std::set<std::string>& names) {
        EXPECT_EQ(appState.inputStream, nullptr);
        EXPECT_EQ(appState.outputStream, nullptr);
        EXPECT_EQ(FolderNames(), names);
    }

    Job job;
};

// Catches a commit that does not put the output in place, a temporary file
// left beside it, or a destination that is the source refused as held by the
// job itself.
TEST_F(JobLife, ADoneJobGoesThroughEveryStateAndCommits) {
    struct Case {
        const char* what;
        const char* destination;
        bool destinationExists;
    };
    for (const Case& c : {Case{"an existing destination", "lettre.qL2", true},
                          Case{"a new destination", "lettre.qL2", false},
                          Case{"the source itself", "lettre.txt", true}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        job = Job{};
        WriteFile(PathOf("lettre.txt"), TEXT);
        if (c.destinationExists && std::string(c.destination) != "lettre.txt") {
            WriteFile(PathOf(c.destination), OLD_CONTENTS);
        }

        NoteJobDestination(&job, PathOf(c.destination));
        EXPECT_EQ(job.state, JobState::New);
        ASSERT_EQ(OpenJobSource(&job, PathOf("lettre.txt").c_str(), nullptr), JobReason::None);
        EXPECT_EQ(job.state, JobState::SourceOpened);
        EXPECT_NE(appState.inputStream, nullptr);
        ASSERT_EQ(OpenJobOutput(&job), JobReason::None);
        EXPECT_EQ(job.state, JobState::Watching);
        EXPECT_NE(appState.outputStream, nullptr);

        EXPECT_EQ(EncryptAndEnd(), JobReason::None);
        EXPECT_EQ(job.state, JobState::Committed);
        EXPECT_EQ(job.outcome, JobOutcome::Done);
        EXPECT_EQ(ReadFile(PathOf(c.destination)).substr(0, CONTAINER_START.size()), CONTAINER_START);
        std::set<std::string> names = {"lettre.txt", c.destination};
        ExpectNothingLeftBut(names);
    }
}

// Catches a job that fails and still replaces the destination, or leaves
// its temporary file: the same job, its source changed in one of the ways a
// job sees, is discarded with the reason SourceChanged.
TEST_F(JobLife, ASourceChangedDuringTheJobIsDiscardedWithItsReason) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> change;  // between the opening and the pass
        bool prepared;  // changed between the count and the pass, which sees it itself
    };
    const std::vector<Case> cases = {
        {"grown after it was opened", [](const std::string& path) { WriteFile(path, TEXT + TEXT); }, false},
        {"cut between the count and the pass",
         [](const std::string& path) { std::filesystem::resize_file(path, TEXT.size() / 2); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        job = Job{};
        appState.inputStream = appState.outputStream = nullptr;
        WriteFile(PathOf("lettre.txt"), TEXT);
        WriteFile(PathOf("lettre.qL2"), OLD_CONTENTS);
        ASSERT_EQ(OpenBoth("lettre.txt", "lettre.qL2"), JobReason::None);
        StartJobStep(&job);
        if (c.prepared) {
            PrepareEncryption();
            c.change(PathOf("lettre.txt"));
            RunPreparedEncryption();
        } else {
            c.change(PathOf("lettre.txt"));
            RunEncryption();
        }
        EXPECT_EQ(EndJobAfterPass(&job), JobReason::SourceChanged);
        EXPECT_EQ(job.outcome, JobOutcome::SourceChanged);
        EXPECT_EQ(job.state, JobState::Discarded);
        EXPECT_EQ(ReadFile(PathOf("lettre.qL2")), OLD_CONTENTS);
        ExpectNothingLeftBut({"lettre.txt", "lettre.qL2"});
    }
}

// Catches a refused file that ends the job without its reason, or with the
// wrong outcome (a source's is Erreur 004, a destination's 003), or leaves a
// stream open: each refusal before the pass.
TEST_F(JobLife, EachRefusalBeforeThePassHasItsReasonAndLeavesNothing) {
    WriteFile(PathOf("lettre.txt"), TEXT);
    std::filesystem::create_directory(folder / "dossier");
    struct Case {
        const char* what;
        std::function<JobReason()> run;
        JobReason reason;
        JobOutcome outcome;
    };
    const std::vector<Case> cases = {
        {"a missing source", [this] { return OpenBoth("absent.txt", "lettre.qL2"); },
         JobReason::SourceRefused, JobOutcome::CannotRead},
        {"a folder as the source", [this] { return OpenBoth("dossier", "lettre.qL2"); },
         JobReason::SourceRefused, JobOutcome::CannotRead},
        {"a destination in a folder that does not exist",
         [this] { return OpenBoth("lettre.txt", "absent/lettre.qL2"); }, JobReason::OutputRefused,
         JobOutcome::CannotWrite},
        {"a destination made by another program after it was noted",
         [this] {
             NoteJobDestination(&job, PathOf("nouveau.qL2"));
             WriteFile(PathOf("nouveau.qL2"), OLD_CONTENTS);
             EXPECT_EQ(OpenJobSource(&job, PathOf("lettre.txt").c_str(), nullptr), JobReason::None);
             return OpenJobOutput(&job);
         },
         JobReason::CreatedMeanwhile, JobOutcome::CannotWrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        job = Job{};
        EXPECT_EQ(c.run(), c.reason);
        EXPECT_EQ(job.reason, c.reason);
        EXPECT_EQ(job.outcome, c.outcome);
        EXPECT_EQ(job.state, JobState::Discarded);
        EXPECT_EQ(appState.inputStream, nullptr);
        EXPECT_EQ(appState.outputStream, nullptr);
        std::filesystem::remove(PathOf("nouveau.qL2"));
        EXPECT_EQ(FolderNames(), (std::set<std::string>{"dossier", "lettre.txt"}));
    }
    // The source's refusal says what it is, and why the system refused it.
    job = Job{};
    OpenBoth("absent.txt", "lettre.qL2");
    EXPECT_EQ(job.sourceOpening, SourceOpening::Failed);
    EXPECT_EQ(job.errorNumber, ENOENT);
    job = Job{};
    OpenBoth("dossier", "lettre.qL2");
    EXPECT_EQ(job.sourceOpening, SourceOpening::Folder);
}

// Catches a job told to keep what stands at its destination that replaces
// it all the same: a file there before the job, one that appeared before the
// output opened, and (POSIX) a dangling link, which no snapshot sees. Each is
// refused with its own reason and left as it was; with nothing there the job
// goes through.
TEST_F(JobLife, ADestinationToKeepIsRefusedWhateverStandsThere) {
    WriteFile(PathOf("lettre.txt"), TEXT);
    struct Case {
        const char* what;
        std::function<void()> plant;  // before the destination is noted
        std::function<void()> meanwhile;  // after, before the output opens
        std::set<std::string> left;
    };
    const auto plantOld = [this] { WriteFile(PathOf("lettre.qL2"), OLD_CONTENTS); };
    const std::vector<Case> cases = {
        {"a file there before the job", plantOld, [] {}, {"lettre.txt", "lettre.qL2"}},
        {"a file made after it was noted", [] {}, plantOld, {"lettre.txt", "lettre.qL2"}},
#if !defined(_WIN32)
        {"a dangling link",
         [this] { ASSERT_EQ(symlink(PathOf("ailleurs").c_str(), PathOf("lettre.qL2").c_str()), 0); }, [] {},
         {"lettre.txt", "lettre.qL2"}},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        job = Job{};
        job.keepExisting = true;
        c.plant();
        JobReason reason = NoteJobDestination(&job, PathOf("lettre.qL2"));
        if (reason == JobReason::None) {
            c.meanwhile();
            ASSERT_EQ(OpenJobSource(&job, PathOf("lettre.txt").c_str(), nullptr), JobReason::None);
            reason = OpenJobOutput(&job);
        }
        EXPECT_EQ(reason, JobReason::DestinationExists);
        EXPECT_EQ(job.outcome, JobOutcome::CannotWrite);
        EXPECT_EQ(job.state, JobState::Discarded);
        ExpectNothingLeftBut(c.left);
        std::error_code ignored;
        if (std::filesystem::is_symlink(folder / "lettre.qL2", ignored)) {
            std::filesystem::remove(folder / "lettre.qL2");
        } else {
            EXPECT_EQ(ReadFile(PathOf("lettre.qL2")), OLD_CONTENTS);
            std::filesystem::remove(folder / "lettre.qL2");
        }
    }
    job = Job{};
    job.keepExisting = true;
    ASSERT_EQ(OpenBoth("lettre.txt", "lettre.qL2"), JobReason::None);
    EXPECT_EQ(EncryptAndEnd(), JobReason::None);
    EXPECT_EQ(ReadFile(PathOf("lettre.qL2")).rfind(CONTAINER_START, 0), 0u);
}

// Catches a step that failed and let the job go on (a container never read,
// a refused password), or one that went through and stopped it.
TEST_F(JobLife, AStepBeforeThePassStopsTheJobOnlyWhenItFailed) {
    WriteFile(PathOf("lettre.qL2"), "pas un conteneur\n");
    WriteFile(PathOf("lettre.txt"), OLD_CONTENTS);
    ASSERT_EQ(OpenBoth("lettre.qL2", "lettre.txt"), JobReason::None);
    StartJobStep(&job);
    PrepareDecryption();
    EXPECT_EQ(ContinueAfterStep(&job, JobStep::HeaderRead), JobReason::OutcomeSaysAll);
    EXPECT_EQ(job.outcome, JobOutcome::NotAContainer);
    EXPECT_EQ(job.state, JobState::Discarded);
    EXPECT_EQ(ReadFile(PathOf("lettre.txt")), OLD_CONTENTS);
    ExpectNothingLeftBut({"lettre.qL2", "lettre.txt"});

    // A container's header read whole lets the job go on.
    job = Job{};
    WriteFile(PathOf("lettre.qL2"), CONTAINER_START + "abc");
    ASSERT_EQ(OpenBoth("lettre.qL2", "lettre.txt"), JobReason::None);
    StartJobStep(&job);
    PrepareDecryption();
    EXPECT_EQ(ContinueAfterStep(&job, JobStep::HeaderRead), JobReason::None);
    EXPECT_EQ(job.state, JobState::Watching);
    EXPECT_NE(appState.inputStream, nullptr);
}

// Catches a front end's own stop that leaves the temporary output or a
// stream behind.
TEST_F(JobLife, ADiscardForAReasonOfTheFrontEndsOwnLeavesTheDestinationAsItWas) {
    WriteFile(PathOf("lettre.txt"), TEXT);
    WriteFile(PathOf("lettre.qL2"), OLD_CONTENTS);
    ASSERT_EQ(OpenBoth("lettre.txt", "lettre.qL2"), JobReason::None);
    std::fputs("la moitié d'un conteneur", appState.outputStream);
    DiscardJob(&job);
    EXPECT_EQ(job.state, JobState::Discarded);
    EXPECT_EQ(ReadFile(PathOf("lettre.qL2")), OLD_CONTENTS);
    ExpectNothingLeftBut({"lettre.txt", "lettre.qL2"});
}

// Catches a destination that another program replaced during the job being
// replaced in turn by the job's output.
TEST_F(JobLife, ADestinationReplacedDuringThePassIsLeftToWhoeverReplacedIt) {
    WriteFile(PathOf("lettre.txt"), TEXT);
    WriteFile(PathOf("lettre.qL2"), OLD_CONTENTS);
    ASSERT_EQ(OpenBoth("lettre.txt", "lettre.qL2"), JobReason::None);
    WriteFile(PathOf("autre.qL2"), "le fichier d'un autre programme");
#if defined(_WIN32)
    ASSERT_TRUE(MoveFileExA(PathOf("autre.qL2").c_str(), PathOf("lettre.qL2").c_str(), MOVEFILE_REPLACE_EXISTING));
#else
    ASSERT_EQ(std::rename(PathOf("autre.qL2").c_str(), PathOf("lettre.qL2").c_str()), 0);
#endif
    EXPECT_EQ(EncryptAndEnd(), JobReason::DestinationReplaced);
    EXPECT_EQ(job.outcome, JobOutcome::CannotWrite);
    EXPECT_EQ(ReadFile(PathOf("lettre.qL2")), "le fichier d'un autre programme");
    ExpectNothingLeftBut({"lettre.txt", "lettre.qL2"});
}

// A front end's own output: delivered only for a job done, and a delivery
// that fails is the job's failure, with the errno it left.
bool deliveryWorks = true;
int deliveries = 0;
bool Deliver(void* /*context*/) {
    ++deliveries;
    if (deliveryWorks) return true;
    errno = EPIPE;
    return false;
}

// Catches a handed output delivered for a failed job, or a failed delivery
// called done.
TEST_F(JobLife, AHandedOutputIsDeliveredOnlyForAJobDone) {
    WriteFile(PathOf("lettre.txt"), TEXT);
    struct Case {
        bool delivers;
        bool sourceGrows;
        JobReason reason;
        int deliveries;
    };
    for (const Case& c : {Case{true, false, JobReason::None, 1}, Case{false, false, JobReason::HandedOutputFailed, 1},
                          Case{true, true, JobReason::SourceChanged, 0}}) {
        SCOPED_TRACE(testing::Message() << "delivers " << c.delivers << ", source grows " << c.sourceGrows);
        job = Job{};
        deliveryWorks = c.delivers;
        deliveries = 0;
        WriteFile(PathOf("lettre.txt"), TEXT);
        ASSERT_EQ(OpenJobSource(&job, PathOf("lettre.txt").c_str(), nullptr), JobReason::None);
        ASSERT_EQ(OpenHandedOutput(&job, std::fopen(PathOf("sortie").c_str(), "wb"), HandedOutput{Deliver, nullptr}),
                  JobReason::None);
        if (c.sourceGrows) WriteFile(PathOf("lettre.txt"), TEXT + TEXT);
        EXPECT_EQ(EncryptAndEnd(), c.reason);
        EXPECT_EQ(deliveries, c.deliveries);
        EXPECT_EQ(job.outcome, c.reason == JobReason::None ? JobOutcome::Done
                               : c.reason == JobReason::SourceChanged ? JobOutcome::SourceChanged
                                                                      : JobOutcome::CannotWrite);
        if (c.reason == JobReason::HandedOutputFailed) {
            EXPECT_EQ(job.errorNumber, EPIPE);
        }
        EXPECT_EQ(job.state, c.reason == JobReason::None ? JobState::Committed : JobState::Discarded);
    }
}

// Catches a failed read or write reported without its errno, or a full disk
// not named as such.
TEST_F(JobLife, AFailedReadOrWriteGivesItsReasonAndAFullDiskIsNamed) {
    WriteFile(PathOf("lettre.txt"), TEXT);
    WriteFile(PathOf("lecture"), "");
    ASSERT_EQ(OpenJobSource(&job, PathOf("lettre.txt").c_str(), nullptr), JobReason::None);
    // A stream that takes no writes: its first flush fails, and says why.
    ASSERT_EQ(OpenHandedOutput(&job, std::fopen(PathOf("lecture").c_str(), "rb"), HandedOutput{Deliver, nullptr}),
              JobReason::None);
    const JobReason reason = EncryptAndEnd();
    EXPECT_EQ(job.outcome, JobOutcome::CannotWrite);
    EXPECT_EQ(reason, JobReason::WriteFailed);
#if defined(__linux__)
    EXPECT_EQ(job.errorNumber, EBADF);
    // Every write to this device fails for want of space.
    job = Job{};
    NoteJobDestination(&job, "/dev/full");
    ASSERT_EQ(OpenJobSource(&job, PathOf("lettre.txt").c_str(), nullptr), JobReason::None);
    ASSERT_EQ(OpenJobOutput(&job), JobReason::None);
    EXPECT_EQ(EncryptAndEnd(), JobReason::DiskFull);
    EXPECT_EQ(job.outcome, JobOutcome::CannotWrite);
    EXPECT_EQ(job.errorNumber, ENOSPC);

    // A file that opens, and fails at its first read: Linux refuses every
    // read of a process's memory at address 0.
    job = Job{};
    WriteFile(PathOf("lettre.qL2"), OLD_CONTENTS);
    NoteJobDestination(&job, PathOf("lettre.qL2"));
    ASSERT_EQ(OpenJobSource(&job, "/proc/self/mem", nullptr), JobReason::None);
    ASSERT_EQ(OpenJobOutput(&job), JobReason::None);
    EXPECT_EQ(EncryptAndEnd(), JobReason::ReadFailed);
    EXPECT_EQ(job.outcome, JobOutcome::CannotRead);
    EXPECT_EQ(job.errorNumber, EIO);
    EXPECT_EQ(ReadFile(PathOf("lettre.qL2")), OLD_CONTENTS);
#endif
}

#if defined(__linux__)
// Catches a source that the job could not watch taken all the same, whose
// rewrite in place would then go unseen: it is refused at its opening. The
// watch needs a descriptor of its own, which a process at its limit of open
// files cannot get.
TEST_F(JobLife, ASourceThatCannotBeWatchedIsRefusedAtItsOpening) {
    WriteFile(PathOf("lettre.txt"), TEXT);
    struct rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    int highest = 2;
    for (int descriptor = 3; descriptor < 4096; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1) highest = descriptor;
    }
    // Every descriptor below the limit taken but the last, which the source gets.
    const int limit = highest + 2;
    std::vector<int> taken;
    for (;;) {
        const int descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(descriptor, 0);
        if (descriptor == limit - 1) {
            close(descriptor);
            break;
        }
        taken.push_back(descriptor);
    }
    struct rlimit tight = before;
    tight.rlim_cur = static_cast<rlim_t>(limit);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    const JobReason reason = OpenJobSource(&job, PathOf("lettre.txt").c_str(), nullptr);
    setrlimit(RLIMIT_NOFILE, &before);
    for (int descriptor : taken) close(descriptor);
    EXPECT_EQ(reason, JobReason::SourceUnwatchable);
    EXPECT_EQ(job.outcome, JobOutcome::CannotRead);
    EXPECT_EQ(job.errorNumber, EMFILE);
    EXPECT_EQ(appState.inputStream, nullptr);
}

// Catches a pipe read in place (the passes read the source twice), and one
// refused to a front end that copies it.
TEST_F(JobLife, APipeIsHandedBackToBeCopiedOrRefused) {
    const std::string pipe = PathOf("tube");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int writer = open(pipe.c_str(), O_RDWR | O_CLOEXEC);  // a writer, so that it is no dead pipe
    ASSERT_GE(writer, 0);
    FILE* readOnce = nullptr;
    EXPECT_EQ(OpenJobSource(&job, pipe.c_str(), &readOnce), JobReason::None);
    EXPECT_EQ(job.state, JobState::New);
    ASSERT_NE(readOnce, nullptr);
    EXPECT_EQ(appState.inputStream, nullptr);
    std::fclose(readOnce);
    job = Job{};
    EXPECT_EQ(OpenJobSource(&job, pipe.c_str(), nullptr), JobReason::SourceRefused);
    EXPECT_EQ(job.sourceOpening, SourceOpening::Stream);
    EXPECT_EQ(appState.inputStream, nullptr);
    close(writer);

    // The copy, which nothing else changes, is not watched.
    job = Job{};
    WriteFile(PathOf("copie"), TEXT);
    EXPECT_EQ(TakeSourceCopy(&job, std::fopen(PathOf("copie").c_str(), "rb")), JobReason::None);
    EXPECT_EQ(job.state, JobState::SourceOpened);
    EXPECT_FALSE(job.sourceWatch.first.taken);
}
#endif

#if defined(_WIN32)
// Catches a destination that another program holds open, letting others read
// and write it but not delete it, taken at its opening: the replace at the
// end would fail after the whole pass. Nothing is written then, and the job
// says which program's doing it is.
TEST_F(JobLife, ADestinationHeldWithoutDeleteSharingIsRefusedAtItsOpening) {
    WriteFile(PathOf("lettre.txt"), TEXT);
    WriteFile(PathOf("lettre.qL2"), OLD_CONTENTS);
    HANDLE held = CreateFileA(PathOf("lettre.qL2").c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(OpenBoth("lettre.txt", "lettre.qL2"), JobReason::DestinationHeld);
    EXPECT_EQ(job.systemError, static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(job.outcome, JobOutcome::CannotWrite);
    CloseHandle(held);
    EXPECT_EQ(ReadFile(PathOf("lettre.qL2")), OLD_CONTENTS);
    ExpectNothingLeftBut({"lettre.txt", "lettre.qL2"});

    // Held with every sharing, it is replaced as usual.
    job = Job{};
    held = CreateFileA(PathOf("lettre.qL2").c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(OpenBoth("lettre.txt", "lettre.qL2"), JobReason::None);
    CloseHandle(held);
    EXPECT_EQ(EncryptAndEnd(), JobReason::None);
}
#endif

}  // namespace
