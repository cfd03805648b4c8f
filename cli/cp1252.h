// Windows-1252, the one encoding of passwords in every front end: the window's
// dialogs give its bytes, so the command line turns UTF-8 into them.
#pragma once

#include <string>

enum class Cp1252Conversion { Done, NotUtf8, NoCp1252Byte };

// Turns UTF-8 text into Windows-1252 bytes, one per character. Refuses
// malformed UTF-8 and any character that Windows-1252 has no byte for.
Cp1252Conversion Utf8ToCp1252(const std::string& utf8, std::string* cp1252);

// The UTF-8 form of Windows-1252 bytes (for showing them on a terminal).
std::string Cp1252ToUtf8(const std::string& cp1252);
