// The job's files as Windows sees them. Paths are UTF-8 inside the program
// and go to the wide file functions, in the form they take at any length.
#include "platform_files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "cp1252.h"
#include "messages.h"
#include "windows_error_reasons.h"
#include "windows_paths.h"

namespace {

// Why the last OpenSourceFile failed, as the system said it.
DWORD sourceOpenError = 0;

// What tells one file from another: the volume and the file's number on it.
struct FileIdentity {
    bool known;
    bool volumeKnown;
    ULONGLONG volume;
    unsigned char number[16];
};

HANDLE HandleOf(FILE* stream) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

// Where the older call cannot say (under Wine, a standard stream that a Linux
// shell redirected to a file), the newer one still gives the file's number,
// though perhaps not its volume.
FileIdentity IdentityOf(HANDLE handle) {
    FileIdentity identity{};
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileInformationByHandle(handle, &information)) {
        identity.known = identity.volumeKnown = true;
        identity.volume = information.dwVolumeSerialNumber;
        const ULONGLONG index = (static_cast<ULONGLONG>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
        std::memcpy(identity.number, &index, sizeof index);
        return identity;
    }
    FILE_ID_INFO id;
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
        identity.known = true;
        identity.volumeKnown = id.VolumeSerialNumber != 0;
        identity.volume = id.VolumeSerialNumber & 0xFFFFFFFFu;
        std::memcpy(identity.number, id.FileId.Identifier, sizeof identity.number);
    }
    return identity;
}

int ErrnoFor(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EACCES;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        default: return EINVAL;
    }
}

std::string ReasonForSystemError(DWORD error, int errorNumber) {
    const char* reason = WindowsErrorReasonFor(error);
    return reason != nullptr ? Cp1252ToUtf8(reason) : ReasonForError(errorNumber);
}

}  // namespace

SourceOpening OpenSourceFile(const char* path, FILE** stream) {
    sourceOpenError = 0;
    std::wstring wide;
    if (!Utf8ToWide(path, &wide)) {
        sourceOpenError = ERROR_INVALID_NAME;
        errno = EINVAL;
        return SourceOpening::Failed;
    }
    switch (OpenSourceForReading(wide, stream, &sourceOpenError)) {
        case SourceFileOpening::Opened: return SourceOpening::Opened;
        case SourceFileOpening::Folder: return SourceOpening::Folder;
        case SourceFileOpening::NotADiskFile: return SourceOpening::NotRegular;
        case SourceFileOpening::Failed: break;
    }
    errno = ErrnoFor(sourceOpenError);
    return SourceOpening::Failed;
}

std::string ReasonForOpenFailure(int error) {
    return ReasonForSystemError(sourceOpenError, error);
}

std::string ReasonForOutputFailure(const SafeOutput& output, int error) {
    std::wstring destination;
    if (Utf8ToWide(output.destination, &destination) && IsReservedDeviceName(destination) &&
        output.systemError != ERROR_SUCCESS) {
        return Cp1252ToUtf8(RESERVED_DEVICE_NAME_REASON);
    }
    return ReasonForSystemError(output.systemError, error);
}

FILE* OpenForReading(const char* path) {
    std::wstring wide;
    if (!Utf8ToWide(path, &wide) || (wide = LongPathForm(wide)).empty()) {
        errno = EINVAL;
        return nullptr;
    }
    return _wfopen(wide.c_str(), L"rb");
}

bool AreSameFile(FILE* first, FILE* second) {
    return IsFileOfDescriptor(_fileno(first), second);
}

bool IsFileOfDescriptor(int descriptor, FILE* stream) {
    const HANDLE a = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    const HANDLE b = HandleOf(stream);
    // A pipe or a console is no file that a job reads.
    if (GetFileType(a) != FILE_TYPE_DISK || GetFileType(b) != FILE_TYPE_DISK) return false;
    const FileIdentity x = IdentityOf(a);
    const FileIdentity y = IdentityOf(b);
    // A disk file that cannot be told apart from the other may be it.
    if (!x.known || !y.known) return true;
    const bool sameVolume = !x.volumeKnown || !y.volumeKnown || x.volume == y.volume;
    return sameVolume && std::memcmp(x.number, y.number, sizeof x.number) == 0;
}

FILE* OpenNullOutput() {
    return std::fopen("NUL", "wb");
}
