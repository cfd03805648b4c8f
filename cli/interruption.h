// What must not outlive an interrupted quillon-cli (Ctrl+C, a hang-up, kill,
// a crash): the temporary output file of a job, and any trace of a password.
#pragma once

struct SafeOutput;

// Called once before a job: a closed pipe on standard output or standard
// error (a dead logger) makes a write fail instead of killing the program, so
// the job ends as a failure and cleans up after itself.
void PrepareForInterruptions();

// From now on an interruption deletes the temporary file of `output` before
// the program ends; null stops that (the job has committed or discarded it).
void DiscardOnInterruption(SafeOutput* output);

// From now on, until called again with -1, an interruption puts the file
// open on `descriptor` back to the size it has now, and says so on standard
// error: the final copy to a standard output that is a regular file (> out)
// leaves no part of the output. A descriptor that is no regular file (a
// pipe keeps what it received) is not watched. Nothing on Windows.
void UndoOutputCopyOnInterruption(int descriptor);

// Called before a password is read: from then on the process never writes a
// core dump (on Linux: no core size and not dumpable), whatever ends it.
void ForbidCoreDumps();
