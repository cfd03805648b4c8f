// The new-password dialog of an encryption (IDD_NEW_PASSWORD).
#include <windows.h>

#include <cstring>

#include "container_format.h"
#include "password_dialogs.h"
#include "password_entry.h"
#include "quillon_engine.h"
#include "resource_ids.h"
#include "window_handles.h"
#include "window_texts.h"

namespace {

// The entry, at most 29 characters, directly followed by the end mark. An
// end mark typed in the entry ends the password there: the user hears it
// before anything is written, as from quillon-cli, and keeps the cut
// password with OK or goes back to the entry with Annuler. One typed first
// would leave the password empty, though the entry is not: refused, as
// quillon-cli refuses it, and the dialog stays open (an empty entry still
// makes a container without a password's protection, as it always has).
bool MarkEndOfNewPassword(HWND dialog) {
    const std::size_t length = std::strlen(appState.enteredPassword);
    appState.enteredPassword[length] = static_cast<char>(PASSWORD_END_MARK);
    const void* typedMark = std::memchr(appState.enteredPassword, PASSWORD_END_MARK, length);
    if (typedMark == nullptr) return true;
    const auto kept = static_cast<std::size_t>(static_cast<const char*>(typedMark) - appState.enteredPassword);
    if (kept == 0) {
        ShowPasswordBox(dialog, WindowText(Message::EmptyBeforeEndMark), MB_OK | MB_ICONERROR);
        return false;
    }
    return ShowPasswordBox(dialog, WindowText(CountedMessage::EndMarkCut, kept, {std::to_string(kept)}),
                           MB_OKCANCEL | MB_ICONWARNING) == IDOK;
}

// Not an error: the job goes on without a password.
void TurnPasswordOff() {
    appState.passwordMode = PASSWORD_MODE_OFF;
}

constexpr PasswordDialogControls NEW_PASSWORD_CONTROLS = {IDC_NEW_PASSWORD_EDIT, IDC_NEW_PASSWORD_OK,
                                                          IDC_NEW_PASSWORD_CANCEL};
constexpr PasswordDialogOutcomes NEW_PASSWORD_OUTCOMES = {MarkEndOfNewPassword, TurnPasswordOff};

INT_PTR CALLBACK NewPasswordDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return HandlePasswordDialogMessage(NEW_PASSWORD_CONTROLS, NEW_PASSWORD_OUTCOMES, dialog, message, wParam);
}

}  // namespace

bool AskForNewPassword(HWND owner) {
    return DialogBoxParamW(windowHandles.moduleInstance, MAKEINTRESOURCEW(IDD_NEW_PASSWORD), owner, NewPasswordDialogProc, 0) != -1;
}
