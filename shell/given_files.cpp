// The file on the command line and the files dropped on the window.
#include "given_files.h"

#include <cstring>
#include <string>

#include "container_format.h"
#include "file_selection.h"
#include "job_paths.h"
#include "running_job.h"
#include "windows_files.h"
#include "windows_paths.h"
#include "workflows.h"

namespace {

// The command line's file, until its message comes.
std::wstring commandLineFile;

// A container begins as the program writes it: the marker, then the mode.
// A device is not read (a serial port or a pipe would wait for its data): it
// is no container, and the encryption's chooser refuses it.
bool IsContainer(const std::wstring& path) {
    if (IsReservedDeviceName(path) || HasDevicePrefix(path)) return false;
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

// Not while a job runs, nor while a box of the window is open (it is disabled
// then): jobs do not nest.
void StartJobWith(HWND window, const std::wstring& path) {
    if (path.empty() || IsJobRunning() || !IsWindowEnabled(window)) return;
    const bool container = IsContainer(path);
    GiveSourceFile(path);
    // Both jobs start with their source chooser, which takes the file.
    RunJob(container ? OnDecrypt : OnEncrypt, window);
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
    if (!IsJobRunning()) {
        const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
        if (length > 0 && length < JOB_PATH_SIZE) {
            path.assign(length + 1, L'\0');
            path.resize(DragQueryFileW(drop, 0, &path[0], length + 1));
        }
    }
    DragFinish(drop);
    StartJobWith(window, path);
}
