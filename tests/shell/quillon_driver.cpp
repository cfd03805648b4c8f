// Drives quillon.exe from another process: its windows, its dialogs, its files.
#include "quillon_driver.h"

#include <commctrl.h>


#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Starts the program as a child process and works it from outside: finds its windows by process
// id, class, title or place, gives them messages or synthetic keyboard and mouse input, and reads
// back texts, pixels and files. A Quillon record, filled by StartProgram and then
// WaitForMainWindow, carries the process handles, the process id and the main window that the
// other helpers take. Waits have a time limit, so a step that never happens comes back as false,
// null or -1. WaitForExit, reached also through CloseQuillon and KillQuillon, ends the process and
// closes its handles.
constexpr char DIALOG_CLASS[] = "#32770";
constexpr char MESSAGE_BOX_TITLE[] = "Quillon Version 1.0";
constexpr char PASSWORD_DIALOG_TITLE[] = "Acc\xE8s Fichier";

// Carries the question to the EnumWindows callback and the answer back. An empty title accepts any
// dialog of the process; `other` is a window to pass over, or null. `title` points at the caller's
// string, which has to live until the enumeration returns.
struct DialogSearch {
    DWORD processId;
    const std::string* title;
    HWND other;
    HWND found;
};

// TRUE asks EnumWindows for the next window and FALSE stops it, so the first match is the one
// kept. Hidden windows are passed over.
BOOL CALLBACK MatchDialog(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<DialogSearch*>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId != search->processId || window == search->other || !IsWindowVisible(window)) return TRUE;
    if (ClassOf(window) != DIALOG_CLASS) return TRUE;
    if (!search->title->empty() && TextOf(window) != *search->title) return TRUE;
    search->found = window;
    return FALSE;
}

// A dialog found by its window may still be setting itself up; a message
// sent to it returns only once it reads its queue, ready for the user.
void WaitUntilReady(HWND dialog) {
    DWORD_PTR result = 0;
    // WM_NULL has no effect of its own; only the round trip counts. The time limit keeps a hung
    // dialog from blocking the test, and the outcome is not reported.
    SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, STEP_TIMEOUT_MS, &result);
}

// Looks once, without waiting; null when nothing matches. The result of EnumWindows is not used,
// because it is also FALSE when the callback stops at a match.
HWND FindDialog(const Quillon& quillon, const std::string& title, HWND other) {
    DialogSearch search{quillon.processId, &title, other, nullptr};
    EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A child of the main window by its place in the client area.
HWND ChildAt(HWND parent, int x, int y) {
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect;
        GetWindowRect(child, &rect);
        // The two corners of the rectangle go from screen to client coordinates. With the client
        // area starting at (100, 200), a child at screen (228, 230) becomes (128, 30), which is
        // where SourceNameLabel looks.
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
        // The match is exact, to the pixel: a moved control is not found, and the caller gets
        // null.
        if (rect.left == x && rect.top == y) return child;
    }
    return nullptr;
}

// The file name box of Wine's and Windows' file dialogs: an edit, or a
// combo box with an edit inside.
HWND FileNameBox(HWND dialog) {
    constexpr int FILE_NAME_COMBO = 0x47C;  // cmb13
    constexpr int FILE_NAME_EDIT = 0x480;   // edt1
    HWND box = GetDlgItem(dialog, FILE_NAME_COMBO);
    if (box != nullptr) {
        HWND edit = FindWindowExA(box, nullptr, "Edit", nullptr);
        // Text has to go to the inner edit when there is one; a combo box without one takes it
        // itself.
        return edit != nullptr ? edit : box;
    }
    return GetDlgItem(dialog, FILE_NAME_EDIT);
}

struct ChildSearch {
    const char* className;
    const std::string* text;
    HWND found;
};

