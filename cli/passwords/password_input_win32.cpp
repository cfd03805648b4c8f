// The no-echo password prompt on the Windows console: the console's wide
// characters, turned into Windows-1252 without any look-alike substitution
// (never through the console's OEM code page).
#include "password_input.h"

#include <windows.h>

#include <io.h>

#include "utf16.h"
#include "wiping.h"

namespace {

// The console's line editor holds a few thousand characters; a line that
// never outgrows its first buffer leaves no copy of itself behind.
constexpr std::size_t CONSOLE_LINE_LIMIT = 4096;

// Read by the console control handler, which Windows runs on its own thread.
HANDLE volatile promptInput = INVALID_HANDLE_VALUE;
DWORD volatile promptOriginalMode = 0;

BOOL WINAPI RestoreEchoOnControlEvent(DWORD /*event*/) {
    if (promptInput != INVALID_HANDLE_VALUE) SetConsoleMode(promptInput, promptOriginalMode);
    return FALSE;  // the usual handling (ending the program) goes on
}

HANDLE OpenConsoleDevice(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

void WriteUtf8(HANDLE output, const char* text) {
    const std::wstring wide = ShownAsWide(text);
    if (wide.empty()) return;
    DWORD written;
    WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

// Reads up to the line end. Returns false when reading fails or is cut off
// (Ctrl+C, Ctrl+Break) before a line end.
bool ReadLine(HANDLE input, std::wstring* line) {
    line->clear();
    line->reserve(CONSOLE_LINE_LIMIT);
    wchar_t block[128];
    bool complete = false;
    for (bool reading = true; reading && !complete;) {
        DWORD count = 0;
        reading = ReadConsoleW(input, block, 128, &count, nullptr) && count != 0;
        for (DWORD i = 0; reading && i < count && !complete; ++i) {
            complete = block[i] == L'\n';
            if (!complete && block[i] != L'\r') line->push_back(block[i]);
        }
    }
    WipeBytes(block, sizeof block);
    return complete;
}

// The entry in Windows-1252, without any look-alike substitution.
TerminalInput ToCp1252(const std::wstring& line, std::string* cp1252) {
    cp1252->clear();
    if (line.empty()) return TerminalInput::Read;
    const int length = static_cast<int>(line.size());
    BOOL usedDefault = FALSE;
    const int size = WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, line.data(), length, nullptr,
                                         0, nullptr, &usedDefault);
    if (size <= 0 || usedDefault) return TerminalInput::NotCp1252;
    cp1252->resize(static_cast<std::size_t>(size));
    WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, line.data(), length, &(*cp1252)[0], size,
                        nullptr, &usedDefault);
    return usedDefault ? TerminalInput::NotCp1252 : TerminalInput::Read;
}

// The console input BeginSilentReading silenced.
HANDLE silencedConsole = INVALID_HANDLE_VALUE;

}  // namespace

bool BeginSilentReading(int descriptor, const char* prompt) {
    const HANDLE input = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    DWORD originalMode;
    if (silencedConsole != INVALID_HANDLE_VALUE || input == INVALID_HANDLE_VALUE ||
        !GetConsoleMode(input, &originalMode)) {
        return false;
    }
    promptOriginalMode = originalMode;
    promptInput = input;
    SetConsoleCtrlHandler(RestoreEchoOnControlEvent, TRUE);
    SetConsoleMode(input, (originalMode | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) &
                              ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    silencedConsole = input;
    const HANDLE output = OpenConsoleDevice(L"CONOUT$");
    if (output != INVALID_HANDLE_VALUE) {
        WriteUtf8(output, prompt);
        CloseHandle(output);
    }
    return true;
}

void EndSilentReading() {
    if (silencedConsole == INVALID_HANDLE_VALUE) return;
    SetConsoleMode(silencedConsole, promptOriginalMode);
    SetConsoleCtrlHandler(RestoreEchoOnControlEvent, FALSE);
    promptInput = INVALID_HANDLE_VALUE;
    silencedConsole = INVALID_HANDLE_VALUE;
    const HANDLE output = OpenConsoleDevice(L"CONOUT$");
    if (output != INVALID_HANDLE_VALUE) {
        WriteUtf8(output, "\n");
        CloseHandle(output);
    }
}

TerminalInput ReadPasswordFromTerminal(const char* prompt, std::string* cp1252) {
    const HANDLE input = OpenConsoleDevice(L"CONIN$");
    DWORD originalMode;
    if (input == INVALID_HANDLE_VALUE) return TerminalInput::NoTerminal;
    if (!GetConsoleMode(input, &originalMode)) {
        CloseHandle(input);
        return TerminalInput::NoTerminal;
    }
    const HANDLE output = OpenConsoleDevice(L"CONOUT$");

    promptOriginalMode = originalMode;
    promptInput = input;
    SetConsoleCtrlHandler(RestoreEchoOnControlEvent, TRUE);
    // Echo goes off before the prompt shows, so nothing typed after it is echoed.
    SetConsoleMode(input, (originalMode | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) &
                              ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    if (output != INVALID_HANDLE_VALUE) WriteUtf8(output, prompt);
    std::wstring line;
    const bool complete = ReadLine(input, &line);
    const TerminalInput result = complete ? ToCp1252(line, cp1252) : TerminalInput::Interrupted;
    WipeText(&line);
    SetConsoleMode(input, originalMode);
    SetConsoleCtrlHandler(RestoreEchoOnControlEvent, FALSE);
    promptInput = INVALID_HANDLE_VALUE;
    if (output != INVALID_HANDLE_VALUE) {
        // The user's Enter was not echoed either.
        WriteUtf8(output, "\n");
        CloseHandle(output);
    }
    CloseHandle(input);

    return result;
}
