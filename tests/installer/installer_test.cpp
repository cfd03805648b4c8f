// The installer that scripts/package makes, run into a fresh folder, silently
// and page by page as a user goes through it: what it puts where, the program
// it installs and the file type it registers, what its pages and boxes say,
// what it does while Quillon is open, and the uninstaller, which must take
// away everything it installed and nothing else.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

#include "quillon_driver.h"
#include "quillon_version.h"

namespace {

constexpr char UNINSTALL_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillon";
constexpr char EXTENSION_KEY[] = "Software\\Classes\\.qL2";
constexpr char FILE_TYPE_KEY[] = "Software\\Classes\\Quillon.Conteneur";
// Explorer's menu: a verb on each text extension of the open dialog, and one
// on the container's file type.
constexpr char ASSOCIATIONS_KEY[] = "Software\\Classes\\SystemFileAssociations";
constexpr const char* TEXT_EXTENSIONS[] = {".txt", ".ini", ".log", ".doc", ".c",  ".cpp",
                                           ".h",   ".bat", ".html", ".htm", ".rc"};
constexpr char ENCRYPT_VERB[] = "Quillon.Crypter";
constexpr char DECRYPT_VERB[] = "Quillon.Decrypter";
constexpr char INSTALLED_FILES[] = "LISEZMOI.txt desinstaller.exe quillon-cli.exe quillon.exe";
// The windows' titles, with the blank subtitle that the pages give them.
constexpr char INSTALLER_TITLE[] = "Installation de Quillon ";
constexpr char UNINSTALLER_TITLE[] = "D\xE9sinstallation de Quillon ";
constexpr DWORD INSTALLER_TIMEOUT_MS = 60000;
// The exit code of an installer or uninstaller that stopped itself.
constexpr long ABORTED = 2;
// Controls of the installer's pages.
constexpr int NEXT_BUTTON = IDOK;
constexpr int FOLDER_BOX = 1019;
constexpr int SPACE_REQUIRED = 1023;
constexpr int SPACE_AVAILABLE = 1024;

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
long RunAndWait(const std::string& commandLine) {
    Quillon program{};
    if (!StartProgram(&program, Widen(commandLine))) return -1;
    return WaitForExit(&program, INSTALLER_TIMEOUT_MS);
}

bool KeyExists(HKEY root, const char* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

bool UninstallKeyExists(HKEY root) { return KeyExists(root, UNINSTALL_KEY); }

// A string value of the current user's registry ("" for the key's default
// value); "(none)" when absent.
std::string RegistryString(const std::string& path, const char* name) {
    char value[1024];
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, path.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
        return "(none)";
    }
    return value;
}

std::string UninstallValue(const char* name) { return RegistryString(UNINSTALL_KEY, name); }

// The same, read wide: the texts Explorer shows, whatever the code page.
std::wstring RegistryWideString(const std::string& path, const wchar_t* name) {
    wchar_t value[1024];
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, Widen(path).c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS) {
        return L"(none)";
    }
    return value;
}

std::string EncryptVerbKey(const std::string& extension) {
    return std::string(ASSOCIATIONS_KEY) + "\\" + extension + "\\shell\\" + ENCRYPT_VERB;
}

std::string DecryptVerbKey() { return std::string(FILE_TYPE_KEY) + "\\shell\\" + DECRYPT_VERB; }

// What the installer leaves of a user's own file types when it starts and
// after it uninstalls. (This prefix's user has no file associations of his own.)
void ForgetFileType() {
    RegDeleteTreeA(HKEY_CURRENT_USER, FILE_TYPE_KEY);
    RegDeleteTreeA(HKEY_CURRENT_USER, EXTENSION_KEY);
    RegDeleteTreeA(HKEY_CURRENT_USER, ASSOCIATIONS_KEY);
}

// The command line Explorer runs for a verb's command on `file`: "%1" is the
// file's whole path (quoted by the command itself).
std::wstring AsExplorerRuns(std::wstring command, const std::wstring& file) {
    const std::size_t at = command.find(L"%1");
    if (at != std::wstring::npos) command.replace(at, 2, file);
    return command;
}

bool WideFileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The file types a file dialog's type box (cmb1) offers, joined by '|': they
// tell which job's dialog it is.
std::wstring FileTypesOffered(HWND dialog) {
    const HWND box = GetDlgItem(dialog, 0x470);
    std::wstring types;
    const LRESULT count = SendMessageW(box, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        if (SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < LRESULT{256}) {
            SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        }
        types += (i == 0 ? L"" : L"|") + std::wstring(text);
    }
    return types;
}

