// The name quillon-cli gives its output when only SOURCE is given, as gzip
// names its own: the container beside its text, the text beside its
// container, standard output for standard input.
//
//   encrypt lettre.txt       -> lettre.qL2   (the last extension replaced)
//   encrypt notes            -> notes.qL2    (no extension: .qL2 added)
//   encrypt archive.tar.txt  -> archive.tar.qL2
//   encrypt .profile         -> .profile.qL2 (a leading dot starts no extension)
//   decrypt lettre.qL2       -> lettre.txt   (.qL2 in any case: .QL2, .ql2)
//   decrypt archive.tar.qL2  -> archive.tar.txt
//   either  -                -> -            (standard output)
//
// Refused, for want of a name: decrypt of a name that does not end in .qL2
// or is only that extension; encrypt of a name that already ends in .qL2 (a
// container, most likely, whose output would take its own name); a name that
// ends in a folder's separator. Only the last part of the path counts: the
// dot in "v1.2/notes" starts no extension.
#pragma once

#include <string>

#include "messages.h"

// The output's name for `source` (encrypt when `encrypt`, decrypt
// otherwise), or "" with `*reason` set to the text of why it cannot be named.
std::string OutputNameFor(bool encrypt, const std::string& source, Message* reason);
