// The job's files as Windows sees them.
#include "platform_files.h"

#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

namespace {

bool IdentityOf(FILE* stream, BY_HANDLE_FILE_INFORMATION* identity) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, identity) != 0;
}

}  // namespace

SourceOpening OpenSourceFile(const char* path, FILE** stream) {
    // Opening a pipe or a device here does not wait; reading it would.
    errno = 0;
    FILE* opened = std::fopen(path, "rb");
    if (opened == nullptr) {
        // Windows refuses to open a folder with "access denied"; say what it is.
        const DWORD attributes = GetFileAttributesA(path);
        const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        return folder ? SourceOpening::Folder : SourceOpening::Failed;
    }
    struct _stati64 status;
    if (_fstati64(_fileno(opened), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(opened);
        return SourceOpening::NotRegular;
    }
    *stream = opened;
    return SourceOpening::Opened;
}

bool AreSameFile(FILE* first, FILE* second) {
    BY_HANDLE_FILE_INFORMATION a;
    BY_HANDLE_FILE_INFORMATION b;
    return IdentityOf(first, &a) && IdentityOf(second, &b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

int64_t FileSizeOf(FILE* stream) {
    return _filelengthi64(_fileno(stream));
}

int64_t ReadPositionOf(FILE* stream) {
    return _ftelli64(stream);
}

FILE* OpenNullOutput() {
    return std::fopen("NUL", "wb");
}
