// The job's streams on Windows.
#include "job_streams.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "cli_texts.h"
#include "reports.h"
#include "utf16.h"
#include "windows_error_reasons.h"
#include "windows_files.h"

namespace {

// Tells which standard streams are missing, and supplies the scratch file, second streams and raw
// writes on Windows. OpenClosedStandardStreams fills closedAtStart, and DescriptorWasClosed
// answers from it alone, so the first must run before the second. OpenScratchFile keeps the
// system's error code in scratchSystemError for ReasonForScratchFailure, so a failure has to be
// reported before the next scratch file is opened. The index in this table is the descriptor
// number.
constexpr DWORD STANDARD_HANDLES[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
bool closedAtStart[3] = {};
// Why the last OpenScratchFile failed, as the system said it; 0 after one that did not.
DWORD scratchSystemError = 0;

}  // namespace

const char SCRATCH_FOLDER_SETTING[] = "TMP";

std::string ScratchFolder() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    // For a buffer too small, GetTempPathW returns the size needed, which is above MAX_PATH;
    // `folder` is not read then.
    return length == 0 || length > MAX_PATH ? std::string() : ShownAsUtf8(std::wstring(folder, length));
}

int OpenClosedStandardStreams() {
    // Windows never gives a file the program opens a standard stream's
    // place; a missing one is only remembered.
    for (int descriptor = 0; descriptor < 3; ++descriptor) {
        const HANDLE handle = GetStdHandle(STANDARD_HANDLES[descriptor]);
        // GetStdHandle gives null when the process has no such stream and INVALID_HANDLE_VALUE
        // when the call fails.
        closedAtStart[descriptor] = handle == nullptr || handle == INVALID_HANDLE_VALUE;
    }
    return -1;
}

bool DescriptorWasClosed(int descriptor) {
    return descriptor < 0 || descriptor > 2 || closedAtStart[descriptor];
}

SourceOpening KindOfStandardInput() {
    const DWORD type = GetFileType(GetStdHandle(STD_INPUT_HANDLE));
    // A console is a character device, so it is NotRegular, as is a handle of unknown type.
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE ? SourceOpening::Stream : SourceOpening::NotRegular;
}

FILE* OpenScratchFile() {
    scratchSystemError = 0;
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    // With MAX_PATH at 260, a folder path of 246 characters passes and one of 247 is refused.
    if (length == 0 || length > MAX_PATH - 14) {
        scratchSystemError = length == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
        errno = ENOENT;
        return nullptr;
    }
    // Created with the delete mark, so that it goes when its last handle
    // closes, however the process ends.
    std::wstring path;
    HANDLE handle = CreateTemporaryFileIn(folder, GENERIC_READ | GENERIC_WRITE,
                                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, MAX_PATH, &path);
    if (handle == INVALID_HANDLE_VALUE) {
        scratchSystemError = GetLastError();
        // errno gets only a coarse equivalent; the exact code stays in scratchSystemError.
        errno = scratchSystemError == ERROR_PATH_NOT_FOUND || scratchSystemError == ERROR_FILE_NOT_FOUND ? ENOENT
                : scratchSystemError == ERROR_DISK_FULL || scratchSystemError == ERROR_HANDLE_DISK_FULL ? ENOSPC
                                                                                                         : EACCES;
        return nullptr;
    }
    // If this gives null, scratchSystemError is still 0, and the reason is then looked up from
    // errno.
    return StreamOverHandle(handle, StreamMode::ReadWrite);
}

std::string ReasonForScratchFailure(int error) {
    const std::optional<Message> reason =
        scratchSystemError != 0 ? ReasonForWindowsError(scratchSystemError) : std::nullopt;
    return reason ? CliText(*reason) : ReasonForError(error);
}

FILE* SecondStreamOn(FILE* stream, const char* mode) {
    const int descriptor = _dup(_fileno(stream));
    if (descriptor == -1) return nullptr;
    FILE* second = _fdopen(descriptor, mode);
    if (second == nullptr) _close(descriptor);
    return second;
}

bool WriteAllToDescriptor(int descriptor, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        // _write returns an int, so a chunk must stay within its range. 600 MiB goes out as 256,
        // 256 and 88 MiB when each write is taken whole.
        const unsigned chunk = size > 0x10000000u ? 0x10000000u : static_cast<unsigned>(size);
        const int written = _write(descriptor, bytes, chunk);
        if (written <= 0) {
            // A write of 0 bytes sets no errno; it is reported as a full disk.
            if (written == 0) errno = ENOSPC;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

int DescriptorNamedBy(const char* /*path*/) {
    return -1;
}

int OutputDescriptorError(int /*descriptor*/) {
    return 0;
}

void SetStandardInputBinary() {
    // In text mode the C library would turn CR LF into LF and take a Ctrl-Z byte as the end,
    // changing the bytes of a container. This must come before the first read.
    _setmode(_fileno(stdin), _O_BINARY);
}
