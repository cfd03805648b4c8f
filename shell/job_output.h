// How a job ends: its streams closed and its temporary output committed or
// deleted, always before any message box is shown. The boxes have no owner,
// so the main window stays usable while one is open and another job may
// start from inside the box's loop.
#pragma once

// A job that stops before its pass: closes whatever streams are open and
// deletes the temporary output.
void EndJobBeforePass();

// After a pass (which closed both streams): moves a complete output into
// place, or deletes an incomplete one, resets the progress display and shows
// "Erreur 003" or "Erreur 004". Returns true when the output is in place.
bool EndJobAfterPass();

// The program's error box: no owner, the window's title, an error icon.
void ShowError(const char* text);
