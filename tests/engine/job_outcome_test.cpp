// JobOutcomes: how a job ends, as DecideJobOutcome names it from real runs,
// a source that changes under the pass among them.
#include <cstdio>
#include <fstream>
#include <string>

#include "engine_test_support.h"

// Jobs run one after the other, as in one session of the program: what an
// earlier job left in verifyResult and passwordMode decides nothing later.
TEST_F(JobOutcomes, EachJobEndsByItsOwnFlags) {
    const std::string password = "bon", wrong = "faux";
    const std::string guarded = Encrypt("cach\xE9", &password);
    const std::string plain = Encrypt("clair");
    struct Case {
        const char* what;
        const std::string& container;
        const std::string* entry;
        JobOutcome outcome;
    } cases[] = {
        {"a refused entry", guarded, &wrong, JobOutcome::WrongPassword},
        {"no password, after a refusal", plain, nullptr, JobOutcome::Done},
        {"a cancelled dialog", guarded, nullptr, JobOutcome::Cancelled},
        {"the right entry", guarded, &password, JobOutcome::Done},
        {"a refused entry again", guarded, &wrong, JobOutcome::WrongPassword},
        {"no ']'", std::string("pas un conteneur"), &password, JobOutcome::NotAContainer},
    };
    for (const Case& c : cases) {
        const Decryption result = Decrypt(c.container, c.entry);
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        EXPECT_EQ(result.ran, c.outcome == JobOutcome::Done) << c.what;
    }

    // The refusal above is still in verifyResult, with passwordMode on: the
    // header of a container with a password still reads as sound, and an
    // encryption with a password succeeds (Encrypt expects Done).
    ASSERT_EQ(appState.verifyResult, VERIFY_REFUSED);
    ASSERT_EQ(appState.passwordMode, PASSWORD_MODE_ON);
    {
        const TemporaryJobFiles files(guarded);
        PrepareDecryption();
        EXPECT_EQ(DecideJobOutcome(JobStep::HeaderRead), JobOutcome::Done);
        CloseStreams();
    }
    EXPECT_EQ(Decrypt(Encrypt("encore", &password), &password).text, "encore");
}

namespace {

// A display that changes the source file of the pass under way, at its first
// advance or at each one.
enum class Change { None, Cut, Grow, GrowAtEveryAdvance };

struct SourceChange {
    std::string path;
    Change change;
    bool done;
    FILE* appending;
    long appended;
};

SourceChange sourceChange;

void ChangeSourceAtAdvance(int32_t) {
    SourceChange& s = sourceChange;
    if (s.change == Change::GrowAtEveryAdvance) {
        // Bounded, so that a pass that reads on for ever fails instead of hanging.
        if (s.appended++ < 1000000) {
            std::fputc('a', s.appending);
            std::fflush(s.appending);
        }
        return;
    }
    if (s.change == Change::None || s.done) return;
    s.done = true;
    if (s.change == Change::Cut) {
        std::ofstream(s.path, std::ios::binary | std::ios::trunc) << "court";
    } else {
        std::ofstream(s.path, std::ios::binary | std::ios::app) << std::string(1000, 'z');
    }
}

const ProgressDisplay changingDisplay{ChangeSourceAtAdvance, IgnoreText};

// Runs an encryption of `source`, or a decryption when `decrypting`, while
// the display makes `change`; returns the job's outcome.
JobOutcome RunWhileTheSourceChanges(const std::string& source, bool decrypting, Change change) {
    ResetEngine();
    appState.progressDisplay = &changingDisplay;
    const TemporaryJobFiles files(source);
    sourceChange = SourceChange{files.sourcePath, change, false, nullptr, 0};
    if (change == Change::GrowAtEveryAdvance) sourceChange.appending = std::fopen(files.sourcePath.c_str(), "ab");
    JobOutcome outcome;
    if (decrypting) {
        PrepareDecryption();
        outcome = DecideJobOutcome(JobStep::HeaderRead);
        if (outcome == JobOutcome::Done) {
            RunDecryption();
            outcome = DecideJobOutcome(JobStep::PassRun);
        }
    } else {
        RunEncryption();
        outcome = DecideJobOutcome(JobStep::PassRun);
    }
    EXPECT_EQ(appState.inputStream, nullptr);
    EXPECT_EQ(appState.outputStream, nullptr);
    if (sourceChange.appending != nullptr) std::fclose(sourceChange.appending);
    return outcome;
}

}  // namespace

// The passes read the source twice; one that is cut or grows between the
// count and the pass gives an output that matches neither version. A source
// that grows as fast as it is read (one that takes in the job's own output,
// say) must not keep the pass going.
TEST_F(JobOutcomes, ASourceThatChangesDuringThePassIsNoSuccess) {
    SetInputBlockSize(4096);
    const std::string text(3 * 4096 + 100, 'm');
    const std::string container = Encrypt(text);
    struct Case {
        const char* what;
        Change change;
        JobOutcome outcome;
    } cases[] = {
        {"unchanged", Change::None, JobOutcome::Done},
        {"cut", Change::Cut, JobOutcome::SourceChanged},
        {"grown", Change::Grow, JobOutcome::SourceChanged},
        {"growing at every advance", Change::GrowAtEveryAdvance, JobOutcome::SourceChanged},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunWhileTheSourceChanges(text, false, c.change), c.outcome) << "encryption, " << c.what;
        EXPECT_LE(sourceChange.appended, static_cast<long>(text.size()) + 1) << "encryption, " << c.what
                                                                             << ": one advance per character counted";
        EXPECT_EQ(RunWhileTheSourceChanges(container, true, c.change), c.outcome) << "decryption, " << c.what;
        EXPECT_LE(sourceChange.appended, static_cast<long>(container.size()) + 1)
            << "decryption, " << c.what << ": one advance per token counted";
    }
}

// A container cut or grown between PrepareDecryption and RunDecryption, for
// both forms of the pass: the count no longer holds, and the pass says so.
TEST_F(JobOutcomes, AContainerChangedAfterItsHeaderIsNoSuccess) {
    SetInputBlockSize(4096);
    const ProgressDisplay noPositions{nullptr, IgnoreText};
    const std::string container = Encrypt(RandomText(3 * 4096 + 100, 13, FRENCH_LIKE_ALPHABET));
    for (const bool shown : {true, false}) {
        for (const bool growing : {false, true}) {
            ResetEngine();
            if (!shown) appState.progressDisplay = &noPositions;
            const TemporaryJobFiles files(container);
            PrepareDecryption();
            ASSERT_EQ(DecideJobOutcome(JobStep::HeaderRead), JobOutcome::Done);
            if (growing) {
                std::ofstream(files.sourcePath, std::ios::binary | std::ios::app) << "#*#";
            } else {
                std::ofstream(files.sourcePath, std::ios::binary | std::ios::trunc) << container.substr(0, 5000);
            }
            RunDecryption();
            EXPECT_EQ(DecideJobOutcome(JobStep::PassRun), JobOutcome::SourceChanged)
                << (growing ? "grown" : "cut") << (shown ? ", display with positions" : ", without");
        }
    }
}
