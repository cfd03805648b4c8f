// The two password dialogs, shown modally over the main window from the
// program's resources.
#pragma once

#include <windows.h>

// IDD_NEW_PASSWORD: "Valider" leaves the password, ended by 0xA3, in
// appState.enteredPassword; "Annuler" or closing sets passwordMode to off, so
// the container gets no password. Returns false when the dialog could not be
// shown at all.
bool AskForNewPassword(HWND owner);

// IDD_PASSWORD: "Valider" takes the entry into enteredPassword and checks it
// (verifyResult VERIFY_MATCHED or VERIFY_REFUSED); "Annuler", closing, or a
// dialog that could not be shown gives VERIFY_CANCELLED.
void AskForPassword(HWND owner);
