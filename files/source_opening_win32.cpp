// A job's source as Windows opens it: shared for reading, and only a file on
// a disk, since a job reads its source twice. Opening a pipe or a device
// here does not wait; reading it would.
#include "source_opening.h"

#include <windows.h>

#include <cerrno>

#include "utf16.h"
#include "windows_files.h"
#include "windows_paths.h"

namespace {

DWORD lastError = ERROR_SUCCESS;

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

SourceOpening Failed(DWORD error) {
    lastError = error;
    errno = ErrnoFor(error);
    return SourceOpening::Failed;
}

}  // namespace

SourceOpening OpenSourceFile(const std::wstring& path, FILE** stream) {
    *stream = nullptr;
    lastError = ERROR_SUCCESS;
    const std::wstring longPath = LongPathForm(path);
    if (longPath.empty()) return Failed(ERROR_INVALID_NAME);
    HANDLE handle = OpenSharedForReading(longPath);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(longPath.c_str());
        // Which Windows refuses with "access denied".
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            Failed(error);
            return SourceOpening::Folder;
        }
        return Failed(error);
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return SourceOpening::NotRegular;
    }
    *stream = StreamOverHandle(handle, StreamMode::Read);
    if (*stream == nullptr) return Failed(GetLastError());
    return SourceOpening::Opened;
}

SourceOpening OpenSourceFile(const char* path, FILE** stream) {
    std::wstring wide;
    if (!Utf8ToWide(path, &wide)) {
        *stream = nullptr;
        return Failed(ERROR_INVALID_NAME);
    }
    return OpenSourceFile(wide, stream);
}

unsigned long LastSourceOpenError() {
    return lastError;
}
