// Files opened and created through the wide functions.
#include "windows_files.h"

#include <fcntl.h>
#include <io.h>

#include "utf16.h"
#include "windows_paths.h"

namespace {

// Wraps the wide file calls and leaves the reason for a failure as a system code, in GetLastError
// or as the return value. A handle opened here belongs to the caller until StreamOverHandle takes
// it, which closes it even on failure. Temporary names are built from a fixed prefix, four hex
// digits and a suffix, and tried until one is free.
constexpr wchar_t TEMPORARY_PREFIX[] = L"~qln";
constexpr wchar_t TEMPORARY_SUFFIX[] = L".tmp";
constexpr unsigned TEMPORARY_NAME_ATTEMPTS = 0x10000;

}  // namespace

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
        // Closes the handle as well, which the descriptor owns by now; CloseHandle here would
        // close it twice.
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
        // Only the low 16 bits count: from a seed ending in FFFF the names run FFFF, 0000, 0001,
        // so the 0x10000 attempts try each name once.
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
        // Only a taken name is worth another try; any other error ends the search and is the one
        // reported.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    path->clear();
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

DWORD ErrorDeletingFile(const char* path) {
    std::wstring wide;
    // An empty full path stays empty through LongPathForm, so one test covers both failures.
    if (!Utf8ToWide(path, &wide) || (wide = LongPathForm(FullPathName(wide))).empty()) return ERROR_INVALID_NAME;
    // Asked for, not done: the handle closes without the mark that deletes.
    HANDLE handle = CreateFileW(wide.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(handle);
    return ERROR_SUCCESS;
}
