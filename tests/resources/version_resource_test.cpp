// What Windows reads from the version resources of quillon.exe and
// quillon-cli.exe (file properties, the list of installed programs), and the
// version that quillon-cli --version prints beside them: the project's one
// version.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct ProgramVersion {
    const char* pathVariable;
};

const ProgramVersion PROGRAMS[] = {{"QUILLON_EXE"}, {"QUILLON_CLI_EXE"}};

std::string ProgramPath(const char* variable) {
    const char* path = std::getenv(variable);
    return path != nullptr ? path : "";
}

std::vector<BYTE> VersionBlock(const std::string& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    std::vector<BYTE> block(size);
    if (size == 0 || !GetFileVersionInfoA(path.c_str(), 0, size, block.data())) block.clear();
    return block;
}

// A value of the version block, or null when it has none.
const void* Value(const std::vector<BYTE>& block, const wchar_t* name, UINT* length) {
    void* value = nullptr;
    *length = 0;
    if (!VerQueryValueW(block.data(), name, &value, length)) return nullptr;
    return value;
}

// A string of the French, code page 1252 table; "(none)" when it is missing.
std::wstring FrenchString(const std::vector<BYTE>& block, const std::wstring& name) {
    UINT length = 0;
    const std::wstring path = L"\\StringFileInfo\\040C04E4\\" + name;
    const auto* text = static_cast<const wchar_t*>(Value(block, path.c_str(), &length));
    return text != nullptr ? std::wstring(text) : L"(none)";
}

std::wstring Widen(const char* text) {
    std::wstring wide;
    for (; *text != '\0'; ++text) wide += static_cast<wchar_t>(static_cast<unsigned char>(*text));
    return wide;
}

// What the program writes on standard output when run with `arguments`; a
// program that does not end within 10 seconds is ended. The output is small
// enough for the pipe's buffer, so it is read once the program has ended.
std::string OutputOf(const std::string& path, const std::string& arguments) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return "(no pipe)";
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::string commandLine = "\"" + path + "\" " + arguments;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process);
    CloseHandle(writeEnd);
    std::string output = started ? "" : "(did not start)";
    if (started) {
        if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
            TerminateProcess(process.hProcess, 1);
            output = "(did not end) ";
        }
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        char buffer[256];
        DWORD count = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &count, nullptr) && count > 0) output.append(buffer, count);
    }
    CloseHandle(readEnd);
    return output;
}

}  // namespace

// The one version, as CMakeLists.txt's project() gives it to the test (not
// through the header the resources are compiled from).
std::string ProjectVersion() {
    const char* version = std::getenv("QUILLON_PROJECT_VERSION");
    return version != nullptr ? version : "";
}

// What a user reads in the file's properties and Windows in its lists:
// the program's own name, the project's version in the numbers and in the
// text, and French strings, each program described apart from the other.
// Catches a program built without its version resource, a table in another
// language or code page than the one announced, numbers that disagree with
// the project's version, and a program given the other one's names.
TEST(VersionResource, GivesEachProgramItsNameAndTheProjectVersion) {
    const std::string projectVersion = ProjectVersion();
    DWORD major = 0, minor = 0, patch = 0;
    ASSERT_EQ(std::sscanf(projectVersion.c_str(), "%lu.%lu.%lu", &major, &minor, &patch), 3) << projectVersion;
    std::wstring descriptions[2];
    int described = 0;
    for (const ProgramVersion& program : PROGRAMS) {
        const std::string path = ProgramPath(program.pathVariable);
        SCOPED_TRACE(path);
        const std::vector<BYTE> block = VersionBlock(path);
        ASSERT_FALSE(block.empty()) << "no version resource";

        UINT length = 0;
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(Value(block, L"\\", &length));
        ASSERT_NE(fixed, nullptr);
        ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(minor, major));
        EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, patch));
        EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
        EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
        EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "a debug or pre-release flag";
        EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
        EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

        const auto* translation = static_cast<const WORD*>(Value(block, L"\\VarFileInfo\\Translation", &length));
        ASSERT_NE(translation, nullptr);
        ASSERT_EQ(length, 2 * sizeof(WORD)) << "one language";
        EXPECT_EQ(translation[0], 0x040C) << "French";
        EXPECT_EQ(translation[1], 1252) << "code page";

        // The file's real name, as Windows finds it on the disk.
        const std::string fileName = path.substr(path.find_last_of("/\\") + 1);
        const std::wstring version = Widen(projectVersion.c_str());
        EXPECT_EQ(FrenchString(block, L"ProductName"), L"Quillon");
        EXPECT_EQ(FrenchString(block, L"ProductVersion"), version);
        EXPECT_EQ(FrenchString(block, L"FileVersion"), version);
        EXPECT_EQ(FrenchString(block, L"OriginalFilename"), Widen(fileName.c_str()));
        EXPECT_EQ(FrenchString(block, L"InternalName"), Widen(fileName.substr(0, fileName.size() - 4).c_str()));
        for (const wchar_t* shown : {L"FileDescription", L"CompanyName", L"LegalCopyright"}) {
            const std::wstring text = FrenchString(block, shown);
            EXPECT_NE(text, L"(none)") << shown;
            EXPECT_FALSE(text.empty()) << shown;
        }
        descriptions[described++] = FrenchString(block, L"FileDescription");
    }
    EXPECT_NE(descriptions[0], descriptions[1]) << "both programs described alike";
}

// Catches quillon-cli --version printing another version than the project's.
TEST(VersionResource, IsTheVersionQuillonCliPrints) {
    const std::string path = ProgramPath("QUILLON_CLI_EXE");
    EXPECT_EQ(OutputOf(path, "--version"), "quillon-cli " + ProjectVersion() + "\r\n");
}