ULONGLONG LastWriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

// A size line of the directory page as French writes it: "Espace requis :
// 965,0 Ko" (NSIS itself writes "965.0 Ko").
bool IsFrenchSizeLine(const std::string& line, const std::string& caption) {
    return std::regex_match(line, std::regex(caption + " : [0-9]+,[0-9] [KMG]o"));
}

// The process of a program that is already running, found by one of its
// windows, as the driver's dialog searches take it.
Quillon ProcessOf(HWND window) {
    Quillon program{};
    GetWindowThreadProcessId(window, &program.processId);
    program.process.hProcess =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, program.processId);
    return program;
}

// The page inside an installer's window.
HWND PageOf(HWND installerWindow) { return FindWindowExA(installerWindow, nullptr, "#32770", nullptr); }

// A message box's buttons, by their ids: "retry cancel" for MB_RETRYCANCEL.
std::string ButtonsOf(HWND box) {
    const std::pair<int, const char*> BUTTONS[] = {{IDOK, "ok"},         {IDCANCEL, "cancel"}, {IDABORT, "abort"},
                                                  {IDRETRY, "retry"},   {IDIGNORE, "ignore"}, {IDYES, "yes"},
                                                  {IDNO, "no"}};
    std::string buttons;
    for (const auto& [id, name] : BUTTONS) {
        if (GetDlgItem(box, id) != nullptr) buttons += buttons.empty() ? name : std::string(" ") + name;
    }
    return buttons;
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
        ForgetFileType();
        parent = NewTestFolder();
        // A folder that does not exist yet, below one that does.
        folder = parent + "Programmes\\Quillon";
    }

    void TearDown() override {
        // What a failed test left running would hold the test's output open.
        for (Quillon* program : {&quillon, &installer, &uninstaller}) KillQuillon(program);
        RemoveDirectoryA((parent + "Programmes").c_str());
        RemoveDirectoryA(parent.c_str());
        CoUninitialize();
    }

    void InstallSilently() {
        ASSERT_EQ(RunAndWait("\"" + InstallerPath() + "\" /S /D=" + folder), 0) << "the installer failed";
        ASSERT_EQ(ListFolder(folder + "\\"), INSTALLED_FILES);
    }

    std::string Uninstaller() const { return folder + "\\desinstaller.exe"; }

    // The uninstaller registered for "Programmes et fonctionnalit\xE9s", run
    // silently. It runs on from a copy of itself so that it can delete its own
    // file, so its end is seen when its registration, which it removes last,
    // is gone.
    void UninstallSilently() {
        ASSERT_EQ(RunAndWait(UninstallValue("UninstallString") + " /S"), 0) << "the uninstaller failed";
        WaitFor([] { return !UninstallKeyExists(HKEY_CURRENT_USER); }, INSTALLER_TIMEOUT_MS);
    }

    std::string parent;
    std::string folder;
    Quillon quillon{};
    Quillon installer{};
    Quillon uninstaller{};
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

    // A double-click on a .qL2 file opens it in the installed program. (Wine
    // does not look in the user's own file types, so the keys are read.)
    EXPECT_EQ(RegistryString(EXTENSION_KEY, ""), "Quillon.Conteneur");
    EXPECT_EQ(RegistryString(FILE_TYPE_KEY, ""), "Conteneur Quillon");
    EXPECT_EQ(RegistryString(std::string(FILE_TYPE_KEY) + "\\shell\\open\\command", ""),
              "\"" + program + "\" \"%1\"");
    EXPECT_EQ(RegistryString(std::string(FILE_TYPE_KEY) + "\\DefaultIcon", ""), program + ",0");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, EXTENSION_KEY)) << "file type registered for all users";

    // The installed files bear the time of the release's sources, as the
    // installer's own file does, to the two seconds the installer keeps of
    // it (as zip archives do).
    constexpr ULONGLONG TWO_SECONDS = 20000000;  // in 100 ns
    for (const char* file : {"quillon.exe", "quillon-cli.exe", "LISEZMOI.txt"}) {
        EXPECT_EQ(LastWriteTime(folder + "\\" + file), LastWriteTime(InstallerPath()) / TWO_SECONDS * TWO_SECONDS)
            << file;
    }

    ASSERT_TRUE(StartQuillon(&quillon, program)) << "the installed quillon.exe shows no window";
    EXPECT_EQ(TextOf(quillon.mainWindow), "Quillon Version 1.0");
    EXPECT_TRUE(IsWindowVisible(quillon.mainWindow));
    EXPECT_EQ(CloseQuillon(&quillon), 0);

    UninstallSilently();
    EXPECT_FALSE(FileExists(folder)) << "left behind: " << ListFolder(folder + "\\");
    EXPECT_FALSE(FileExists(StartMenuShortcut())) << "the shortcut is left";
    EXPECT_FALSE(UninstallKeyExists(HKEY_CURRENT_USER)) << "still listed as installed";
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, EXTENSION_KEY)) << ".qL2 is left";
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, FILE_TYPE_KEY)) << "the file type is left";
}

