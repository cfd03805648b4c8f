// The password field of a container: writing it, reading it back into
// storedPassword, and checking an entry against it.
#pragma once

// Writes the characters of appState.enteredPassword up to (not including) its
// end mark 0xA3, in the Password variant, to appState.outputStream where it
// stands; the bytes are in the FILE when it returns. Writes neither the mode
// character nor the closing '&'. enteredPassword must hold the end mark
// within its 30 bytes. A failed write sets appState.writeFailed.
void WritePasswordField();

// Fills appState.enteredPassword with zeros, by stores the compiler keeps:
// once the header holds the password, no copy of it stays for the pass.
void ForgetEnteredPassword();

// Reads the field from appState.inputStream, standing right after the mode
// character '1', up to and including its '&', and leaves the FILE right
// behind that '&'. On success storedPassword holds the characters, the end
// mark and spaces. A field that the input ends inside, or that decodes to
// more than 29 characters, sets appState.containerInvalid and leaves
// storedPassword as it was. Adds the characters read to headerCharCount.
void ReadPasswordField();

// verifyResult = VERIFY_MATCHED when enteredPassword (ended by its NUL, or by
// an earlier end mark) equals storedPassword (ended by its end mark) byte for
// byte, else VERIFY_REFUSED. With no end mark in storedPassword (no container
// with a password read yet) the entry is refused.
void CheckPassword();
