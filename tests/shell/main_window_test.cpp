// The main window as the program builds it, read from the running window,
// and the texts and resources as the built program holds them.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "commands.h"
#include "fixtures.h"
#include "resource_ids.h"

namespace {

struct ExpectedControl {
    const char* className;
    const char* text;
    DWORD style;
    int x, y, width, height;
    int id;
};

constexpr DWORD LABEL = 0x50020000;

// The seventeen children in creation order; the percentage label is the
// progress bar's child, the others the main window's. (Their fonts cannot be
// read from another process under Wine, which does not pass WM_GETFONT on.)
const ExpectedControl MAIN_WINDOW_CHILDREN[] = {
    {"Button", "Informations sur Fichier:", 0x50000007, 10, 10, 350, 110, 0},
    {"Static", "Fichier de Source: ", LABEL, 20, 30, 115, 15, 0},
    {"Static", "Inconnu", LABEL, 128, 30, 130, 15, 0},
    {"Static", "Adresse du fichier: ", LABEL, 20, 50, 110, 15, 0},
    {"Static", "Inconnu", LABEL, 128, 50, 220, 15, 0},
    {"Static", "Fichier G\xE9n\xE9r\xE9: ", LABEL, 20, 70, 100, 15, 0},
    {"Static", "Inconnu", LABEL, 128, 70, 220, 15, 0},
    {"Static", "Adresse du fichier: ", LABEL, 20, 90, 110, 15, 0},
    {"Static", "Inconnu", LABEL, 128, 90, 220, 15, 0},
    {"Button", "Progression:", 0x50000007, 10, 130, 350, 70, 0},
    {"msctls_progress32", "", 0x50000000, 23, 158, 323, 25, 0},
    {"Button", "&Crypter", 0x50000000, 375, 15, 100, 23, CMD_ENCRYPT},
    {"Button", "&D\xE9" "crypter", 0x50000000, 375, 45, 100, 23, CMD_DECRYPT},
    {"Button", "&A Propos...", 0x50000000, 375, 105, 100, 23, CMD_ABOUT},
    {"Button", "Avec &Password", 0x50000003, 375, 75, 100, 23, CMD_PASSWORD},
    // An icon static takes the size of its icon, 32 x 32, whatever it was created with.
    {"Static", "", 0x50000003, 409, 150, 32, 32, 0},
};
const ExpectedControl PERCENT_LABEL = {"Static", "  0%", LABEL, 145, 5, 30, 15, 0};

std::string ClassName(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

RECT RectInParent(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void ExpectControl(HWND window, const ExpectedControl& expected) {
    SCOPED_TRACE(std::string("control \"") + expected.text + "\" of class " + expected.className);
    EXPECT_EQ(ClassName(window), expected.className);
    EXPECT_EQ(TextOf(window), expected.text);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), expected.style);
    EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE), 0);
    const RECT rect = RectInParent(window);
    EXPECT_EQ(rect.left, expected.x);
    EXPECT_EQ(rect.top, expected.y);
    EXPECT_EQ(rect.right - rect.left, expected.width);
    EXPECT_EQ(rect.bottom - rect.top, expected.height);
    EXPECT_EQ(GetDlgCtrlID(window), expected.id);
}

}  // namespace

using MainWindow = QuillonTest;

