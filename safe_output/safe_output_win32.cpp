// Windows side of safe output: the job writes a new temporary file in the
// destination's folder, and a complete job moves it over the destination.
#include "safe_output.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstring>

namespace {

// Short on purpose: the ANSI file functions stop at MAX_PATH, and the
// temporary name must fit wherever the destination's name fits.
constexpr char TEMPORARY_PREFIX[] = "~qln";
constexpr char TEMPORARY_SUFFIX[] = ".tmp";
constexpr unsigned TEMPORARY_NAME_ATTEMPTS = 0x10000;

void ClearSafeOutput(SafeOutput* output) {
    output->destination[0] = '\0';
    output->temporaryPath[0] = '\0';
    output->direct = false;
}

// Length of the folder part of `path`, its last separator included ("C:" for
// a drive-relative name, 0 for a bare name in the current folder).
std::size_t FolderLength(const char* path) {
    std::size_t folderLength = 0;
    for (std::size_t i = 0; path[i] != '\0'; ++i) {
        if (path[i] == '\\' || path[i] == '/' || (i == 1 && path[i] == ':')) folderLength = i + 1;
    }
    return folderLength;
}

// A device (\\.\..., NUL, CON, a named pipe) is written in place: replacing it
// with a file would be wrong, and it has no contents to lose.
bool IsDeviceDestination(const char* destination) {
    if (std::strncmp(destination, "\\\\.\\", 4) == 0) return true;
    HANDLE handle = CreateFileA(destination, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(handle);
    CloseHandle(handle);
    return type != FILE_TYPE_DISK;
}

// Creates a file of a name nobody uses yet beside the destination. CREATE_NEW
// makes the choice of name and the creation one step, so two jobs never share
// a temporary file.
HANDLE CreateTemporaryFile(SafeOutput* output) {
    const std::size_t folderLength = FolderLength(output->destination);
    const unsigned seed = static_cast<unsigned>(GetCurrentProcessId() * 2654435761u) ^ GetTickCount();
    for (unsigned attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS; ++attempt) {
        char name[32];
        wsprintfA(name, "%s%04X%s", TEMPORARY_PREFIX, (seed + attempt) & 0xFFFFu, TEMPORARY_SUFFIX);
        if (folderLength + std::strlen(name) >= MAX_PATH) return INVALID_HANDLE_VALUE;
        std::memcpy(output->temporaryPath, output->destination, folderLength);
        std::strcpy(output->temporaryPath + folderLength, name);

        HANDLE handle = CreateFileA(output->temporaryPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return handle;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    output->temporaryPath[0] = '\0';
    return INVALID_HANDLE_VALUE;
}

// The stream closes the handle when it is closed.
FILE* StreamOnHandle(HANDLE handle) {
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (descriptor == -1) {
        CloseHandle(handle);
        return nullptr;
    }
    FILE* stream = _fdopen(descriptor, "wb");
    if (stream == nullptr) _close(descriptor);
    return stream;
}

// fclose leaves the data in the system's cache; it must be on the disk before
// the rename makes it the only copy.
bool FlushToDisk(const char* path) {
    HANDLE handle = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool flushed = FlushFileBuffers(handle) != 0;
    return CloseHandle(handle) != 0 && flushed;
}

}  // namespace

FILE* OpenSafeOutput(SafeOutput* output, const char* destination) {
    ClearSafeOutput(output);
    const std::size_t length = std::strlen(destination);
    if (length == 0 || length >= sizeof output->destination) return nullptr;
    std::memcpy(output->destination, destination, length + 1);

    // A read-only file or a folder could never be replaced at the end of the
    // job; saying so now spares the user a pass whose result would be thrown away.
    const DWORD attributes = GetFileAttributesA(destination);
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        ClearSafeOutput(output);
        return nullptr;
    }

    if (IsDeviceDestination(destination)) {
        output->direct = true;
        FILE* stream = std::fopen(destination, "wb");
        if (stream == nullptr) ClearSafeOutput(output);
        return stream;
    }

    HANDLE handle = CreateTemporaryFile(output);
    if (handle == INVALID_HANDLE_VALUE) {
        ClearSafeOutput(output);
        return nullptr;
    }
    FILE* stream = StreamOnHandle(handle);
    if (stream == nullptr) {
        DeleteFileA(output->temporaryPath);
        ClearSafeOutput(output);
    }
    return stream;
}

bool CommitSafeOutput(SafeOutput* output) {
    if (output->direct) {
        ClearSafeOutput(output);
        return true;
    }
    if (output->temporaryPath[0] == '\0') return false;
    const bool moved = FlushToDisk(output->temporaryPath) &&
                       MoveFileExA(output->temporaryPath, output->destination,
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!moved) DeleteFileA(output->temporaryPath);
    ClearSafeOutput(output);
    return moved;
}

void DiscardSafeOutput(SafeOutput* output) {
    if (!output->direct && output->temporaryPath[0] != '\0') DeleteFileA(output->temporaryPath);
    ClearSafeOutput(output);
}
