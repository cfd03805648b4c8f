// The password field of a container: writing it, reading it back into
// storedPassword, and checking an entry against it.
#pragma once

// Writes the characters of appState.enteredPassword up to (not including) its
// end mark 0xA3, in the Password variant, to the output. Writes neither the
// mode character nor the closing '&'. enteredPassword must hold the end mark
// within its 30 bytes.
void WritePasswordField();

// Reads the field from the input, positioned right after the mode character
// '1', up to and including its '&'. On success storedPassword holds the
// characters, the end mark and spaces. A field that the input ends inside, or
// that decodes to more than 29 characters, sets appState.containerInvalid and
// leaves storedPassword as it was.
void ReadPasswordField();

// verifyResult = 0 when enteredPassword (ended by its NUL, or by an earlier
// end mark) equals storedPassword (ended by its end mark) byte for byte, else
// 1. With no end mark in storedPassword (no container with a password read
// yet) the entry is refused.
void CheckPassword();