// Catches a control missing, misplaced, out of order, with the wrong style,
// id or text bytes.
TEST_F(MainWindow, ChildrenMatchTheLayoutInCreationOrder) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(quillon.mainWindow, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    const std::size_t expectedCount = sizeof MAIN_WINDOW_CHILDREN / sizeof MAIN_WINDOW_CHILDREN[0];
    ASSERT_EQ(children.size(), expectedCount);
    for (std::size_t i = 0; i < expectedCount; ++i) ExpectControl(children[i], MAIN_WINDOW_CHILDREN[i]);

    HWND bar = ProgressBar(quillon);
    HWND percent = GetWindow(bar, GW_CHILD);
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(GetWindow(percent, GW_HWNDNEXT), nullptr);
    ExpectControl(percent, PERCENT_LABEL);

    DWORD_PTR range = 0;
    SendMessageTimeoutA(bar, PBM_GETRANGE, FALSE, 0, SMTO_NORMAL, STEP_TIMEOUT_MS, &range);
    EXPECT_EQ(range, 100u) << "maximum of the bar";
    SendMessageTimeoutA(bar, PBM_GETRANGE, TRUE, 0, SMTO_NORMAL, STEP_TIMEOUT_MS, &range);
    EXPECT_EQ(range, 0u) << "minimum of the bar";
    EXPECT_EQ(BarPosition(quillon), 0);

    DWORD_PTR icon = 0;
    SendMessageTimeoutA(children.back(), STM_GETICON, 0, 0, SMTO_NORMAL, STEP_TIMEOUT_MS, &icon);
    EXPECT_NE(icon, 0u) << "the icon static shows no icon";
    EXPECT_EQ(BST_UNCHECKED, SendMessageA(Button(quillon, CMD_PASSWORD), BM_GETCHECK, 0, 0));
}

// Catches a wrong class, title, size, a sizing border or maximize box, and a
// window that is not centred.
TEST_F(MainWindow, IsAFixedCentredWindowOfClassQuil) {
    EXPECT_EQ(ClassName(quillon.mainWindow), "QUIL");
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

std::string ProgramBytes() { return ReadFileBytes(QuillonExePath()); }

// A string of a dialog template: UTF-16 up to its NUL, or an ordinal.
std::wstring ReadTemplateString(const WORD*& cursor) {
    if (*cursor == 0xFFFF) {
        const WORD ordinal = cursor[1];
        cursor += 2;
        switch (ordinal) {
            case 0x80: return L"BUTTON";
            case 0x81: return L"EDIT";
            case 0x82: return L"STATIC";
            default: return L"#" + std::to_wstring(ordinal);
        }
    }
    std::wstring text;
    while (*cursor != 0) text += static_cast<wchar_t>(*cursor++);
    ++cursor;
    return text;
}

struct TemplateItem {
    std::wstring className;
    std::wstring text;
    DWORD style;
    DWORD exStyle;
    short x, y, width, height;
    DWORD id;
};

struct DialogTemplate {
    DWORD style;
    DWORD exStyle;
    short x, y, width, height;
    std::wstring menu, className, caption;
    WORD pointSize, weight;
    BYTE italic, charset;
    std::wstring typeface;
    std::vector<TemplateItem> items;
};

// Reads a DLGTEMPLATEEX as windres writes it into the program.
bool ParseDialogTemplate(const void* resource, DialogTemplate* dialog) {
    const auto* words = static_cast<const WORD*>(resource);
    if (words[0] != 1 || words[1] != 0xFFFF) return false;  // not an extended template
    const auto* bytes = static_cast<const BYTE*>(resource);
    auto dword = [](const BYTE* at) { DWORD value; std::memcpy(&value, at, sizeof value); return value; };
    auto word = [](const BYTE* at) { WORD value; std::memcpy(&value, at, sizeof value); return value; };
    dialog->exStyle = dword(bytes + 8);
    dialog->style = dword(bytes + 12);
    const WORD itemCount = word(bytes + 16);
    dialog->x = static_cast<short>(word(bytes + 18));
    dialog->y = static_cast<short>(word(bytes + 20));
    dialog->width = static_cast<short>(word(bytes + 22));
    dialog->height = static_cast<short>(word(bytes + 24));
    const WORD* cursor = reinterpret_cast<const WORD*>(bytes + 26);
    dialog->menu = ReadTemplateString(cursor);
    dialog->className = ReadTemplateString(cursor);
    dialog->caption = ReadTemplateString(cursor);
    dialog->pointSize = cursor[0];
    dialog->weight = cursor[1];
    dialog->italic = static_cast<BYTE>(cursor[2] & 0xFF);
    dialog->charset = static_cast<BYTE>(cursor[2] >> 8);
    cursor += 3;
    dialog->typeface = ReadTemplateString(cursor);
    for (WORD i = 0; i < itemCount; ++i) {
        auto at = reinterpret_cast<std::uintptr_t>(cursor);
        const BYTE* item = reinterpret_cast<const BYTE*>((at + 3) & ~std::uintptr_t{3});
        TemplateItem entry{};
        entry.exStyle = dword(item + 4);
        entry.style = dword(item + 8);
        entry.x = static_cast<short>(word(item + 12));
        entry.y = static_cast<short>(word(item + 14));
        entry.width = static_cast<short>(word(item + 16));
        entry.height = static_cast<short>(word(item + 18));
        entry.id = dword(item + 20);
        cursor = reinterpret_cast<const WORD*>(item + 24);
        entry.className = ReadTemplateString(cursor);
        entry.text = ReadTemplateString(cursor);
        const WORD extraBytes = *cursor++;
        cursor = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(cursor) + extraBytes);
        dialog->items.push_back(entry);
    }
    return true;
}

