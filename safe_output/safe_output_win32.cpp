// Windows side of safe output: the job writes a new temporary file in the
// destination's folder, marked for deletion from its creation on, so that
// the system removes it when its last handle closes however the process ends
// (Ctrl+C, TerminateProcess, a crash). Only a complete job clears the mark
// and moves the file over the destination.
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
    output->refusal = SafeOutputRefusal::None;
    output->destination[0] = '\0';
    output->temporaryPath[0] = '\0';
    output->direct = false;
    output->temporaryHandle = nullptr;
}

// With the mark set, the file goes when its last handle closes; a file that
// has it cannot be opened again by name, not even by a move.
bool MarkForDeletion(HANDLE handle, bool marked) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = marked ? TRUE : FALSE;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Closes our handle on the temporary file so that the file goes with it.
void DeleteTemporaryFile(SafeOutput* output) {
    const auto handle = static_cast<HANDLE>(output->temporaryHandle);
    if (handle == nullptr) return;
    if (!MarkForDeletion(handle, true)) DeleteFileA(output->temporaryPath);
    CloseHandle(handle);
    output->temporaryHandle = nullptr;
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
// a temporary file. Delete sharing lets the commit's move open it again.
HANDLE CreateTemporaryFile(SafeOutput* output) {
    const std::size_t folderLength = FolderLength(output->destination);
    const unsigned seed = static_cast<unsigned>(GetCurrentProcessId() * 2654435761u) ^ GetTickCount();
    for (unsigned attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS; ++attempt) {
        char name[32];
        wsprintfA(name, "%s%04X%s", TEMPORARY_PREFIX, (seed + attempt) & 0xFFFFu, TEMPORARY_SUFFIX);
        if (folderLength + std::strlen(name) >= MAX_PATH) return INVALID_HANDLE_VALUE;
        std::memcpy(output->temporaryPath, output->destination, folderLength);
        std::strcpy(output->temporaryPath + folderLength, name);

        HANDLE handle = CreateFileA(output->temporaryPath, GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            // Where a file system refuses the mark, the file keeps its name
            // and a discard deletes it by name.
            MarkForDeletion(handle, true);
            return handle;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    output->temporaryPath[0] = '\0';
    return INVALID_HANDLE_VALUE;
}

// The stream gets a handle of its own and closes it when it is closed; ours
// keeps the marked file alive until the commit or the discard.
FILE* StreamOnHandle(HANDLE handle) {
    HANDLE streamHandle;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &streamHandle, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(streamHandle), _O_WRONLY | _O_BINARY);
    if (descriptor == -1) {
        CloseHandle(streamHandle);
        return nullptr;
    }
    FILE* stream = _fdopen(descriptor, "wb");
    if (stream == nullptr) _close(descriptor);
    return stream;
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
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) output->refusal = SafeOutputRefusal::ReadOnly;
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
    output->temporaryHandle = handle;
    FILE* stream = StreamOnHandle(handle);
    if (stream == nullptr) DiscardSafeOutput(output);
    return stream;
}

bool CommitSafeOutput(SafeOutput* output) {
    if (output->direct) {
        ClearSafeOutput(output);
        return true;
    }
    const auto handle = static_cast<HANDLE>(output->temporaryHandle);
    if (handle == nullptr) return false;
    // fclose leaves the data in the system's cache; it must be on the disk
    // before the move makes it the only copy.
    const bool moved = FlushFileBuffers(handle) != 0 && MarkForDeletion(handle, false) &&
                       MoveFileExA(output->temporaryPath, output->destination,
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (moved) {
        CloseHandle(handle);
    } else {
        DeleteTemporaryFile(output);
    }
    ClearSafeOutput(output);
    return moved;
}

void DiscardSafeOutput(SafeOutput* output) {
    if (!output->direct) DeleteTemporaryFile(output);
    ClearSafeOutput(output);
}
