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
    // Called after each block of the source that the pass has coded, with
    // the share of the source read so far, in percent: 0 to 99, the end being
    // the finish's. The running total above stops growing on large inputs
    // (32-bit reals), the share does not. Null for a display that shows no
    // share (the default); the passes then make no such call.
    void (*SetShareRead)(int32_t percent) = nullptr;
    // Called after each block that the count before a pass (CountCharacters)
    // has read, so that a front end stays responsive through a long count.
    // Null for a display that needs no such call (the default).
    void (*CountAdvanced)() = nullptr;
};

// Whether appState.progressDisplay takes positions. A pass asks once, as it
// starts, and takes one of two forms.
inline bool DisplayTakesPositions() { return appState.progressDisplay->SetBarPosition != nullptr; }

// Rewinds appState.inputStream, reads it to its end and sets
// appState.charCount to the characters that the engine's reader gives (so a
// CR LF pair counts once with CR LF line ends) and appState.bareLineFeedFound.
// Leaves the stream at its end and currentChar at EOF. Calls the display's
// CountAdvanced, when it has one, after each block read. Always by reading,
// never by the size the system reports: a pseudo-file (/proc reports 0
// bytes, sysfs 4096) is a regular file whose size is not its length, and the
// pass takes any other number of characters than the count for a source that
// changed.
void CountCharacters();

// progressStep = 100 / charCount as a 32-bit real (100 for an empty input, so
// its one advance shows a full bar); progressTotal = 0. The display is untouched.
void StartProgress();

// The accounting of a pass's advances: each advance is progressTotal +=
// progressStep in 32-bit real arithmetic, then SetBarPosition(progressTotal
// truncated toward zero) for a display that takes positions; done so that it
// is cheap enough to run at every byte (progress.cpp says how), with the same
// calls and the same totals as those plain adds.
// BeginProgressRun starts a run from appState's step and total. For a display
// that takes positions the pass advances it after each read through
// AdvanceProgressRun, or a block's reads at once through
// AdvanceProgressRunTimes; for one that takes none it takes a block's
// advances at once through RunAfterUnshownAdvances. EndProgressRun makes the
// advance of the read that met the end and leaves the total in appState. The
// run is handed around by value and its address is never taken, so that it
// can live in registers across the display's calls; a display must not
// write the fields it reads.
struct ProgressRun {
    float total;  // the total, when no stretch of exact steps is under way
    float step;
    void (*setBarPosition)(int32_t position);
    // The stretch under way: the total's bits as a 32-bit real, which each of
    // the next stretchLeft advances raises by bitsPerStep.
    uint32_t totalBits;
    uint32_t bitsPerStep;
    uint32_t stretchLeft;
    bool inStretch;
};

ProgressRun BeginProgressRun();

namespace progress_detail {
// The advance where no stretch covers it: one 32-bit add of the step, then
// the start of the next stretch when one is exact.
ProgressRun RunAfterPlainAdvance(ProgressRun run, int charRead);

// One advance of the stretch, which has room for it.
inline void AdvanceInStretch(ProgressRun& run, int charRead) {
    run.totalBits += run.bitsPerStep;
    float total;
    std::memcpy(&total, &run.totalBits, sizeof total);
    appState.progressTotal = total;
    appState.currentChar = static_cast<signed char>(charRead);
    run.setBarPosition(static_cast<int32_t>(total));
}
}  // namespace progress_detail

// One advance, given the character just read: progressTotal and
// currentChar are stored before the display's call, so that a display that
// reads them finds them current.
inline void AdvanceProgressRun(ProgressRun& run, int charRead) {
    if (run.stretchLeft == 0) {
        run = progress_detail::RunAfterPlainAdvance(run, charRead);
        return;
    }
    --run.stretchLeft;
    progress_detail::AdvanceInStretch(run, charRead);
}

// A block's advances taken at once, for a display that takes positions:
// calls makeAdvances(advance), which makes the block's `count` advances, no
// more, each as advance(charRead), with the same calls and totals as
// AdvanceProgressRun. When the stretch under way covers them all, which it
// does for nearly every block, none of them tests whether the stretch ends.
template <typename MakeAdvances>
inline void AdvanceProgressRunTimes(ProgressRun& run, std::size_t count, MakeAdvances makeAdvances) {
    if (run.stretchLeft >= count) {
        run.stretchLeft -= static_cast<uint32_t>(count);
        makeAdvances([&run](int charRead) { progress_detail::AdvanceInStretch(run, charRead); });
    } else {
        makeAdvances([&run](int charRead) { AdvanceProgressRun(run, charRead); });
    }
}

// For a display that takes no positions: the run after `count` advances, with
// no call and nothing stored in appState, as `count` plain adds of the step
// would leave it. Within a stretch that is one multiply for all of them.
ProgressRun RunAfterUnshownAdvances(ProgressRun run, uint64_t count);

// The advance of the read that met the end of the input, in the form the
// run's display asks for, then appState.progressTotal from the run;
// currentChar is EOF after it.
void EndProgressRun(ProgressRun run);

// SetPercentText("100%"), then SetBarPosition(100) for a display that takes positions.
void FinishProgress();

// The share of appState.charCount that `charactersRead` characters make, in
// percent, truncated and held below 100 (0 for an empty count).
int32_t ShareRead(int64_t charactersRead);

// SetShareRead(ShareRead(charactersRead)), for a display that shows the share.
void ReportShareRead(int64_t charactersRead);