constexpr DWORD DIALOG_STYLE =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK;
constexpr DWORD CHILD = WS_CHILD | WS_VISIBLE;
constexpr DWORD PASSWORD_EDIT_STYLE = CHILD | WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_WANTRETURN;

struct ExpectedDialog {
    int resourceId;
    TemplateItem items[4];
};

const ExpectedDialog PASSWORD_DIALOGS[] = {
    {IDD_NEW_PASSWORD,
     {{L"STATIC", L"Nouveau Password?", CHILD | SS_CENTER, 0, 4, 10, 85, 20, IDC_NEW_PASSWORD_PROMPT},
      {L"BUTTON", L"Annuler", CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0, 90, 40, 50, 15, IDC_NEW_PASSWORD_CANCEL},
      {L"BUTTON", L"Valider", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 30, 40, 50, 15, IDC_NEW_PASSWORD_OK},
      {L"EDIT", L"", PASSWORD_EDIT_STYLE, 0, 10, 20, 150, 12, IDC_NEW_PASSWORD_EDIT}}},
    {IDD_PASSWORD,
     {{L"STATIC", L"Password?", CHILD | SS_CENTER, 0, 4, 10, 55, 20, IDC_PASSWORD_PROMPT},
      {L"BUTTON", L"Annuler", CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0, 90, 40, 50, 15, IDC_PASSWORD_CANCEL},
      {L"BUTTON", L"Valider", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 30, 40, 50, 15, IDC_PASSWORD_OK},
      {L"EDIT", L"", PASSWORD_EDIT_STYLE, 0, 10, 20, 150, 12, IDC_PASSWORD_EDIT}}},
};

constexpr WORD FRENCH = MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH);

}  // namespace

// Every byte of a literal, its final NUL included, so that filter lists with
// their inner NULs compare whole.
template <std::size_t N>
std::string AllBytes(const char (&text)[N]) {
    return std::string(text, N);
}

// Catches a source saved in another encoding or a text typed wrongly: the
// texts of the window, the messages and the filters, as exact bytes.
TEST(BuiltProgram, HoldsItsTextsAsWindows1252Bytes) {
    const std::string program = ProgramBytes();
    const std::string texts[] = {
        AllBytes("&D\xE9" "crypter"), AllBytes("Fichier G\xE9n\xE9r\xE9: "), AllBytes("&Crypter"),
        AllBytes("&A Propos..."), AllBytes("Avec &Password"), AllBytes("Informations sur Fichier:"),
        AllBytes("Progression:"), AllBytes("Quillon Version 1.0"),
        AllBytes("Erreur 001: Le Password saisit est incorrect !          "),
        AllBytes("Erreur 002: Ce fichier n'est pas un fichier Quillon valide !"),
        AllBytes("Erreur 003: Impossible d'\xE9" "crire le fichier g\xE9n\xE9r\xE9 !"),
        AllBytes("Erreur 004: Impossible de lire le fichier source !"),
        AllBytes("Fichier Texte (*.txt)\0*.txt\0Fichier de Configuration (*.ini)\0*.ini\0"
                 "Fichier LOG (*.log)\0*.log\0Fichier Document (*.doc)\0*.doc\0"
                 "Fichier Source C (*.c)\0*.c\0Fichier Source C++ (*.cpp)\0*.cpp\0"
                 "Fichier Header C/C++ (*.h)\0*.h\0Fichier Batch (*.bat)\0*.bat\0"
                 "Page Internet HTML (*.html)\0*.html\0Page Internet HTM (*.htm)\0*.htm\0"
                 "Fichier de Ressource (*.rc)\0*.rc\0Tous les Fichiers (*.*)\0*.*\0"),
        AllBytes("Fichier Quillon (*.qL2)\0*.qL2\0"),
    };
    for (const std::string& text : texts) {
        EXPECT_NE(program.find(text), std::string::npos) << "missing from quillon.exe: " << text.c_str();
    }
}

