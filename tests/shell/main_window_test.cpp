// The main window as a user sees it: its controls found by their texts and
// kinds, where a user looks for them, and the file types its dialogs offer;
// and how it opens when asked to open minimized.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "fixtures.h"
#include "resource_ids.h"

namespace {

// What a control is to a user: its class and the kind its style gives it.
struct Kind {
    const char* className;
    DWORD styleMask;
    DWORD style;
};

constexpr Kind GROUP_BOX = {"Button", BS_TYPEMASK, BS_GROUPBOX};
constexpr Kind PUSH_BUTTON = {"Button", BS_TYPEMASK, BS_PUSHBUTTON};
constexpr Kind CHECK_BOX = {"Button", BS_TYPEMASK, BS_AUTOCHECKBOX};
constexpr Kind LABEL = {"Static", SS_TYPEMASK, SS_LEFT};
constexpr Kind ICON = {"Static", SS_TYPEMASK, SS_ICON};
constexpr Kind BAR = {"msctls_progress32", PBS_SMOOTH | PBS_VERTICAL, 0};  // horizontal, in blocks

BOOL CALLBACK CollectChild(HWND child, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

// Every control of the window, at any depth.
std::vector<HWND> ControlsOf(HWND window) {
    std::vector<HWND> controls;
    EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&controls));
    return controls;
}

// The visible controls of this kind that show `text`, in the order the
// system walks them.
std::vector<HWND> Find(const std::vector<HWND>& controls, const Kind& kind, const std::string& text) {
    std::vector<HWND> found;
    for (HWND control : controls) {
        const DWORD style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
        if (lstrcmpiA(ClassOf(control).c_str(), kind.className) == 0 && TextOf(control) == text &&
            (style & kind.styleMask) == kind.style && IsWindowVisible(control)) {
            found.push_back(control);
        }
    }
    return found;
}

RECT ScreenRect(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return rect;
}

bool Inside(HWND inner, HWND outer) {
    const RECT in = ScreenRect(inner), out = ScreenRect(outer);
    return in.left >= out.left && in.right <= out.right && in.top >= out.top && in.bottom <= out.bottom;
}

}  // namespace

using MainWindow = QuillonTest;

