// The two jobs that the main window's buttons start. Each runs to its end
// inside the handling of one command, with fixed pauses between its steps.
#pragma once

#include <windows.h>

void OnEncrypt(HWND window);
void OnDecrypt(HWND window);
