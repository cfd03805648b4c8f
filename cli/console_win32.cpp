// quillon-cli's standard streams on Windows: a console is written in wide
// characters, so accents show whatever the console's code page; a redirected
// stream receives UTF-8 with the C library's CR LF line ends.
#include "console.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "utf16.h"

namespace {

bool IsConsole(HANDLE handle) {
    DWORD mode;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

}  // namespace

bool ProgramArguments(int /*argc*/, char** /*argv*/, std::vector<std::string>* arguments,
                      std::string* refused) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return false;
    bool exact = true;
    arguments->clear();
    for (int i = 1; i < count && exact; ++i) {
        std::string utf8;
        exact = WideToUtf8(wide[i], &utf8);
        if (exact) {
            arguments->push_back(utf8);
        } else {
            *refused = ShownAsUtf8(wide[i]);
        }
    }
    LocalFree(wide);
    return exact;
}

void WriteText(ConsoleStream stream, const std::string& utf8) {
    const int jobError = errno;
    FILE* target = stream == ConsoleStream::Output ? stdout : stderr;
    const HANDLE handle =
        GetStdHandle(stream == ConsoleStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    std::fflush(target);
    if (IsConsole(handle)) {
        const std::wstring wide = ShownAsWide(utf8);
        DWORD written;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        std::fwrite(utf8.data(), 1, utf8.size(), target);
        std::fflush(target);
    }
    errno = jobError;
}

bool StandardErrorIsTerminal() {
    return IsConsole(GetStdHandle(STD_ERROR_HANDLE));
}

void SetStandardOutputBinary() {
    _setmode(_fileno(stdout), _O_BINARY);
}
