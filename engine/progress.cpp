// Progress accounting: the count before a pass, the step, and the finish.
#include "progress.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <cstdint>

#include "app_state.h"
#include "stream_buffers.h"

void CountCharacters() {
    RewindInput();
    appState.currentChar = static_cast<signed char>(EOF);
    bool bareLineFeedFound = false;
    const ProgressDisplay* display = appState.progressDisplay;
    appState.charCount = CountInputToEnd(&bareLineFeedFound, display != nullptr ? display->CountAdvanced : nullptr);
    appState.bareLineFeedFound = bareLineFeedFound ? 1 : 0;
}

void StartProgress() {
    // An empty input has one advance (the read that meets its end): a step of
    // 100 lets that advance show a full bar instead of dividing by zero.
    appState.progressStep =
        appState.charCount == 0 ? 100.0f : static_cast<float>(100.0 / static_cast<double>(appState.charCount));
    appState.progressTotal = 0.0f;
}

void FinishProgress() {
    appState.progressDisplay->SetPercentText("100%");
    if (DisplayTakesPositions()) appState.progressDisplay->SetBarPosition(100);
}

// Below 100 until the finish: after its last block a pass still hands its
// output to the file and closes it.
static constexpr int32_t SHARE_BEFORE_FINISH_MAXIMUM = 99;

int32_t ShareRead(int64_t charactersRead) {
    if (appState.charCount <= 0 || charactersRead <= 0) return 0;
    const int64_t share = charactersRead * 100 / appState.charCount;
    return share < SHARE_BEFORE_FINISH_MAXIMUM ? static_cast<int32_t>(share) : SHARE_BEFORE_FINISH_MAXIMUM;
}

void ReportShareRead(int64_t charactersRead) {
    const auto setShareRead = appState.progressDisplay->SetShareRead;
    if (setShareRead != nullptr) setShareRead(ShareRead(charactersRead));
}

// How a run stays exact and cheap:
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
//    plus k times d/u: one integer add per advance, for as many advances as
//    stay below the binade's end (a stretch). Near a binade's end and at
//    ties the run falls back to the plain add.

// Units of a binade are 2^-shift with the total below 2^24 units; totals
// from 2^23 up are never reached by a pass and keep the plain add.
static constexpr uint32_t BINADE_UNITS = 1u << 24;

static uint32_t BitsOfFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

static float FloatFromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Sets up the next stretch of exact steps from run.total, when there is one.
// Subnormal totals have a coarser grid than their binade's and keep the plain add.
static void StartStretch(ProgressRun& run) {
    if (!(run.total >= FLT_MIN) || !(run.step > 0.0f) || !std::isfinite(run.total + run.step)) return;
    int exponent;
    std::frexp(run.total, &exponent);  // total = m * 2^exponent, m in [0.5, 1)
    const int shift = 24 - exponent;   // the unit of the total's binade is 2^-shift
    if (shift < 1) return;
    const double unit = std::ldexp(1.0, -shift);
    // Both are exact: a float scaled by a power of two, and a float that is a
    // multiple of its binade's unit.
    const double stepInUnits = static_cast<double>(run.step) / unit;
    const double units = static_cast<double>(run.total) / unit;
    if (stepInUnits >= BINADE_UNITS) return;
    const double rounded = std::floor(stepInUnits + 0.5);
    if (rounded - stepInUnits == 0.5) return;  // a tie: the rounding depends on the total
    const auto first = static_cast<uint32_t>(units);
    const auto perStep = static_cast<uint32_t>(rounded);
    // Each add of the stretch must land below the binade's end, so that the
    // exact sum is rounded to this binade's units and keeps its exponent.
    const uint32_t room = BINADE_UNITS - 1 - first;
    const uint32_t steps = perStep == 0 ? UINT32_MAX : room / perStep;
    if (steps == 0) return;
    run.totalBits = BitsOfFloat(run.total);
    run.bitsPerStep = perStep;
    run.stretchLeft = steps;
    run.inStretch = true;
}

// The stretch's last total back in run.total.
static void EndStretch(ProgressRun& run) {
    if (!run.inStretch) return;
    run.total = FloatFromBits(run.totalBits);
    run.inStretch = false;
    run.stretchLeft = 0;
}

ProgressRun BeginProgressRun() {
    ProgressRun run{};
    run.total = appState.progressTotal;
    run.step = appState.progressStep;
    run.setBarPosition = appState.progressDisplay->SetBarPosition;
    StartStretch(run);
    return run;
}

// One 32-bit add of the step, then the next stretch when one is exact.
static void AddStepPlainly(ProgressRun& run) {
    EndStretch(run);
    run.total = run.total + run.step;
    StartStretch(run);
}

ProgressRun progress_detail::RunAfterPlainAdvance(ProgressRun run, int charRead) {
    AddStepPlainly(run);
    appState.progressTotal = run.total;
    appState.currentChar = static_cast<signed char>(charRead);
    run.setBarPosition(static_cast<int32_t>(run.total));
    return run;
}

ProgressRun RunAfterUnshownAdvances(ProgressRun run, uint64_t count) {
    while (count != 0) {
        if (run.stretchLeft == 0) {
            AddStepPlainly(run);
            --count;
            continue;
        }
        // The stretch's totals are its first plus k times bitsPerStep, below
        // the binade's end: the product cannot wrap.
        const uint32_t taken = count < run.stretchLeft ? static_cast<uint32_t>(count) : run.stretchLeft;
        run.stretchLeft -= taken;
        run.totalBits += taken * run.bitsPerStep;
        count -= taken;
    }
    return run;
}

void EndProgressRun(ProgressRun run) {
    if (run.setBarPosition == nullptr) {
        run = RunAfterUnshownAdvances(run, 1);
        appState.currentChar = static_cast<signed char>(EOF);
    } else {
        AdvanceProgressRun(run, EOF);
    }
    EndStretch(run);
    appState.progressTotal = run.total;
}
