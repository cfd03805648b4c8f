// Choosing a job's input and output, and the messages when either cannot be opened.
#include "source_and_destination.h"

#include "job_error_messages.h"
#include "job_output.h"
#include "quillon_engine.h"

bool ChooseJobFiles(HWND window, FileChooser chooseSource, FileChooser chooseDestination,
                    AfterSourceChosen afterSource) {
    chooseSource(window);
    if (afterSource == AfterSourceChosen::RepaintWindow) UpdateWindow(window);
    // An empty path is a cancelled dialog, which stays silent.
    if (appState.inputOpenFailed != 0) {
        StopJob(appState.inputPath[0] != '\0' ? CANNOT_READ_MESSAGE : nullptr);
        return false;
    }
    chooseDestination(window);
    UpdateWindow(window);
    if (appState.outputOpenFailed != 0) {
        StopJob(appState.outputPath[0] != '\0' ? CANNOT_WRITE_MESSAGE : nullptr);
        return false;
    }
    return true;
}
