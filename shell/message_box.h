// The program's message boxes: its Windows-1252 texts reach the system
// through the wide call, converted by the program, under the window's title,
// so that they read the same whatever the system's code page.
#pragma once

#include <windows.h>

#include <string>

#include "wide_text.h"
#include "window_texts.h"
#include "window_handles.h"

inline int ShowMessageBox(HWND owner, const std::wstring& text, UINT flags) {
    return MessageBoxW(owner, text.c_str(), FromWindows1252(WindowTitle().c_str()).c_str(), flags);
}

inline int ShowMessageBox(HWND owner, const char* text, UINT flags) {
    return ShowMessageBox(owner, FromWindows1252(text), flags);
}

// A box of the main window, owned by it, as every box of the program is: the
// window takes no click while it is open, and the box stays above it.
inline int ShowWindowBox(const char* text, UINT flags) {
    return ShowMessageBox(windowHandles.mainWindow, text, flags);
}
