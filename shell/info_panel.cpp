// The info panel of the main window: which files the job reads and writes.
#include "info_panel.h"

#include <windows.h>
#include <commdlg.h>

#include <cstring>

#include "job_pauses.h"
#include "quillon_engine.h"
#include "texts.h"
#include "window_handles.h"
#include "window_progress.h"

namespace {

// What the name labels have room for; a longer title is cut and ends in "...".
constexpr std::size_t SHOWN_TITLE_LENGTH = 19;
constexpr char CUT_MARK[] = "...";

// The title of `path` as the system shows it, fitted into appState.fileTitle.
// The label is always set from a title of this job, never from an earlier one.
void FitFileTitle(const char* path) {
    char title[PATH_BUFFER_SIZE];
    if (GetFileTitleA(path, title, sizeof title) != 0) {
        const char* name = path;
        for (const char* p = path; *p != '\0'; ++p) {
            if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
        }
        lstrcpynA(title, name, sizeof title);
    }
    if (std::strlen(title) > SHOWN_TITLE_LENGTH) {
        std::strcpy(title + SHOWN_TITLE_LENGTH - (sizeof CUT_MARK - 1), CUT_MARK);
    }
    std::strcpy(appState.fileTitle, title);
}

}  // namespace

void ShowJobFiles() {
    FitFileTitle(appState.inputPath);
    SetWindowTextA(windowHandles.sourceNameLabel, appState.fileTitle);
    SetWindowTextA(windowHandles.sourcePathLabel, appState.inputPath);
    FitFileTitle(appState.outputPath);
    SetWindowTextA(windowHandles.resultNameLabel, appState.fileTitle);
    SetWindowTextA(windowHandles.resultPathLabel, appState.outputPath);
}

void ResetInfoPanel() {
    Sleep(JOB_PAUSES.beforeReset);
    SetWindowTextA(windowHandles.sourceNameLabel, UNKNOWN_FILE_TEXT);
    SetWindowTextA(windowHandles.sourcePathLabel, UNKNOWN_FILE_TEXT);
    SetWindowTextA(windowHandles.resultNameLabel, UNKNOWN_FILE_TEXT);
    SetWindowTextA(windowHandles.resultPathLabel, UNKNOWN_FILE_TEXT);
    ResetProgressDisplay();
}
