// The window's texts are Windows-1252 bytes; the wide calls of Windows take
// them converted from that code page, whatever the system's own.
#pragma once

#include <windows.h>

#include <string>

inline std::wstring FromWindows1252(const char* text, int size = -1) {
    const int length = MultiByteToWideChar(1252, 0, text, size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) MultiByteToWideChar(1252, 0, text, size, &wide[0], length);
    // A NUL-ended text comes with its NUL, which the string holds already.
    if (size == -1 && !wide.empty()) wide.pop_back();
    return wide;
}
