// The main window's procedure: each message and command goes to its handler.
#include <windows.h>

#include "commands.h"
#include "command_handling.h"
#include "given_files.h"
#include "quillon_engine.h"
#include "texts.h"
#include "workflows.h"

namespace {

void OnAbout(HWND window) {
    MessageBoxA(nullptr, ABOUT_TEXT, WINDOW_TITLE, MB_OK | MB_ICONINFORMATION);
    SetFocus(window);
}

// The check box's mark is the system's; the program only keeps its own flag,
// which other events may also change (see the two workflows).
void OnPasswordToggle() {
    appState.passwordMode = appState.passwordMode == PASSWORD_MODE_OFF ? PASSWORD_MODE_ON : PASSWORD_MODE_OFF;
}

void OnCommand(HWND window, WORD commandId) {
    switch (commandId) {
        case CMD_ENCRYPT:
            RunJob(OnEncrypt, window);
            break;
        case CMD_DECRYPT:
            RunJob(OnDecrypt, window);
            break;
        case CMD_ABOUT:
            OnAbout(window);
            break;
        case CMD_PASSWORD:
            OnPasswordToggle();
            break;
        default:  // also IDOK and IDCANCEL, which Enter and Escape send
            break;
    }
}

}  // namespace

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_COMMAND:
            OnCommand(window, LOWORD(wParam));
            return 0;
        case WM_DROPFILES:
            OnDropFiles(window, reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_OPEN_GIVEN_FILE:
            OnCommandLineFile(window);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}
