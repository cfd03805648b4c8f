// The steps that both password dialogs take, whatever they do with the entry.
#include "password_entry.h"

#include <cstring>
#include <string>

#include "container_format.h"
#include "message_box.h"
#include "quillon_engine.h"
#include "window_texts.h"

namespace {

constexpr UINT WINDOWS_1252 = 1252;

// The entry, typed in whatever the system's code page, as the Windows-1252
// bytes that quillon-cli takes for the same password: false, with
// enteredPassword all spaces, when a character has no byte there (no
// look-alike stands in for it).
bool ReadEntry(HWND dialog, int editId) {
    std::memset(appState.enteredPassword, ' ', sizeof appState.enteredPassword);
    wchar_t typed[PASSWORD_BUFFER_SIZE] = {};
    const int length = static_cast<int>(GetDlgItemTextW(dialog, editId, typed, PASSWORD_BUFFER_SIZE));
    BOOL usedDefault = FALSE;
    const int size = length == 0 ? 0
                                 : WideCharToMultiByte(WINDOWS_1252, WC_NO_BEST_FIT_CHARS, typed, length,
                                                       appState.enteredPassword, MAX_PASSWORD_LENGTH, nullptr,
                                                       &usedDefault);
    SecureZeroMemory(typed, sizeof typed);
    if ((length > 0 && size <= 0) || usedDefault) {
        std::memset(appState.enteredPassword, ' ', sizeof appState.enteredPassword);
        return false;
    }
    appState.enteredPassword[size] = '\0';
    return true;
}

// The dialog stays open, its entry selected, for the password to be typed again.
void SelectEntry(HWND dialog, int editId) {
    const HWND edit = GetDlgItem(dialog, editId);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
}

}  // namespace

int ShowPasswordBox(HWND dialog, std::string text, UINT flags) {
    // quillon-cli puts the text after its name; the box makes it a sentence.
    if (text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    text += '.';
    return ShowMessageBox(dialog, text.c_str(), flags);
}

INT_PTR HandlePasswordDialogMessage(const PasswordDialogControls& controls, const PasswordDialogOutcomes& outcomes,
                                    HWND dialog, UINT message, WPARAM wParam) {
    switch (message) {
        case WM_INITDIALOG:
            // A longer password could not be kept: the box stops taking
            // keys, as quillon-cli refuses it.
            SendDlgItemMessageW(dialog, controls.editId, EM_LIMITTEXT, MAX_PASSWORD_LENGTH, 0);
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
                if (!ReadEntry(dialog, controls.editId)) {
                    ShowPasswordBox(dialog, WindowText(Message::PasswordNotWindows1252), MB_OK | MB_ICONERROR);
                    SelectEntry(dialog, controls.editId);
                    return FALSE;
                }
                if (!outcomes.accepted(dialog)) {
                    SelectEntry(dialog, controls.editId);
                    return FALSE;
                }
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
