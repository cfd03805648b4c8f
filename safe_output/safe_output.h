// Output that is never lost: a job writes into a new temporary file beside its
// destination, and only a complete job moves it over the destination.
//
// Usage, by both front ends:
//   SafeOutput output;
//   FILE* stream = OpenSafeOutput(&output, destination);   // null: cannot write there
//   ... the pass writes `stream` and closes it ...
//   if (job complete) CommitSafeOutput(&output) else DiscardSafeOutput(&output);
//
// An existing destination keeps its contents until the commit replaces it; a
// discarded job leaves no file behind. The same file may be the job's input:
// it is only replaced once the pass has read it whole and closed it.
#pragma once

#include <cstdio>

constexpr int SAFE_OUTPUT_PATH_SIZE = 4096;

struct SafeOutput {
    char destination[SAFE_OUTPUT_PATH_SIZE];
    char temporaryPath[SAFE_OUTPUT_PATH_SIZE];  // empty when writing directly
    // A destination that exists and is not a regular file (a device, a named
    // pipe) is written directly: a device node is never replaced by a file.
    bool direct;
};

// Creates and opens, for writing in binary mode, a new temporary file in the
// destination's folder (or opens a device destination directly). Returns the
// stream, or null when the folder is not writable; nothing is left behind then.
FILE* OpenSafeOutput(SafeOutput* output, const char* destination);

// The stream has been closed and the job is complete: moves the temporary file
// over the destination (replacing it, written through to the disk). Returns
// false when that fails; the temporary file is deleted then.
bool CommitSafeOutput(SafeOutput* output);

// The stream has been closed and the job is abandoned: deletes the temporary file.
void DiscardSafeOutput(SafeOutput* output);
