// The program's entry point: registers the class "QUIL", creates the centred
// main window with its seventeen controls, takes the file its command line
// names, if any, and runs the message loop.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "bar_throttle.h"
#include "command_handling.h"
#include "commands.h"
#include "given_files.h"
#include "quillon_engine.h"
#include "resource_ids.h"
#include "texts.h"
#include "window_handles.h"
#include "wide_text.h"
#include "window_progress.h"

MainWindowHandles windowHandles;

namespace {

constexpr wchar_t MAIN_WINDOW_CLASS[] = L"QUIL";
constexpr int MAIN_WINDOW_WIDTH = 492;
constexpr int MAIN_WINDOW_HEIGHT = 236;
// Visible, system menu and minimize box; no maximize box and no sizing border.
constexpr DWORD MAIN_WINDOW_STYLE = WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX;

constexpr DWORD GROUP_BOX_STYLE = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
constexpr DWORD LABEL_STYLE = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
// The labels that show a job's files: an '&' in a name is no mnemonic, and
// a path too long for its label is drawn cut in the middle, its file name
// whole (the label keeps the whole path).
constexpr DWORD FILE_NAME_LABEL_STYLE = LABEL_STYLE | SS_NOPREFIX;
constexpr DWORD FILE_PATH_LABEL_STYLE = FILE_NAME_LABEL_STYLE | SS_PATHELLIPSIS;
// The buttons and the check box are reached with Tab, as in a dialog.
constexpr DWORD PUSH_BUTTON_STYLE = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD CHECK_BOX_STYLE = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD PROGRESS_BAR_STYLE = WS_CHILD | WS_VISIBLE;
constexpr DWORD ICON_STYLE = WS_CHILD | WS_VISIBLE | SS_ICON;

enum class ParentWindow { Main, ProgressBar };

struct ChildControl {
    HWND* handle;
    const char* className;
    const char* text;
    DWORD style;
    int x, y, width, height;
    ParentWindow parent;
    int id;
    bool usesGuiFont;
};

// In creation order. The check box, created last of the column, is moved
// up to its place on the screen for the Tab order (see CreateChildControls).
const ChildControl CHILD_CONTROLS[] = {
    {&windowHandles.fileInfoGroup, "BUTTON", "Informations sur Fichier:", GROUP_BOX_STYLE, 10, 10, 350, 110, ParentWindow::Main, 0, true},
    {&windowHandles.sourceNameCaption, "STATIC", "Fichier de Source: ", LABEL_STYLE, 20, 30, 115, 15, ParentWindow::Main, 0, true},
    {&windowHandles.sourceNameLabel, "STATIC", "Inconnu", FILE_NAME_LABEL_STYLE, 128, 30, 130, 15, ParentWindow::Main, 0, true},
    {&windowHandles.sourcePathCaption, "STATIC", "Adresse du fichier: ", LABEL_STYLE, 20, 50, 110, 15, ParentWindow::Main, 0, true},
    {&windowHandles.sourcePathLabel, "STATIC", "Inconnu", FILE_PATH_LABEL_STYLE, 128, 50, 220, 15, ParentWindow::Main, 0, true},
    {&windowHandles.resultNameCaption, "STATIC", "Fichier G\xE9n\xE9r\xE9: ", LABEL_STYLE, 20, 70, 100, 15, ParentWindow::Main, 0, true},
    {&windowHandles.resultNameLabel, "STATIC", "Inconnu", FILE_NAME_LABEL_STYLE, 128, 70, 220, 15, ParentWindow::Main, 0, true},
    {&windowHandles.resultPathCaption, "STATIC", "Adresse du fichier: ", LABEL_STYLE, 20, 90, 110, 15, ParentWindow::Main, 0, true},
    {&windowHandles.resultPathLabel, "STATIC", "Inconnu", FILE_PATH_LABEL_STYLE, 128, 90, 220, 15, ParentWindow::Main, 0, true},
    {&windowHandles.progressGroup, "BUTTON", "Progression:", GROUP_BOX_STYLE, 10, 130, 350, 70, ParentWindow::Main, 0, true},
    {&windowHandles.progressBar, PROGRESS_CLASSA, nullptr, PROGRESS_BAR_STYLE, 23, 158, 323, 25, ParentWindow::Main, 0, false},
    {&windowHandles.percentLabel, "STATIC", "  0%", LABEL_STYLE, 145, 5, 30, 15, ParentWindow::ProgressBar, 0, true},
    {&windowHandles.encryptButton, "BUTTON", "&Crypter", PUSH_BUTTON_STYLE, 375, 15, 100, 23, ParentWindow::Main, CMD_ENCRYPT, true},
    {&windowHandles.decryptButton, "BUTTON", "&D\xE9" "crypter", PUSH_BUTTON_STYLE, 375, 45, 100, 23, ParentWindow::Main, CMD_DECRYPT, true},
    {&windowHandles.aboutButton, "BUTTON", "&A Propos...", PUSH_BUTTON_STYLE, 375, 105, 100, 23, ParentWindow::Main, CMD_ABOUT, true},
    {&windowHandles.passwordCheckBox, "BUTTON", "Avec &Password", CHECK_BOX_STYLE, 375, 75, 100, 23, ParentWindow::Main, CMD_PASSWORD, true},
    {&windowHandles.iconStatic, "STATIC", "", ICON_STYLE, 409, 150, 40, 40, ParentWindow::Main, 0, false},
};

bool RegisterMainWindowClass() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = windowHandles.moduleInstance;
    windowClass.hIcon = windowHandles.appIcon;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    windowClass.lpszClassName = MAIN_WINDOW_CLASS;
    windowClass.hIconSm = windowHandles.appIcon;
    return RegisterClassExW(&windowClass) != 0;
}

