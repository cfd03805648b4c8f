// Drives a running quillon.exe from outside, as a user would: finds its
// windows, presses buttons, fills the real file and password dialogs and
// reads what the window shows.
//
// While a job pauses or runs its pass, quillon's thread answers sent messages
// (at the bar's pace in the pass, not at all while it counts) and leaves
// posted ones for the job's end; so what must not wait for the job reads
// window texts without a message (InternalGetWindowText), and a job's end is
// seen when a posted message is taken again (WaitUntilIdle).
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// How long a step may take before the test gives up (the longest job with
// its pauses lasts under 9 seconds).
constexpr DWORD STEP_TIMEOUT_MS = 20000;
// How often a wait looks again.
constexpr DWORD POLL_INTERVAL_MS = 20;

// Waits until `ready()` holds; false after the timeout.
template <typename Predicate>
bool WaitFor(Predicate ready, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!ready()) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(POLL_INTERVAL_MS);
    }
    return true;
}

struct Quillon {
    PROCESS_INFORMATION process;
    DWORD processId;
    HWND mainWindow;
};

// A file in the folder of quillon.exe, which is also this test program's.
std::string BesideQuillon(const std::string& name);
// The quillon.exe beside this test program: the program as it is shipped.
std::string QuillonExePath();
// Its test build beside it, the same program without the jobs' pauses.
std::string QuillonTestExePath();

// Starts any program from its command line without waiting for it; false
// when it does not start.
bool StartProgram(Quillon* program, std::wstring commandLine);
// Waits for a main window (class "QUIL") of quillon's process that
// `complete` finds whole, then until the program is idle; false after the
// timeout.
bool WaitForMainWindow(Quillon* quillon, bool (*complete)(HWND window));
// Waits up to `timeoutMs` for a program to end, and ends it by force after
// that; then lets go of its handles. Its exit code, or -1 when it had to be
// ended (or was never started).
long WaitForExit(Quillon* program, DWORD timeoutMs);

// Starts quillon.exe (by default the one beside this test program) and waits
// for its main window (class "QUIL").
bool StartQuillon(Quillon* quillon, const std::string& program = QuillonExePath());
// Closes the main window as the close box does and waits for the process to
// end; returns its exit code, or -1 when it did not end.
long CloseQuillon(Quillon* quillon);
// Ends a program that a failed test left running.
void KillQuillon(Quillon* quillon);

// The class name of a window.
std::string ClassOf(HWND window);
// Class, title and owner of a window, for failure messages.
std::string Describe(HWND window);

// A window's text, as Windows-1252 bytes, read without a message.
std::string TextOf(HWND window);

// The first child of `parent` (at any depth) with this class and text; null if none.
HWND FindChild(HWND parent, const char* className, const std::string& text);

// The main window's labels, by their position in the window.
HWND SourceNameLabel(const Quillon& quillon);
HWND SourcePathLabel(const Quillon& quillon);
HWND ResultNameLabel(const Quillon& quillon);
HWND ResultPathLabel(const Quillon& quillon);
HWND ProgressBar(const Quillon& quillon);
HWND PercentLabel(const Quillon& quillon);
HWND Button(const Quillon& quillon, int commandId);

// Presses a button by posting BM_CLICK: the program may be busy. The click
// waits in quillon's queue behind every sent message: one sent afterwards (a
// read of the check box) is answered before the click is handled, so wait
// for what the click does, or for WaitUntilIdle, which posts. Keys typed are
// read the same way.
void Press(HWND button);

// A left click at a point of the screen, as the mouse gives it.
void ClickOnTheScreen(POINT point);
// Makes quillon's main window the foreground window, which takes the keys.
void BringToFront(const Quillon& quillon);

// Waits for a visible top-level dialog (class "#32770") of quillon's
// process whose title satisfies `title` ("" for any title) and which is not
// `other`; null after the timeout.
HWND WaitForDialog(const Quillon& quillon, const std::string& title, HWND other = nullptr,
                   DWORD timeoutMs = STEP_TIMEOUT_MS);
// The open or save dialog now shown by quillon, other than `previous`.
HWND WaitForFileDialog(const Quillon& quillon, HWND previous = nullptr);
// The password dialog ("Acc\xE8s Fichier") holding the edit box `editId`.
HWND WaitForPasswordDialog(const Quillon& quillon, int editId);
// A message box of quillon ("Quillon Version 1.0").
HWND WaitForMessageBox(const Quillon& quillon);
// Waits until `window` is gone; false after the timeout.
bool WaitForDialogToClose(HWND window, DWORD timeoutMs = STEP_TIMEOUT_MS);
// The text of a message box.
std::string MessageBoxText(HWND messageBox);

