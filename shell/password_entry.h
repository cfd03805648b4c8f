// What the two password dialogs share: the focus in the edit box from the
// start, the entry read into appState.enteredPassword on "Valider", the end
// on "Annuler" or the close box, and Escape ignored. Each dialog hands in
// its controls and what it does with the outcome.
#pragma once

#include <windows.h>

struct PasswordDialogControls {
    int editId;
    int acceptId;  // "Valider"
    int cancelId;  // "Annuler"
};

struct PasswordDialogOutcomes {
    // After the entry has been read: at most 29 characters, ended by a NUL,
    // the bytes behind it spaces. The dialog is still open.
    void (*accepted)();
    // "Annuler", the close box or Alt+F4.
    void (*cancelled)();
};

// The body of a password dialog's procedure.
INT_PTR HandlePasswordDialogMessage(const PasswordDialogControls& controls, const PasswordDialogOutcomes& outcomes,
                                    HWND dialog, UINT message, WPARAM wParam);