// Catches a verb missing on one of the open dialog's text extensions, or put
// on every file, a verb without its text, its icon or its command, or
// registered for all users; and an uninstaller that leaves a verb or a key
// that was added for one. Installed twice, as an update over itself is: the
// second installation finds the first one's keys.
TEST_F(Installer, AddsExplorerMenuVerbsForTheUserAloneAndTakesThemAway) {
    InstallSilently();
    InstallSilently();
    const std::string program = folder + "\\quillon.exe";
    const std::wstring command = L"\"" + Widen(program) + L"\" \"%1\"";
    for (const char* extension : TEXT_EXTENSIONS) {
        SCOPED_TRACE(extension);
        EXPECT_EQ(RegistryWideString(EncryptVerbKey(extension), L""), L"Crypter avec Quillon");
        EXPECT_EQ(RegistryString(EncryptVerbKey(extension), "Icon"), program + ",0");
        EXPECT_EQ(RegistryWideString(EncryptVerbKey(extension) + "\\command", L""), command);
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, EncryptVerbKey(extension).c_str())) << "for all users";
    }
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Classes\\*\\shell\\Quillon.Crypter"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, EncryptVerbKey(".qL2").c_str())) << "Crypter on containers";
    EXPECT_EQ(RegistryWideString(DecryptVerbKey(), L""), L"D\u00E9crypter avec Quillon");
    EXPECT_EQ(RegistryString(DecryptVerbKey(), "Icon"), program + ",0");
    EXPECT_EQ(RegistryWideString(DecryptVerbKey() + "\\command", L""), command);
    // A double-click still opens a container: "open" stays the default verb.
    EXPECT_EQ(RegistryString(std::string(FILE_TYPE_KEY) + "\\shell", ""), "(none)");

    UninstallSilently();
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, ASSOCIATIONS_KEY)) << "keys added for the verbs are left";
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, FILE_TYPE_KEY));
}

// Catches a verb whose command line, run as Explorer runs it, loses a name
// outside Windows-1252 or cut at a blank, starts the other job or none, or
// asks again for the file it was given: each verb shows its own job's next
// step, the choice of the file to write, and the job done gives the text
// back through its container.
TEST_F(Installer, EachVerbStartsItsJobOnTheFileAsExplorerRunsIt) {
    InstallSilently();
    const std::wstring base = Widen(parent) + L"lettre d'\u00E9t\u00E9 \u0416\u0436 \u65E5\u672C";
    const std::string text = "Rendez-vous \xE0 midi.\r\n";
    WriteFileBytes(base + L".txt", text);
    struct Verb {
        std::string key;
        std::wstring source;
        std::wstring destination;
        std::wstring types;  // those of the job's save dialog
    };
    const Verb verbs[] = {
        {EncryptVerbKey(".txt"), base + L".txt", base + L".qL2", L"Fichier Quillon (*.qL2)"},
        {DecryptVerbKey(), base + L".qL2", base + L" (retour).txt",
         L"Fichier Texte (*.txt)|Fichier de Configuration (*.ini)|Fichier LOG (*.log)|Fichier Document (*.doc)|"
         L"Fichier Source C (*.c)|Fichier Source C++ (*.cpp)|Fichier Header C/C++ (*.h)|Fichier Batch (*.bat)|"
         L"Page Internet HTML (*.html)|Page Internet HTM (*.htm)|Fichier de Ressource (*.rc)|"
         L"Tous les Fichiers (*.*)"},
    };
    for (const Verb& verb : verbs) {
        SCOPED_TRACE(verb.key);
        const std::wstring command = RegistryWideString(verb.key + "\\command", L"");
        ASSERT_TRUE(StartProgram(&quillon, AsExplorerRuns(command, verb.source))) << "cannot run " << verb.key;
        const HWND saveDialog = WaitForFileDialog(quillon);
        ASSERT_NE(saveDialog, nullptr) << "the verb started no job, or not at the choice of the file to write";
        EXPECT_EQ(FileTypesOffered(saveDialog), verb.types) << "not this verb's job";
        ASSERT_TRUE(WaitForMainWindow(&quillon, [](HWND) { return true; }));
        ChooseFileInDialog(quillon, saveDialog, verb.destination);
        ASSERT_TRUE(WaitFor([&] { return WideFileExists(verb.destination) && WaitUntilIdle(quillon); },
                            INSTALLER_TIMEOUT_MS))
            << "the job wrote nothing";
        EXPECT_EQ(CloseQuillon(&quillon), 0);
    }
    EXPECT_EQ(ReadFileBytes(base + L".qL2").substr(0, 8), "[QLN20]0") << "the text was not encrypted";
    EXPECT_EQ(ReadFileBytes(base + L" (retour).txt"), text);
    for (const wchar_t* end : {L".txt", L".qL2", L" (retour).txt"}) DeleteFileW((base + end).c_str());
    UninstallSilently();
}

