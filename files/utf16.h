// Text between the programs' UTF-8 and the UTF-16 that Windows' wide calls
// take, converted in this one place: paths, which must cross exactly, and
// texts that are only shown (a console's, a prompt's).
#pragma once

#include <string>

// Exactly: false for text that is no UTF-8, or for a wide text holding a lone
// surrogate (which no UTF-8 text can name).
bool Utf8ToWide(const char* utf8, std::wstring* wide);
bool WideToUtf8(const wchar_t* wide, std::string* utf8);

// For a text that is only shown: what has no exact form shows as U+FFFD.
std::wstring ShownAsWide(const std::string& utf8);
std::string ShownAsUtf8(const std::wstring& wide);
