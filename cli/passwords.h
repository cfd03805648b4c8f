// Where quillon-cli's passwords come from, the rules they follow, and how
// they are handed to the engine. Every function that can fail reports the
// failure itself and returns false.
#pragma once

#include <string>

// The first line of `path`, without its line end (LF or CR LF) and without a
// UTF-8 byte order mark, in Windows-1252.
bool ReadPasswordFile(const std::string& path, std::string* cp1252);

// Asks twice on the terminal without echo; refuses two different entries.
bool AskNewPassword(std::string* cp1252);

// Asks once on the terminal without echo for the password of `container`.
bool AskPassword(const std::string& container, std::string* cp1252);

// The new password into appState.enteredPassword: spaces, the characters,
// then the end mark 0xA3 right behind them. Warns when the password holds the
// end mark itself, which ends it there, as in the window.
void PutNewPassword(const std::string& cp1252);

// The entry to check into appState.enteredPassword: spaces, the characters,
// then a NUL.
void PutPasswordEntry(const std::string& cp1252);
