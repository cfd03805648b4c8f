// UTF-8 to UTF-16 and back with the system's own conversion, which refuses
// malformed input when asked to and otherwise puts U+FFFD in its place.
#include "utf16.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

namespace {

// Converts with two calls of the system's function: the first, given no buffer, returns the
// length, the second fills a string resized to it. The exact pair passes a flag that makes the
// first call fail on malformed input, which gives false and an empty output. The shown pair passes
// 0 and ignores the result. Empty text is answered beforehand, since the system takes a length of
// 0 as an error.
bool ToWide(const char* utf8, std::size_t size, DWORD flags, std::wstring* wide) {
    wide->clear();
    if (size == 0) return true;
    const int count = static_cast<int>(size);
    const int length = MultiByteToWideChar(CP_UTF8, flags, utf8, count, nullptr, 0);
    if (length <= 0) return false;
    wide->resize(static_cast<std::size_t>(length));
    MultiByteToWideChar(CP_UTF8, flags, utf8, count, &(*wide)[0], length);
    return true;
}

bool ToUtf8(const wchar_t* wide, std::size_t size, DWORD flags, std::string* utf8) {
    utf8->clear();
    if (size == 0) return true;
    const int count = static_cast<int>(size);
    // The size is passed, so no terminator is counted: the single unit U+00E9 gives 2.
    const int length = WideCharToMultiByte(CP_UTF8, flags, wide, count, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return false;
    utf8->resize(static_cast<std::size_t>(length));
    WideCharToMultiByte(CP_UTF8, flags, wide, count, &(*utf8)[0], length, nullptr, nullptr);
    return true;
}

}  // namespace

bool Utf8ToWide(const char* utf8, std::wstring* wide) {
    return ToWide(utf8, std::strlen(utf8), MB_ERR_INVALID_CHARS, wide);
}

bool WideToUtf8(const wchar_t* wide, std::string* utf8) {
    return ToUtf8(wide, std::wcslen(wide), WC_ERR_INVALID_CHARS, utf8);
}

std::wstring ShownAsWide(const std::string& utf8) {
    std::wstring wide;
    ToWide(utf8.data(), utf8.size(), 0, &wide);
    return wide;
}

std::string ShownAsUtf8(const std::wstring& wide) {
    std::string utf8;
    ToUtf8(wide.data(), wide.size(), 0, &utf8);
    return utf8;
}
