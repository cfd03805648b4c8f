// The four file choosers. Each shows a common file dialog owned by `owner`,
// fills its path in jobPaths (job_paths.h) and opens its stream:
//  - the sources open the file for reading only, in binary mode, and watch
//    it (OpenWindowJobSource);
//  - the destinations open a new temporary file beside the chosen one
//    (OpenWindowJobOutput), which only a complete job moves over the chosen
//    name.
// On return inputOpenFailed / outputOpenFailed is 0 when the stream is open.
// A cancelled dialog leaves the path empty; a file that could not be opened
// after a real choice leaves its path set, and WindowJobReason says why. A name that the dialog cannot take
// has been refused in a French message box, and leaves the path empty too.
#pragma once

#include <windows.h>

#include <string>

void ChooseTextSource(HWND owner);
void ChooseContainerSource(HWND owner);
void ChooseTextDestination(HWND owner);
void ChooseContainerDestination(HWND owner);

// A file given to the program from outside (its command line, a drop): the
// next source chooser takes it as if chosen in its dialog, which it does not
// show.
void GiveSourceFile(const std::wstring& path);
