// Telling this process's entries in /proc from another process's, on Linux.
#pragma once

#include <sys/stat.h>

// True for a name of decimal digits only, as /proc names its processes and
// descriptors: what any other name leads to needs no look.
bool IsProcNumberName(const char* name);

// True when `entry`, found as `name` in the folder open at `folder`, is the
// folder of a process other than this one in a /proc file system (wherever
// it is mounted): the way to that process's open files, root and current
// folder. This process's own folder (the one "self" leads to in the same
// /proc) is not another's; a /proc that does not know this process (one of
// another PID namespace) holds only others.
bool IsOtherProcessFolder(int folder, const char* name, const struct stat& entry);
