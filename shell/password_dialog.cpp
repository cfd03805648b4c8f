// The password dialog of a decryption (IDD_PASSWORD): the entry is checked
// against the container's password while the dialog is still open.
#include <windows.h>

#include <cstring>

#include "password_dialogs.h"
#include "quillon_engine.h"
#include "resource_ids.h"
#include "window_handles.h"

namespace {

// The entry stays ended by its NUL, as CheckPassword expects.
void OnPasswordAccepted(HWND dialog) {
    std::memset(appState.enteredPassword, ' ', sizeof appState.enteredPassword);
    GetDlgItemTextA(dialog, IDC_PASSWORD_EDIT, appState.enteredPassword, PASSWORD_BUFFER_SIZE);
    CheckPassword();
    EndDialog(dialog, 0);
}

void OnPasswordCancelled(HWND dialog) {
    appState.verifyResult = VERIFY_CANCELLED;
    EndDialog(dialog, 0);
}

void OnPasswordCommand(HWND dialog, WORD commandId) {
    switch (commandId) {
        case IDC_PASSWORD_OK:
            OnPasswordAccepted(dialog);
            break;
        case IDC_PASSWORD_CANCEL:
            OnPasswordCancelled(dialog);
            break;
        default:  // IDCANCEL from Escape, the edit box's notifications
            break;
    }
}

// Returning TRUE from WM_INITDIALOG leaves the focus on the first tab stop, "Annuler".
INT_PTR CALLBACK PasswordDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_COMMAND:
            OnPasswordCommand(dialog, LOWORD(wParam));
            return FALSE;
        case WM_CLOSE:
            OnPasswordCancelled(dialog);
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

void AskForPassword(HWND owner) {
    // A dialog that never opened must not leave an earlier job's match behind.
    appState.verifyResult = VERIFY_CANCELLED;
    DialogBoxParamA(windowHandles.moduleInstance, MAKEINTRESOURCEA(IDD_PASSWORD), owner, PasswordDialogProc, 0);
}
