// Progress accounting of the passes, and the display role they report to.
//
// The engine knows nothing of windows or terminals: a front end hands it a
// ProgressDisplay (appState.progressDisplay) and the passes call it directly.
#pragma once

#include <cstdint>

#include "app_state.h"

// What a pass needs of a front end's progress display. Both operations act at
// once, on the caller's thread, before they return.
struct ProgressDisplay {
    // Called at every advance, also when the position has not changed. The
    // range is 0 to 100; positions above 100 occur (the encryption pass ends
    // one step past 100) and mean "full".
    void (*SetBarPosition)(int32_t position);
    // Called once per pass, with "100%", when the pass has finished.
    void (*SetPercentText)(const char* text);
};

// Rewinds appState.inputStream, reads it to its end through the engine's
// reader (so a CR LF pair counts once on Windows) and sets appState.charCount.
// Leaves the stream at its end.
void CountCharacters();

// progressStep = 100 / charCount as a 32-bit real (100 for an empty input, so
// its one advance shows a full bar); progressTotal = 0. The display is untouched.
void StartProgress();

// progressTotal += progressStep in 32-bit real arithmetic, then
// SetBarPosition(progressTotal truncated toward zero). Inline: the passes call
// it for every byte or token.
inline void AdvanceProgress() {
    appState.progressTotal = appState.progressTotal + appState.progressStep;
    appState.progressDisplay->SetBarPosition(static_cast<int32_t>(appState.progressTotal));
}

// SetPercentText("100%"), then SetBarPosition(100).
void FinishProgress();
