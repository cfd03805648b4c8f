// Choosing a job's input and output, and the messages when either cannot be opened.
#include "choose_job_files.h"

#include "file_selection.h"
#include "job_output.h"
#include "job_paths.h"
#include "quillon_engine.h"
#include "repaint.h"
#include "window_texts.h"

bool ChooseJobFiles(HWND window, FileChooser chooseSource, FileChooser chooseDestination,
                    AfterSourceChosen afterSource) {
    StartWindowJob();
    chooseSource(window);
    if (afterSource == AfterSourceChosen::RepaintWindow) RepaintNow(window);
    // An empty path is a cancelled dialog, which stays silent.
    if (appState.inputOpenFailed != 0) {
        const std::string message = MessageWithReason(WindowText(Message::CannotRead), WindowJobReason());
        EndWindowJobBeforePass(jobPaths.input[0] != L'\0' ? message.c_str() : nullptr);
        return false;
    }
    chooseDestination(window);
    RepaintNow(window);
    if (appState.outputOpenFailed != 0) {
        const std::string message = MessageWithReason(WindowText(Message::CannotWrite), WindowJobReason());
        EndWindowJobBeforePass(jobPaths.output[0] != L'\0' ? message.c_str() : nullptr);
        return false;
    }
    return true;
}
