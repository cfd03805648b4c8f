// A plain codec for the tests, written from the code table's entries byte by
// byte, with none of the engine's lookups, blocks or token groups: the
// containers the tests expect, and what a container decodes to, against
// which the engine's passes are held. Plain C++ with no test framework, so
// that the fuzzer and the Windows end-to-end tests build it too.
#pragma once

#include <string>

#include "code_table.h"

// The line-end convention of texts the reference follows, given at each call
// so that one build can hold both forms of the engine to it.
enum class LineEndConvention { Lf, CrLf };

// The characters a text file gives the engine's reader: with CR LF line ends
// each CR LF pair is one newline; with LF the bytes themselves.
std::string ReferenceCharactersRead(const std::string& file, LineEndConvention lineEnds);

// `characters` in `variant`: each member as its code, every other byte as itself.
std::string ReferenceEncode(const std::string& characters, CodeVariant variant);

// The container an encryption of the text file `text` writes: the marker, the
// mode, with a password its characters up to the end mark 0xA3 in the
// Password variant and '&', then the characters read in the Content variant.
std::string ReferenceContainer(const std::string& text, const std::string* password, LineEndConvention lineEnds);

// What reading a container file gives.
struct ReferenceDecryption {
    bool isContainer;       // a ']' and, for mode '1', a field of at most 29 characters ended by '&'
    int mode;               // the mode character, or -1 when the file ends after ']'
    std::string password;   // for mode '1': the field's characters
    std::string text;       // the body decoded, each newline written with the convention's line end
};
ReferenceDecryption ReferenceDecrypt(const std::string& container, LineEndConvention lineEnds);

// A text file that comes back byte for byte from its container: with CR LF
// line ends, one whose every LF follows a CR.
bool ReferenceComesBackUnchanged(const std::string& text, LineEndConvention lineEnds);
