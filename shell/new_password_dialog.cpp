// The new-password dialog of an encryption (IDD_NEW_PASSWORD).
#include <windows.h>

#include <cstring>

#include "container_format.h"
#include "password_dialogs.h"
#include "quillon_engine.h"
#include "resource_ids.h"
#include "window_handles.h"

namespace {

// The entry, at most 29 characters, directly followed by the end mark.
void OnNewPasswordAccepted(HWND dialog) {
    std::memset(appState.enteredPassword, ' ', sizeof appState.enteredPassword);
    GetDlgItemTextA(dialog, IDC_NEW_PASSWORD_EDIT, appState.enteredPassword, PASSWORD_BUFFER_SIZE);
    const std::size_t length = std::strlen(appState.enteredPassword);
    appState.enteredPassword[length] = static_cast<char>(PASSWORD_END_MARK);
    EndDialog(dialog, 0);
}

// Not an error: the job goes on without a password.
void OnNewPasswordCancelled(HWND dialog) {
    appState.passwordMode = PASSWORD_MODE_OFF;
    EndDialog(dialog, 0);
}

void OnNewPasswordCommand(HWND dialog, WORD commandId) {
    switch (commandId) {
        case IDC_NEW_PASSWORD_OK:
            OnNewPasswordAccepted(dialog);
            break;
        case IDC_NEW_PASSWORD_CANCEL:
            OnNewPasswordCancelled(dialog);
            break;
        default:  // IDCANCEL from Escape, the edit box's notifications
            break;
    }
}

// Returning TRUE from WM_INITDIALOG leaves the focus on the first tab stop, "Annuler".
INT_PTR CALLBACK NewPasswordDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_COMMAND:
            OnNewPasswordCommand(dialog, LOWORD(wParam));
            return FALSE;
        case WM_CLOSE:
            OnNewPasswordCancelled(dialog);
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

bool AskForNewPassword(HWND owner) {
    return DialogBoxParamA(windowHandles.moduleInstance, MAKEINTRESOURCEA(IDD_NEW_PASSWORD), owner, NewPasswordDialogProc, 0) != -1;
}
