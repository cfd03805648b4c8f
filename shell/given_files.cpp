// The file on the command line and the files dropped on the window.
#include "given_files.h"

#include <cstring>
#include <string>

#include "busy_window.h"
#include "container_format.h"
#include "file_selection.h"
#include "job_paths.h"
#include "windows_paths.h"
#include "workflows.h"

namespace {

// The command line's file, until its message comes.
std::wstring commandLineFile;
// How many jobs are running: a job can start from inside another's message
// box, whose loop also delivers drops.
int runningJobs = 0;

// A container begins as the program writes it: the marker, then the mode.
bool IsContainer(const std::wstring& path) {
    HANDLE handle = OpenSharedForReading(LongPathForm(path));
    if (handle == INVALID_HANDLE_VALUE) return false;
    char start[sizeof CONTAINER_MARKER] = {};
    DWORD read = 0;
    const bool readWhole = ReadFile(handle, start, sizeof start, &read, nullptr) && read == sizeof start;
    CloseHandle(handle);
    const std::size_t markerLength = sizeof CONTAINER_MARKER - 1;
    return readWhole && std::memcmp(start, CONTAINER_MARKER, markerLength) == 0 &&
           (start[markerLength] == MODE_NO_PASSWORD || start[markerLength] == MODE_PASSWORD);
}

void StartJobWith(HWND window, const std::wstring& path) {
    if (path.empty() || runningJobs > 0) return;
    const bool container = IsContainer(path);
    GiveSourceFile(path);
    // Both jobs start with their source chooser, which takes the file.
    RunJob(container ? OnDecrypt : OnEncrypt, window);
}

// Drops made during a pause wait in the queue until the job ends; they were
// made during the job all the same.
void DiscardQueuedDrops(HWND window) {
    MSG message;
    while (PeekMessageW(&message, window, WM_DROPFILES, WM_DROPFILES, PM_REMOVE)) {
        DragFinish(reinterpret_cast<HDROP>(message.wParam));
    }
}

}  // namespace

void TakeFilesGivenToTheProgram(HWND window) {
    DragAcceptFiles(window, TRUE);
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) return;
    // The first argument is the file; Windows gives one ("%1").
    if (count >= 2 && arguments[1][0] != L'\0') {
        commandLineFile = arguments[1];
        PostMessageW(window, WM_OPEN_GIVEN_FILE, 0, 0);
    }
    LocalFree(arguments);
}

void OnCommandLineFile(HWND window) {
    const std::wstring path = commandLineFile;
    commandLineFile.clear();
    StartJobWith(window, path);
}

void OnDropFiles(HWND window, HDROP drop) {
    std::wstring path;
    if (runningJobs == 0) {
        const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
        if (length > 0 && length < JOB_PATH_SIZE) {
            path.assign(length + 1, L'\0');
            path.resize(DragQueryFileW(drop, 0, &path[0], length + 1));
        }
    }
    DragFinish(drop);
    StartJobWith(window, path);
}

void RunJob(void (*workflow)(HWND window), HWND window) {
    ++runningJobs;
    workflow(window);
    if (--runningJobs != 0) return;
    DiscardQueuedDrops(window);
    EndJobInput(window);
}