HWND CreateMainWindow() {
    // Integer division toward zero, so a screen narrower than the window
    // puts its edge just left of the screen's.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - MAIN_WINDOW_WIDTH) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - MAIN_WINDOW_HEIGHT) / 2;
    return CreateWindowExW(0, MAIN_WINDOW_CLASS, FromWindows1252(WINDOW_TITLE).c_str(), MAIN_WINDOW_STYLE, x, y,
                           MAIN_WINDOW_WIDTH, MAIN_WINDOW_HEIGHT, nullptr, nullptr,
                           windowHandles.moduleInstance, nullptr);
}

// The window and its children are Unicode windows, so that the info panel
// shows any file name and every text reads the same whatever the system's
// code page; the texts are the program's Windows-1252 bytes, converted.
void CreateChildControls() {
    for (const ChildControl& control : CHILD_CONTROLS) {
        const HWND parent = control.parent == ParentWindow::Main ? windowHandles.mainWindow : windowHandles.progressBar;
        const std::wstring className = FromWindows1252(control.className);
        const std::wstring text = control.text != nullptr ? FromWindows1252(control.text) : std::wstring();
        const HWND child = CreateWindowExW(0, className.c_str(), control.text != nullptr ? text.c_str() : nullptr,
                                           control.style, control.x, control.y, control.width, control.height, parent,
                                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
                                           windowHandles.moduleInstance, nullptr);
        *control.handle = child;
        ShowWindow(child, SW_SHOWNORMAL);
        if (control.usesGuiFont) {
            SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
        }
        if (child == windowHandles.progressBar) {
            SendMessageW(child, PBM_SETRANGE, 0, MAKELPARAM(BAR_MINIMUM, BAR_MAXIMUM));
        }
        if (child == windowHandles.iconStatic) {
            SendMessageW(child, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(windowHandles.appIcon));
        }
    }
    // Tab follows the order of the children: down the column as it reads,
    // "Avec &Password" between "&Décrypter" and "&A Propos...", where it stands.
    SetWindowPos(windowHandles.passwordCheckBox, windowHandles.decryptButton, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Dialog-style keyboard handling: the underlined letters (Alt+C, Alt+D,
// Alt+P, Alt+A) press their buttons, Tab and Shift+Tab move the focus along
// the column, Space presses the focused control. Enter and Escape arrive as
// commands 1 and 2 (command_handling.cpp).
int RunMessageLoop() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(windowHandles.mainWindow, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE moduleInstance, HINSTANCE, LPSTR, int) {
    windowHandles.moduleInstance = moduleInstance;
    windowHandles.appIcon = LoadIconW(moduleInstance, L"" APP_ICON_NAME);
    if (!RegisterMainWindowClass()) return 1;
    InitCommonControls();

    // Without its window the program would run on unseen, with nothing to close.
    windowHandles.mainWindow = CreateMainWindow();
    if (windowHandles.mainWindow == nullptr) return 1;
    ShowWindow(windowHandles.mainWindow, SW_SHOWNORMAL);
    CreateChildControls();

    appState.progressDisplay = &WINDOW_PROGRESS_DISPLAY;
    TakeFilesGivenToTheProgram(windowHandles.mainWindow);
    return RunMessageLoop();
}
