// Reading UTF-8 one character at a time, strictly: the one decoder behind
// the conversion to Windows-1252 and the names shown in messages.
#pragma once

#include <cstddef>
#include <string>

// Reads one UTF-8 character at `*position` and moves past it, refusing
// overlong forms, surrogates and values past U+10FFFF. Returns false, with
// `*position` left where it was, on bytes that are no UTF-8.
bool NextUtf8Character(const std::string& text, std::size_t* position, char32_t* character);