// Catches a control missing, doubled, of the wrong kind or showing other
// bytes, a caption without its label on its line, controls outside their
// group, the buttons in another order, a bar with another range, no icon.
TEST_F(MainWindow, ShowsItsControlsWhereAUserLooksForThem) {
    const std::vector<HWND> controls = ControlsOf(quillon.mainWindow);
    EXPECT_EQ(controls.size(), 17u) << "controls in all";
    auto one = [&](const Kind& kind, const std::string& text) {
        const std::vector<HWND> found = Find(controls, kind, text);
        EXPECT_EQ(found.size(), 1u) << "\"" << text << "\" of class " << kind.className;
        return found.empty() ? nullptr : found[0];
    };

    HWND fileGroup = one(GROUP_BOX, "Informations sur Fichier:");
    const std::vector<HWND> pathCaptions = Find(controls, LABEL, "Adresse du fichier: ");
    const std::vector<HWND> labels = Find(controls, LABEL, "Inconnu");
    ASSERT_EQ(pathCaptions.size(), 2u);
    ASSERT_EQ(labels.size(), 4u);
    // Each line of the panel: a caption, and its label just right of it.
    const HWND lines[4] = {one(LABEL, "Fichier de Source: "), pathCaptions[0], one(LABEL, "Fichier G\xE9n\xE9r\xE9: "),
                           pathCaptions[1]};
    for (int line = 0; line < 4; ++line) {
        SCOPED_TRACE("line " + std::to_string(line + 1) + " of the info panel");
        ASSERT_NE(lines[line], nullptr);
        const RECT caption = ScreenRect(lines[line]), label = ScreenRect(labels[static_cast<std::size_t>(line)]);
        EXPECT_EQ(label.top, caption.top) << "the label is not on its caption's line";
        EXPECT_GT(label.left, caption.left);
        EXPECT_EQ(label.left, ScreenRect(labels[0]).left) << "the labels do not start in one column";
        if (line > 0) {
            EXPECT_GT(caption.top, ScreenRect(lines[line - 1]).top) << "the lines are out of order";
        }
        EXPECT_TRUE(Inside(lines[line], fileGroup) && Inside(labels[static_cast<std::size_t>(line)], fileGroup));
    }

    HWND progressGroup = one(GROUP_BOX, "Progression:");
    HWND bar = one(BAR, "");
    HWND percent = one(LABEL, "  0%");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(percent, nullptr);
    EXPECT_TRUE(Inside(bar, progressGroup));
    EXPECT_EQ(GetParent(percent), bar) << "the percentage is not drawn over the bar";
    const RECT barRect = ScreenRect(bar), percentRect = ScreenRect(percent);
    EXPECT_NEAR((percentRect.left + percentRect.right) / 2, (barRect.left + barRect.right) / 2, 2)
        << "the percentage is not in the middle of the bar";
    DWORD_PTR range = 0;
    SendMessageTimeoutA(bar, PBM_GETRANGE, FALSE, 0, SMTO_NORMAL, STEP_TIMEOUT_MS, &range);
    EXPECT_EQ(range, 100u) << "maximum of the bar";
    SendMessageTimeoutA(bar, PBM_GETRANGE, TRUE, 0, SMTO_NORMAL, STEP_TIMEOUT_MS, &range);
    EXPECT_EQ(range, 0u) << "minimum of the bar";
    EXPECT_EQ(BarPosition(quillon), 0);

    // The column of buttons, right of both groups, from top to bottom, and
    // the icon under it; each button sends its command.
    const HWND column[] = {one(PUSH_BUTTON, "&Crypter"), one(PUSH_BUTTON, "&D\xE9" "crypter"),
                           one(CHECK_BOX, "Avec &Password"), one(PUSH_BUTTON, "&A Propos...")};
    const int commands[] = {CMD_ENCRYPT, CMD_DECRYPT, CMD_PASSWORD, CMD_ABOUT};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("button " + std::to_string(i + 1) + " of the column");
        ASSERT_NE(column[i], nullptr);
        EXPECT_EQ(GetDlgCtrlID(column[i]), commands[i]);
        EXPECT_EQ(ScreenRect(column[i]).left, ScreenRect(column[0]).left);
        EXPECT_GT(ScreenRect(column[i]).left, ScreenRect(fileGroup).right);
        if (i > 0) {
            EXPECT_GT(ScreenRect(column[i]).top, ScreenRect(column[i - 1]).top);
        }
    }
    EXPECT_EQ(BST_UNCHECKED, SendMessageA(column[2], BM_GETCHECK, 0, 0));
    HWND icon = one(ICON, "");
    ASSERT_NE(icon, nullptr);
    EXPECT_GT(ScreenRect(icon).top, ScreenRect(column[3]).bottom);
    DWORD_PTR shownIcon = 0;
    SendMessageTimeoutA(icon, STM_GETICON, 0, 0, SMTO_NORMAL, STEP_TIMEOUT_MS, &shownIcon);
    EXPECT_NE(shownIcon, 0u) << "the icon static shows no icon";
}

