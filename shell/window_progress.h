// The main window's progress display: the bar and the percentage over it.
//
// Every write of the bar goes through SetWindowBarPosition, so the position it
// remembers is always the one the bar shows.
#pragma once

#include <cstdint>

#include "progress.h"

// Puts `position` on the bar, through the bar's throttle (bar_throttle.h).
void SetWindowBarPosition(int32_t position);
void SetWindowPercentText(const char* text);

// "  0%" and an empty bar, as at start: before each job and after it.
void ResetProgressDisplay();

// What the passes report to (appState.progressDisplay): the bar shows the
// share of the source read, and its end once the pass has finished.
extern const ProgressDisplay WINDOW_PROGRESS_DISPLAY;
