// The main window's progress display: the bar and the percentage over it.
//
// Every write of the bar goes through SetWindowBarPosition, so the position it
// remembers is always the one the bar shows.
#pragma once

#include <cstdint>

#include "progress.h"

void SetWindowBarPosition(int32_t position);
void SetWindowPercentText(const char* text);

// "  0%" and an empty bar, as at start.
void ResetProgressDisplay();

inline constexpr ProgressDisplay WINDOW_PROGRESS_DISPLAY = {SetWindowBarPosition, SetWindowPercentText};
