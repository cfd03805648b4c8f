// The POSIX part of interruption handling that the password prompt shares:
// a terminal whose settings an interruption must restore.
#pragma once

#include <termios.h>

// From now on an interruption restores `settings` on the terminal `descriptor`
// before the program ends; a negative descriptor stops that.
void RestoreTerminalOnInterruption(int descriptor, const struct termios* settings);
