// When the main window's bar takes a new position. Each position sent is
// painted at once, which takes milliseconds (2 to 5 ms under Wine on a
// software X server), while a pass moves the bar a hundred times in a
// fraction of a second: the bar takes a new position at most 10 times a
// second, and its two ends at once. A position held back is not sent later on
// its own; the next change sends the position of that moment.
//
// Where a paint is slower still (a themed bar under Wine 8 takes 7.7 ms on
// Xvfb), the next position waits 25 times as long as that paint took, so
// that painting never costs a pass more than a 25th of its time, and at
// most a second, so that the bar still moves.
//
// Plain logic over a clock that the caller hands in, so that it runs, and is
// tested, without a window.
#pragma once

#include <algorithm>
#include <cstdint>

constexpr int32_t BAR_MINIMUM = 0;
constexpr int32_t BAR_MAXIMUM = 100;
constexpr uint32_t BAR_REFRESH_INTERVAL_MS = 100;
constexpr uint32_t BAR_WAIT_PER_PAINT_TIME = 25;  // times the last paint's time
constexpr uint32_t BAR_LONGEST_INTERVAL_MS = 1000;

struct BarThrottle {
    int32_t lastGivenPosition;  // as given, unclamped
    int32_t shownPosition;      // the last position sent to the bar
    uint32_t shownTime;         // the clock when it was sent
    uint32_t interval;          // how long the next new position waits after shownTime
};

// The bar shows 0 when it is created.
constexpr BarThrottle BAR_AT_START = {BAR_MINIMUM, BAR_MINIMUM, 0, BAR_REFRESH_INTERVAL_MS};

// Milliseconds of a clock that wraps around at 2^32, as GetTickCount does.
using MillisecondClock = uint32_t (*)();
// Puts a position, within the bar's range, on the bar, painted before it returns.
using BarSender = void (*)(int32_t position);

// For each position the window gives: the clock is read, and the bar may
// change, only for a position that differs from the last one given; the
// clock is read again after a paint, to time it.
inline void GiveBarPosition(BarThrottle& throttle, int32_t position, MillisecondClock readClock,
                            BarSender send) {
    if (position == throttle.lastGivenPosition) return;
    throttle.lastGivenPosition = position;
    // The bar shows positions past its range as its ends, as it clamps them itself.
    if (position < BAR_MINIMUM) position = BAR_MINIMUM;
    if (position > BAR_MAXIMUM) position = BAR_MAXIMUM;
    if (position == throttle.shownPosition) return;
    const uint32_t now = readClock();
    const bool atAnEnd = position == BAR_MINIMUM || position == BAR_MAXIMUM;
    // Unsigned, so that the difference stays right when the clock wraps.
    if (!atAnEnd && now - throttle.shownTime < throttle.interval) return;
    throttle.shownTime = now;
    throttle.shownPosition = position;
    send(position);
    // Held to what the longest wait allows, which also keeps the product from wrapping.
    const uint32_t paintTime = std::min(readClock() - now, BAR_LONGEST_INTERVAL_MS / BAR_WAIT_PER_PAINT_TIME);
    throttle.interval = std::max(paintTime * BAR_WAIT_PER_PAINT_TIME, BAR_REFRESH_INTERVAL_MS);
}
