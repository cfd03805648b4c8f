// What Windows reads from quillon.exe and quillon-cli.exe before they run:
// the PE headers (the oldest Windows that may start them, the subsystem, the
// link time stamp) and the application manifest, read through the system's
// own activation context calls as the loader reads it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Program {
    const char* pathVariable;
    WORD subsystem;
};

const Program PROGRAMS[] = {
    {"QUILLON_EXE", IMAGE_SUBSYSTEM_WINDOWS_GUI},
    {"QUILLON_CLI_EXE", IMAGE_SUBSYSTEM_WINDOWS_CUI},
};

// Every version of Windows that a manifest can say it was made for, by the
// identifier Windows gives it, and the version number Windows reports on it.
// Windows 11 reads the identifier of 10.
struct WindowsVersion {
    const char* name;
    WORD major;
    WORD minor;
    GUID id;
};

const WindowsVersion WINDOWS_VERSIONS[] = {
    {"Vista", 6, 0, {0xe2011457, 0x1546, 0x43c5, {0xa5, 0xfe, 0x00, 0x8d, 0xee, 0xe3, 0xd3, 0xf0}}},
    {"7", 6, 1, {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}}},
    {"8", 6, 2, {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}}},
    {"8.1", 6, 3, {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}}},
    {"10 and 11", 10, 0, {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}}},
};

// The name of the Windows version `id` stands for, "unknown" for an
// identifier no Windows knows (which every Windows ignores).
std::string WindowsVersionOf(const GUID& id) {
    for (const WindowsVersion& version : WINDOWS_VERSIONS) {
        if (IsEqualGUID(id, version.id)) return version.name;
    }
    return "unknown";
}

constexpr wchar_t WINDOWS_SETTINGS_2005[] = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
constexpr wchar_t WINDOWS_SETTINGS_2016[] = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";

std::string ProgramPath(const char* variable) {
    const char* path = std::getenv(variable);
    return path != nullptr ? path : "";
}

std::vector<char> FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The NT headers of a PE32 file, or false when the file has none.
bool ReadNtHeaders(const std::vector<char>& bytes, IMAGE_NT_HEADERS32* headers) {
    IMAGE_DOS_HEADER dos;
    if (bytes.size() < sizeof dos) return false;
    std::memcpy(&dos, bytes.data(), sizeof dos);
    if (dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0 ||
        bytes.size() < static_cast<size_t>(dos.e_lfanew) + sizeof *headers) {
        return false;
    }
    std::memcpy(headers, bytes.data() + dos.e_lfanew, sizeof *headers);
    return headers->Signature == IMAGE_NT_SIGNATURE;
}

// The activation context that Windows makes from a program's manifest when
// it starts it; INVALID_HANDLE_VALUE when the manifest is missing or does not
// parse (Windows would then refuse to start the program).
HANDLE ProgramActivationContext(const std::string& path) {
    std::wstring widePath(path.begin(), path.end());
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = widePath.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);  // CREATEPROCESS_MANIFEST_RESOURCE_ID;
    return CreateActCtxW(&request);
}

std::wstring Setting(HANDLE context, const wchar_t* nameSpace, const wchar_t* name) {
    wchar_t value[64] = L"";
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context, nameSpace, name, value, sizeof value / sizeof value[0], &written)) {
        return L"(not set)";
    }
    return value;
}

// The systems the manifest names, whichever of the two layouts of the
// element the system uses (Windows 10 added a 64-bit field to each).
std::vector<GUID> SupportedSystems(HANDLE context) {
    std::vector<GUID> systems;
    alignas(8) BYTE buffer[1024];
    SIZE_T written = 0;
    if (!QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, buffer, sizeof buffer,
                      &written)) {
        return systems;
    }
    DWORD count;
    std::memcpy(&count, buffer, sizeof count);
    const size_t shortElement = sizeof(GUID) + sizeof(DWORD);
    const size_t longElement = sizeof(GUID) + sizeof(DWORD) + 4 + sizeof(ULONGLONG);
    size_t offset = sizeof count;
    size_t stride = shortElement;
    if (written == 8 + count * longElement) {
        offset = 8;
        stride = longElement;
    } else if (written != sizeof count + count * shortElement) {
        return systems;
    }
    for (DWORD i = 0; i < count; ++i) {
        GUID id;
        std::memcpy(&id, buffer + offset + i * stride, sizeof id);
        DWORD type;
        std::memcpy(&type, buffer + offset + i * stride + sizeof id, sizeof type);
        if (type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS) systems.push_back(id);
    }
    return systems;
}

}  // namespace

