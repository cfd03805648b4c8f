// How a name given to quillon-cli (a file, an argument) is written into its
// messages, so that no name drives the terminal or forges a line.
#pragma once

#include <string>

// `name` as it is when every character of it is printable in the character
// set of the user's locale (LC_ALL, LC_CTYPE, LANG; on Windows, UTF-8);
// otherwise the whole name in the quoted form of the shell that a user can
// paste back, byte for byte as `ls --quoting-style=shell-escape` writes it
// in that locale: printable runs in single quotes, and control characters
// (C0, DEL, C1), line and paragraph separators, the bidirectional controls
// that reorder what follows, and bytes the character set cannot decode, in
// $'...' with their escapes: "a\033[2Jb" is shown as 'a'$'\033''[2Jb', and
// "\033[2J" as ''$'\033''[2J'. In ISO-8859-1 the bytes C3 9B are two
// characters, the second of them CSI; in the C locale every byte past ASCII
// is escaped.
std::string ShownName(const std::string& name);
