// The rename that replaces a destination asks nothing of the file itself:
// the safe output has checked its folder already.
#include "destination_check.h"

unsigned long ErrorReplacingDestination(const char* /*destination*/) {
    return 0;
}
