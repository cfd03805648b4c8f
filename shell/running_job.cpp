// Running the job of the moment, and dropping the files dropped meanwhile.
#include "running_job.h"

#include <shellapi.h>

#include "busy_window.h"

namespace {

bool jobRuns = false;

// Drops made during a pause wait in the queue until the job ends; they were
// made during the job all the same.
void DiscardQueuedDrops(HWND window) {
    MSG message;
    while (TakeMessage(&message, window, WM_DROPFILES, WM_DROPFILES)) {
        DragFinish(reinterpret_cast<HDROP>(message.wParam));
    }
}

}  // namespace

void RunJob(void (*workflow)(HWND window), HWND window) {
    if (jobRuns) return;
    jobRuns = true;
    workflow(window);
    DiscardQueuedDrops(window);
    EndJobInput(window);
    jobRuns = false;
}

bool IsJobRunning() {
    return jobRuns;
}
