// The main window's procedure, registered with its class by WinMain: every
// action of the program starts here, in answer to a button's command.
#pragma once

#include <windows.h>

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
