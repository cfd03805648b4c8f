// How a name given to quillon-cli (a file, an argument) is written into its
// messages, so that no name drives the terminal or forges a line.
#pragma once

#include <string>

// `name` as it is when every character of it is printable UTF-8; otherwise
// the whole name in the quoted form of the shell that a user can paste back
// (as `ls --quoting-style=shell-escape` writes it): printable runs in single
// quotes, and control characters (C0, DEL, C1), line and paragraph
// separators, the bidirectional controls that reorder what follows, and bytes
// that are no UTF-8, in $'...' with their escapes: "a\033[2Jb" is shown as
// 'a'$'\033''[2Jb'.
std::string ShownName(const std::string& name);
