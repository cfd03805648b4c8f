// Interruptions on Windows. The temporary output needs nothing here: the
// system deletes it when the process ends in any way before the commit
// (safe_output_win32.cpp). Only the password prompt restores the console's
// echo on Ctrl+C (password_input_win32.cpp). Windows writes no core file,
// and a failed write to a closed pipe is an error, not a signal.
#include "interruption.h"

void PrepareForInterruptions() {}

void DiscardOnInterruption(SafeOutput* /*output*/) {}

void UndoOutputCopyOnInterruption(int /*descriptor*/) {}

void ForbidCoreDumps() {}
