// Every caption of the main window and of the password dialogs is drawn
// whole: what the screen shows of each control is as wide as its text drawn
// on one line in the control's own font. A caption that wraps inside its
// control or is clipped at its edge (a font wider than the layout was made
// for) shows narrower on the screen.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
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
    const std::vector<DWORD> pixels = TextDrawnOffScreen(SIZE{WIDTH, HEIGHT}, font, 0xFFFFFF, [&](HDC dc, const RECT&) {
        RECT line{4, 4, WIDTH, HEIGHT};
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &line, DT_SINGLELINE | DT_LEFT | DT_TOP);
    });
    return FindInk(pixels, WIDTH, RECT{0, 0, WIDTH, HEIGHT});
}

// The part of a control where the first line of its text is drawn: the top
// line of a label or a group box (the controls a group box frames lie in its
// rectangle too), and a button clear of its frame or of its check box's
// square, which are no text.
RECT TextArea(HWND control, int width, int height, int lineHeight, int dpi) {
    RECT area{0, 0, width, std::min(height, lineHeight)};
    if (lstrcmpiA(ClassOf(control).c_str(), "Button") != 0) return area;
    const int frame = MulDiv(3, dpi, 96);
    switch (GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
            area = RECT{frame, frame, width - frame, height - frame};
            break;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            area = RECT{MulDiv(GetSystemMetrics(SM_CXMENUCHECK), dpi, 96) + 1, 0, width, height};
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

BOOL CALLBACK CollectChild(HWND child, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

// Checks every child of `parent` that has a text, at any depth, drawn at `dpi`.
void ExpectCaptionsWhole(HWND parent, HFONT font, int dpi = 96) {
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
        const std::vector<DWORD> pixels = SettledPixels([&] { return ScreenPixels(control); });
        RECT area = TextArea(control, width, rect.bottom - rect.top, lineHeight, dpi);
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

// The font a dialog template names, made as the dialog manager makes it at
// `dpi` (by default the screen's).
HFONT TemplateFont(const char* face, int points, int dpi = 0) {
    HDC screen = GetDC(nullptr);
    const int height = -MulDiv(points, dpi != 0 ? dpi : GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return CreateFontA(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

}  // namespace

class Captions : public QuillonTest {
protected:
    // Both password dialogs, whose template font is MS Sans Serif 8, at
    // `dpi` (by default the screen's), shown with the check box ticked.
    void ExpectPasswordDialogCaptionsWhole(int dpi = 0) {
        HFONT font = TemplateFont("MS Sans Serif", 8, dpi);
        WriteFileBytes(Path("lettre.txt"), SAMPLE_TEXT);
        HWND dialog = StartJobToPasswordDialog(CMD_ENCRYPT, Path("lettre.txt"), Path("lettre.qL2"));
        ASSERT_NE(dialog, nullptr) << "no new-password dialog";
        {
            SCOPED_TRACE("new-password dialog");
            ExpectCaptionsWhole(dialog, font, dpi != 0 ? dpi : 96);
        }
        AnswerPasswordDialog(dialog, IDC_NEW_PASSWORD_EDIT, "", IDC_NEW_PASSWORD_CANCEL);
        WaitForJobEnd();

        const std::string password = "secret";
        WriteFileBytes(Path("secret.qL2"), MakeContainer("x", &password));
        dialog = StartJobToPasswordDialog(CMD_DECRYPT, Path("secret.qL2"), Path("lue.txt"));
        ASSERT_NE(dialog, nullptr) << "no password dialog";
        {
            SCOPED_TRACE("password dialog");
            ExpectCaptionsWhole(dialog, font, dpi != 0 ? dpi : 96);
        }
        AnswerPasswordDialog(dialog, IDC_PASSWORD_EDIT, "", IDC_PASSWORD_CANCEL);
        WaitUntilIdle(quillon);
        DeleteObject(font);
        // So that the next call's save dialog asks no question.
        DeleteFileA(Path("lettre.qL2").c_str());
    }
};

// Catches the fault seen under a Wine prefix without Windows' fonts: the two
// "Adresse du fichier: " wrapping after "Adresse du" and "Avec Password"
// losing its last letter. The window's controls use the default GUI font.
TEST_F(Captions, MainWindowShowsEveryCaptionWhole) {
    ExpectCaptionsWhole(quillon.mainWindow, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

// The same for both password dialogs.
TEST_F(Captions, PasswordDialogsShowEveryCaptionWhole) {
    TogglePasswordBox();
    ExpectPasswordDialogCaptionsWhole();
}

namespace {

// The screen's DPI as the system reads it when a program starts, set for
// the programs started while this lives (in this test program's own Wine
// prefix), and put back as it was afterwards.
class ScreenDpi {
public:
    explicit ScreenDpi(DWORD dpi) {
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                        nullptr, &key_, nullptr);
        DWORD size = sizeof previous_;
        hadValue_ = RegQueryValueExW(key_, VALUE, nullptr, nullptr, reinterpret_cast<BYTE*>(&previous_), &size) ==
                    ERROR_SUCCESS;
        RegSetValueExW(key_, VALUE, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
    }
    ~ScreenDpi() {
        if (hadValue_) {
            RegSetValueExW(key_, VALUE, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&previous_), sizeof previous_);
        } else {
            RegDeleteValueW(key_, VALUE);
        }
        RegCloseKey(key_);
    }
    ScreenDpi(const ScreenDpi&) = delete;
    ScreenDpi& operator=(const ScreenDpi&) = delete;

private:
    static constexpr const wchar_t* VALUE = L"LogPixels";
    HKEY key_ = nullptr;
    DWORD previous_ = 0;
    bool hadValue_ = false;
};

// This test program sees the windows of others in the screen's own pixels
// while this lives, whatever the DPI it started at: without it the system
// would give their places and sizes in its 96-DPI view of them.
class SeeingScreenPixels {
public:
    SeeingScreenPixels() {
        using SetContext = HANDLE(WINAPI*)(HANDLE);
        set_ = reinterpret_cast<SetContext>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
        // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE
        if (set_ != nullptr) previous_ = set_(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3)));
    }
    ~SeeingScreenPixels() {
        if (set_ != nullptr && previous_ != nullptr) set_(previous_);
    }
    bool Works() const { return previous_ != nullptr; }
    SeeingScreenPixels(const SeeingScreenPixels&) = delete;
    SeeingScreenPixels& operator=(const SeeingScreenPixels&) = delete;

private:
    HANDLE(WINAPI* set_)(HANDLE) = nullptr;
    HANDLE previous_ = nullptr;
};

// The window's font at `dpi`: the default GUI font, 8 points.
HFONT GuiFontAt(int dpi) {
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfHeight = -MulDiv(8, dpi, 72);
    font.lfWidth = 0;
    return CreateFontIndirectW(&font);
}

BOOL CALLBACK CountChild(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// Starts quillon and waits for its main window with all its controls, at
// whatever place and size the DPI gives them.
bool StartQuillonAtAnyDpi(Quillon* quillon, const std::string& program) {
    if (!StartProgram(quillon, L"\"" + Widen(program) + L"\"")) return false;
    return WaitForMainWindow(quillon, [](HWND window) {
        int children = 0;
        EnumChildWindows(window, CountChild, reinterpret_cast<LPARAM>(&children));
        return children == 17;
    });
}

}  // namespace

// Catches a window left at its 96-DPI size on a screen of more pixels per
// inch (Windows would stretch it as a picture, blurred; Wine draws its text
// larger in it, cut: "Fichier de", "Avec Pass"), a layout or font that does
// not follow the DPI, and dialogs cut at it. At 96 the window is as it is
// today, 492 x 236.
TEST_F(Captions, EveryCaptionIsWholeAtEveryDpi) {
    const SeeingScreenPixels seeing;
    ASSERT_TRUE(seeing.Works()) << "this program cannot see other programs' windows in the screen's pixels";
    ASSERT_EQ(CloseQuillon(&quillon), 0);
    for (int dpi : {96, 120, 144, 192}) {
        SCOPED_TRACE(testing::Message() << dpi << " DPI");
        {
            const ScreenDpi screen(static_cast<DWORD>(dpi));
            ASSERT_TRUE(StartQuillonAtAnyDpi(&quillon, Program())) << "the program did not start";
        }
        RECT rect;
        GetWindowRect(quillon.mainWindow, &rect);
        const int width = MulDiv(492, dpi, 96), height = MulDiv(236, dpi, 96);
        EXPECT_EQ(rect.right - rect.left, width);
        EXPECT_EQ(rect.bottom - rect.top, height);
        EXPECT_EQ(rect.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
        EXPECT_EQ(rect.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
        HFONT font = GuiFontAt(dpi);
        {
            SCOPED_TRACE("main window");
            ExpectCaptionsWhole(quillon.mainWindow, font, dpi);
        }
        DeleteObject(font);
        TogglePasswordBox();
        ExpectPasswordDialogCaptionsWhole(dpi);
        // The last one is closed as every test's is.
        if (dpi != 192) {
            ASSERT_EQ(CloseQuillon(&quillon), 0);
        }
    }
}

namespace {

// Each child's place in the window's client area, in the order of the
// children (their fonts show in their captions, checked whole).
struct ControlLayout {
    RECT place;
    bool operator==(const ControlLayout& other) const { return EqualRect(&place, &other.place) != FALSE; }
};

std::vector<ControlLayout> LayoutOf(HWND window) {
    std::vector<HWND> controls;
    EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&controls));
    std::vector<ControlLayout> layout;
    for (HWND control : controls) {
        RECT rect;
        GetWindowRect(control, &rect);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        layout.push_back(ControlLayout{rect});
    }
    return layout;
}

std::string Print(const std::vector<ControlLayout>& layout) {
    std::string text;
    for (const ControlLayout& control : layout) {
        text += "(" + std::to_string(control.place.left) + "," + std::to_string(control.place.top) + " " +
                std::to_string(control.place.right - control.place.left) + "x" +
                std::to_string(control.place.bottom - control.place.top) + ") ";
    }
    return text;
}

// Sends WM_DPICHANGED as Windows does when the window is moved to a screen
// of `dpi`: the new DPI and the place it suggests, a RECT that the window
// reads through its pointer. The RECT is put at the same address in both
// processes, so that it is read right whether or not the system copies it.
bool SendDpiChanged(const Quillon& quillon, int dpi, const RECT& suggested) {
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, quillon.processId);
    if (process == nullptr) return false;
    void* here = nullptr;
    void* there = nullptr;
    // An address that neither process uses yet.
    for (std::uintptr_t address = 0x30000000; address < 0x70000000 && there == nullptr; address += 0x01000000) {
        here = VirtualAlloc(reinterpret_cast<void*>(address), sizeof suggested, MEM_COMMIT | MEM_RESERVE,
                            PAGE_READWRITE);
        if (here == nullptr) continue;
        there = VirtualAllocEx(process, here, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (there != here) {
            if (there != nullptr) VirtualFreeEx(process, there, 0, MEM_RELEASE);
            there = nullptr;
            VirtualFree(here, 0, MEM_RELEASE);
            here = nullptr;
        }
    }
    bool sent = false;
    if (there != nullptr) {
        std::memcpy(here, &suggested, sizeof suggested);
        DWORD_PTR result = 0;
        sent = WriteProcessMemory(process, there, &suggested, sizeof suggested, nullptr) &&
               SendMessageTimeoutW(quillon.mainWindow, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                                   reinterpret_cast<LPARAM>(here), SMTO_NORMAL, STEP_TIMEOUT_MS, &result) != 0;
        VirtualFreeEx(process, there, 0, MEM_RELEASE);
        VirtualFree(here, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return sent;
}

}  // namespace

// Catches a window that does not follow a move to a screen of another DPI
// (WM_DPICHANGED, which Wine never sends): it must take the place Windows
// suggests, and every control the place and size it has when the program
// starts at that DPI, each caption whole in the font of that DPI. And back
// at 96 as it was.
TEST_F(Captions, EveryControlFollowsAChangeOfDpiAsAtStartUp) {
    const SeeingScreenPixels seeing;
    ASSERT_TRUE(seeing.Works()) << "this program cannot see other programs' windows in the screen's pixels";
    const std::vector<ControlLayout> at96 = LayoutOf(quillon.mainWindow);
    RECT place96;
    GetWindowRect(quillon.mainWindow, &place96);
    ASSERT_EQ(CloseQuillon(&quillon), 0);
    for (int dpi : {120, 144, 192}) {
        SCOPED_TRACE(testing::Message() << dpi << " DPI");
        {
            const ScreenDpi screen(static_cast<DWORD>(dpi));
            ASSERT_TRUE(StartQuillonAtAnyDpi(&quillon, Program())) << "the program did not start";
        }
        const std::vector<ControlLayout> atStart = LayoutOf(quillon.mainWindow);
        RECT suggested;
        GetWindowRect(quillon.mainWindow, &suggested);
        OffsetRect(&suggested, 7, 5);  // somewhere else than where it opens
        ASSERT_EQ(CloseQuillon(&quillon), 0);

        ASSERT_TRUE(StartQuillonAtAnyDpi(&quillon, Program()));
        ASSERT_TRUE(SendDpiChanged(quillon, dpi, suggested)) << "WM_DPICHANGED went unanswered";
        RECT place;
        GetWindowRect(quillon.mainWindow, &place);
        EXPECT_TRUE(EqualRect(&place, &suggested)) << "not at the place suggested";
        const std::vector<ControlLayout> changed = LayoutOf(quillon.mainWindow);
        EXPECT_TRUE(changed == atStart) << "after the change: " << Print(changed) << "\nat start: " << Print(atStart);
        // In the font of that DPI; the system still draws the check box's
        // square and the frames at its own DPI, which stays 96.
        HFONT font = GuiFontAt(dpi);
        ExpectCaptionsWhole(quillon.mainWindow, font, 96);
        DeleteObject(font);

        ASSERT_TRUE(SendDpiChanged(quillon, 96, place96));
        EXPECT_TRUE(LayoutOf(quillon.mainWindow) == at96) << "not back as it was at 96 DPI";
        ASSERT_EQ(CloseQuillon(&quillon), 0);
    }
    ASSERT_TRUE(StartQuillonAtAnyDpi(&quillon, Program()));
}
