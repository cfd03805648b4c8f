// quillon-cli's progress display: a one-line bar on standard error.
#pragma once

struct ProgressDisplay;

// The bar when standard error is a terminal and `quiet` is false; otherwise a
// display that shows nothing.
const ProgressDisplay* ChooseProgressDisplay(bool quiet);

// Removes the bar from the terminal, if one was drawn. Called when a pass
// ends, before any message.
void ClearProgressLine();
