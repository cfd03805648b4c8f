// The running job's output, from the temporary file that the destination
// chooser opens to every way the job ends. Whatever the end, the streams are
// closed and the temporary output committed or deleted before any message box
// shows: the boxes have no owner, so the main window stays usable while one
// is open and another job may start from inside the box's loop.
#pragma once

#include <cstdio>
#include <string>

#include "job_outcome.h"

// Opens a new temporary file beside `destination` for the job to write, which
// only FinishJob moves over it. Returns the stream, or null when
// nothing can be written there or the name is a device's (NUL, CON, \\.\COM1).
FILE* OpenJobOutput(const wchar_t* destination);

// Why the last OpenJobOutput, or the commit of its output, failed, in
// Windows-1252 for the error box, or "" when there is nothing more to say
// than Erreur 003.
const char* OutputFailureReason();

// A job that stops before its pass: closes whatever streams are open, deletes
// the temporary output, then shows `message` in the program's error box, or
// nothing when it is null (a cancelled dialog stays silent).
void AbandonJob(const char* message);

// After a step before the pass (the header read, the password step): true
// when DecideJobOutcome says the job goes on; otherwise stops the job with the
// outcome's message, if it has one, and returns false.
bool JobGoesOn(JobStep stepDone);

// After a pass (which closed both streams): moves a complete output into
// place and returns true; otherwise deletes it, resets the progress display,
// shows the outcome's message (Erreur 003 also when the output could not be
// moved into place, with the system's reason) and returns false.
bool FinishJob();

// `message` and, when there is one, the reason in brackets on a line of its own.
std::string MessageWithReason(const char* message, const char* reason);
