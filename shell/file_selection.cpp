// The choosers of a job's input and output files, over the common file
// dialogs, and the file given to the program from outside.
#include "file_selection.h"

#include <string>

#include "file_dialog.h"
#include "job_output.h"
#include "job_paths.h"
#include "quillon_engine.h"
#include "refusal_reasons.h"
#include "windows_error_reasons.h"
#include "windows_paths.h"

namespace {

// Pairs of a description and a pattern, each ended by a NUL, the list by one more.
constexpr char TEXT_FILE_FILTER[] =
    "Fichier Texte (*.txt)\0*.txt\0"
    "Fichier de Configuration (*.ini)\0*.ini\0"
    "Fichier LOG (*.log)\0*.log\0"
    "Fichier Document (*.doc)\0*.doc\0"
    "Fichier Source C (*.c)\0*.c\0"
    "Fichier Source C++ (*.cpp)\0*.cpp\0"
    "Fichier Header C/C++ (*.h)\0*.h\0"
    "Fichier Batch (*.bat)\0*.bat\0"
    "Page Internet HTML (*.html)\0*.html\0"
    "Page Internet HTM (*.htm)\0*.htm\0"
    "Fichier de Ressource (*.rc)\0*.rc\0"
    "Tous les Fichiers (*.*)\0*.*\0";
constexpr char CONTAINER_FILE_FILTER[] = "Fichier Quillon (*.qL2)\0*.qL2\0";

// Both open dialogs propose "cbm" and both save dialogs "qL2", whatever
// their filter lists.
constexpr wchar_t SOURCE_DEFAULT_EXTENSION[] = L"cbm";
constexpr wchar_t DESTINATION_DEFAULT_EXTENSION[] = L"qL2";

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
        RefuseJobFile(WindowsErrorReasonFor(ERROR_FILENAME_EXCED_RANGE));
        return;
    }
    // Not opened at all: a device would answer a read with whatever it gives.
    if (IsReservedDeviceName(jobPaths.input)) {
        RefuseJobFile(DEVICE_NAME_REASON);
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
    AskForSource(owner, TEXT_FILE_FILTER, sizeof TEXT_FILE_FILTER);
    OpenSource();
}

void ChooseContainerSource(HWND owner) {
    AskForSource(owner, CONTAINER_FILE_FILTER, sizeof CONTAINER_FILE_FILTER);
    OpenSource();
}

void ChooseTextDestination(HWND owner) {
    AskForPath(owner, FileDialog::Save, TEXT_FILE_FILTER, sizeof TEXT_FILE_FILTER, DESTINATION_DEFAULT_EXTENSION,
               jobPaths.output);
    OpenDestination();
}

void ChooseContainerDestination(HWND owner) {
    AskForPath(owner, FileDialog::Save, CONTAINER_FILE_FILTER, sizeof CONTAINER_FILE_FILTER,
               DESTINATION_DEFAULT_EXTENSION, jobPaths.output);
    OpenDestination();
}

void GiveSourceFile(const std::wstring& path) {
    // As the dialog gives it: the full path, for the info panel.
    givenSource = FullPathName(path);
    if (givenSource.empty() || givenSource.size() >= JOB_PATH_SIZE) givenSource = path;
}