// The three below return once the dialog is gone.
// Types `path` into the file name box of a file dialog and presses OK.
// `confirmReplace` answers Yes to the question a save dialog asks about an
// existing file.
void ChooseFileInDialog(const Quillon& quillon, HWND dialog, const std::string& path, bool confirmReplace = false);
void CancelDialog(HWND dialog);
// Fills a password dialog's edit box and presses the given button.
void AnswerPasswordDialog(HWND dialog, int editId, const std::string& password, int buttonId);

// Types `text` (letters, digits and blanks) as a person at the keyboard
// does, into whichever window has the focus, then Enter if `thenEnter`, with
// xdotool on the X display that Wine draws on. Returns once xdotool is
// started, not once the keys are typed.
bool TypeOnTheKeyboard(const std::string& text, bool thenEnter);

// Waits until `label` shows `text`; false after the timeout.
bool WaitForText(HWND label, const std::string& text, DWORD timeoutMs = STEP_TIMEOUT_MS);
// Waits until quillon's thread takes posted messages again, in its message
// loop or a dialog's: the job is over, or waits on a dialog. Messages posted
// before (Press) have been handled then.
bool WaitUntilIdle(const Quillon& quillon, DWORD timeoutMs = STEP_TIMEOUT_MS);
// The bar's position; only between jobs.
int BarPosition(const Quillon& quillon);

// The client area of `window`, in screen coordinates.
RECT ClientRectOnScreen(HWND window);

// What the screen shows of `window`, or of a rectangle of the screen, one
// 0xRRGGBB value per pixel, row by row (works while the program is busy).
std::vector<DWORD> ScreenPixels(HWND window);
std::vector<DWORD> ScreenPixels(const RECT& area);
// What `draw(dc, all)` draws in a picture of `size` pixels off the screen,
// as ScreenPixels gives it: `dc` holds `font`, black text drawn on
// `background` (0xRRGGBB) with no background of its own, and `all` is the
// whole picture.
std::vector<DWORD> TextDrawnOffScreen(SIZE size, HGDIOBJ font, DWORD background,
                                      const std::function<void(HDC dc, const RECT& all)>& draw);
// Takes `picture()` until two taken a moment apart are the same, as what is
// drawn settles, and gives the last one (after five seconds, whatever it is).
template <typename Picture>
std::vector<DWORD> SettledPixels(Picture picture) {
    std::vector<DWORD> previous = picture();
    for (int attempt = 0; attempt < 50; ++attempt) {
        Sleep(100);
        std::vector<DWORD> current = picture();
        if (current == previous) return current;
        previous = std::move(current);
    }
    return previous;
}

// How much of the bar is drawn filled, from 0.0 to 1.0, read from the
// screen's pixels (works while the program is busy).
double FilledPartOfBar(const Quillon& quillon);

// A duplicate of the first handle that quillon's process holds on the file
// at `path`: it shares that handle's position, so it tells how far quillon
// has read. Null when quillon holds none; the caller closes it.
HANDLE DuplicateQuillonsHandleOn(const Quillon& quillon, const std::string& path);

// A fresh folder for one test, and files in it.
std::string NewTestFolder();
void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);
// Names of the files in `folder`, sorted.
std::string ListFolder(const std::string& folder);

// Names outside Windows-1252 and paths of any length, as the user gives them.
// A window's text in wide characters, read without a message.
std::wstring WideTextOf(HWND window);
// Types `path` into the file name box of a file dialog and presses OK, as
// ChooseFileInDialog does.
void ChooseFileInDialog(const Quillon& quillon, HWND dialog, const std::wstring& path, bool confirmReplace = false);
// Types `path` into the file name box of a file dialog and presses OK,
// without waiting for anything.
void TypeFileName(HWND dialog, const std::wstring& path);
// Starts quillon.exe with `file` as its command line's argument, as a
// double-click on a file or "Ouvrir avec" does.
bool StartQuillonOn(Quillon* quillon, const std::wstring& file);
// Drops `path` on quillon's main window as the shell delivers a drop to a
// window that takes files: a WM_DROPFILES whose HDROP is a DROPFILES block
// in quillon's own memory.
bool DropFile(const Quillon& quillon, const std::wstring& path);
// The form of a path that the wide file functions take at any length.
std::wstring Extended(const std::wstring& path);
std::wstring Widen(const std::string& ansi);
void WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);
// Names of the files in `folder`, sorted, separated by blanks.
std::wstring ListFolder(const std::wstring& folder);

// Keys and characters as the keyboard gives them (SendInput), to whichever
// window of the foreground program has the focus, in the order given.
// Presses `keys` together (Shift+Tab is {VK_SHIFT, VK_TAB}) and lets them go
// in the reverse order.
void PressKeys(std::initializer_list<WORD> keys);
// Types each character of `text`, any character of Unicode's first plane
// (è, £, Ł), as a keyboard layout or an input method gives it.
void TypeCharacters(const std::wstring& text);
