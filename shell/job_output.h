// The window's job of the moment over the job room (job.h), from the file
// choosers to every way the job ends. Whatever the end, the streams are
// closed and the temporary output committed or deleted before any message
// box shows: the boxes have no owner, so the main window stays usable while
// one is open and another job may start from inside the box's loop.
#pragma once

#include <string>

#include "job_outcome.h"

// A new job begins: the files it chooses are its own.
void StartWindowJob();

// Opens the chosen source into appState.inputStream and begins its watch;
// false when it cannot be read, or watched (WindowJobReason says why).
bool OpenWindowJobSource(const wchar_t* path);

// Opens a new temporary file beside `destination` for the job to write, which
// only EndWindowJobAfterPass moves over it; false when nothing can be written
// there, or the name is a device's (NUL, CON, \\.\COM1), or the file is held
// by another program that would keep the replace from deleting it.
bool OpenWindowJobOutput(const wchar_t* destination);

// A chosen file that the window refuses itself, before the job room sees it,
// for `reason` (Windows-1252).
void RefuseJobFile(const char* reason);

// Why the job's last step did not go through, in Windows-1252 for the error
// box, or "" when there is nothing more to say than the Erreur text.
const char* WindowJobReason();

// A job that stops before its pass: closes whatever streams are open, deletes
// the temporary output, then shows `message` in the program's error box, or
// nothing when it is null (a cancelled dialog stays silent).
void EndWindowJobBeforePass(const char* message);

// Right before a step of the engine (the count, the header, the pass): what
// the step leaves in errno then says why it failed.
void StartWindowJobStep();

// After a step before the pass (the header read, the password step): true
// when the job goes on; otherwise stops the job with the outcome's message,
// if it has one, and its reason, and returns false.
bool ContinueOrReportAfterStep(JobStep stepDone);

// After a pass (which closed both streams): the job room looks at the files
// again and moves a complete output into place, and true is returned;
// otherwise the output is deleted, the progress display reset, the outcome's
// message shown with its reason (the source changed, the disk full, the
// system's reason for a commit that failed) and false returned.
bool EndWindowJobAfterPass();

// `message` and, when there is one, the reason in brackets on a line of its own.
std::string MessageWithReason(const char* message, const char* reason);
