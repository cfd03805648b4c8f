// The info panel of the main window: which files the job reads and writes.
#include "info_panel.h"

#include <windows.h>
#include <commdlg.h>

#include <string>

#include "busy_window.h"
#include "job_paths.h"
#include "job_pauses.h"
#include "repaint.h"
#include "shortened_texts.h"
#include "wide_text.h"
#include "window_handles.h"
#include "window_progress.h"
#include "window_texts.h"

namespace {

// What the name labels have room for; a longer title is cut and ends in the cut mark.
constexpr std::size_t SHOWN_TITLE_LENGTH = 19;

// The title of `path` as the system shows it, fitted to the name label: the
// label is always set from a title of this job, never from an earlier one,
// and never cut between the two halves of a character (an emoji).
std::wstring FittedFileTitle(const wchar_t* path) {
    std::wstring title(JOB_PATH_SIZE, L'\0');
    if (GetFileTitleW(path, &title[0], static_cast<WORD>(JOB_PATH_SIZE - 1)) == 0) {
        title.resize(lstrlenW(title.c_str()));
    } else {
        const wchar_t* name = path;
        for (const wchar_t* p = path; *p != L'\0'; ++p) {
            if (*p == L'\\' || *p == L'/' || *p == L':') name = p + 1;
        }
        title = name;
    }
    if (title.size() > SHOWN_TITLE_LENGTH) {
        std::size_t kept = SHOWN_TITLE_LENGTH - CUT_MARK_LENGTH;
        if (IsHighSurrogate(title[kept - 1])) --kept;
        title = title.substr(0, kept) + CUT_MARK;
    }
    return title;
}

}  // namespace

// Wide calls on the labels, which are Unicode windows: a name outside the
// ANSI code page shows as it is. A label given a text only marks itself to
// be drawn again, which the job's thread would do once the job is over: the
// screen would show the files of the job before through this one's pauses.
void ShowJobFiles() {
    SetWindowTextW(windowHandles.sourceNameLabel, FittedFileTitle(jobPaths.input).c_str());
    SetWindowTextW(windowHandles.sourcePathLabel, jobPaths.input);
    SetWindowTextW(windowHandles.resultNameLabel, FittedFileTitle(jobPaths.output).c_str());
    SetWindowTextW(windowHandles.resultPathLabel, jobPaths.output);
    RepaintNow(windowHandles.mainWindow);
}

void ResetInfoPanel() {
    PauseJob(JOB_PAUSES.beforeReset);
    const std::wstring unknown = FromWindows1252(WindowText(Message::UnknownFile));
    SetWindowTextW(windowHandles.sourceNameLabel, unknown.c_str());
    SetWindowTextW(windowHandles.sourcePathLabel, unknown.c_str());
    SetWindowTextW(windowHandles.resultNameLabel, unknown.c_str());
    SetWindowTextW(windowHandles.resultPathLabel, unknown.c_str());
    ResetProgressDisplay();
}
