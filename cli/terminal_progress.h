// quillon-cli's progress display: a one-line bar on standard error that
// shows the share of the source the pass has read, and a line that says the
// source is being counted when the count lasts more than a moment.
#pragma once

struct ProgressDisplay;

// The bar when standard error is a terminal and `quiet` is false; otherwise a
// display that shows nothing.
const ProgressDisplay* ChooseProgressDisplay(bool quiet);

// Called just before the engine counts the source (RunEncryption,
// PrepareDecryption): on the terminal display, if neither the bar's first
// position nor ClearProgressLine has come within COUNTING_NOTICE_DELAY_MS, a
// line says that the source is being counted.
void AnnounceCounting();
constexpr int COUNTING_NOTICE_DELAY_MS = 500;

// Removes the bar or the counting line from the terminal, if one was drawn.
// Called when a pass ends or a job stops, before any message or prompt.
void ClearProgressLine();
