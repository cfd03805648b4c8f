// The main window's seventeen controls and their layout: the 96-DPI design,
// scaled to the DPI of the screen the window is on (MulDiv(x, dpi, 96)),
// with a font and an icon made for that DPI. At 96 DPI the window is the
// design pixel for pixel, in the stock GUI font and the 32 x 32 icon.
#pragma once

#include <windows.h>

// The system's DPI: the window opens at it, and Windows before 8.1 draws
// every screen at it.
int SystemDpi();

// The main window's outer size at `dpi`: 492 x 236 at 96.
SIZE MainWindowSize(int dpi);

// Creates the controls in windowHandles.mainWindow, laid out at `dpi`.
void CreateChildControls(int dpi);

// WM_DPICHANGED: the window was moved to a screen of another DPI. It takes
// the place Windows suggests, and its controls, font and icon follow.
void OnDpiChanged(HWND window, int dpi, const RECT& suggested);
