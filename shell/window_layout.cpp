// The main window's controls, created and laid out at the window's DPI.
#include "window_layout.h"

#include <commctrl.h>

#include <string>

#include "bar_throttle.h"
#include "commands.h"
#include "resource_ids.h"
#include "wide_text.h"
#include "window_handles.h"
#include "window_texts.h"

namespace {

constexpr int DESIGN_DPI = 96;
constexpr int DESIGN_WINDOW_WIDTH = 492;
constexpr int DESIGN_WINDOW_HEIGHT = 236;
// The stock GUI font's size at 96 DPI, and the icon's.
constexpr int DESIGN_FONT_POINTS = 8;
constexpr int DESIGN_ICON_SIZE = 32;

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

// In creation order, in pixels at 96 DPI; the texts are the catalogue's. The check box, created last of the
// column, then takes its place in the children's order, which Tab follows,
// where it stands on the screen (see CreateChildControls).
const ChildControl CHILD_CONTROLS[] = {
    {&windowHandles.fileInfoGroup, "BUTTON", WindowText(Message::FileInfoCaption), GROUP_BOX_STYLE, 10, 10, 350, 110, ParentWindow::Main, 0, true},
    {&windowHandles.sourceNameCaption, "STATIC", WindowText(Message::SourceNameCaption), LABEL_STYLE, 20, 30, 115, 15, ParentWindow::Main, 0, true},
    {&windowHandles.sourceNameLabel, "STATIC", WindowText(Message::UnknownFile), FILE_NAME_LABEL_STYLE, 128, 30, 130, 15, ParentWindow::Main, 0, true},
    {&windowHandles.sourcePathCaption, "STATIC", WindowText(Message::PathCaption), LABEL_STYLE, 20, 50, 110, 15, ParentWindow::Main, 0, true},
    {&windowHandles.sourcePathLabel, "STATIC", WindowText(Message::UnknownFile), FILE_PATH_LABEL_STYLE, 128, 50, 220, 15, ParentWindow::Main, 0, true},
    {&windowHandles.resultNameCaption, "STATIC", WindowText(Message::ResultNameCaption), LABEL_STYLE, 20, 70, 100, 15, ParentWindow::Main, 0, true},
    {&windowHandles.resultNameLabel, "STATIC", WindowText(Message::UnknownFile), FILE_NAME_LABEL_STYLE, 128, 70, 220, 15, ParentWindow::Main, 0, true},
    {&windowHandles.resultPathCaption, "STATIC", WindowText(Message::PathCaption), LABEL_STYLE, 20, 90, 110, 15, ParentWindow::Main, 0, true},
    {&windowHandles.resultPathLabel, "STATIC", WindowText(Message::UnknownFile), FILE_PATH_LABEL_STYLE, 128, 90, 220, 15, ParentWindow::Main, 0, true},
    {&windowHandles.progressGroup, "BUTTON", WindowText(Message::ProgressCaption), GROUP_BOX_STYLE, 10, 130, 350, 70, ParentWindow::Main, 0, true},
    {&windowHandles.progressBar, PROGRESS_CLASSA, nullptr, PROGRESS_BAR_STYLE, 23, 158, 323, 25, ParentWindow::Main, 0, false},
    {&windowHandles.percentLabel, "STATIC", "  0%", LABEL_STYLE, 145, 5, 30, 15, ParentWindow::ProgressBar, 0, true},
    {&windowHandles.encryptButton, "BUTTON", WindowText(Message::EncryptButton), PUSH_BUTTON_STYLE, 375, 15, 100, 23, ParentWindow::Main, CMD_ENCRYPT, true},
    {&windowHandles.decryptButton, "BUTTON", WindowText(Message::DecryptButton), PUSH_BUTTON_STYLE, 375, 45, 100, 23, ParentWindow::Main, CMD_DECRYPT, true},
    {&windowHandles.aboutButton, "BUTTON", WindowText(Message::AboutButton), PUSH_BUTTON_STYLE, 375, 105, 100, 23, ParentWindow::Main, CMD_ABOUT, true},
    {&windowHandles.passwordCheckBox, "BUTTON", WindowText(Message::PasswordCheckBox), CHECK_BOX_STYLE, 375, 75, 100, 23, ParentWindow::Main, CMD_PASSWORD, true},
    {&windowHandles.iconStatic, "STATIC", "", ICON_STYLE, 409, 150, 40, 40, ParentWindow::Main, 0, false},
};

// What the controls are drawn with at the window's DPI: at 96 the stock
// font and the resource's icon, otherwise ones made for that DPI.
struct DpiLook {
    HFONT font;
    HICON icon;
};
DpiLook shownLook = {nullptr, nullptr};

int Scaled(int designPixels, int dpi) { return MulDiv(designPixels, dpi, DESIGN_DPI); }

// The stock GUI font at 96 DPI, at `dpi` the same face at the same size in
// points.
HFONT GuiFontFor(int dpi) {
    const auto stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (dpi == DESIGN_DPI) return stock;
    LOGFONTW font{};
    GetObjectW(stock, sizeof font, &font);
    font.lfHeight = -MulDiv(DESIGN_FONT_POINTS, dpi, 72);
    font.lfWidth = 0;
    const HFONT made = CreateFontIndirectW(&font);
    return made != nullptr ? made : stock;
}

// The icon's image drawn for the size that DPI asks (40, 48, 64...).
HICON IconFor(int dpi) {
    if (dpi == DESIGN_DPI) return windowHandles.appIcon;
    const int size = Scaled(DESIGN_ICON_SIZE, dpi);
    const auto made = static_cast<HICON>(
        LoadImageW(windowHandles.moduleInstance, L"" APP_ICON_NAME, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    return made != nullptr ? made : windowHandles.appIcon;
}

void ReleaseLook(const DpiLook& look) {
    if (look.font != nullptr && look.font != GetStockObject(DEFAULT_GUI_FONT)) DeleteObject(look.font);
    if (look.icon != nullptr && look.icon != windowHandles.appIcon) DestroyIcon(look.icon);
}

void UseLookFor(int dpi) {
    const DpiLook previous = shownLook;
    shownLook = DpiLook{GuiFontFor(dpi), IconFor(dpi)};
    for (const ChildControl& control : CHILD_CONTROLS) {
        if (control.usesGuiFont) {
            SendMessageW(*control.handle, WM_SETFONT, reinterpret_cast<WPARAM>(shownLook.font), TRUE);
        }
    }
    SendMessageW(windowHandles.iconStatic, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(shownLook.icon));
    // The controls hold the new ones now.
    ReleaseLook(previous);
}

}  // namespace

int SystemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : DESIGN_DPI;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : DESIGN_DPI;
}

SIZE MainWindowSize(int dpi) {
    return SIZE{Scaled(DESIGN_WINDOW_WIDTH, dpi), Scaled(DESIGN_WINDOW_HEIGHT, dpi)};
}

// The window and its children are Unicode windows, so that the info panel
// shows any file name and every text reads the same whatever the system's
// code page; the texts are the program's Windows-1252 bytes, converted.
void CreateChildControls(int dpi) {
    for (const ChildControl& control : CHILD_CONTROLS) {
        const HWND parent = control.parent == ParentWindow::Main ? windowHandles.mainWindow : windowHandles.progressBar;
        const std::wstring className = FromWindows1252(control.className);
        const std::wstring text = control.text != nullptr ? FromWindows1252(control.text) : std::wstring();
        const HWND child = CreateWindowExW(0, className.c_str(), control.text != nullptr ? text.c_str() : nullptr,
                                           control.style, Scaled(control.x, dpi), Scaled(control.y, dpi),
                                           Scaled(control.width, dpi), Scaled(control.height, dpi), parent,
                                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
                                           windowHandles.moduleInstance, nullptr);
        *control.handle = child;
        ShowWindow(child, SW_SHOWNORMAL);
        if (child == windowHandles.progressBar) {
            SendMessageW(child, PBM_SETRANGE, 0, MAKELPARAM(BAR_MINIMUM, BAR_MAXIMUM));
        }
    }
    UseLookFor(dpi);
    // Tab follows the order of the children: down the column as it reads,
    // WindowText(Message::PasswordCheckBox) between "&Décrypter" and WindowText(Message::AboutButton), where it stands.
    SetWindowPos(windowHandles.passwordCheckBox, windowHandles.decryptButton, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void OnDpiChanged(HWND window, int dpi, const RECT& suggested) {
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    for (const ChildControl& control : CHILD_CONTROLS) {
        SetWindowPos(*control.handle, nullptr, Scaled(control.x, dpi), Scaled(control.y, dpi),
                     Scaled(control.width, dpi), Scaled(control.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    UseLookFor(dpi);
    // Drawn again whole: a group box draws no background of its own, and
    // would keep pieces of its frame drawn at the old DPI.
    RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}
