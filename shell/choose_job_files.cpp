// Choosing a job's input and output, and the messages when either cannot be opened.
#include "choose_job_files.h"

#include "job_error_messages.h"
#include "job_output.h"
#include "quillon_engine.h"
#include "repaint.h"

bool ChooseJobFiles(HWND window, FileChooser chooseSource, FileChooser chooseDestination,
                    AfterSourceChosen afterSource) {
    chooseSource(window);
    if (afterSource == AfterSourceChosen::RepaintWindow) RepaintNow(window);
    // An empty path is a cancelled dialog, which stays silent.
    if (appState.inputOpenFailed != 0) {
        StopJob(appState.inputPath[0] != '\0' ? CANNOT_READ_MESSAGE : nullptr);
        return false;
    }
    chooseDestination(window);
    RepaintNow(window);
    if (appState.outputOpenFailed != 0) {
        StopJob(appState.outputPath[0] != '\0' ? CANNOT_WRITE_MESSAGE : nullptr);
        return false;
    }
    return true;
}
