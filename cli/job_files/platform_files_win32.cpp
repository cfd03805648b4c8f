// The job's files as Windows sees them. Paths are UTF-8 inside the program
// and go to the wide file functions, in the form they take at any length.
#include "platform_files.h"

#include <windows.h>

#include <cerrno>
#include <string>

#include "cli_texts.h"
#include "reports.h"
#include "windows_error_reasons.h"
#include "windows_paths.h"

namespace {

std::string ReasonForSystemError(DWORD error, int errorNumber) {
    const std::optional<Message> reason = ReasonForWindowsError(error);
    return reason ? CliText(*reason) : ReasonForError(errorNumber);
}

}  // namespace

bool NamesStandardInput(const char* /*path*/) {
    return false;
}

std::string ReasonForOpenFailure(int error) {
    return ReasonForSystemError(LastSourceOpenError(), error);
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
