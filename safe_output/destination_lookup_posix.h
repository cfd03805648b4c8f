// Where a job's output lands on POSIX systems: the folder and the name that
// the destination leads to, following a symbolic link only where the
// kernel's protected-symlinks rule would.
#pragma once

#include <sys/stat.h>

#include "safe_output.h"

enum class DestinationKind {
    Missing,      // nothing there yet (or a dangling link, replaced itself)
    RegularFile,  // a file the commit replaces
    Device,       // a device, a named pipe or a socket, written directly
    Folder,       // never a destination
};

struct DestinationPlace {
    DestinationKind kind;
    struct stat status;  // what is there, for RegularFile and Device
    // The last step is a link that names no path, such as /proc/self/fd/1 on
    // a pipe: only the kernel can follow it, by opening it.
    bool throughSystemLink;
};

// Fills output->folder (a descriptor that keeps the folder found, whatever
// is renamed meanwhile) and output->name, and tells what is there. A final
// symbolic link, and each link it leads to in turn, is followed only when the
// link's owner is the caller, or its folder is not both sticky and
// world-writable, or the folder's owner owns the link: otherwise
// output->refusal becomes UnprotectedLink and errno EACCES. The rule holds
// whatever the kernel's own setting, so that a root-owned file in a root-only
// folder is never reached through a link someone else planted in /tmp. A
// dangling link is replaced itself, like a missing file, rather than creating
// a file wherever it points. Returns false with errno set; output->folder is
// -1 then.
bool LocateDestination(SafeOutput* output, DestinationPlace* place);
