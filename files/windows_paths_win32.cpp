// Paths in the forms Windows takes: long, full, device names.
#include "windows_paths.h"

#include <cwctype>

namespace {

// Below the old limit of MAX_PATH, less the room that the functions creating
// folders keep for a file name: such a path works without the prefix.
constexpr std::size_t LONGEST_PLAIN_PATH = MAX_PATH - 12;

constexpr wchar_t EXTENDED_PREFIX[] = L"\\\\?\\";
constexpr wchar_t DEVICE_PREFIX[] = L"\\\\.\\";
constexpr wchar_t UNC_EXTENDED_PREFIX[] = L"\\\\?\\UNC\\";

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.compare(0, std::wcslen(prefix), prefix) == 0;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

std::wstring FullPathName(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return std::wstring();
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, &full[0], nullptr);
    if (length == 0 || length >= size) return std::wstring();
    full.resize(length);
    return full;
}

std::wstring LongPathForm(const std::wstring& path) {
    if (path.empty() || StartsWith(path, EXTENDED_PREFIX) || HasDevicePrefix(path)) return path;
    // A relative name is long when the current folder makes it long.
    const std::wstring full = FullPathName(path);
    if (full.empty()) return std::wstring();
    if (full.size() < LONGEST_PLAIN_PATH) return path;
    // The prefix turns off the system's clean-up of a path, which
    // GetFullPathNameW has done already (separators, "..", trailing dots).
    if (StartsWith(full, L"\\\\")) return UNC_EXTENDED_PREFIX + full.substr(2);
    return EXTENDED_PREFIX + full;
}

bool HasDevicePrefix(const std::wstring& path) {
    return StartsWith(path, DEVICE_PREFIX);
}

std::size_t FolderLength(const std::wstring& path) {
    std::size_t folderLength = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (IsSeparator(path[i]) || (i == 1 && path[i] == L':')) folderLength = i + 1;
    }
    return folderLength;
}

bool IsReservedDeviceName(const std::wstring& path) {
    const std::size_t start = FolderLength(path);
    std::wstring base;
    for (std::size_t i = start; i < path.size() && path[i] != L'.' && path[i] != L':'; ++i) {
        base += static_cast<wchar_t>(std::towupper(path[i]));
    }
    // Windows ignores the blanks at the end of such a name.
    while (!base.empty() && base.back() == L' ') base.pop_back();
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
        if (base == device) return true;
    }
    if (base.size() != 4 || (base.compare(0, 3, L"COM") != 0 && base.compare(0, 3, L"LPT") != 0)) return false;
    // 1 to 9, and the superscript digits one, two and three (COM0 is a name
    // like any other).
    const wchar_t digit = base[3];
    return (digit >= L'1' && digit <= L'9') || digit == L'\x00B9' || digit == L'\x00B2' || digit == L'\x00B3';
}
