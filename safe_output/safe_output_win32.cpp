// Windows side of safe output: the job writes a new temporary file in the
// destination's folder, marked for deletion from its creation on, so that
// the system removes it when its last handle closes however the process ends
// (Ctrl+C, TerminateProcess, a crash). Only a complete job clears the mark
// and puts the file in the destination's place: the system's own replace
// for a file that exists, a move that replaces nothing for one that does
// not. Every path goes through the wide functions in the form they take at
// any length (windows_paths.h).
#include "safe_output.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "system_replace_win32.h"
#include "utf16.h"
#include "windows_error_codes.h"
#include "windows_files.h"
#include "windows_paths.h"

ReplaceFileCall systemReplaceFile = ReplaceFileW;

namespace {

// What a replaced file keeps of its attributes, given to the temporary file
// before the replace (which merges them too, where the system does).
// Read-only is refused before the job; the archive mark is set, as every
// write to a file sets it, so that a backup sees that the file changed.
constexpr DWORD KEPT_ATTRIBUTES = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// What the replace needs of the destination, asked for before the job: it
// opens the file to read it, and the caller must be allowed to write it. A
// file that refuses either (its ACL, a program that holds it) is refused
// before a pass whose result could not take its place.
constexpr DWORD REPLACE_ACCESS = GENERIC_READ | GENERIC_WRITE;

void ClearSafeOutput(SafeOutput* output) {
    output->refusal = SafeOutputRefusal::None;
    output->destination[0] = '\0';
    output->temporaryPath[0] = L'\0';
    output->direct = false;
    output->replacing = false;
    output->temporaryHandle = nullptr;
    output->outputLeftAt[0] = '\0';
    output->previousLeftAt[0] = '\0';
    output->leftError = 0;
}

// A path the user can find and type: UTF-8, without the prefix that lets
// the wide functions take any length.
void RememberPath(const std::wstring& path, char (&shown)[SAFE_OUTPUT_PATH_SIZE]) {
    std::wstring plain = path;
    if (plain.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        plain = L"\\" + plain.substr(7);
    } else if (plain.rfind(L"\\\\?\\", 0) == 0) {
        plain = plain.substr(4);
    }
    std::string utf8;
    if (!WideToUtf8(plain.c_str(), &utf8) || utf8.size() >= sizeof shown) utf8 = ShownAsUtf8(plain);
    utf8 = utf8.substr(0, sizeof shown - 1);
    std::memcpy(shown, utf8.c_str(), utf8.size() + 1);
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Ends a failed open or commit: nothing is kept but the destination's name
// and the reasons, for the caller's message. A failure always has a code,
// even where the call that failed left none.
void Fail(SafeOutput* output, DWORD error) {
    char destination[SAFE_OUTPUT_PATH_SIZE];
    std::memcpy(destination, output->destination, sizeof destination);
    const SafeOutputRefusal refusal = output->refusal;
    ClearSafeOutput(output);
    std::memcpy(output->destination, destination, sizeof destination);
    output->refusal = refusal;
    output->systemError = error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
}

// The destination as a full path, in the form for any length: the temporary
// file is made in its folder by that path, and Wine's replace takes no
// relative name. Empty when the path cannot be made full.
std::wstring DestinationOf(const SafeOutput* output) {
    std::wstring wide;
    Utf8ToWide(output->destination, &wide);
    return LongPathForm(FullPathName(wide));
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

// Creates the temporary file beside the destination, with the security the
// folder gives a new file. Delete sharing lets the commit's move or replace
// open it again; WRITE_DAC lets the commit give it a replaced file's access
// control list.
HANDLE CreateTemporaryFile(SafeOutput* output, const std::wstring& destination) {
    std::wstring path;
    HANDLE handle = CreateTemporaryFileIn(destination.substr(0, FolderLength(destination)),
                                          GENERIC_WRITE | DELETE | WRITE_DAC, FILE_ATTRIBUTE_NORMAL,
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

// Gives the temporary file the attributes of the file it replaces. False
// (GetLastError says why) when they cannot be read or set.
bool KeepAttributesOf(HANDLE temporary, const std::wstring& destination) {
    const DWORD attributes = GetFileAttributesW(destination.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    FILE_BASIC_INFO basic{};  // zero times: left as they are
    basic.FileAttributes = (attributes & KEPT_ATTRIBUTES) | FILE_ATTRIBUTE_ARCHIVE;
    return SetFileInformationByHandle(temporary, FileBasicInfo, &basic, sizeof basic) != 0;
}

// Gives the temporary file the access control list of the file it replaces,
// before the replace: Windows' replace merges it again, and must (a failure
// there fails the commit), but Wine's does not, and the file must not
// become readable by others there either. So a failure here changes nothing.
void GiveAccessControlListOf(HANDLE temporary, const std::wstring& destination) {
    DWORD needed = 0;
    GetFileSecurityW(destination.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    if (needed == 0) return;
    std::vector<unsigned char> descriptor(needed);
    if (GetFileSecurityW(destination.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed)) {
        SetKernelObjectSecurity(temporary, DACL_SECURITY_INFORMATION, descriptor.data());
    }
}

// False, with GetLastError set, when the destination does not let the
// replace read and write it.
bool AllowsTheReplace(const std::wstring& destination) {
    HANDLE handle = CreateFileW(destination.c_str(), REPLACE_ACCESS, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
    return true;
}

// Puts the complete temporary file, whose handle is closed, in the
// destination's place. The system's replace keeps what the user gave the
// replaced file (owner, access control list, attributes, named streams). A
// destination that did not exist is only created: the move fails when a file
// has appeared there meanwhile. False with GetLastError set.
bool PlaceFile(SafeOutput* output, const std::wstring& destination) {
    if (!output->replacing) {
        if (MoveFileExW(output->temporaryPath, destination.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
        const DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
            output->refusal = SafeOutputRefusal::CreatedMeanwhile;
        }
        SetLastError(error);
        return false;
    }
    // With a backup name the system says where it moved the replaced file
    // when it fails half way; beside the temporary name, which is unique.
    const std::wstring backup = std::wstring(output->temporaryPath) + L".old";
    const bool replaced =
        systemReplaceFile(destination.c_str(), output->temporaryPath, backup.c_str(), 0, nullptr, nullptr) != 0;
    const DWORD error = replaced ? ERROR_SUCCESS : GetLastError();
    // Half way (ERROR_UNABLE_TO_MOVE_REPLACEMENT and _2), the replaced file
    // may be gone from the destination's name, moved to the backup name,
    // and the complete output still under its temporary name: its place is
    // free, and it is moved there.
    const bool placed = replaced || (!Exists(destination) && Exists(output->temporaryPath) &&
                                     MoveFileExW(output->temporaryPath, destination.c_str(), MOVEFILE_WRITE_THROUGH));
    if (placed) {
        // What a replace that succeeds removes; said where it cannot be.
        if (Exists(backup) && !DeleteFileW(backup.c_str())) {
            output->leftError = GetLastError();
            RememberPath(backup, output->previousLeftAt);
        }
        return true;
    }
    // The documented failures leave the complete output under its temporary
    // name (and, for the second, the replaced file under the backup name):
    // neither is deleted; the caller tells where each is. Any other failure
    // has changed nothing, and the output goes as in a discard.
    const bool halfWay = error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 ||
                         error == ERROR_UNABLE_TO_REMOVE_REPLACED;
    if (halfWay || !Exists(destination)) {
        output->refusal = SafeOutputRefusal::ReplaceIncomplete;
        if (Exists(output->temporaryPath)) RememberPath(output->temporaryPath, output->outputLeftAt);
        if (Exists(backup)) RememberPath(backup, output->previousLeftAt);
        output->temporaryPath[0] = L'\0';  // kept: never deleted by name
    }
    SetLastError(error);
    return false;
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

    const std::wstring path = DestinationOf(output);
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
        output->refusal = SafeOutputRefusal::ReadOnly;
        Fail(output, ERROR_ACCESS_DENIED);
        return nullptr;
    } else if (!AllowsTheReplace(path)) {
        Fail(output, GetLastError());
        return nullptr;
    }
    output->replacing = attributes != INVALID_FILE_ATTRIBUTES;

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

namespace {

// Ends the output by `end`, keeping what the commit left for the caller to say.
template <typename End>
void KeepWhatWasLeft(SafeOutput* output, End end) {
    static char outputLeftAt[SAFE_OUTPUT_PATH_SIZE];
    static char previousLeftAt[SAFE_OUTPUT_PATH_SIZE];
    std::memcpy(outputLeftAt, output->outputLeftAt, sizeof outputLeftAt);
    std::memcpy(previousLeftAt, output->previousLeftAt, sizeof previousLeftAt);
    const unsigned long leftError = output->leftError;
    end();
    std::memcpy(output->outputLeftAt, outputLeftAt, sizeof outputLeftAt);
    std::memcpy(output->previousLeftAt, previousLeftAt, sizeof previousLeftAt);
    output->leftError = leftError;
}

}  // namespace

bool CommitSafeOutput(SafeOutput* output) {
    output->systemError = 0;
    if (output->direct) {
        ClearSafeOutput(output);
        return true;
    }
    const auto handle = static_cast<HANDLE>(output->temporaryHandle);
    if (handle == nullptr) {
        Fail(output, ERROR_INVALID_HANDLE);
        return false;
    }
    const std::wstring destination = DestinationOf(output);
    // fclose leaves the data in the system's cache; it must be on the disk
    // before the file becomes the only copy. The replace opens the file
    // sharing nothing: our handle goes first, the mark cleared.
    if (output->replacing) GiveAccessControlListOf(handle, destination);
    const bool ready = FlushFileBuffers(handle) != 0 &&
                       (!output->replacing || KeepAttributesOf(handle, destination)) &&
                       MarkForDeletion(handle, false);
    if (!ready) {
        const DWORD error = GetLastError();
        DeleteTemporaryFile(output);
        Fail(output, error);
        return false;
    }
    CloseHandle(handle);
    output->temporaryHandle = nullptr;
    if (!PlaceFile(output, destination)) {
        const DWORD error = GetLastError();
        if (output->temporaryPath[0] != L'\0') DeleteFileW(output->temporaryPath);
        KeepWhatWasLeft(output, [&] { Fail(output, error); });
        return false;
    }
    KeepWhatWasLeft(output, [&] { ClearSafeOutput(output); });
    return true;
}

void DiscardSafeOutput(SafeOutput* output) {
    if (!output->direct) DeleteTemporaryFile(output);
    ClearSafeOutput(output);
}
