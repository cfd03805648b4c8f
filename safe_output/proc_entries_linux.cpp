// Another process's folder in /proc, known by where it stands (a number in
// the root of a /proc file system) and by not being what "self" leads to.
#include "proc_entries_linux.h"

#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace {

// The inode number of the root of every /proc file system.
constexpr ino_t PROC_ROOT_INODE = 1;

bool IsOnProc(int folder) {
    struct statfs system;
    return fstatfs(folder, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

bool IsProcRoot(int folder) {
    struct stat status;
    return IsOnProc(folder) && fstat(folder, &status) == 0 && status.st_ino == PROC_ROOT_INODE;
}

// This process's own folders in its /proc whose links it may follow by
// their text: they lead where this process's own paths lead.
constexpr const char* OWN_FOLDERS[] = {"/proc/self", "/proc/self/fd", "/proc/thread-self", "/proc/thread-self/fd"};

}  // namespace

bool IsProcNumberName(const char* name) {
    return name[0] != '\0' && name[std::strspn(name, "0123456789")] == '\0';
}

bool IsOtherProcessFolder(int folder, const char* name, const struct stat& entry) {
    if (!IsProcNumberName(name) || !S_ISDIR(entry.st_mode)) return false;
    if (!IsProcRoot(folder)) return false;
    struct stat own;
    if (fstatat(folder, "self", &own, 0) != 0) return true;
    return own.st_dev != entry.st_dev || own.st_ino != entry.st_ino;
}

bool IsOtherProcessLinkFolder(int folder) {
    struct stat status;
    if (!IsOnProc(folder) || fstat(folder, &status) != 0) return false;
    if (status.st_ino == PROC_ROOT_INODE) return false;
    for (const char* own : OWN_FOLDERS) {
        struct stat ownStatus;
        if (stat(own, &ownStatus) == 0 && ownStatus.st_dev == status.st_dev && ownStatus.st_ino == status.st_ino) {
            return false;
        }
    }
    return true;
}
