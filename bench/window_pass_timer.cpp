// Times one engine pass in a window with the main window's progress bar
// (Windows only): with the window's own progress display driving the bar, or,
// with --without-bar, with a display that, as the window's, takes no
// positions and only keeps the share read. Both in
// this one program, so that the engine's code lies at the same addresses in
// the figure and its reference: placed differently in two programs, the same
// decryption pass ran 17 % slower in one of them under Wine.
//
//   window_pass_timer [--without-bar] encrypt SOURCE DESTINATION
//   window_pass_timer [--without-bar] decrypt SOURCE DESTINATION
// Prints the seconds the pass took (the count included, the file opening not).
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "quillon_engine.h"
#include "window_handles.h"
#include "window_progress.h"

MainWindowHandles windowHandles;

// The least a display that shows the share read can do: keep it.
static volatile int32_t keptShare;
static void KeepShare(int32_t percent) { keptShare = percent; }
static void IgnoreText(const char*) {}
static constexpr ProgressDisplay KEEP_SHARE_READ{nullptr, IgnoreText, KeepShare};

// A window with the main window's progress bar and percentage label, at the
// same places and with the same styles.
static bool CreateProgressWindow() {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    windowClass.lpszClassName = "QUILBENCH";
    if (RegisterClassExA(&windowClass) == 0) return false;
    InitCommonControls();
    windowHandles.mainWindow = CreateWindowExA(0, "QUILBENCH", "Quillon bench", WS_VISIBLE | WS_SYSMENU, 100, 100,
                                               492, 236, nullptr, nullptr, windowClass.hInstance, nullptr);
    windowHandles.progressBar = CreateWindowExA(0, PROGRESS_CLASSA, nullptr, WS_CHILD | WS_VISIBLE, 23, 158, 323, 25,
                                                windowHandles.mainWindow, nullptr, windowClass.hInstance, nullptr);
    if (windowHandles.progressBar == nullptr) return false;
    SendMessageA(windowHandles.progressBar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    windowHandles.percentLabel =
        CreateWindowExA(0, "STATIC", "  0%", WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 145, 5, 30, 15,
                        windowHandles.progressBar, nullptr, windowClass.hInstance, nullptr);
    return windowHandles.percentLabel != nullptr;
}

// Paints the window and its controls and handles what the system sent it,
// as the main window stands when a job starts: the display, which lets the
// window paint during the pass, must not find that first paint still to do.
static void HandlePendingMessages() {
    RedrawWindow(windowHandles.mainWindow, nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

int main(int argc, char** argv) {
    const bool withBar = !(argc > 1 && std::strcmp(argv[1], "--without-bar") == 0);
    if (!withBar) {
        --argc;
        ++argv;
    }
    if (argc != 4 || (std::strcmp(argv[1], "encrypt") != 0 && std::strcmp(argv[1], "decrypt") != 0)) {
        std::fprintf(stderr, "usage: window_pass_timer [--without-bar] encrypt|decrypt SOURCE DESTINATION\n");
        return 2;
    }
    if (!CreateProgressWindow()) {
        std::fprintf(stderr, "window_pass_timer: cannot create the window\n");
        return 1;
    }
    // As the window does before each job.
    ResetProgressDisplay();
    HandlePendingMessages();
    appState.progressDisplay = withBar ? &WINDOW_PROGRESS_DISPLAY : &KEEP_SHARE_READ;
    appState.inputStream = std::fopen(argv[2], "rb");
    appState.outputStream = std::fopen(argv[3], "wb");
    if (appState.inputStream == nullptr || appState.outputStream == nullptr) {
        std::fprintf(stderr, "window_pass_timer: cannot open %s or %s\n", argv[2], argv[3]);
        return 1;
    }

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (std::strcmp(argv[1], "encrypt") == 0) {
        RunEncryption();
    } else {
        PrepareDecryption();
        // A container with a password is decrypted without a check: the
        // check is not what is timed.
        if (DecideJobOutcome(JobStep::HeaderRead) == JobOutcome::Done) RunDecryption();
    }
    QueryPerformanceCounter(&end);

    if (DecideJobOutcome(JobStep::PassRun) != JobOutcome::Done) {
        std::fprintf(stderr, "window_pass_timer: the pass failed\n");
        return 1;
    }
    std::printf("%.6f\n", static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart));
    DestroyWindow(windowHandles.mainWindow);
    return 0;
}