// Catches an uninstaller that takes away a key the user had before the
// installation, or one that another program put inside a key the installer
// added, with the keys above it: only the verbs go, and the keys that were
// added for them once nothing else is in them.
TEST_F(Installer, UninstallerKeepsTheUsersOwnKeysBesideTheVerbs) {
    const std::string txt = std::string(ASSOCIATIONS_KEY) + "\\.txt";
    const std::string log = std::string(ASSOCIATIONS_KEY) + "\\.log";
    const std::string ini = std::string(ASSOCIATIONS_KEY) + "\\.ini";
    const std::string cpp = std::string(ASSOCIATIONS_KEY) + "\\.cpp";
    const std::string c = std::string(ASSOCIATIONS_KEY) + "\\.c";
    // Before: a verb of the user's, an empty key, a key with a value alone.
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, (txt + "\\shell\\edit\\command").c_str(), nullptr, REG_SZ,
                              "notepad \"%1\"", 14),
              ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (log + "\\shell").c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, ini.c_str(), "PerceivedType", REG_SZ, "text", 5), ERROR_SUCCESS);
    InstallSilently();
    // After: another program's verb, and a value, inside keys the installer added.
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, (cpp + "\\shell\\compiler\\command").c_str(), nullptr, REG_SZ,
                              "cc \"%1\"", 8),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, (c + "\\shell").c_str(), "", REG_SZ, "open", 5), ERROR_SUCCESS);
    UninstallSilently();

    for (const char* extension : TEXT_EXTENSIONS) {
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, EncryptVerbKey(extension).c_str())) << extension;
    }
    EXPECT_EQ(RegistryString(txt + "\\shell\\edit\\command", ""), "notepad \"%1\"");
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, (log + "\\shell").c_str())) << "the user's empty key is taken";
    EXPECT_EQ(RegistryString(ini, "PerceivedType"), "text");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, (ini + "\\shell").c_str())) << "a key added for a verb is left";
    EXPECT_EQ(RegistryString(cpp + "\\shell\\compiler\\command", ""), "cc \"%1\"");
    EXPECT_EQ(RegistryString(c + "\\shell", ""), "open");
    for (const char* extension : {".doc", ".h", ".bat", ".html", ".htm", ".rc"}) {
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, (std::string(ASSOCIATIONS_KEY) + "\\" + extension).c_str()))
            << extension << ": a key added for a verb is left";
    }
    ForgetFileType();
}

// Catches an uninstaller that empties its folder wholesale or takes a file
// type that is no longer its own: a file the user put there stays, with its
// folder, and so does .qL2 once another program has taken it.
TEST_F(Installer, UninstallerKeepsWhatOthersAdded) {
    InstallSilently();
    WriteFileBytes(folder + "\\notes.txt", "mes notes\r\n");
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, EXTENSION_KEY, nullptr, REG_SZ, "Autre.Programme", 16), ERROR_SUCCESS);
    UninstallSilently();
    EXPECT_EQ(ListFolder(folder + "\\"), "notes.txt");
    EXPECT_FALSE(FileExists(StartMenuShortcut()));
    EXPECT_EQ(RegistryString(EXTENSION_KEY, ""), "Autre.Programme");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, FILE_TYPE_KEY));
    ForgetFileType();
    DeleteFileA((folder + "\\notes.txt").c_str());
    RemoveDirectoryA(folder.c_str());
}

