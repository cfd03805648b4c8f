// The first steps that both jobs share: choosing their two files.
#pragma once

#include <windows.h>

using FileChooser = void (*)(HWND owner);

// Whether the window is repainted between the two choosers (the destination
// chooser is always followed by a repaint).
enum class AfterSourceChosen { KeepWindow, RepaintWindow };

// Runs the source chooser, then the destination chooser. Returns true with
// both streams open; otherwise the job is over, its streams closed, and a
// file that was chosen but could not be opened has been reported.
bool ChooseJobFiles(HWND window, FileChooser chooseSource, FileChooser chooseDestination,
                    AfterSourceChosen afterSource);
