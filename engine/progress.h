// Progress accounting of the passes, and the display role they report to.
//
// The engine knows nothing of windows or terminals: a front end hands it a
// ProgressDisplay (appState.progressDisplay) and the passes call it directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app_state.h"

// What a pass needs of a front end's progress display. Both operations act at
// once, on the caller's thread, before they return.
struct ProgressDisplay {
    // Called at every advance, also when the position has not changed. The
    // range is 0 to 100; positions above 100 occur (the encryption pass ends
    // one step past 100) and mean "full". Null for a display that takes no
    // positions: a pass then makes no call at its advances nor at its finish,
    // and leaves the same fields behind as with a display that takes them.
    void (*SetBarPosition)(int32_t position);
    // Called once per pass, with "100%", when the pass has finished.
    void (*SetPercentText)(const char* text);
};

// Whether appState.progressDisplay takes positions. A pass asks once, as it
// starts, and takes one of two forms.
inline bool DisplayTakesPositions() { return appState.progressDisplay->SetBarPosition != nullptr; }

// Rewinds appState.inputStream, reads it to its end and sets
// appState.charCount to the characters that the engine's reader gives (so a
// CR LF pair counts once with CR LF line ends) and appState.bareLineFeedFound.
// Leaves the stream at its end and currentChar at EOF. Always by reading,
// never by the size the system reports: a pseudo-file (/proc reports 0
// bytes, sysfs 4096) is a regular file whose size is not its length, and the
// pass takes any other number of characters than the count for a source that
// changed.
void CountCharacters();

// progressStep = 100 / charCount as a 32-bit real (100 for an empty input, so
// its one advance shows a full bar); progressTotal = 0. The display is untouched.
void StartProgress();

// progressTotal += progressStep in 32-bit real arithmetic, then
// SetBarPosition(progressTotal truncated toward zero), for a display that
// takes positions. The plain form of the advance, which the passes' runs below
// must equal.
inline void AdvanceProgress() {
    appState.progressTotal = appState.progressTotal + appState.progressStep;
    appState.progressDisplay->SetBarPosition(static_cast<int32_t>(appState.progressTotal));
}

// The same accounting for a pass's body loop, with the same calls and the
// same totals, made cheap enough to run at every byte:
//  - the total, the step and the display are kept in the run, not read back
//    from appState, so the display's call (which may write any memory, for
//    all the compiler knows) does not force them through memory at every
//    byte; appState.progressTotal and appState.currentChar are only stored,
//    before each call, so that a display that reads them finds them current;
//  - the chain of 32-bit adds, one waiting for the other, is replaced where
//    that is exact. While the total t stays within one binade [2^e, 2^(e+1)),
//    t is a multiple of that binade's unit u = 2^(e-23), so t + step rounds to
//    t + d, where d is the step rounded to a multiple of u. That d is the same
//    at every add of the binade unless the step sits exactly halfway between
//    two multiples (a tie, which rounds to even and so depends on t). Away
//    from ties, the totals of a binade are t + k*d, and since their exponent
//    does not change, the bits of each total as a 32-bit real are those of t
//    plus k times d/u: one integer add per advance. Near a binade's end and
//    at ties the run falls back to the plain add.
// Between BeginProgressRun and EndProgressRun the pass advances only through
// AdvanceProgressRun (or TakeStretchAdvances / TakeStretchAdvancesIfLeft and
// AdvanceInStretch), each given the character just read, or EOF, and for a
// display that takes no positions through AdvancedUnshown; the read that
// meets the end is AdvancedAtEndOfInput. The run is handed around by value
// and its address is never taken, so that it can live in registers across
// the display's calls. A display must not write the fields it reads.
struct ProgressRun {
    float total;  // the total, when no stretch of exact steps is under way
    // The stretch under way: the total's bits as a 32-bit real, which each of
    // the next stretchLeft advances raises by bitsPerStep. The two counts
    // that change at every advance are not neighbours: side by side, GCC
    // adds them as one vector and moves it through memory around each call.
    uint32_t totalBits;
    float step;
    uint32_t stretchLeft;
    void (*setBarPosition)(int32_t position);
    uint32_t bitsPerStep;
    bool inStretch;
};

ProgressRun BeginProgressRun();

// The plain add, then the start of the next stretch when one is exact.
ProgressRun AdvancedPlainly(ProgressRun run, int charRead);

inline float FloatFromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// One advance taken by TakeStretchAdvances.
inline void AdvanceInStretch(ProgressRun& run, int charRead) {
    run.totalBits += run.bitsPerStep;
    const float total = FloatFromBits(run.totalBits);
    appState.progressTotal = total;
    appState.currentChar = static_cast<signed char>(charRead);
    run.setBarPosition(static_cast<int32_t>(total));
}

// Exactly AdvanceProgress: the total grows by one 32-bit add of the step and
// the display gets the total truncated toward zero.
inline void AdvanceProgressRun(ProgressRun& run, int charRead) {
    if (run.stretchLeft != 0) {
        --run.stretchLeft;
        AdvanceInStretch(run, charRead);
    } else {
        run = AdvancedPlainly(run, charRead);
    }
}

// For a loop that knows how many advances it has ahead and makes them all
// in the stretch or none: takes `count` of them when the stretch has that
// many left, for AdvanceInStretch to make; takes none and answers false when
// it has fewer.
inline bool TakeStretchAdvancesIfLeft(ProgressRun& run, std::size_t count) {
    if (run.stretchLeft < count) return false;
    run.stretchLeft -= static_cast<uint32_t>(count);
    return true;
}

// For a loop that knows how many advances it has ahead (one per byte of a
// block): takes up to `wanted` of the stretch's advances, for AdvanceInStretch
// to make without counting them one by one. 0 when the next advance must be
// made by AdvanceProgressRun.
inline std::size_t TakeStretchAdvances(ProgressRun& run, std::size_t wanted) {
    const std::size_t taken = wanted < run.stretchLeft ? wanted : run.stretchLeft;
    run.stretchLeft -= static_cast<uint32_t>(taken);
    return taken;
}

// For a display that takes no positions: `count` advances with no call and
// nothing stored in appState, leaving the run as `count` plain adds of the
// step would. Within a stretch that is one multiply for all of them, so a
// pass takes a whole block's advances at once, after the block.
ProgressRun AdvancedUnshown(ProgressRun run, uint64_t count);

// The advance of the read that met the end of the input, in the form the
// run's display asks for; currentChar is EOF after it.
ProgressRun AdvancedAtEndOfInput(ProgressRun run);

void EndProgressRun(ProgressRun run);

// SetPercentText("100%"), then SetBarPosition(100) for a display that takes positions.
void FinishProgress();