// Catches a wrong class, title, size, a sizing border or maximize box, and a
// window that is not centred.
TEST_F(MainWindow, IsAFixedCentredWindowOfClassQuil) {
    EXPECT_EQ(ClassOf(quillon.mainWindow), "QUIL");
    EXPECT_EQ(TextOf(quillon.mainWindow), "Quillon Version 1.0");
    RECT rect;
    GetWindowRect(quillon.mainWindow, &rect);
    EXPECT_EQ(rect.right - rect.left, 492);
    EXPECT_EQ(rect.bottom - rect.top, 236);
    EXPECT_EQ(rect.left, (GetSystemMetrics(SM_CXSCREEN) - 492) / 2);
    EXPECT_EQ(rect.top, (GetSystemMetrics(SM_CYSCREEN) - 236) / 2);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(quillon.mainWindow, GWL_STYLE));
    EXPECT_EQ(style & (WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX | WS_CAPTION),
              static_cast<DWORD>(WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX | WS_CAPTION));
    EXPECT_EQ(style & (WS_MAXIMIZEBOX | WS_THICKFRAME | WS_CHILD | WS_POPUP), 0u);
    EXPECT_EQ(GetMenu(quillon.mainWindow), nullptr);
}

namespace {

constexpr WORD FRENCH = MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH);

// The file types of the open dialogs' type box (cmb1), as a user picks them.
std::vector<std::string> FileTypesOffered(HWND dialog) {
    constexpr int FILE_TYPE_COMBO = 0x470;  // cmb1
    const HWND box = GetDlgItem(dialog, FILE_TYPE_COMBO);
    std::vector<std::string> types;
    const LRESULT count = SendMessageW(box, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // The box is a Unicode window: its items are read wide, then as the
        // program's Windows-1252.
        wchar_t wide[256] = {};
        char text[256] = {};
        if (SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < LRESULT{256}) {
            SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(wide));
            WideCharToMultiByte(1252, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        }
        types.push_back(text);
    }
    return types;
}

}  // namespace

// Catches a file type missing, misspelt or out of order, and a job that
// offers the other job's types: a text is chosen among texts, a container
// among Quillon files.
TEST_F(MainWindow, FileDialogsOfferTheTypesOfTheirJob) {
    const std::vector<std::string> textTypes = {
        "Fichier Texte (*.txt)",       "Fichier de Configuration (*.ini)", "Fichier LOG (*.log)",
        "Fichier Document (*.doc)",    "Fichier Source C (*.c)",           "Fichier Source C++ (*.cpp)",
        "Fichier Header C/C++ (*.h)",  "Fichier Batch (*.bat)",            "Page Internet HTML (*.html)",
        "Page Internet HTM (*.htm)",   "Fichier de Ressource (*.rc)",      "Tous les Fichiers (*.*)"};
    const std::vector<std::string> containerTypes = {"Fichier Quillon (*.qL2)"};
    for (const int command : {CMD_ENCRYPT, CMD_DECRYPT}) {
        SCOPED_TRACE(command == CMD_ENCRYPT ? "encryption" : "decryption");
        Press(Button(quillon, command));
        const HWND dialog = WaitForFileDialog(quillon);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(FileTypesOffered(dialog), command == CMD_ENCRYPT ? textTypes : containerTypes);
        CancelDialog(dialog);
        ASSERT_TRUE(WaitUntilIdle(quillon));
    }
}

// Catches a window that ignores how it is asked to open: a shortcut set to
// « Réduite » (or a program that starts it so) must find it minimized, with
// its controls, and it opens normal once restored.
TEST_F(MainWindow, OpensAsTheProgramThatStartsItAsks) {
    ASSERT_EQ(CloseQuillon(&quillon), 0);
    std::wstring commandLine = L"\"" + Widen(Program()) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINNOACTIVE;
    quillon = Quillon{};
    ASSERT_TRUE(CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &quillon.process));
    quillon.processId = quillon.process.dwProcessId;
    ASSERT_TRUE(WaitForMainWindow(&quillon, [](HWND window) { return IsWindowVisible(window) != FALSE; }));
    EXPECT_TRUE(IsIconic(quillon.mainWindow)) << "opened normal when asked to open minimized";
    EXPECT_NE(Button(quillon, CMD_ENCRYPT), nullptr);
    ShowWindow(quillon.mainWindow, SW_RESTORE);
    EXPECT_TRUE(WaitFor([&] { return !IsIconic(quillon.mainWindow); }, STEP_TIMEOUT_MS));
}
