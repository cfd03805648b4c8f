// The platform's standard streams and command line, as quillon-cli needs them.
//
// Texts are UTF-8 inside the program; each platform shows them correctly:
// Linux terminals take UTF-8, Windows consoles are written through the wide
// API (never the OEM code page), and a redirected stream receives UTF-8.
#pragma once

#include <string>
#include <vector>

enum class ConsoleStream { Output, Error };

// The arguments after the program name. On Windows they come from the wide
// command line as UTF-8, which names every file exactly (the platform's file
// functions take it: platform_files.h, safe_output.h); an argument holding a
// lone half of a surrogate pair, which no UTF-8 text can hold, makes this
// return false with `*refused` set.
bool ProgramArguments(int argc, char** argv, std::vector<std::string>* arguments,
                      std::string* refused);

// Writes UTF-8 text to standard output or standard error, "\n" ending lines.
// Leaves errno as it was: the progress bar writes while a pass runs, and the
// job reports the reason of the pass's own failure from errno.
void WriteText(ConsoleStream stream, const std::string& utf8);

// True when standard error is an interactive terminal (a Windows console;
// not the NUL device, which the C library also calls a terminal).
bool StandardErrorIsTerminal();

// Standard output passes bytes unchanged from now on (no CR LF on Windows).
void SetStandardOutputBinary();
