// Where quillon-cli's passwords come from, the rules they follow, and how
// they are handed to the engine. Every function that can fail reports the
// failure itself and returns false.
#pragma once

#include <string>

// The first line of `path`, without its line end (LF or CR LF) and without a
// UTF-8 byte order mark, in Windows-1252. "-" is standard input, read where
// it stands, as is a descriptor of the program that the path names
// (/dev/stdin, /dev/fd/N); nothing past the line is taken from any stream,
// so that the source may follow the password there.
bool ReadPasswordFile(const std::string& path, std::string* cp1252);

// Asks twice on the terminal without echo; refuses two different entries
// and an empty one.
bool AskNewPassword(std::string* cp1252);

// False (reported, for `from` when not empty) for an empty new password, or
// one that the end mark 0xA3 ends at its first character: a container that
// opens with an empty entry protects nothing. A container
// that has one (the window allows it) still opens with an empty entry.
bool IsUsableNewPassword(const std::string& from, const std::string& cp1252);

// Asks once on the terminal without echo for the password of `container`.
bool AskPassword(const std::string& container, std::string* cp1252);

// The new password into appState.enteredPassword: spaces, the characters,
// then the end mark 0xA3 right behind them. Warns when the password holds the
// end mark itself, which ends it there, as in the window.
void PutNewPassword(const std::string& cp1252);

// The entry to check into appState.enteredPassword: spaces, the characters,
// then a NUL.
void PutPasswordEntry(const std::string& cp1252);

// Wipes the engine's copies, appState.enteredPassword and storedPassword,
// once the pass or the check has used them.
void ForgetPasswords();
