// Paths in the forms Windows takes (long, full, device names), and the files
// opened and created by them.
#include "windows_paths.h"

#include <fcntl.h>
#include <io.h>

#include <cwctype>

namespace {

// Below the old limit of MAX_PATH, less the room that the functions creating
// folders keep for a file name: such a path works without the prefix.
constexpr std::size_t LONGEST_PLAIN_PATH = MAX_PATH - 12;

constexpr wchar_t EXTENDED_PREFIX[] = L"\\\\?\\";
constexpr wchar_t DEVICE_PREFIX[] = L"\\\\.\\";
constexpr wchar_t UNC_EXTENDED_PREFIX[] = L"\\\\?\\UNC\\";

constexpr wchar_t TEMPORARY_PREFIX[] = L"~qln";
constexpr wchar_t TEMPORARY_SUFFIX[] = L".tmp";
constexpr unsigned TEMPORARY_NAME_ATTEMPTS = 0x10000;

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

HANDLE OpenSharedForReading(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

FILE* StreamOverHandle(HANDLE handle, StreamMode mode) {
    const int access = mode == StreamMode::Read ? _O_RDONLY : mode == StreamMode::Write ? _O_WRONLY : _O_RDWR;
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), access | _O_BINARY);
    if (descriptor == -1) {
        CloseHandle(handle);
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return nullptr;
    }
    FILE* stream = _fdopen(descriptor, mode == StreamMode::Read ? "rb" : mode == StreamMode::Write ? "wb" : "w+b");
    if (stream == nullptr) {
        _close(descriptor);
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    }
    return stream;
}

HANDLE CreateTemporaryFileIn(const std::wstring& folder, DWORD access, DWORD flagsAndAttributes,
                             std::size_t pathLimit, std::wstring* path) {
    const unsigned seed = static_cast<unsigned>(GetCurrentProcessId() * 2654435761u) ^ GetTickCount();
    DWORD error = ERROR_FILE_EXISTS;
    for (unsigned attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS; ++attempt) {
        wchar_t name[32];
        wsprintfW(name, L"%s%04X%s", TEMPORARY_PREFIX, (seed + attempt) & 0xFFFFu, TEMPORARY_SUFFIX);
        *path = LongPathForm(folder + name);
        if (path->empty() || path->size() >= pathLimit) {
            error = ERROR_FILENAME_EXCED_RANGE;
            break;
        }
        HANDLE handle = CreateFileW(path->c_str(), access, FILE_SHARE_DELETE, nullptr, CREATE_NEW, flagsAndAttributes,
                                    nullptr);
        if (handle != INVALID_HANDLE_VALUE) return handle;
        error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    path->clear();
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

SourceFileOpening OpenSourceForReading(const std::wstring& path, FILE** stream, DWORD* error) {
    *stream = nullptr;
    *error = ERROR_SUCCESS;
    const std::wstring longPath = LongPathForm(path);
    if (longPath.empty()) {
        *error = ERROR_INVALID_NAME;
        return SourceFileOpening::Failed;
    }
    HANDLE handle = OpenSharedForReading(longPath);
    if (handle == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        const DWORD attributes = GetFileAttributesW(longPath.c_str());
        const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        return folder ? SourceFileOpening::Folder : SourceFileOpening::Failed;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return SourceFileOpening::NotADiskFile;
    }
    *stream = StreamOverHandle(handle, StreamMode::Read);
    if (*stream == nullptr) {
        *error = GetLastError();
        return SourceFileOpening::Failed;
    }
    return SourceFileOpening::Opened;
}