// The class is compared without regard to case, as Windows treats class names; the text has to
// match exactly.
BOOL CALLBACK MatchChild(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<ChildSearch*>(parameter);
    if (lstrcmpiA(ClassOf(window).c_str(), search->className) != 0 || TextOf(window) != *search->text) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

std::string ClassOf(HWND window) {
    // Starts empty, so a window that is gone gives an empty string rather than stray bytes.
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string BesideQuillon(const std::string& name) {
    char path[MAX_PATH];
    // A null module means the running test program, so the name is resolved beside it whatever the
    // current directory is.
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    // Keeps the last separator: "C:\t\tests.exe" is cut to "C:\t\", ready for the name to be
    // appended.
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder + name;
}

std::string QuillonExePath() {
    return BesideQuillon("quillon.exe");
}

std::string QuillonTestExePath() {
    return BesideQuillon("quillon-test.exe");
}

namespace {

// Starts quillon.exe with `commandLine` and waits for its main window.
bool Launch(Quillon* quillon, const std::wstring& commandLine) {
    if (!StartProgram(quillon, commandLine)) return false;
    // The result is not checked, since WaitForMainWindow decides whether the start succeeded.
    WaitForInputIdle(quillon->process.hProcess, STEP_TIMEOUT_MS);
    // The seventeenth child is created last; then the loop runs.
    return WaitForMainWindow(quillon, [](HWND window) { return ChildAt(window, 409, 150) != nullptr; });
}

}  // namespace

// Polls until a "QUIL" window of this very process satisfies `complete` and its queue has been
// read. The process id is compared because another copy of the program may have a window of the
// same class.
bool WaitForMainWindow(Quillon* quillon, bool (*complete)(HWND window)) {
    return WaitFor(
        [&] {
            for (HWND window = FindWindowA("QUIL", nullptr); window != nullptr;
                 window = FindWindowExA(nullptr, window, "QUIL", nullptr)) {
                DWORD processId = 0;
                GetWindowThreadProcessId(window, &processId);
                if (processId == quillon->processId && complete(window)) {
                    // Has to be set before WaitUntilIdle, which reaches the progress bar through
                    // it.
                    quillon->mainWindow = window;
                    return WaitUntilIdle(*quillon);
                }
            }
            return false;
        },
        STEP_TIMEOUT_MS);
}

// Takes the command line by value because CreateProcessW may write into the buffer it is given.
// The application name is null, so the program is the first word of the line, and a path with
// spaces needs quotes. On success the record holds two open handles, which WaitForExit closes.
bool StartProgram(Quillon* program, std::wstring commandLine) {
    *program = Quillon{};
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &program->process)) {
        return false;
    }
    program->processId = program->process.dwProcessId;
    return true;
}

// Gives the exit code, or -1 when the process had to be killed or there is none.
long WaitForExit(Quillon* program, DWORD timeoutMs) {
    if (program->process.hProcess == nullptr) return -1;
    DWORD exitCode = 0;
    const bool ended = WaitForSingleObject(program->process.hProcess, timeoutMs) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(program->process.hProcess, &exitCode);
    if (!ended) {
        TerminateProcess(program->process.hProcess, 99);
        // TerminateProcess only asks for the end; waiting here lets the process be gone, its files
        // closed, before the caller goes on.
        WaitForSingleObject(program->process.hProcess, STEP_TIMEOUT_MS);
    }
    // A process opened from its window comes without a thread handle.
    if (program->process.hThread != nullptr) CloseHandle(program->process.hThread);
    CloseHandle(program->process.hProcess);
    // Clears the handles, so a second call returns -1 at the first test instead of closing them
    // twice.
    program->process = PROCESS_INFORMATION{};
    return ended ? static_cast<long>(exitCode) : -1;
}

bool StartQuillon(Quillon* quillon, const std::string& program) {
    return Launch(quillon, L"\"" + Widen(program) + L"\"");
}

// The file name is its own quoted argument and stays wide, so a name outside the ANSI code page
// reaches the program whole.
bool StartQuillonOn(Quillon* quillon, const std::wstring& file) {
    return Launch(quillon, L"\"" + Widen(QuillonExePath()) + L"\" \"" + file + L"\"");
}

// WM_CLOSE is posted, so the time limit of WaitForExit covers the whole closing; a program that
// stays open past it is killed and gives -1.
long CloseQuillon(Quillon* quillon) {
    PostMessageA(quillon->mainWindow, WM_CLOSE, 0, 0);
    return WaitForExit(quillon, STEP_TIMEOUT_MS);
}

