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

// True when `folder` is a folder of a /proc file system (told by the file
// system's magic number, wherever it is mounted or bound) whose links are the
// kernel's own and lead into a process other than this one: another
// process's fd folder, its root and current folder, reached by any path (a
// bind mount of /proc/PID/fd included). The text of such a link is a path
// in that process's mount namespace, which may name another file here. The
// root of a /proc (its "self" and "mounts") and this process's own folders
// there are not; a folder of a /proc that this process's own /proc does
// not show as its own (one of another PID namespace, or none mounted at
// /proc) is.
bool IsOtherProcessLinkFolder(int folder);
