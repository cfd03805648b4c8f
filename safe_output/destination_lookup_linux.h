// Where a job's output lands on Linux: the folder and the name that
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
    // A descriptor of this process, as /dev/stdout or /dev/fd/N name one: a
    // pass must not be handed it (it rewinds its output), so the caller
    // writes there itself, where the descriptor stands.
    OwnDescriptor,
};

struct DestinationPlace {
    DestinationKind kind;
    struct stat status;  // what is there, for RegularFile and Device
    // The last step is a link that names no path, such as /proc/self/fd/1 on
    // a pipe: only the kernel can follow it, by opening it.
    bool throughSystemLink;
    int descriptor;  // for OwnDescriptor, else -1
};

// Fills output->folder (a descriptor that keeps the folder found, whatever
// is renamed meanwhile) and output->name, and tells what is there. The path
// is walked one part at a time: every symbolic link on the way, in the folder
// part as in the last part and in what each link leads to, is followed only
// when the link's owner is the caller, or its folder is not both sticky and
// world-writable, or the folder's owner owns the link: otherwise
// output->refusal becomes UnprotectedLink and errno EACCES. The rule holds
// whatever the kernel's own setting, so that a root-owned file in a root-only
// folder is never reached through a link someone else planted in /tmp. A
// path through another process's folder in /proc (its /proc/PID/fd/N, its
// root or current folder), by name or by a link, is refused: refusal
// OtherProcessEntry and errno EACCES. A dangling link (its target missing in
// a folder that exists) is replaced itself, like a missing file, rather than
// creating a file wherever it points; a link that cannot be followed for any
// other reason (a loop, a folder the caller may not enter, a folder of its
// target that is missing: output->refusal is UnreachableLinkTarget then)
// fails with that reason and is left as it is. Returns false with errno set;
// output->folder is -1 then.
bool LocateDestination(SafeOutput* output, DestinationPlace* place);

// The descriptor of this process that `destination` names through /proc
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N, whatever links lead there), or
// -1: the lookup above, asked only what the path leads to.
int OwnDescriptorNamedBy(const char* destination);
