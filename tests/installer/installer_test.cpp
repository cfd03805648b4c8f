// The installer that scripts/package makes, run as a silent installation
// into a fresh folder: what it puts where, the program it installs, and the
// uninstaller, which must take away everything it installed and nothing else.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "quillon_driver.h"
#include "quillon_version.h"

namespace {

constexpr char UNINSTALL_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillon";
constexpr char INSTALLED_FILES[] = "LISEZMOI.txt desinstaller.exe quillon-cli.exe quillon.exe";
constexpr DWORD INSTALLER_TIMEOUT_MS = 60000;

std::string InstallerPath() {
    const char* path = std::getenv("QUILLON_INSTALLER");
    return path != nullptr ? path : "";
}

std::string StartMenuShortcut() {
    char programs[MAX_PATH] = "";
    SHGetFolderPathA(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, programs);
    return std::string(programs) + "\\Quillon.lnk";
}

// Runs a command line and waits for it; its exit code, or -1 when it did not
// start or end in time.
long RunAndWait(std::string commandLine) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return -1;
    }
    DWORD exitCode = 0;
    const bool ended = WaitForSingleObject(process.hProcess, INSTALLER_TIMEOUT_MS) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(process.hProcess, &exitCode);
    if (!ended) TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ended ? static_cast<long>(exitCode) : -1;
}

bool UninstallKeyExists(HKEY root) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, UNINSTALL_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// A string of the uninstall key of the current user; "(none)" when absent.
std::string UninstallValue(const char* name) {
    char value[1024];
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, UNINSTALL_KEY, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
        return "(none)";
    }
    return value;
}

// The program a shortcut starts, as the shell reads it.
std::string ShortcutTarget(const std::string& link) {
    std::string target = "(unreadable shortcut)";
    IShellLinkA* shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&shellLink)))) {
        return target;
    }
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t widePath[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, widePath, MAX_PATH);
        char path[MAX_PATH];
        if (SUCCEEDED(file->Load(widePath, STGM_READ)) &&
            SUCCEEDED(shellLink->GetPath(path, MAX_PATH, nullptr, 0))) {
            target = path;
        }
        file->Release();
    }
    shellLink->Release();
    return target;
}

struct IconSearch {
    std::string image = "(no icon)";
};

BOOL CALLBACK TakeFirstIconImage(HMODULE module, LPCSTR, LPSTR name, LONG_PTR parameter) {
    auto* search = reinterpret_cast<IconSearch*>(parameter);
    HRSRC group = FindResourceA(module, name, MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
    const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
    WORD imageId;
    std::memcpy(&imageId, directory + 6 + 12, sizeof imageId);  // the first entry's id
    HRSRC image = FindResourceA(module, MAKEINTRESOURCEA(imageId), MAKEINTRESOURCEA(3));  // RT_ICON
    if (image != nullptr) {
        search->image.assign(static_cast<const char*>(LockResource(LoadResource(module, image))),
                             SizeofResource(module, image));
    }
    return FALSE;
}

// The bytes of the first image of a module's first icon group.
std::string FirstIconImage(const std::string& modulePath) {
    HMODULE module = LoadLibraryExA(modulePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return "(no module)";
    IconSearch search;
    EnumResourceNamesA(module, MAKEINTRESOURCEA(14), TakeFirstIconImage, reinterpret_cast<LONG_PTR>(&search));
    FreeLibrary(module);
    return search.image;
}

std::string ManifestOf(const std::string& modulePath) {
    HMODULE module = LoadLibraryExA(modulePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return "(no module)";
    std::string manifest = "(no manifest)";
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
    if (found != nullptr) {
        manifest.assign(static_cast<const char*>(LockResource(LoadResource(module, found))),
                        SizeofResource(module, found));
    }
    FreeLibrary(module);
    return manifest;
}

}  // namespace

class Installer : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        ASSERT_TRUE(FileExists(InstallerPath())) << "no installer at " << InstallerPath() << ": scripts/package makes it";
        // What an earlier run that failed half-way may have left in this prefix.
        DeleteFileA(StartMenuShortcut().c_str());
        RegDeleteTreeA(HKEY_CURRENT_USER, UNINSTALL_KEY);
        parent = NewTestFolder();
        // A folder that does not exist yet, below one that does.
        folder = parent + "Programmes\\Quillon";
    }

    void TearDown() override {
        RemoveDirectoryA((parent + "Programmes").c_str());
        RemoveDirectoryA(parent.c_str());
        CoUninitialize();
    }

    void InstallSilently() {
        ASSERT_EQ(RunAndWait("\"" + InstallerPath() + "\" /S /D=" + folder), 0) << "the installer failed";
        ASSERT_EQ(ListFolder(folder + "\\"), INSTALLED_FILES);
    }

    // The uninstaller registered for "Programmes et fonctionnalit\xE9s", run
    // silently. It runs on from a copy of itself so that it can delete its own
    // file, so its end is seen in what it removes.
    void UninstallSilently() {
        ASSERT_EQ(RunAndWait(UninstallValue("UninstallString") + " /S"), 0) << "the uninstaller failed";
        WaitFor([] { return !UninstallKeyExists(HKEY_CURRENT_USER); }, INSTALLER_TIMEOUT_MS);
    }

    std::string parent;
    std::string folder;
};