// With a limit of 0, a process that still runs goes straight to TerminateProcess.
void KillQuillon(Quillon* quillon) { WaitForExit(quillon, 0); }

std::string Describe(HWND window) {
    if (window == nullptr) return "no window";
    char owner[32];
    std::snprintf(owner, sizeof owner, "%p", static_cast<void*>(GetWindow(window, GW_OWNER)));
    return ClassOf(window) + " \"" + TextOf(window) + "\" owned by " + owner;
}

// InternalGetWindowText reads the text without sending a message, so a busy program cannot hold up
// the caller. At most 1023 characters are read, then turned into Windows-1252 whatever the
// system's code page: '£' comes out as the byte A3.
std::string TextOf(HWND window) {
    wchar_t wide[1024];
    const int length = InternalGetWindowText(window, wide, 1024);
    char bytes[2048];
    const int byteCount = WideCharToMultiByte(1252, 0, wide, length, bytes, sizeof bytes, nullptr, nullptr);
    // An empty text makes the conversion return 0, which gives an empty string.
    return std::string(bytes, static_cast<std::size_t>(std::max(byteCount, 0)));
}

// EnumChildWindows also goes down into children of children, so the control may lie at any depth,
// unlike with ChildAt.
HWND FindChild(HWND parent, const char* className, const std::string& text) {
    ChildSearch search{className, &text, nullptr};
    EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The four labels are known only by their place, one column at x = 128 with rows 20 apart; a
// change of layout has to be followed here.
HWND SourceNameLabel(const Quillon& quillon) { return ChildAt(quillon.mainWindow, 128, 30); }
HWND SourcePathLabel(const Quillon& quillon) { return ChildAt(quillon.mainWindow, 128, 50); }
HWND ResultNameLabel(const Quillon& quillon) { return ChildAt(quillon.mainWindow, 128, 70); }
HWND ResultPathLabel(const Quillon& quillon) { return ChildAt(quillon.mainWindow, 128, 90); }
// Found by its class, the window's only bar, at whatever place the DPI gives it.
HWND ProgressBar(const Quillon& quillon) { return FindWindowExA(quillon.mainWindow, nullptr, PROGRESS_CLASSA, nullptr); }
// The label is the first child of the bar itself, not of the main window.
HWND PercentLabel(const Quillon& quillon) { return GetWindow(ProgressBar(quillon), GW_CHILD); }
HWND Button(const Quillon& quillon, int commandId) { return GetDlgItem(quillon.mainWindow, commandId); }

// Posted rather than sent: a click that opens a modal dialog would keep a sent message from
// returning until that dialog closed.
void Press(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

// Real mouse input goes to whatever window lies at the point, in screen coordinates, so the target
// has to be uncovered.
void ClickOnTheScreen(POINT point) {
    SetCursorPos(point.x, point.y);
    INPUT clicks[2]{};
    clicks[0].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].type = INPUT_MOUSE;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, clicks, sizeof(INPUT));
}

void BringToFront(const Quillon& quillon) {
    SetForegroundWindow(quillon.mainWindow);
    // Gives up after 100 waits of 20 ms, about two seconds, without telling the caller.
    for (int i = 0; i < 100 && GetForegroundWindow() != quillon.mainWindow; ++i) Sleep(20);
}

HWND WaitForDialog(const Quillon& quillon, const std::string& title, HWND other, DWORD timeoutMs) {
    HWND found = nullptr;
    // The lambda leaves its last look in `found`, so that is null exactly when the last look saw
    // no dialog.
    WaitFor([&] { return (found = FindDialog(quillon, title, other)) != nullptr; }, timeoutMs);
    if (found != nullptr) WaitUntilReady(found);
    return found;
}

// `previous` is a dialog to pass over, such as an earlier one that has not closed yet. The name
// box tells a file dialog from the other dialogs of the process.
HWND WaitForFileDialog(const Quillon& quillon, HWND previous) {
    HWND found = nullptr;
    WaitFor(
        [&] {
            found = FindDialog(quillon, "", previous);
            return found != nullptr && FileNameBox(found) != nullptr && IsWindowEnabled(found);
        },
        STEP_TIMEOUT_MS);
    // After a timeout `found` may hold some other dialog, so the name box is looked for again.
    if (found == nullptr || FileNameBox(found) == nullptr) return nullptr;
    WaitUntilReady(found);
    return found;
}