// Catches a dialog template that differs from its table (a style, a position,
// the tab order, the caption's accent) and an icon of the wrong format.
TEST(BuiltProgram, DialogTemplatesAndIconMatchTheirTables) {
    HMODULE program = LoadLibraryExA(QuillonExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    for (const ExpectedDialog& expected : PASSWORD_DIALOGS) {
        SCOPED_TRACE("dialog " + std::to_string(expected.resourceId));
        HRSRC found = FindResourceExA(program, MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(expected.resourceId), FRENCH);
        ASSERT_NE(found, nullptr) << "no French dialog of this number";
        DialogTemplate dialog{};
        ASSERT_TRUE(ParseDialogTemplate(LockResource(LoadResource(program, found)), &dialog));
        EXPECT_EQ(dialog.style, DIALOG_STYLE);
        EXPECT_EQ(dialog.exStyle, 0u);
        EXPECT_EQ(dialog.x, 0);
        EXPECT_EQ(dialog.y, 0);
        EXPECT_EQ(dialog.width, 170);
        EXPECT_EQ(dialog.height, 65);
        EXPECT_TRUE(dialog.menu.empty());
        EXPECT_TRUE(dialog.className.empty());
        EXPECT_TRUE(dialog.caption == L"Acc\u00E8s Fichier");
        EXPECT_EQ(dialog.pointSize, 8);
        EXPECT_EQ(dialog.weight, 0);
        EXPECT_EQ(dialog.italic, 0);
        EXPECT_EQ(dialog.charset, 0);
        EXPECT_TRUE(dialog.typeface == L"MS Sans Serif");
        ASSERT_EQ(dialog.items.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            const TemplateItem& item = dialog.items[static_cast<std::size_t>(i)];
            const TemplateItem& want = expected.items[i];
            SCOPED_TRACE("control " + std::to_string(want.id));
            EXPECT_TRUE(_wcsicmp(item.className.c_str(), want.className.c_str()) == 0);
            EXPECT_TRUE(item.text == want.text);
            EXPECT_EQ(item.style, want.style);
            EXPECT_EQ(item.exStyle, 0u);
            EXPECT_EQ(item.x, want.x);
            EXPECT_EQ(item.y, want.y);
            EXPECT_EQ(item.width, want.width);
            EXPECT_EQ(item.height, want.height);
            EXPECT_EQ(item.id, want.id);
        }
    }

    HRSRC group = FindResourceExA(program, MAKEINTRESOURCEA(14), "ID_ICON", FRENCH);  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr) << "no icon group named ID_ICON";
    const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(program, group)));
    WORD count;
    std::memcpy(&count, directory + 4, sizeof count);
    EXPECT_EQ(count, 1) << "one image";
    const BYTE* entry = directory + 6;
    EXPECT_EQ(entry[0], 32);  // width
    EXPECT_EQ(entry[1], 32);  // height
    EXPECT_EQ(entry[2], 16);  // colours
    WORD bitsPerPixel;
    std::memcpy(&bitsPerPixel, entry + 6, sizeof bitsPerPixel);
    EXPECT_EQ(bitsPerPixel, 4);
    FreeLibrary(program);
}
