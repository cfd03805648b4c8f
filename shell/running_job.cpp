// Running the job of the moment, and dropping the files dropped meanwhile.
#include "running_job.h"

#include <shellapi.h>

#include "busy_window.h"

namespace {

// How many jobs are running.
int runningJobs = 0;

// Drops made during a pause wait in the queue until the job ends; they were
// made during the job all the same.
void DiscardQueuedDrops(HWND window) {
    MSG message;
    while (PeekMessageW(&message, window, WM_DROPFILES, WM_DROPFILES, PM_REMOVE)) {
        DragFinish(reinterpret_cast<HDROP>(message.wParam));
    }
}

}  // namespace

void RunJob(void (*workflow)(HWND window), HWND window) {
    ++runningJobs;
    workflow(window);
    if (--runningJobs != 0) return;
    DiscardQueuedDrops(window);
    EndJobInput(window);
}

bool IsJobRunning() {
    return runningJobs > 0;
}
