// The password dialog of a decryption (IDD_PASSWORD): the entry is checked
// against the container's password while the dialog is still open.
#include <windows.h>

#include "password_dialogs.h"
#include "password_entry.h"
#include "quillon_engine.h"
#include "resource_ids.h"
#include "window_handles.h"

namespace {

// The entry stays ended by its NUL, as CheckPassword expects.
bool CheckEntry(HWND) {
    CheckPassword();
    return true;
}

void CancelCheck() {
    appState.verifyResult = VERIFY_CANCELLED;
}

constexpr PasswordDialogControls PASSWORD_CONTROLS = {IDC_PASSWORD_EDIT, IDC_PASSWORD_OK, IDC_PASSWORD_CANCEL};
constexpr PasswordDialogOutcomes PASSWORD_OUTCOMES = {CheckEntry, CancelCheck};

INT_PTR CALLBACK PasswordDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return HandlePasswordDialogMessage(PASSWORD_CONTROLS, PASSWORD_OUTCOMES, dialog, message, wParam);
}

}  // namespace

void AskForPassword(HWND owner) {
    // A dialog that never opened must not leave an earlier job's match behind.
    appState.verifyResult = VERIFY_CANCELLED;
    DialogBoxParamW(windowHandles.moduleInstance, MAKEINTRESOURCEW(IDD_PASSWORD), owner, PasswordDialogProc, 0);
}
