// What must not outlive an interrupted quillon-cli (Ctrl+C, a hang-up, kill):
// the temporary output file of a job.
#pragma once

struct SafeOutput;

// From now on an interruption deletes the temporary file of `output` before
// the program ends; null stops that (the job has committed or discarded it).
void DiscardOnInterruption(SafeOutput* output);
