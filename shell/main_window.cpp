// The program's entry point: registers the class "QUIL", creates the centred
// main window with its seventeen controls (window_layout.cpp), takes the file
// its command line names, if any, and runs the message loop.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "command_handling.h"
#include "given_files.h"
#include "quillon_engine.h"
#include "resource_ids.h"
#include "window_handles.h"
#include "window_layout.h"
#include "wide_text.h"
#include "window_progress.h"
#include "window_texts.h"

MainWindowHandles windowHandles;

namespace {

constexpr wchar_t MAIN_WINDOW_CLASS[] = L"QUIL";
// System menu and minimize box; no maximize box and no sizing border. Made
// hidden, and shown once its controls exist.
constexpr DWORD MAIN_WINDOW_STYLE = WS_SYSMENU | WS_MINIMIZEBOX;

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
    // The title bar's and the taskbar's small icon, drawn at that size.
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(windowHandles.moduleInstance, L"" APP_ICON_NAME, IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                        LR_DEFAULTCOLOR));
    return RegisterClassExW(&windowClass) != 0;
}

// At the DPI of the screen it opens on, which is the system's.
HWND CreateMainWindow(int dpi) {
    const SIZE size = MainWindowSize(dpi);
    // Integer division toward zero, so a screen narrower than the window
    // puts its edge just left of the screen's.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
    return CreateWindowExW(0, MAIN_WINDOW_CLASS, FromWindows1252(WindowTitle().c_str()).c_str(), MAIN_WINDOW_STYLE, x, y,
                           size.cx, size.cy, nullptr, nullptr, windowHandles.moduleInstance, nullptr);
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

int WINAPI WinMain(HINSTANCE moduleInstance, HINSTANCE, LPSTR, int showCommand) {
    windowHandles.moduleInstance = moduleInstance;
    windowHandles.appIcon = LoadIconW(moduleInstance, L"" APP_ICON_NAME);
    if (!RegisterMainWindowClass()) return 1;
    InitCommonControls();

    const int dpi = SystemDpi();
    windowHandles.mainWindow = CreateMainWindow(dpi);
    // Without its window the program would run on unseen, with nothing to close.
    if (windowHandles.mainWindow == nullptr) return 1;
    CreateChildControls(dpi);
    // Complete, and as the shortcut or the program that started it asks.
    ShowWindow(windowHandles.mainWindow, showCommand);

    appState.progressDisplay = &WINDOW_PROGRESS_DISPLAY;
    TakeFilesGivenToTheProgram(windowHandles.mainWindow);
    return RunMessageLoop();
}
