// The fixed pauses of the two jobs, which let the user read the window
// between their steps. Kept in one place, job_pauses.cpp, so that the test
// build of the program (quillon-test.exe) can leave them out; quillon.exe
// waits these.
#pragma once

#include <windows.h>

struct JobPauses {
    DWORD beforeEncryption;  // the info panel names both files
    DWORD beforeDecryption;
    DWORD afterDecryption;   // "100%" stays in view
    DWORD beforeReset;       // at the start of ResetInfoPanel
};

extern const JobPauses JOB_PAUSES;
