// The choosers of a job's input and output files, over the common file dialogs.
#include "file_selection.h"

#include <commdlg.h>

#include <cstdio>

#include "job_output.h"
#include "quillon_engine.h"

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
constexpr char SOURCE_DEFAULT_EXTENSION[] = "cbm";
constexpr char DESTINATION_DEFAULT_EXTENSION[] = "qL2";

constexpr DWORD OPEN_DIALOG_FLAGS = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
constexpr DWORD SAVE_DIALOG_FLAGS = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

enum class FileDialog { Open, Save };

// Shows the dialog; `path` holds the chosen file, or is empty when the
// dialog was cancelled or failed.
void AskForPath(HWND owner, FileDialog dialog, const char* filter, const char* defaultExtension, char* path) {
    path[0] = '\0';
    OPENFILENAMEA request{};
    // The size of the record before Windows 2000 grew it: the dialog without a places bar.
    request.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    request.hwndOwner = owner;
    request.lpstrFilter = filter;
    request.lpstrFile = path;
    request.nMaxFile = PATH_BUFFER_SIZE;
    request.lpstrDefExt = defaultExtension;
    request.Flags = dialog == FileDialog::Open ? OPEN_DIALOG_FLAGS : SAVE_DIALOG_FLAGS;
    const BOOL chosen = dialog == FileDialog::Open ? GetOpenFileNameA(&request) : GetSaveFileNameA(&request);
    if (!chosen) path[0] = '\0';
}

// Read only, so that a read-only text can be encrypted.
void OpenSource() {
    appState.inputOpenFailed = 0;
    FILE* stream = appState.inputPath[0] != '\0' ? std::fopen(appState.inputPath, "rb") : nullptr;
    if (stream == nullptr) {
        appState.inputOpenFailed = 1;
        return;
    }
    appState.inputStream = stream;
}

// The chosen file itself is not touched until the job is complete.
void OpenDestination() {
    appState.outputOpenFailed = 0;
    FILE* stream = appState.outputPath[0] != '\0' ? OpenJobOutput(appState.outputPath) : nullptr;
    if (stream == nullptr) {
        appState.outputOpenFailed = 1;
        return;
    }
    appState.outputStream = stream;
}

}  // namespace

void ChooseTextSource(HWND owner) {
    AskForPath(owner, FileDialog::Open, TEXT_FILE_FILTER, SOURCE_DEFAULT_EXTENSION, appState.inputPath);
    OpenSource();
}

void ChooseContainerSource(HWND owner) {
    AskForPath(owner, FileDialog::Open, CONTAINER_FILE_FILTER, SOURCE_DEFAULT_EXTENSION, appState.inputPath);
    OpenSource();
}

void ChooseTextDestination(HWND owner) {
    AskForPath(owner, FileDialog::Save, TEXT_FILE_FILTER, DESTINATION_DEFAULT_EXTENSION, appState.outputPath);
    OpenDestination();
}

void ChooseContainerDestination(HWND owner) {
    AskForPath(owner, FileDialog::Save, CONTAINER_FILE_FILTER, DESTINATION_DEFAULT_EXTENSION, appState.outputPath);
    OpenDestination();
}
