// Interruptions on Windows. A console control event runs its handler on
// another thread while the job's thread still holds the temporary file open,
// and Windows deletes no file that is open without delete sharing; so the
// temporary file of an interrupted job is not removed here. Only the
// password prompt restores the console's echo on Ctrl+C (password_input_win32.cpp).
#include "interruption.h"

void DiscardOnInterruption(SafeOutput* /*output*/) {}
