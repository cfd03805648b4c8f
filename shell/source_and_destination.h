// The first steps that both jobs share: choosing their two files.
#pragma once

#include <windows.h>

using FileChooser = void (*)(HWND owner);

// Runs the source chooser, then the destination chooser, repainting the
// window after each one that the job's steps call for. Returns true with both
// streams open; otherwise the job is over, its streams closed, and a file
// that was chosen but could not be opened has been reported.
bool ChooseJobFiles(HWND window, FileChooser chooseSource, FileChooser chooseDestination,
                    bool repaintAfterSource);
