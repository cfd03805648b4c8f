// Windows side of safe output: the job writes a new temporary file in the
// destination's folder, marked for deletion from its creation on, so that
// the system removes it when its last handle closes however the process ends
// (Ctrl+C, TerminateProcess, a crash). Only a complete job clears the mark
// and moves the file over the destination. Every path goes through the wide
// functions in the form they take at any length (windows_paths.h).
#include "safe_output.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "windows_error_codes.h"
#include "windows_paths.h"

namespace {

// What a replaced file keeps of its attributes. Read-only is refused before
// the job; the archive mark is set, as every write to a file sets it, so that
// a backup sees that the file changed.
constexpr DWORD KEPT_ATTRIBUTES = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

void ClearSafeOutput(SafeOutput* output) {
    output->refusal = SafeOutputRefusal::None;
    output->destination[0] = '\0';
    output->temporaryPath[0] = L'\0';
    output->direct = false;
    output->temporaryHandle = nullptr;
}

// Ends a failed open or commit: nothing is kept but the destination's name
// and the reason, for the caller's message.
void Fail(SafeOutput* output, DWORD error) {
    char destination[SAFE_OUTPUT_PATH_SIZE];
    std::memcpy(destination, output->destination, sizeof destination);
    ClearSafeOutput(output);
    std::memcpy(output->destination, destination, sizeof destination);
    output->systemError = error;
}

std::wstring DestinationOf(const SafeOutput* output) {
    std::wstring wide;
    Utf8ToWide(output->destination, &wide);
    return LongPathForm(wide);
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
    if (!MarkForDeletion(handle, true)) DeleteFileW(output->temporaryPath);
    CloseHandle(handle);
    output->temporaryHandle = nullptr;
}

// A device (\\.\..., NUL, CON, a named pipe) is written in place: replacing it
// with a file would be wrong, and it has no contents to lose.
bool IsDeviceDestination(const std::wstring& destination) {
    if (HasDevicePrefix(destination) || IsReservedDeviceName(destination)) return true;
    HANDLE handle = CreateFileW(destination.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(handle);
    CloseHandle(handle);
    return type != FILE_TYPE_DISK;
}

// Creates the temporary file beside the destination. Delete sharing lets the
// commit's move open it again; WRITE_DAC lets the commit give it the
// destination's access control list.
HANDLE CreateTemporaryFile(SafeOutput* output, const std::wstring& destination) {
    std::wstring path;
    HANDLE handle = CreateTemporaryFileIn(destination.substr(0, FolderLength(destination)),
                                          GENERIC_WRITE | DELETE | WRITE_DAC | READ_CONTROL, FILE_ATTRIBUTE_NORMAL,
                                          SAFE_OUTPUT_PATH_SIZE, &path);
    path.copy(output->temporaryPath, path.size());
    output->temporaryPath[path.size()] = L'\0';
    // Where a file system refuses the mark, the file keeps its name and a
    // discard deletes it by name.
    if (handle != INVALID_HANDLE_VALUE) MarkForDeletion(handle, true);
    return handle;
}

// The stream gets a handle of its own and closes it when it is closed; ours
// keeps the marked file alive until the commit or the discard.
FILE* StreamOnTemporaryFile(HANDLE handle) {
    HANDLE streamHandle;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &streamHandle, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return StreamOverHandle(streamHandle, StreamMode::Write);
}

// A device is opened as it is named: the prefix would make NUL a file name.
FILE* OpenDevice(const std::wstring& destination) {
    HANDLE handle = CreateFileW(destination.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle == INVALID_HANDLE_VALUE ? nullptr : StreamOverHandle(handle, StreamMode::Write);
}

// Gives the temporary file what the user gave the file it replaces: its
// attributes and its access control list. A destination that does not exist
// yet has nothing to give. False (GetLastError says why) when a protection
// could not be carried over: the file must not become readable by others.
bool KeepWhatTheDestinationHad(HANDLE temporary, const std::wstring& destination) {
    const DWORD attributes = GetFileAttributesW(destination.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    FILE_BASIC_INFO basic{};  // zero times: left as they are
    basic.FileAttributes = (attributes & KEPT_ATTRIBUTES) | FILE_ATTRIBUTE_ARCHIVE;
    if (!SetFileInformationByHandle(temporary, FileBasicInfo, &basic, sizeof basic)) return false;

    DWORD needed = 0;
    GetFileSecurityW(destination.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    if (needed == 0) return false;
    std::vector<unsigned char> descriptor(needed);
    return GetFileSecurityW(destination.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed) &&
           SetKernelObjectSecurity(temporary, DACL_SECURITY_INFORMATION, descriptor.data());
}

}  // namespace

FILE* OpenSafeOutput(SafeOutput* output, const char* destination) {
    ClearSafeOutput(output);
    output->systemError = 0;
    const std::size_t length = std::strlen(destination);
    std::wstring named;
    if (length == 0 || !Utf8ToWide(destination, &named)) {
        Fail(output, ERROR_INVALID_NAME);
        return nullptr;
    }
    if (length >= sizeof output->destination) {
        Fail(output, ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }
    std::memcpy(output->destination, destination, length + 1);

    if (IsDeviceDestination(named)) {
        output->direct = true;
        FILE* stream = OpenDevice(named);
        if (stream == nullptr) Fail(output, GetLastError());
        return stream;
    }

    const std::wstring path = LongPathForm(named);
    if (path.empty()) {
        Fail(output, ERROR_INVALID_NAME);
        return nullptr;
    }
    // A read-only file or a folder could never be replaced at the end of the
    // job, nor could a name in a folder that does not exist or that Windows
    // refuses: saying so now spares the user a pass whose result would be
    // thrown away.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            Fail(output, error);
            return nullptr;
        }
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        Fail(output, ERROR_DIRECTORY_NOT_SUPPORTED);
        return nullptr;
    } else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        Fail(output, ERROR_ACCESS_DENIED);
        output->refusal = SafeOutputRefusal::ReadOnly;
        return nullptr;
    }

    HANDLE handle = CreateTemporaryFile(output, path);
    if (handle == INVALID_HANDLE_VALUE) {
        Fail(output, GetLastError());
        return nullptr;
    }
    output->temporaryHandle = handle;
    FILE* stream = StreamOnTemporaryFile(handle);
    if (stream == nullptr) {
        const DWORD error = GetLastError();
        DeleteTemporaryFile(output);
        Fail(output, error);
    }
    return stream;
}

bool CommitSafeOutput(SafeOutput* output) {
    output->systemError = 0;
    if (output->direct) {
        ClearSafeOutput(output);
        return true;
    }
    const auto handle = static_cast<HANDLE>(output->temporaryHandle);
    if (handle == nullptr) return false;
    const std::wstring destination = DestinationOf(output);
    // fclose leaves the data in the system's cache; it must be on the disk
    // before the move makes it the only copy.
    const bool moved = FlushFileBuffers(handle) != 0 && KeepWhatTheDestinationHad(handle, destination) &&
                       MarkForDeletion(handle, false) &&
                       MoveFileExW(output->temporaryPath, destination.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!moved) {
        const DWORD error = GetLastError();
        DeleteTemporaryFile(output);
        Fail(output, error);
        return false;
    }
    CloseHandle(handle);
    ClearSafeOutput(output);
    return true;
}

void DiscardSafeOutput(SafeOutput* output) {
    if (!output->direct) DeleteTemporaryFile(output);
    ClearSafeOutput(output);
}
