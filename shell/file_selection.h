// The four file choosers. Each shows a common file dialog owned by `owner`,
// fills its path in appState and opens its stream:
//  - the sources open the file for reading only, in binary mode ("rb");
//  - the destinations open a new temporary file beside the chosen one
//    (OpenJobOutput), which only a complete job moves over the chosen name.
// On return inputOpenFailed / outputOpenFailed is 0 when the stream is open.
// A cancelled dialog leaves the path empty; a file that could not be opened
// after a real choice leaves its path set.
#pragma once

#include <windows.h>

void ChooseTextSource(HWND owner);
void ChooseContainerSource(HWND owner);
void ChooseTextDestination(HWND owner);
void ChooseContainerDestination(HWND owner);