// The title is the same for each password dialog; the id of the edit box tells them apart.
HWND WaitForPasswordDialog(const Quillon& quillon, int editId) {
    HWND found = nullptr;
    WaitFor(
        [&] {
            found = FindDialog(quillon, PASSWORD_DIALOG_TITLE, nullptr);
            return found != nullptr && GetDlgItem(found, editId) != nullptr;
        },
        STEP_TIMEOUT_MS);
    if (found == nullptr || GetDlgItem(found, editId) == nullptr) return nullptr;
    WaitUntilReady(found);
    return found;
}

HWND WaitForMessageBox(const Quillon& quillon) { return WaitForDialog(quillon, MESSAGE_BOX_TITLE); }

bool WaitForDialogToClose(HWND window, DWORD timeoutMs) {
    // Waits for the window to be destroyed; a dialog that is merely hidden still counts as open.
    return WaitFor([&] { return !IsWindow(window); }, timeoutMs);
}

std::string MessageBoxText(HWND messageBox) {
    // The id that Windows gives to the text control of a message box.
    constexpr int MESSAGE_TEXT_ID = 0xFFFF;
    return TextOf(GetDlgItem(messageBox, MESSAGE_TEXT_ID));
}

void ChooseFileInDialog(const Quillon& quillon, HWND dialog, const std::string& path, bool confirmReplace) {
    ChooseFileInDialog(quillon, dialog, Widen(path), confirmReplace);
}

void CancelDialog(HWND dialog) {
    Press(GetDlgItem(dialog, IDCANCEL));
    WaitForDialogToClose(dialog);
}

// Returns as soon as the shell has started, before the keys arrive, so the caller has to wait for
// their effect. The text stands in single quotes inside a double-quoted argument, so it can
// contain neither kind of quote.
bool TypeOnTheKeyboard(const std::string& text, bool thenEnter) {
    // Wine starts a Linux program given by its path, with the X display in
    // its environment; xdotool types through the X server, as a keyboard
    // does. One shell runs both steps, so Enter comes after the text.
    std::string script = "/usr/bin/xdotool type --delay 30 -- '" + text + "'";
    if (thenEnter) script += " && /usr/bin/xdotool key Return";
    std::string commandLine = "/bin/sh -c \"" + script + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return false;
    }
    // Closing the handles does not stop the shell, which goes on typing.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

