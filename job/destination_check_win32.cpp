// An existing destination that Windows would not let the replace delete.
#include "destination_check.h"

#include "windows_files.h"

unsigned long ErrorReplacingDestination(const char* destination) {
    return ErrorDeletingFile(destination);
}
