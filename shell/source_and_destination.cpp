// Choosing a job's input and output, and the messages when either cannot be opened.
#include "source_and_destination.h"

#include "job_end.h"
#include "quillon_engine.h"
#include "texts.h"

bool ChooseJobFiles(HWND window, FileChooser chooseSource, FileChooser chooseDestination,
                    bool repaintAfterSource) {
    chooseSource(window);
    if (repaintAfterSource) UpdateWindow(window);
    if (appState.inputOpenFailed != 0) {
        // An empty path is a cancelled dialog, which stays silent.
        if (appState.inputPath[0] != '\0') ShowError(CANNOT_READ_MESSAGE);
        return false;
    }
    chooseDestination(window);
    UpdateWindow(window);
    if (appState.outputOpenFailed != 0) {
        EndJobBeforePass();
        if (appState.outputPath[0] != '\0') ShowError(CANNOT_WRITE_MESSAGE);
        return false;
    }
    return true;
}
