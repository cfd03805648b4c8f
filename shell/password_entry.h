// What both password dialogs share: the focus in the edit box from the
// start, which takes at most 29 characters; the entry read into
// appState.enteredPassword on "Valider", as Windows-1252 bytes, or refused
// with the reason when it holds a character that code page lacks; the end on
// "Annuler" or the close box; and Escape ignored. Each dialog hands in its
// controls and what it does with the outcome.
#pragma once

#include <windows.h>

#include <string>

struct PasswordDialogControls {
    int editId;
    int acceptId;  // "Valider"
    int cancelId;  // "Annuler"
};

struct PasswordDialogOutcomes {
    // After the entry has been read: at most 29 characters, ended by a NUL,
    // the bytes behind it spaces. The dialog is still open. False keeps it
    // open, the entry selected to be typed again.
    bool (*accepted)(HWND dialog);
    // "Annuler", the close box or Alt+F4.
    void (*cancelled)();
};

// The body of a password dialog's procedure.
INT_PTR HandlePasswordDialogMessage(const PasswordDialogControls& controls, const PasswordDialogOutcomes& outcomes,
                                    HWND dialog, UINT message, WPARAM wParam);

// Shows a text about the password (from the catalogue) in a box owned by
// the dialog, which waits for it, with `flags` (its icon and buttons);
// returns the button pressed.
int ShowPasswordBox(HWND dialog, std::string text, UINT flags);
