// The one password flag, appState.passwordMode, and the check box
// "Avec &Password" that shows it.
#pragma once

// A click on the check box: the flag flips, and the box shows it.
void TogglePasswordMode();

// Puts the box's mark where the flag stands, on the screen at once. Called
// wherever something else changed the flag: a decrypted container's mode, a
// cancelled new-password dialog.
void ShowPasswordMode();
