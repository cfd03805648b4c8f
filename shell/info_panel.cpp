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

// The whole titles of the job's files, which the name labels show fitted to
// their width: kept, so that a change of DPI fits them again.
std::wstring sourceTitle;
std::wstring resultTitle;

// The title of `path` as the system shows it.
std::wstring FileTitleOf(const wchar_t* path) {
    std::wstring title(JOB_PATH_SIZE, L'\0');
    if (GetFileTitleW(path, &title[0], static_cast<WORD>(JOB_PATH_SIZE - 1)) == 0) {
        title.resize(lstrlenW(title.c_str()));
        return title;
    }
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p != L'\0'; ++p) {
        if (*p == L'\\' || *p == L'/' || *p == L':') name = p + 1;
    }
    return name;
}

// `title` whole where it fits the label's width in the label's font, else
// cut with the cut mark before its extension, never between the two halves
// of a character (an emoji).
void ShowFittedTitle(HWND label, const std::wstring& title) {
    RECT room;
    GetClientRect(label, &room);
    const HDC dc = GetDC(label);
    std::wstring shown = title;
    if (dc != nullptr) {
        const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
        shown = ShortenedTitle(title, [&](const std::wstring& candidate) {
            SIZE size{};
            GetTextExtentPoint32W(dc, candidate.c_str(), static_cast<int>(candidate.size()), &size);
            return size.cx <= room.right - room.left;
        });
        SelectObject(dc, previous);
        ReleaseDC(label, dc);
    }
    SetWindowTextW(label, shown.c_str());
}

}  // namespace

// Wide calls on the labels, which are Unicode windows: a name outside the
// ANSI code page shows as it is. A label given a text only marks itself to
// be drawn again, which the job's thread would do once the job is over: the
// screen would show the files of the job before through this one's pauses.
void ShowJobFiles() {
    // Always from this job's titles, never from an earlier one's.
    sourceTitle = FileTitleOf(jobPaths.input);
    resultTitle = FileTitleOf(jobPaths.output);
    FitFileTitles();
    SetWindowTextW(windowHandles.sourcePathLabel, jobPaths.input);
    SetWindowTextW(windowHandles.resultPathLabel, jobPaths.output);
    RepaintNow(windowHandles.mainWindow);
}

void FitFileTitles() {
    // At rest the labels say "Inconnu", which always fits.
    if (sourceTitle.empty()) return;
    ShowFittedTitle(windowHandles.sourceNameLabel, sourceTitle);
    ShowFittedTitle(windowHandles.resultNameLabel, resultTitle);
}

void ResetInfoPanel() {
    PauseJob(JOB_PAUSES.beforeReset);
    sourceTitle.clear();
    resultTitle.clear();
    const std::wstring unknown = FromWindows1252(WindowText(Message::UnknownFile));
    SetWindowTextW(windowHandles.sourceNameLabel, unknown.c_str());
    SetWindowTextW(windowHandles.sourcePathLabel, unknown.c_str());
    SetWindowTextW(windowHandles.resultNameLabel, unknown.c_str());
    SetWindowTextW(windowHandles.resultPathLabel, unknown.c_str());
    ResetProgressDisplay();
}
