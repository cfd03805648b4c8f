// Every caption of the main window and of the password dialogs is drawn
// whole: what the screen shows of each control is as wide as its text drawn
// on one line in the control's own font. A caption that wraps inside its
// control or is clipped at its edge (a font wider than the layout was made
// for) shows narrower on the screen.
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "commands.h"
#include "fixtures.h"
#include "resource_ids.h"

namespace {

// Text is drawn in black; the frames of buttons, boxes and group boxes are in
// greys no darker than this.
bool IsInk(DWORD pixel) {
    const DWORD red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    return red + green + blue < 3 * 64;
}

struct InkExtent {
    int left = -1, right = -1, top = -1, bottom = -1;
    int Width() const { return left < 0 ? 0 : right - left + 1; }
    int Height() const { return top < 0 ? 0 : bottom - top + 1; }
};

// Where ink lies in a picture `width` pixels wide, inside `area`.
InkExtent FindInk(const std::vector<DWORD>& pixels, int width, const RECT& area) {
    InkExtent ink;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (!IsInk(pixels[static_cast<std::size_t>(y * width + x)])) continue;
            if (ink.left < 0 || x < ink.left) ink.left = x;
            if (x > ink.right) ink.right = x;
            if (ink.top < 0) ink.top = y;
            ink.bottom = y;
        }
    }
    return ink;
}

// The ink of `text` drawn on one line with `font`, black on white, with its
// mnemonic underlined as the controls may show it.
InkExtent InkOfOneLine(const std::string& text, HFONT font) {
    constexpr int WIDTH = 600, HEIGHT = 40;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = WIDTH;
    info.bmiHeader.biHeight = -HEIGHT;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previousBitmap = SelectObject(memory, bitmap);
    HGDIOBJ previousFont = SelectObject(memory, font);
    RECT all{0, 0, WIDTH, HEIGHT};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(memory, RGB(0, 0, 0));
    SetBkMode(memory, TRANSPARENT);
    RECT line{4, 4, WIDTH, HEIGHT};
    DrawTextA(memory, text.c_str(), static_cast<int>(text.size()), &line, DT_SINGLELINE | DT_LEFT | DT_TOP);
    GdiFlush();
    const auto* first = static_cast<const DWORD*>(bits);
    const std::vector<DWORD> pixels(first, first + WIDTH * HEIGHT);
    SelectObject(memory, previousFont);
    SelectObject(memory, previousBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return FindInk(pixels, WIDTH, all);
}

// The part of a control where the first line of its text is drawn: the top
// line of a label or a group box (the controls a group box frames lie in its
// rectangle too), and a button clear of its frame or of its check box's
// square, which are no text.
RECT TextArea(HWND control, int width, int height, int lineHeight) {
    RECT area{0, 0, width, std::min(height, lineHeight)};
    if (lstrcmpiA(ClassOf(control).c_str(), "Button") != 0) return area;
    switch (GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
            area = RECT{3, 3, width - 3, height - 3};
            break;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            area = RECT{GetSystemMetrics(SM_CXMENUCHECK) + 1, 0, width, height};
            break;
    }
    return area;
}

// Siblings that overlap the area are drawn over it (the window's labels
// overlap their captions by a few pixels): the area ends where one begins.
void ClipToSiblings(HWND control, RECT* area) {
    RECT own;
    GetWindowRect(control, &own);
    for (HWND sibling = GetWindow(GetParent(control), GW_CHILD); sibling != nullptr;
         sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        RECT other;
        if (sibling == control || !IsWindowVisible(sibling) || !GetWindowRect(sibling, &other)) continue;
        OffsetRect(&other, -own.left, -own.top);
        RECT common;
        if (IntersectRect(&common, area, &other) && other.left > area->left) area->right = other.left;
    }
}

int LineHeight(HFONT font) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    return metrics.tmHeight;
}

// Waits until two pictures of `window` taken a moment apart are the same.
std::vector<DWORD> SettledPixels(HWND window) {
    std::vector<DWORD> previous = ScreenPixels(window);
    for (int attempt = 0; attempt < 50; ++attempt) {
        Sleep(100);
        std::vector<DWORD> current = ScreenPixels(window);
        if (current == previous) return current;
        previous = std::move(current);
    }
    return previous;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

// Checks every child of `parent` that has a text, at any depth.
void ExpectCaptionsWhole(HWND parent, HFONT font) {
    std::vector<HWND> controls;
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&controls));
    const int lineHeight = LineHeight(font);
    int checked = 0;
    for (HWND control : controls) {
        const std::string text = TextOf(control);
        if (text.find_first_not_of(' ') == std::string::npos || !IsWindowVisible(control)) continue;
        if (lstrcmpiA(ClassOf(control).c_str(), "Edit") == 0) continue;
        SCOPED_TRACE(Describe(control));
        RECT rect;
        GetWindowRect(control, &rect);
        const int width = rect.right - rect.left;
        const std::vector<DWORD> pixels = SettledPixels(control);
        RECT area = TextArea(control, width, rect.bottom - rect.top, lineHeight);
        ClipToSiblings(control, &area);
        const InkExtent shown = FindInk(pixels, width, area);
        const InkExtent whole = InkOfOneLine(text, font);
        // One pixel either way: the underline of a mnemonic starts with its
        // letter's cell, not with its ink.
        EXPECT_NEAR(shown.Width(), whole.Width(), 1) << "the caption is not drawn whole on one line";
        EXPECT_LE(shown.Height(), whole.Height() + 1) << "the caption takes more than one line";
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no caption found";
}

// The font a dialog template names, made as the dialog manager makes it.
HFONT TemplateFont(const char* face, int points) {
    HDC screen = GetDC(nullptr);
    const int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return CreateFontA(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

}  // namespace

using Captions = QuillonTest;

// Catches the fault seen under a Wine prefix without Windows' fonts: the two
// "Adresse du fichier: " wrapping after "Adresse du" and "Avec Password"
// losing its last letter. The window's controls use the default GUI font.
TEST_F(Captions, MainWindowShowsEveryCaptionWhole) {
    ExpectCaptionsWhole(quillon.mainWindow, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

// The same for both password dialogs, whose template font is MS Sans Serif 8.
TEST_F(Captions, PasswordDialogsShowEveryCaptionWhole) {
    HFONT font = TemplateFont("MS Sans Serif", 8);
    WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
    TogglePasswordBox();
    HWND dialog = StartJobToPasswordDialog(CMD_ENCRYPT, Path("lettre.txt"), Path("lettre.qL2"));
    ASSERT_NE(dialog, nullptr) << "no new-password dialog";
    {
        SCOPED_TRACE("new-password dialog");
        ExpectCaptionsWhole(dialog, font);
    }
    AnswerPasswordDialog(dialog, IDC_NEW_PASSWORD_EDIT, "", IDC_NEW_PASSWORD_CANCEL);
    WaitForJobEnd();

    const std::string password = "secret";
    WriteFileBytes(Path("secret.qL2"), MakeContainer("x", &password));
    dialog = StartJobToPasswordDialog(CMD_DECRYPT, Path("secret.qL2"), Path("lue.txt"));
    ASSERT_NE(dialog, nullptr) << "no password dialog";
    {
        SCOPED_TRACE("password dialog");
        ExpectCaptionsWhole(dialog, font);
    }
    AnswerPasswordDialog(dialog, IDC_PASSWORD_EDIT, "", IDC_PASSWORD_CANCEL);
    WaitUntilIdle(quillon);
    DeleteObject(font);
}
