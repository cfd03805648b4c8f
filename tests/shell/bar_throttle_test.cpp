// The main window's bar throttle, on a clock the test sets: what reaches the
// bar and when: at most 10 new positions a second, the two ends at once, a
// held-back position replaced by the next one, nothing sent twice.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bar_throttle.h"

namespace {

uint32_t clockNow;
uint32_t paintTime;  // what each send moves the clock on by
std::vector<int32_t> sent;

uint32_t ReadTestClock() {
    return clockNow;
}

void RecordSend(int32_t position) {
    sent.push_back(position);
    clockNow += paintTime;
}

class BarThrottleTest : public ::testing::Test {
protected:
    void SetUp() override {
        clockNow = 0;
        paintTime = 0;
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

// Catches a throttle that lets every change through, holds back an end,
// sends a position held back later on its own, or sends the bar what it
// already shows (a clamped position, the same one again).
TEST_F(BarThrottleTest, DrawsAtMostTenPositionsASecondAndTheEndsAtOnce) {
    struct Step {
        uint32_t time;
        int32_t given;
        int32_t drawn;  // KEEP: the bar keeps what it shows
        const char* why;
    };
    const Step steps[] = {
        {1000, 0, KEEP, "the bar starts at 0"},
        {1000, 1, 1, "the first change"},
        {1000, 1, KEEP, "the same position again"},
        {1050, 2, KEEP, "50 ms after the last one drawn"},
        {1099, 3, KEEP, "99 ms after"},
        {1100, 4, 4, "100 ms after: the position of now, not the held-back 2 or 3"},
        {1120, 100, 100, "the full bar at once"},
        {1121, 101, KEEP, "past the range: still the full bar"},
        {1122, 133, KEEP, "past the range again"},
        {1130, 0, 0, "the empty bar at once"},
        {1131, -5, KEEP, "below the range: still the empty bar"},
        {1140, 50, KEEP, "10 ms after the empty bar"},
        {1300, 50, KEEP, "the held-back 50 is not drawn on its own, however late"},
        {1301, 51, 51, "the next change, late enough"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(GiveAt(step.time, step.given), step.drawn) << step.why;
    }
}

// Catches a throttle that paints at 10 a second whatever each paint costs,
// that holds an end back behind a slow paint, that keeps a slow paint's wait
// once paints are quick again, or that lets one very slow paint stop the bar
// for longer than a second.
TEST_F(BarThrottleTest, ASlowPaintSpacesTheNextOnes) {
    struct Step {
        uint32_t paintTime;  // of the send this step makes, if it makes one
        uint32_t time;
        int32_t given;
        int32_t drawn;
        const char* why;
    };
    const Step steps[] = {
        {10, 1000, 1, 1, "a paint of 10 ms"},
        {10, 1100, 2, KEEP, "100 ms after it"},
        {10, 1249, 3, KEEP, "249 ms after it"},
        {0, 1250, 4, 4, "25 times the paint's time after it"},
        {0, 1500, 5, 5, "a quick paint: 100 ms again"},
        {60, 2000, 6, 6, "a paint of 60 ms"},
        {0, 2500, 7, KEEP, "500 ms after it"},
        {0, 2999, 8, KEEP, "999 ms after it"},
        {0, 3000, 9, 9, "a second after it, not 25 times 60 ms"},
        {30, 3100, 10, 10, "a paint of 30 ms"},
        {0, 3110, 100, 100, "the full bar at once, even behind a slow paint"},
    };
    for (const Step& step : steps) {
        paintTime = step.paintTime;
        EXPECT_EQ(GiveAt(step.time, step.given), step.drawn) << step.why;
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
// catches a throttle that draws more than 10 positions a second or far
// fewer, draws the bar going back, or leaves it short of its end.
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
}
