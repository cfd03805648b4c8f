// Progress: the passes' fast accumulation gives, advance for advance, the
// positions and the final total of the plain one-add-per-advance sequence;
// so do the advances taken a block at a time for a display that takes no
// positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine_test_support.h"

namespace {

int32_t lastPosition;
int64_t positionCalls;

void KeepPosition(int32_t position) {
    lastPosition = position;
    ++positionCalls;
}
const ProgressDisplay keepingDisplay{KeepPosition, IgnoreText};

// Runs `advances` advances after StartProgress for a count of `count`, the
// last of them EndProgressRun's, and returns the number of the first advance
// whose position differs from the plain sequence's (0 when none does); also
// compares the final totals bit for bit.
int64_t FirstDifference(int64_t count, int64_t advances) {
    appState = AppState{};
    appState.progressDisplay = &keepingDisplay;
    appState.charCount = count;
    StartProgress();
    positionCalls = 0;

    float plainTotal = appState.progressTotal;
    const float step = appState.progressStep;
    ProgressRun run = BeginProgressRun();
    for (int64_t k = 1; k <= advances; ++k) {
        plainTotal = plainTotal + step;
        if (k < advances) {
            AdvanceProgressRun(run, 'a');
        } else {
            EndProgressRun(run);
        }
        if (lastPosition != static_cast<int32_t>(plainTotal) || positionCalls != k) return k;
    }
    EXPECT_EQ(appState.progressTotal, plainTotal) << "count " << count << ", " << advances << " advances";
    return 0;
}

// Takes advances after StartProgress for a count of `count`, in chunks of
// `chunk` through RunAfterUnshownAdvances, and returns the number of advances
// after which the total first differs, bit for bit, from the plain sums (0
// when it never does); the total is read by ending a copy of the run, which
// makes one advance more. No display is called.
int64_t FirstUnshownDifference(int64_t count, int64_t advances, int64_t chunk) {
    appState = AppState{};
    const ProgressDisplay noPositions{nullptr, IgnoreText};
    appState.progressDisplay = &noPositions;
    appState.charCount = count;
    StartProgress();

    float plainTotal = appState.progressTotal;
    const float step = appState.progressStep;
    ProgressRun run = BeginProgressRun();
    for (int64_t done = 0; done < advances;) {
        const int64_t taken = std::min(chunk, advances - done);
        run = RunAfterUnshownAdvances(run, static_cast<uint64_t>(taken));
        for (int64_t k = 0; k < taken; ++k) plainTotal = plainTotal + step;
        done += taken;
        EndProgressRun(run);
        const float ended = plainTotal + step;
        if (std::memcmp(&appState.progressTotal, &ended, sizeof ended) != 0) return done;
    }
    return 0;
}

}  // namespace

// Chunks of one advance, of a token group, of a block with its held CR, and
// of everything at once: a stretch cut short or overrun, or a product taken
// past its binade, leaves the total off.
TEST_F(ProgressFastPath, UnshownAdvancesMatchThePlainSums) {
    const std::vector<int64_t> chunks = {1, 32, 65537, INT64_MAX};
    for (const int64_t chunk : chunks) {
        for (int64_t n = 0; n <= 2000; ++n) {
            ASSERT_EQ(FirstUnshownDifference(n, n + 1, chunk), 0) << "text of " << n << ", chunks of " << chunk;
        }
        for (const int64_t n : {65521, 1000000, 16777217, 100000000}) {
            EXPECT_EQ(FirstUnshownDifference(n, std::min<int64_t>(n + 1, 4000000), chunk), 0)
                << "text of " << n << ", chunks of " << chunk;
        }
        // Past the total's stall (at 1.0, after 24,933,582 advances), where a
        // stretch adds nothing for ever.
        EXPECT_EQ(FirstUnshownDifference(3000000000, 30000000, chunk), 0) << "chunks of " << chunk;
    }
}

// A stretch boundary, a tie or a binade end handled wrongly shows as one
// position off somewhere along the way.
TEST_F(ProgressFastPath, MatchesThePlainSumsForEveryShortText) {
    for (int64_t n = 0; n <= 5000; ++n) {
        ASSERT_EQ(FirstDifference(n, n + 1), 0) << "text of " << n;  // encryption: n + 1 advances
        ASSERT_EQ(FirstDifference(n, n / 2 + 1), 0) << "container of " << n;  // decryption: fewer tokens
    }
}

TEST_F(ProgressFastPath, MatchesThePlainSumsForLongTexts) {
    const std::vector<int64_t> counts = {
        7919,     65521,     65537,    104729,   999983,  1000000,  1048576,
        16777215, 16777216,  16777217, 16777259, 25000000, 33554467,
    };
    for (const int64_t n : counts) EXPECT_EQ(FirstDifference(n, n + 1), 0) << "text of " << n;
}

// Past 2^31 characters the step is so small that the total stops growing
// once it reaches a binade whose unit is more than twice the step.
TEST_F(ProgressFastPath, MatchesThePlainSumsWhenTheTotalStalls) {
    EXPECT_EQ(FirstDifference(3000000000, 40000000), 0);
    EXPECT_EQ(FirstDifference(INT64_C(1) << 40, 5000000), 0);
}
