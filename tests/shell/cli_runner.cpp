// quillon-cli.exe run from the end-to-end tests, its standard error read back.
#include "cli_runner.h"

#include <windows.h>

#include "quillon_driver.h"

namespace {

// quillon-cli writes UTF-8 to a redirected stream; the window's texts are
// Windows-1252. The system's conversions, not the program's own table.
std::string Utf8ToWindows1252(const std::string& utf8) {
    if (utf8.empty()) return utf8;
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, &wide[0], static_cast<int>(wide.size()));
    const int wideSize = static_cast<int>(wide.size());
    std::string bytes(static_cast<std::size_t>(WideCharToMultiByte(1252, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(1252, 0, wide.data(), wideSize, &bytes[0], static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
}

}  // namespace

CliRun RunCli(const std::string& arguments, const std::string& folder) {
    CliRun run{-1, ""};
    // A file, not a pipe: Wine's server may keep a pipe open after the program
    // ends. Outside `folder`, whose listing the tests check.
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string errorPath = temp + std::string("quillon-cli-error-") + std::to_string(GetCurrentProcessId()) + ".txt";
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE errorFile = CreateFileA(errorPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE noInput = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                 OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = noInput;
    startup.hStdOutput = errorFile;
    startup.hStdError = errorFile;
    std::string commandLine = "\"" + BesideQuillon("quillon-cli.exe") + "\" " + arguments;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                        nullptr, folder.c_str(), &startup, &process);
    CloseHandle(errorFile);
    CloseHandle(noInput);
    if (!started) return run;
    if (WaitForSingleObject(process.hProcess, STEP_TIMEOUT_MS) == WAIT_OBJECT_0) {
        DWORD exitCode = 0;
        GetExitCodeProcess(process.hProcess, &exitCode);
        run.exitCode = static_cast<long>(exitCode);
    } else {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, STEP_TIMEOUT_MS);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    const std::string output = ReadFileBytes(errorPath);
    DeleteFileA(errorPath.c_str());
    run.error = Utf8ToWindows1252(output.substr(0, output.find_first_of("\r\n")));
    return run;
}
