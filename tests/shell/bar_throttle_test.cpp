// The main window's bar throttle, on a clock the test sets: at most 10 new
// positions a second, the two ends at once, a held-back position replaced by
// the next one, and the clock read only when the bar would change.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bar_throttle.h"

namespace {

uint32_t clockNow;
int clockReads;
std::vector<int32_t> sent;

uint32_t ReadTestClock() {
    ++clockReads;
    return clockNow;
}

void RecordSend(int32_t position) {
    sent.push_back(position);
}

class BarThrottleTest : public ::testing::Test {
protected:
    void SetUp() override {
        clockNow = 0;
        clockReads = 0;
        sent.clear();
    }

    // Gives `position` at `time`; returns what reached the bar, or KEEP when nothing did.
    int32_t GiveAt(uint32_t time, int32_t position) {
        clockNow = time;
        const std::size_t before = sent.size();
        GiveBarPosition(throttle, position, ReadTestClock, RecordSend);
        return sent.size() == before ? KEEP : sent.back();
    }

    static constexpr int32_t KEEP = -1000;
    BarThrottle throttle = BAR_AT_START;
};

}  // namespace

// Catches a throttle that lets every change through, holds back an end, sends
// a clamped position twice, or reads the clock for a position that cannot
// change the bar (the engine gives one at every byte).
TEST_F(BarThrottleTest, FollowsItsRulesStepByStep) {
    struct Step {
        uint32_t time;
        int32_t given;
        int32_t expectedOnBar;  // KEEP: the bar keeps what it shows
        bool clockRead;
        const char* why;
    };
    const Step steps[] = {
        {1000, 0, KEEP, false, "the bar starts at 0"},
        {1000, 1, 1, true, "the first change"},
        {1000, 1, KEEP, false, "the same position again"},
        {1050, 2, KEEP, true, "50 ms after the last one sent"},
        {1099, 3, KEEP, true, "99 ms after"},
        {1100, 4, 4, true, "100 ms after: the position of now, not the held-back 2 or 3"},
        {1120, 100, 100, true, "the full bar at once"},
        {1121, 101, KEEP, false, "past the range: still the full bar"},
        {1122, 133, KEEP, false, "past the range again"},
        {1130, 0, 0, true, "the empty bar at once"},
        {1131, -5, KEEP, false, "below the range: still the empty bar"},
        {1140, 50, KEEP, true, "10 ms after the empty bar"},
        {1300, 50, KEEP, false, "unchanged, however late"},
        {1301, 51, 51, true, "the next change, late enough"},
    };
    for (const Step& step : steps) {
        const int before = clockReads;
        EXPECT_EQ(GiveAt(step.time, step.given), step.expectedOnBar) << step.why;
        EXPECT_EQ(clockReads - before, step.clockRead ? 1 : 0) << step.why;
    }
}

// Catches an interval reckoned in signed or wrapped-wrong arithmetic: the
// clock wraps around every 49.7 days.
TEST_F(BarThrottleTest, KeepsItsIntervalAcrossTheClockWrap) {
    EXPECT_EQ(GiveAt(0xFFFFFFC0u, 10), 10);
    EXPECT_EQ(GiveAt(0x00000010u, 11), KEEP) << "80 ms later";
    EXPECT_EQ(GiveAt(0x00000024u, 12), 12) << "100 ms later";
}

// A pass of a million advances over 2.5 seconds, as the engine gives them:
// catches a throttle that sends more than 10 positions a second, leaves the
// bar short of its end, or reads the clock at every advance.
TEST_F(BarThrottleTest, AWholePassSendsAFewPositionsAndEndsFull) {
    constexpr int64_t ADVANCES = 1000000;
    constexpr uint32_t START_MS = 5000, PASS_MS = 2500;
    std::vector<uint32_t> sendTimes;
    for (int64_t i = 1; i <= ADVANCES + 1; ++i) {
        const uint32_t time = START_MS + static_cast<uint32_t>(i * PASS_MS / ADVANCES);
        if (GiveAt(time, static_cast<int32_t>(i * 100 / ADVANCES)) != KEEP) sendTimes.push_back(time);
    }
    EXPECT_EQ(GiveAt(START_MS + PASS_MS, 100), KEEP) << "the pass's closing 100 finds the bar full";

    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 100);
    EXPECT_LE(sent.size(), PASS_MS / BAR_REFRESH_INTERVAL_MS + 2);
    EXPECT_GE(sent.size(), PASS_MS / BAR_REFRESH_INTERVAL_MS - 2);
    for (std::size_t i = 1; i + 1 < sent.size(); ++i) {
        EXPECT_GT(sent[i], sent[i - 1]);
        EXPECT_GE(sendTimes[i] - sendTimes[i - 1], BAR_REFRESH_INTERVAL_MS) << "send " << i;
    }
    EXPECT_LE(clockReads, 101) << "the clock is read only when the position changes";
}