// Catches the link flags lost (the headers would say Windows 4.0, and
// Windows XP would start the program only to fail on a missing entry point),
// a program built for the wrong subsystem, and a link time stamp, which makes
// two builds of the same sources differ.
TEST(ProgramHeaders, AskForWindowsVistaWithNoLinkTime) {
    for (const Program& program : PROGRAMS) {
        const std::string path = ProgramPath(program.pathVariable);
        SCOPED_TRACE(path);
        IMAGE_NT_HEADERS32 headers{};
        ASSERT_TRUE(ReadNtHeaders(FileBytes(path), &headers)) << "not a PE file";
        EXPECT_EQ(headers.FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
        EXPECT_EQ(headers.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
        EXPECT_EQ(headers.OptionalHeader.MajorOperatingSystemVersion, 6);
        EXPECT_EQ(headers.OptionalHeader.MinorOperatingSystemVersion, 0);
        EXPECT_EQ(headers.OptionalHeader.MajorSubsystemVersion, 6);
        EXPECT_EQ(headers.OptionalHeader.MinorSubsystemVersion, 0);
        EXPECT_EQ(headers.OptionalHeader.Subsystem, program.subsystem);
        EXPECT_EQ(headers.FileHeader.TimeDateStamp, 0u) << "a link time stamp";
    }
}

// Catches a program without its manifest (Windows would run it as an old
// program and redirect its writes to protected folders into VirtualStore), a
// manifest that does not parse (Windows would not start the program), one
// that asks for other rights, leaves out a Windows the program starts on or
// names one no Windows knows, or no long paths, one
// that changes the look (the common controls 6), and one that leaves Windows
// to stretch the window at another DPI than 96.
TEST(ApplicationManifest, RunsAsTheUserOnVistaTo11WithLongPathsAndPerMonitorDpi) {
    for (const Program& program : PROGRAMS) {
        const std::string path = ProgramPath(program.pathVariable);
        SCOPED_TRACE(path);
        const HANDLE context = ProgramActivationContext(path);
        ASSERT_NE(context, INVALID_HANDLE_VALUE) << "no manifest, or one the system refuses (" << GetLastError() << ")";

        ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel{};
        SIZE_T written = 0;
        ASSERT_TRUE(QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &runLevel,
                                 sizeof runLevel, &written));
        EXPECT_EQ(runLevel.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
        EXPECT_EQ(runLevel.UiAccess, 0u);

        // Made for every Windows from the oldest the headers let start it to
        // the newest: a version left out runs the program in an older
        // version's compatibility mode (told an older version number, its
        // long paths and DPI settings taken as on that version).
        IMAGE_NT_HEADERS32 headers{};
        ASSERT_TRUE(ReadNtHeaders(FileBytes(path), &headers));
        std::vector<std::string> claimed;
        for (const GUID& id : SupportedSystems(context)) claimed.push_back(WindowsVersionOf(id));
        std::sort(claimed.begin(), claimed.end());
        std::vector<std::string> expected;
        for (const WindowsVersion& version : WINDOWS_VERSIONS) {
            const bool startsThere = version.major > headers.OptionalHeader.MajorOperatingSystemVersion ||
                                     (version.major == headers.OptionalHeader.MajorOperatingSystemVersion &&
                                      version.minor >= headers.OptionalHeader.MinorOperatingSystemVersion);
            if (startsThere) expected.push_back(version.name);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(claimed, expected);

        EXPECT_EQ(Setting(context, WINDOWS_SETTINGS_2016, L"longPathAware"), L"true");
        EXPECT_EQ(Setting(context, WINDOWS_SETTINGS_2005, L"dpiAware"), L"true/pm");
        EXPECT_EQ(Setting(context, WINDOWS_SETTINGS_2016, L"dpiAwareness"), L"PerMonitorV2, PerMonitor");

        // The program's own manifest alone: no dependent assembly such as
        // the common controls 6.
        alignas(8) BYTE details[1024];
        ASSERT_TRUE(QueryActCtxW(0, context, nullptr, ActivationContextDetailedInformation, details, sizeof details,
                                 &written));
        EXPECT_EQ(reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(details)->ulAssemblyCount, 1u);
        ReleaseActCtx(context);
    }
}