void AnswerPasswordDialog(HWND dialog, int editId, const std::string& password, int buttonId) {
    // Sets the whole text at once, without keystrokes, and an edit box's typing limit does not
    // apply to WM_SETTEXT. The message is sent, so the text is in place before the button is
    // pressed.
    SendMessageA(GetDlgItem(dialog, editId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(password.c_str()));
    Press(GetDlgItem(dialog, buttonId));
    WaitForDialogToClose(dialog);
}

bool WaitForText(HWND label, const std::string& text, DWORD timeoutMs) {
    return WaitFor([&] { return TextOf(label) == text; }, timeoutMs);
}

// Tells whether the program has worked through the messages posted to it before this call. A sent
// message alone would not show it, because it is handled ahead of the posted ones.
bool WaitUntilIdle(const Quillon& quillon, DWORD timeoutMs) {
    // The bar's step, which the program never uses: set by a sent message,
    // then by a posted one, whose value a sent message reads back (it gives
    // the step it replaces) once the posted one has been taken.
    constexpr WPARAM STEP_SENT = 7;
    constexpr WPARAM STEP_POSTED = 9;
    HWND bar = ProgressBar(quillon);
    DWORD_PTR replaced = 0;
    const auto sendStep = [&] {
        return SendMessageTimeoutA(bar, PBM_SETSTEP, STEP_SENT, 0, SMTO_NORMAL, timeoutMs, &replaced) != 0;
    };
    // The first send puts a known 7 in place, so a 9 read later comes from a posted message.
    if (!sendStep() || !PostMessageA(bar, PBM_SETSTEP, STEP_POSTED, 0)) return false;
    // Each look sends 7 again and gets the step it replaces: 7 while the posted message waits in
    // the queue, then 9 once it has been taken.
    return WaitFor([&] { return sendStep() && replaced == STEP_POSTED; }, timeoutMs);
}

int BarPosition(const Quillon& quillon) {
    // Stays 0 if the bar does not answer in time, which reads like an empty bar.
    DWORD_PTR position = 0;
    SendMessageTimeoutA(ProgressBar(quillon), PBM_GETPOS, 0, 0, SMTO_NORMAL, STEP_TIMEOUT_MS, &position);
    return static_cast<int>(position);
}

RECT ClientRectOnScreen(HWND window) {
    RECT rect;
    GetClientRect(window, &rect);
    // The client rectangle starts at (0, 0); its two corners are moved to screen coordinates.
    MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::vector<DWORD> ScreenPixels(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return ScreenPixels(rect);
}

namespace {

// The pixels that `draw` puts in a memory picture of `size`, row by row from
// the top, as 0xRRGGBB.
std::vector<DWORD> PixelsDrawnBy(SIZE size, const std::function<void(HDC memory)>& draw) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    // `bits` points into memory that belongs to the bitmap, so the pixels are copied out before
    // DeleteObject.
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    draw(memory);
    // GDI may hold drawing calls back in a batch; they have to be carried out before the memory is
    // read directly.
    GdiFlush();
    const auto* first = static_cast<const DWORD*>(bits);
    // Rows of 32-bit pixels have no padding, so pixel (x, y) is at y * cx + x: in a picture 3
    // wide, (1, 1) is element 4.
    std::vector<DWORD> pixels(first, first + size.cx * size.cy);
    // A bitmap cannot be deleted properly while it is selected into a device context.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    // The fourth byte of a pixel has no defined meaning here; clearing it lets colours be compared
    // as whole numbers.
    for (DWORD& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
}

}  // namespace

std::vector<DWORD> ScreenPixels(const RECT& rect) {
    // The device context of the whole screen: the copy shows what the user sees, including any
    // window lying over the rectangle.
    HDC screen = GetDC(nullptr);
    std::vector<DWORD> pixels =
        PixelsDrawnBy(SIZE{rect.right - rect.left, rect.bottom - rect.top}, [&](HDC memory) {
            BitBlt(memory, 0, 0, rect.right - rect.left, rect.bottom - rect.top, screen, rect.left, rect.top,
                   SRCCOPY);
        });
    ReleaseDC(nullptr, screen);
    return pixels;
}

std::vector<DWORD> TextDrawnOffScreen(SIZE size, HGDIOBJ font, DWORD background,
                                      const std::function<void(HDC dc, const RECT& all)>& draw) {
    return PixelsDrawnBy(size, [&](HDC memory) {
        HGDIOBJ previousFont = SelectObject(memory, font);
        const RECT all{0, 0, size.cx, size.cy};
        HBRUSH brush =
            CreateSolidBrush(RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF));
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        SetTextColor(memory, RGB(0, 0, 0));
        // Without this the text would be drawn on boxes of the context's own background colour
        // instead of the fill.
        SetBkMode(memory, TRANSPARENT);
        draw(memory, all);
        // The font belongs to the caller, so it is taken out of the context before that is
        // deleted.
        SelectObject(memory, previousFont);
    });
}

double FilledPartOfBar(const Quillon& quillon) {
    HWND bar = ProgressBar(quillon);
    RECT rect;
    GetWindowRect(bar, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const std::vector<DWORD> pixels = ScreenPixels(bar);

    // The row a quarter down the bar, clear of the percentage in its middle;
    // filled blocks are drawn in the highlight colour.
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // Pixels are stored row by row: for a bar 200 wide and 20 high, (20 / 4) * 200 = 1000 is the
    // start of row 5.
    const DWORD* row = pixels.data() + (height / 4) * width;
    int filled = 0;
    int inside = 0;
    // Three pixels are left out at each end, for the border. A bar 200 wide gives 194 counted
    // pixels, and 97 of them in the highlight colour give 0.5.
    for (int x = 3; x < width - 3; ++x) {
        const DWORD pixel = row[x];
        ++inside;
        if (RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF) == highlight) ++filled;
    }
    // A bar of six pixels or less has nothing inside to count and gives 0.
    return inside > 0 ? static_cast<double>(filled) / inside : 0.0;
}

// Finds the program's own open handle on a file and returns a copy of it, which the caller has to
// close; null when the file cannot be opened or no handle on it turns up.
HANDLE DuplicateQuillonsHandleOn(const Quillon& quillon, const std::string& path) {
    // An access of 0 is enough to ask for the file's identity and does not clash with the way the
    // program has opened it.
    HANDLE ours = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION wanted;
    const bool known = ours != INVALID_HANDLE_VALUE && GetFileInformationByHandle(ours, &wanted);
    if (ours != INVALID_HANDLE_VALUE) CloseHandle(ours);
    if (!known) return nullptr;
    // Handle values are multiples of 4, and a program this small holds few.
    constexpr ULONG_PTR LAST_HANDLE_VALUE = 0x4000;
    for (ULONG_PTR value = 4; value <= LAST_HANDLE_VALUE; value += 4) {
        HANDLE copy = nullptr;
        // Fails for a value that is not in use, which is simply passed over. With
        // DUPLICATE_SAME_ACCESS the copy has the rights of the original.
        if (!DuplicateHandle(quillon.process.hProcess, reinterpret_cast<HANDLE>(value), GetCurrentProcess(), &copy, 0,
                             FALSE, DUPLICATE_SAME_ACCESS)) {
            continue;
        }
        BY_HANDLE_FILE_INFORMATION found;
        // The type comes first, since the handle may be an event, a pipe or something else. Volume
        // serial number and file index together identify the file, however its path is spelt.
        if (GetFileType(copy) == FILE_TYPE_DISK && GetFileInformationByHandle(copy, &found) &&
            found.dwVolumeSerialNumber == wanted.dwVolumeSerialNumber && found.nFileIndexHigh == wanted.nFileIndexHigh &&
            found.nFileIndexLow == wanted.nFileIndexLow) {
            return copy;
        }
        CloseHandle(copy);
    }
    return nullptr;
}

// The result ends with a backslash, so a file name can be appended directly. The counter tells
// apart folders made within the same tick.
std::string NewTestFolder() {
    static int counter = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    char name[MAX_PATH];
    // Process ids come back in later runs; the tick count makes the name new.
    std::snprintf(name, sizeof name, "%squillon-e2e-%lu-%lu-%d\\", temp, GetCurrentProcessId(), GetTickCount(),
                  ++counter);
    CreateDirectoryA(name, nullptr);
    return name;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) { WriteFileBytes(Widen(path), bytes); }

std::string ReadFileBytes(const std::string& path) { return ReadFileBytes(Widen(path)); }

// True for a folder as well as for a file.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// `folder` has to end with a backslash, as NewTestFolder returns it. Files b.txt and a.txt give
// "a.txt b.txt"; an empty or absent folder gives an empty string.
std::string ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            if (name != "." && name != "..") names.push_back(name);
        } while (FindNextFileA(search, &entry));
        FindClose(search);
    }
    // The order of FindNextFile depends on the file system; sorting makes the list comparable with
    // a fixed text.
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : " ") + name;
    return list;
}