// Goes through the installer's pages as a user does, into a folder where a
// file is held open. Catches sizes written with a decimal point, English left
// on a page, a file that cannot be written skipped or a box whose text names
// other buttons than it has, and an uninstaller whose bytes depend on where
// or when it is written.
TEST_F(Installer, SpeaksFrenchOnEveryPageAndRetriesAFileInUse) {
    CreateDirectoryA((parent + "Programmes").c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    WriteFileBytes(folder + "\\quillon-cli.exe", "en cours");
    HANDLE held = CreateFileA((folder + "\\quillon-cli.exe").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    ASSERT_TRUE(StartProgram(&installer, Widen("\"" + InstallerPath() + "\"")));
    const HWND window = WaitForDialog(installer, INSTALLER_TITLE);
    ASSERT_NE(window, nullptr) << "no installer window";
    HWND page = PageOf(window);
    EXPECT_TRUE(WaitFor([&] { return IsFrenchSizeLine(TextOf(GetDlgItem(page, SPACE_REQUIRED)), "Espace requis"); },
                        STEP_TIMEOUT_MS))
        << TextOf(GetDlgItem(page, SPACE_REQUIRED));
    EXPECT_TRUE(IsFrenchSizeLine(TextOf(GetDlgItem(page, SPACE_AVAILABLE)), "Espace disponible"))
        << TextOf(GetDlgItem(page, SPACE_AVAILABLE));
    EXPECT_EQ(TextOf(GetDlgItem(window, NEXT_BUTTON)), "&Installer");
    EXPECT_EQ(TextOf(GetDlgItem(window, IDCANCEL)), "Annuler");

    // A folder typed in: the sizes are written again, in French again.
    SetWindowTextA(GetDlgItem(page, SPACE_REQUIRED), "");
    SendMessageA(GetDlgItem(page, FOLDER_BOX), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    EXPECT_TRUE(WaitFor([&] { return IsFrenchSizeLine(TextOf(GetDlgItem(page, SPACE_REQUIRED)), "Espace requis"); },
                        STEP_TIMEOUT_MS))
        << TextOf(GetDlgItem(page, SPACE_REQUIRED));
    Press(GetDlgItem(window, NEXT_BUTTON));

    const HWND retryBox = WaitForDialog(installer, "", window);
    ASSERT_NE(retryBox, nullptr) << "no box for the file in use";
    const std::string text = MessageBoxText(retryBox);
    EXPECT_NE(text.find("quillon-cli.exe"), std::string::npos) << text;
    EXPECT_NE(text.find("r\xE9" "essayez ; ou annulez l'installation"), std::string::npos) << text;
    EXPECT_EQ(ButtonsOf(retryBox), "cancel retry") << text;
    CloseHandle(held);
    Press(GetDlgItem(retryBox, IDRETRY));

    // The last page.
    HWND readme = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (readme = FindChild(window, "Button", "Afficher le fichier Lisez-moi")) != nullptr; },
                        INSTALLER_TIMEOUT_MS))
        << "no finish page, or its box to show the guide is not in French";
    const HWND run = FindChild(window, "Button", "Lancer Quillon");
    ASSERT_NE(run, nullptr);
    Press(run);
    ASSERT_TRUE(WaitFor([&] { return SendMessageA(run, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }, STEP_TIMEOUT_MS));
    EXPECT_EQ(TextOf(GetDlgItem(window, NEXT_BUTTON)), "&Fermer");
    Press(GetDlgItem(window, NEXT_BUTTON));
    EXPECT_EQ(WaitForExit(&installer, INSTALLER_TIMEOUT_MS), 0);
    EXPECT_EQ(ListFolder(folder + "\\"), INSTALLED_FILES);
    const std::string firstUninstaller = ReadFileBytes(Uninstaller());
    UninstallSilently();
    EXPECT_FALSE(FileExists(folder));

    // The same uninstaller, written later into another folder.
    folder = parent + "Autre";
    InstallSilently();
    EXPECT_TRUE(ReadFileBytes(Uninstaller()) == firstUninstaller) << "the uninstallers differ";
    UninstallSilently();
}

// Catches an installer or uninstaller that replaces or deletes the files of
// a running Quillon: silent, either stops, also for a quillon.exe that shows
// no window (found by its process, not by a window); page by page, the
// uninstaller asks to close Quillon, asks again while it stays open, and goes
// on once it is closed.
TEST_F(Installer, WaitsForQuillonToClose) {
    InstallSilently();
    {
        // Started and held before it makes its window.
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION windowless{};
        std::string commandLine = "\"" + folder + "\\quillon.exe\"";
        ASSERT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                                   nullptr, &startup, &windowless));
        EXPECT_EQ(RunAndWait("\"" + InstallerPath() + "\" /S /D=" + folder), ABORTED)
            << "a quillon.exe with no window was not seen";
        // Under Wine the running program's file can be deleted: only the
        // check stops the uninstaller.
        EXPECT_EQ(RunAndWait("\"" + Uninstaller() + "\" /S _?=" + folder), ABORTED)
            << "a quillon.exe with no window was not seen";
        EXPECT_EQ(ListFolder(folder + "\\"), INSTALLED_FILES);
        TerminateProcess(windowless.hProcess, 1);
        WaitForSingleObject(windowless.hProcess, STEP_TIMEOUT_MS);
        CloseHandle(windowless.hThread);
        CloseHandle(windowless.hProcess);
    }
    ASSERT_TRUE(StartQuillon(&quillon, folder + "\\quillon.exe"));
    WriteFileBytes(folder + "\\LISEZMOI.txt", "lu");

    EXPECT_EQ(RunAndWait("\"" + InstallerPath() + "\" /S /D=" + folder), ABORTED);
    // In place (_?=), the uninstaller's exit code is its own.
    EXPECT_EQ(RunAndWait("\"" + Uninstaller() + "\" /S _?=" + folder), ABORTED);
    EXPECT_EQ(ReadFileBytes(folder + "\\LISEZMOI.txt"), "lu") << "a file replaced while Quillon runs";
    EXPECT_EQ(ListFolder(folder + "\\"), INSTALLED_FILES);
    EXPECT_TRUE(UninstallKeyExists(HKEY_CURRENT_USER));

    // As "Programmes et fonctionnalit\xE9s" starts it: it goes on from a copy.
    ASSERT_EQ(RunAndWait(UninstallValue("UninstallString")), 0);
    HWND window = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (window = FindWindowA("#32770", UNINSTALLER_TITLE)) != nullptr; },
                        STEP_TIMEOUT_MS));
    uninstaller = ProcessOf(window);
    WaitForDialog(uninstaller, UNINSTALLER_TITLE);
    EXPECT_EQ(TextOf(GetDlgItem(window, NEXT_BUTTON)), "&D\xE9sinstaller");
    Press(GetDlgItem(window, NEXT_BUTTON));

    HWND box = WaitForDialog(uninstaller, "", window);
    ASSERT_NE(box, nullptr) << "no question about the running Quillon";
    EXPECT_EQ(MessageBoxText(box), "Quillon est ouvert. Fermez-le, puis r\xE9" "essayez ; ou annulez la d\xE9" "sinstallation.");
    EXPECT_EQ(ButtonsOf(box), "cancel retry");
    Press(GetDlgItem(box, IDRETRY));
    ASSERT_TRUE(WaitForDialogToClose(box));
    box = WaitForDialog(uninstaller, "", window);
    ASSERT_NE(box, nullptr) << "Quillon is still open, and the uninstaller went on";
    EXPECT_TRUE(FileExists(folder + "\\quillon.exe"));

    EXPECT_EQ(CloseQuillon(&quillon), 0);
    Press(GetDlgItem(box, IDRETRY));
    EXPECT_TRUE(WaitFor([&] { return !UninstallKeyExists(HKEY_CURRENT_USER); }, INSTALLER_TIMEOUT_MS));
    const HWND close = GetDlgItem(window, NEXT_BUTTON);
    EXPECT_TRUE(WaitFor([&] { return TextOf(close) == "&Fermer" && IsWindowEnabled(close); }, STEP_TIMEOUT_MS));
    Press(close);
    EXPECT_EQ(WaitForExit(&uninstaller, INSTALLER_TIMEOUT_MS), 0);
    EXPECT_FALSE(FileExists(folder)) << "left behind: " << ListFolder(folder + "\\");
}
