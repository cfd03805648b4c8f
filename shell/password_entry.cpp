// The steps that both password dialogs take, whatever they do with the entry.
#include "password_entry.h"

#include <cstring>

#include "quillon_engine.h"

namespace {

void ReadEntry(HWND dialog, int editId) {
    std::memset(appState.enteredPassword, ' ', sizeof appState.enteredPassword);
    GetDlgItemTextA(dialog, editId, appState.enteredPassword, PASSWORD_BUFFER_SIZE);
}

}  // namespace

INT_PTR HandlePasswordDialogMessage(const PasswordDialogControls& controls, const PasswordDialogOutcomes& outcomes,
                                    HWND dialog, UINT message, WPARAM wParam) {
    switch (message) {
        case WM_INITDIALOG:
            // A user types as soon as the dialog shows: the keys go to the
            // edit box, and Enter then presses the default button, "Valider".
            // FALSE keeps the system from moving the focus to the first tab
            // stop, "Annuler".
            SetFocus(GetDlgItem(dialog, controls.editId));
            return FALSE;
        // The dialogs end with 0: the caller reads appState, not the result.
        case WM_COMMAND: {
            const int commandId = LOWORD(wParam);
            if (commandId == controls.acceptId) {
                ReadEntry(dialog, controls.editId);
                outcomes.accepted();
                EndDialog(dialog, 0);
            } else if (commandId == controls.cancelId) {
                outcomes.cancelled();
                EndDialog(dialog, 0);
            }
            // Any other command (IDCANCEL from Escape, the edit box's
            // notifications) leaves the dialog open.
            return FALSE;
        }
        case WM_CLOSE:
            outcomes.cancelled();
            EndDialog(dialog, 0);
            return FALSE;
        default:
            return FALSE;
    }
}