std::wstring WideTextOf(HWND window) {
    // Room for the longest extended path, about 32,767 characters; TextOf stops at 1023 and
    // converts to Windows-1252.
    std::vector<wchar_t> text(40000);
    const int length = InternalGetWindowText(window, text.data(), static_cast<int>(text.size()));
    return std::wstring(text.data(), static_cast<std::size_t>(std::max(length, 0)));
}

void TypeFileName(HWND dialog, const std::wstring& path) {
    SendMessageW(FileNameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    Press(GetDlgItem(dialog, IDOK));
}

void ChooseFileInDialog(const Quillon& quillon, HWND dialog, const std::wstring& path, bool confirmReplace) {
    TypeFileName(dialog, path);
    if (confirmReplace) {
        // The question is any visible dialog of the process except the file dialog itself. If none
        // comes in time, the function goes on to wait for the file dialog.
        HWND question = WaitForDialog(quillon, "", dialog);
        if (question != nullptr && GetDlgItem(question, IDYES) != nullptr) Press(GetDlgItem(question, IDYES));
    }
    WaitForDialogToClose(dialog);
}

bool DropFile(const Quillon& quillon, const std::wstring& path) {
    struct DropBlock {
        DWORD filesOffset;  // DROPFILES, as shlobj.h lays it out
        POINT point;
        BOOL nonClient;
        BOOL wide;
    };
    std::string block(sizeof(DropBlock), '\0');
    // The names start right after the header, at offset 20; the drop point is (10, 10) in client
    // coordinates, and the last field says that the names are wide.
    DropBlock header{sizeof(DropBlock), {10, 10}, FALSE, TRUE};
    std::memcpy(&block[0], &header, sizeof header);
    // The + 1 takes the path's own terminator along. For a path of 4 characters the block is 20 +
    // 10 + 2 = 32 bytes.
    block.append(reinterpret_cast<const char*>(path.c_str()), (path.size() + 1) * sizeof(wchar_t));
    block.append(sizeof(wchar_t), '\0');  // the list ends with an empty name
    // A fixed block of global memory is its own handle, as the shell's is.
    void* remote = VirtualAllocEx(quillon.process.hProcess, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE,
                                  PAGE_READWRITE);
    // The block has to lie in the other process, because the message carries only a handle that is
    // read there. The order matters: the message is posted only after the block has been written.
    return remote != nullptr &&
           WriteProcessMemory(quillon.process.hProcess, remote, block.data(), block.size(), nullptr) &&
           PostMessageW(quillon.mainWindow, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0);
}

// The prefix lifts the MAX_PATH limit but also turns off path normalisation, so a long path has to
// be absolute and use backslashes. A path of 239 characters stays as it is; one of 240 becomes
// 244, and one already prefixed is left alone.
std::wstring Extended(const std::wstring& path) {
    return path.size() < 240 || path.compare(0, 4, L"\\\\?\\") == 0 ? path : L"\\\\?\\" + path;
}

std::wstring Widen(const std::string& ansi) {
    // One wide unit per byte is always room enough; a character of several bytes needs fewer, and
    // the resize cuts the rest. Empty input gives an empty string.
    std::wstring wide(ansi.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &wide[0], static_cast<int>(wide.size()))));
    return wide;
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    // Shared as fopen shares: a test may change a file that quillon holds open.
    HANDLE file = CreateFileW(Extended(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failure is not reported here; it shows only when the file is looked at later.
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::string ReadFileBytes(const std::wstring& path) {
    HANDLE file = CreateFileW(Extended(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    // Tells a file that cannot be opened from an empty one, which gives an empty string.
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char block[4096];
    DWORD count = 0;
    while (ReadFile(file, block, sizeof block, &count, nullptr) && count > 0) bytes.append(block, count);
    CloseHandle(file);
    return bytes;
}

std::wstring ListFolder(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((Extended(folder) + L"*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name != L"." && name != L"..") names.push_back(name);
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    std::sort(names.begin(), names.end());
    std::wstring list;
    for (const std::wstring& name : names) list += (list.empty() ? L"" : L" ") + name;
    return list;
}

// Presses the keys in order and lets them go in reverse, as a hand does with a shortcut: Ctrl and
// A give Ctrl down, A down, A up, Ctrl up. The input goes to the window that has the keyboard
// focus.
void PressKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        inputs.push_back(down);
    }
    for (auto key = keys.end(); key != keys.begin();) {
        INPUT up{};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *--key;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(up);
    }
    // One call for the whole series keeps other keyboard or mouse input from slipping in between.
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Types characters rather than keys, so the result does not depend on the keyboard layout or on
// Shift. Each UTF-16 unit takes a press and a release: 30 characters make 60 inputs.
void TypeCharacters(const std::wstring& text) {
    std::vector<INPUT> inputs;
    for (wchar_t character : text) {
        for (DWORD flags : {DWORD{KEYEVENTF_UNICODE}, DWORD{KEYEVENTF_UNICODE | KEYEVENTF_KEYUP}}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            // With KEYEVENTF_UNICODE the scan code field carries the character, and the virtual
            // key has to stay 0.
            input.ki.wScan = character;
            input.ki.dwFlags = flags;
            inputs.push_back(input);
        }
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}