// Catches a file missing or put elsewhere, a shortcut or registration in the
// wrong place (all users' instead of the user's own), a version that is not
// the program's, an installer that asks for administrator rights or shows
// another icon, and a program that does not start from where it was put.
TEST_F(Installer, InstallsForTheUserAloneAFolderAShortcutAndARegistration) {
    EXPECT_NE(ManifestOf(InstallerPath()).find("level=\"asInvoker\""), std::string::npos)
        << "the installer asks for more rights than the user's";
    EXPECT_EQ(FirstIconImage(InstallerPath()), FirstIconImage(QuillonExePath())) << "not the program's icon";

    InstallSilently();
    const std::string program = folder + "\\quillon.exe";
    EXPECT_EQ(lstrcmpiA(ShortcutTarget(StartMenuShortcut()).c_str(), program.c_str()), 0)
        << StartMenuShortcut() << " starts " << ShortcutTarget(StartMenuShortcut());

    EXPECT_EQ(UninstallValue("DisplayName"), "Quillon");
    EXPECT_EQ(UninstallValue("DisplayVersion"), QUILLON_VERSION);
    EXPECT_EQ(UninstallValue("Publisher"), "Les d\xE9veloppeurs de Quillon");
    EXPECT_EQ(UninstallValue("DisplayIcon"), program + ",0");
    EXPECT_EQ(UninstallValue("InstallLocation"), folder);
    EXPECT_EQ(UninstallValue("UninstallString"), "\"" + folder + "\\desinstaller.exe\"");
    EXPECT_FALSE(UninstallKeyExists(HKEY_LOCAL_MACHINE)) << "registered for all users";

    Quillon quillon{};
    ASSERT_TRUE(StartQuillon(&quillon, program)) << "the installed quillon.exe shows no window";
    EXPECT_EQ(TextOf(quillon.mainWindow), "Quillon Version 1.0");
    EXPECT_TRUE(IsWindowVisible(quillon.mainWindow));
    EXPECT_EQ(CloseQuillon(&quillon), 0);

    UninstallSilently();
    EXPECT_FALSE(FileExists(folder)) << "left behind: " << ListFolder(folder + "\\");
    EXPECT_FALSE(FileExists(StartMenuShortcut())) << "the shortcut is left";
    EXPECT_FALSE(UninstallKeyExists(HKEY_CURRENT_USER)) << "still listed as installed";
}

// Catches an uninstaller that empties its folder wholesale: a file the user
// put there stays, with its folder.
TEST_F(Installer, UninstallerKeepsWhatTheUserAdded) {
    InstallSilently();
    WriteFileBytes(folder + "\\notes.txt", "mes notes\r\n");
    UninstallSilently();
    EXPECT_EQ(ListFolder(folder + "\\"), "notes.txt");
    EXPECT_FALSE(FileExists(StartMenuShortcut()));
    DeleteFileA((folder + "\\notes.txt").c_str());
    RemoveDirectoryA(folder.c_str());
}
