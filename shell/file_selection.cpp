// The choosers of a job's input and output files, over the common file
// dialogs, and the file given to the program from outside.
#include "file_selection.h"

#include <string>

#include "file_dialog.h"
#include "job_output.h"
#include "job_paths.h"
#include "quillon_engine.h"
#include "window_texts.h"
#include "windows_error_codes.h"
#include "windows_paths.h"

namespace {

struct FilterEntry {
    Message description;
    const char* pattern;
};

constexpr FilterEntry TEXT_FILE_FILTER[] = {
    {Message::TextFilesFilter, "*.txt"},
    {Message::ConfigurationFilesFilter, "*.ini"},
    {Message::LogFilesFilter, "*.log"},
    {Message::DocumentFilesFilter, "*.doc"},
    {Message::CSourceFilesFilter, "*.c"},
    {Message::CppSourceFilesFilter, "*.cpp"},
    {Message::HeaderFilesFilter, "*.h"},
    {Message::BatchFilesFilter, "*.bat"},
    {Message::HtmlPagesFilter, "*.html"},
    {Message::HtmPagesFilter, "*.htm"},
    {Message::ResourceFilesFilter, "*.rc"},
    {Message::AllFilesFilter, "*.*"},
};
constexpr FilterEntry CONTAINER_FILE_FILTER[] = {{Message::ContainerFilesFilter, "*.qL2"}};

// A dialog's filter: pairs of a description and a pattern, each ended by a
// NUL, the list by one more (the string's own).
template <std::size_t count>
std::string FilterOf(const FilterEntry (&entries)[count]) {
    std::string filter;
    for (const FilterEntry& entry : entries) {
        filter += WindowText(entry.description);
        filter += '\0';
        filter += entry.pattern;
        filter += '\0';
    }
    return filter;
}

int SizeOf(const std::string& filter) {
    return static_cast<int>(filter.size() + 1);
}

// Both open dialogs propose "cbm", whatever their filter lists. Each save
// dialog proposes the extension of what it writes: a decrypted text named
// without one must not end as a container that a double-click would try to
// decrypt.
constexpr wchar_t SOURCE_DEFAULT_EXTENSION[] = L"cbm";
constexpr wchar_t TEXT_DEFAULT_EXTENSION[] = L"txt";
constexpr wchar_t CONTAINER_DEFAULT_EXTENSION[] = L"qL2";

// The file given from outside, until a source chooser takes it.
std::wstring givenSource;
bool givenTooLong = false;

void AskForSource(HWND owner, const char* filter, int filterSize) {
    if (givenSource.empty()) {
        AskForPath(owner, FileDialog::Open, filter, filterSize, SOURCE_DEFAULT_EXTENSION, jobPaths.input);
        return;
    }
    // Longer than any path Windows takes: it cannot be opened, and is not cut.
    givenTooLong = givenSource.size() >= JOB_PATH_SIZE;
    const std::size_t length = givenTooLong ? JOB_PATH_SIZE - 1 : givenSource.size();
    givenSource.copy(jobPaths.input, length);
    jobPaths.input[length] = L'\0';
    givenSource.clear();
}

// Read only, so that a read-only text can be encrypted; only a file, since
// the passes read it twice.
void OpenSource() {
    appState.inputOpenFailed = 1;
    if (jobPaths.input[0] == L'\0') return;
    if (givenTooLong) {
        givenTooLong = false;
        RefuseJobFile(WindowReasonForError(ERROR_FILENAME_EXCED_RANGE));
        return;
    }
    // Not opened at all: a device would answer a read with whatever it gives.
    if (IsReservedDeviceName(jobPaths.input)) {
        RefuseJobFile(WindowText(Message::DeviceName));
        return;
    }
    if (OpenWindowJobSource(jobPaths.input)) appState.inputOpenFailed = 0;
}

// The chosen file itself is not touched until the job is complete.
void OpenDestination() {
    appState.outputOpenFailed = jobPaths.output[0] != L'\0' && OpenWindowJobOutput(jobPaths.output) ? 0 : 1;
}

}  // namespace

void ChooseTextSource(HWND owner) {
    const std::string filter = FilterOf(TEXT_FILE_FILTER);
    AskForSource(owner, filter.c_str(), SizeOf(filter));
    OpenSource();
}

void ChooseContainerSource(HWND owner) {
    const std::string filter = FilterOf(CONTAINER_FILE_FILTER);
    AskForSource(owner, filter.c_str(), SizeOf(filter));
    OpenSource();
}

void ChooseTextDestination(HWND owner) {
    const std::string filter = FilterOf(TEXT_FILE_FILTER);
    AskForPath(owner, FileDialog::Save, filter.c_str(), SizeOf(filter), TEXT_DEFAULT_EXTENSION, jobPaths.output);
    OpenDestination();
}

void ChooseContainerDestination(HWND owner) {
    const std::string filter = FilterOf(CONTAINER_FILE_FILTER);
    AskForPath(owner, FileDialog::Save, filter.c_str(), SizeOf(filter), CONTAINER_DEFAULT_EXTENSION, jobPaths.output);
    OpenDestination();
}

void GiveSourceFile(const std::wstring& path) {
    // As the dialog gives it: the full path, for the info panel.
    givenSource = FullPathName(path);
    if (givenSource.empty() || givenSource.size() >= JOB_PATH_SIZE) givenSource = path;
}
