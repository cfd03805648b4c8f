// The job's files as Windows sees them. Paths are UTF-8 inside the program
// and go to the wide file functions, in the form they take at any length.
#include "platform_files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "cli_texts.h"
#include "reports.h"
#include "windows_error_reasons.h"
#include "windows_paths.h"

namespace {

// Why the last OpenSourceFile failed, as the system said it.
DWORD sourceOpenError = 0;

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
    const std::optional<Message> reason = ReasonForWindowsError(error);
    return reason ? CliText(*reason) : ReasonForError(errorNumber);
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

bool NamesStandardInput(const char* /*path*/) {
    return false;
}

std::string ReasonForOpenFailure(int error) {
    return ReasonForSystemError(sourceOpenError, error);
}

std::string ReasonForOutputFailure(const SafeOutput& output, int error) {
    std::wstring destination;
    if (Utf8ToWide(output.destination, &destination) && IsReservedDeviceName(destination) &&
        output.systemError != ERROR_SUCCESS) {
        return CliText(Message::DeviceName);
    }
    return ReasonForSystemError(output.systemError, error);
}

std::string ReasonForSystemCode(unsigned long code) {
    return code == 0 ? std::string() : ReasonForSystemError(static_cast<DWORD>(code), 0);
}

FILE* OpenForReading(const char* path) {
    std::wstring wide;
    if (!Utf8ToWide(path, &wide) || (wide = LongPathForm(wide)).empty()) {
        errno = EINVAL;
        return nullptr;
    }
    return _wfopen(wide.c_str(), L"rb");
}

FILE* OpenNullOutput() {
    return std::fopen("NUL", "wb");
}
