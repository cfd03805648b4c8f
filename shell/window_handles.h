// The main window, its controls and the module's resources: set once by
// WinMain and valid for the whole run.
#pragma once

#include <windows.h>

struct MainWindowHandles {
    HINSTANCE moduleInstance;
    HICON appIcon;
    HWND mainWindow;
    HWND fileInfoGroup;
    HWND sourceNameCaption;
    HWND sourceNameLabel;
    HWND sourcePathCaption;
    HWND sourcePathLabel;
    HWND resultNameCaption;
    HWND resultNameLabel;
    HWND resultPathCaption;
    HWND resultPathLabel;
    HWND progressGroup;
    HWND progressBar;
    HWND percentLabel;
    HWND encryptButton;
    HWND decryptButton;
    HWND aboutButton;
    HWND passwordCheckBox;
    HWND iconStatic;
};

extern MainWindowHandles windowHandles;
