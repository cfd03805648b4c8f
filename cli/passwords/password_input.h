// Reading a password on the terminal without echo.
#pragma once

#include <string>

enum class TerminalInput {
    Read,          // *cp1252 holds the line typed, without its line end
    NoTerminal,    // no terminal to ask on (a batch job, a pipe)
    Interrupted,   // the input ended before a line was typed, or reading failed
    NotCp1252,     // a character typed has no Windows-1252 byte
    NotUtf8,       // the bytes typed are no UTF-8 (a terminal set to another encoding)
};

// Shows `prompt` (UTF-8) on the terminal, reads one line with echo off and
// gives it in Windows-1252. The terminal is the process's own (/dev/tty, the
// Windows console), not standard input, which may be redirected; its settings
// are restored afterwards, also when the program is interrupted meanwhile.
TerminalInput ReadPasswordFromTerminal(const char* prompt, std::string* cp1252);

// When `descriptor` is a terminal (on Windows a console), turns its echo off
// and shows `prompt` (UTF-8) on it, until EndSilentReading: a password read
// from it (--password-file - at a terminal) is never shown as it is typed,
// as the prompt reads it; an interruption meanwhile restores the echo. False,
// with nothing changed, for any other stream.
bool BeginSilentReading(int descriptor, const char* prompt);

// Restores what BeginSilentReading changed, and ends the line the user's
// Enter did not show.
void EndSilentReading();
