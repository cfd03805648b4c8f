// The folder's own rules, as the kernel applies them to the caller.
#include "folder_rules_linux.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool FolderAllowsOutput(SafeOutput* output, const DestinationPlace& place) {
    if (faccessat(output->folder, ".", W_OK | X_OK, AT_EACCESS) != 0 && errno == EACCES) {
        output->refusal = SafeOutputRefusal::FolderRefusesNewFile;
        return false;
    }
    if (place.kind != DestinationKind::RegularFile) return true;
    struct stat folder;
    if (fstat(output->folder, &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) return true;
    // Root passes the sticky rule (CAP_FOWNER), as the owners do.
    const uid_t caller = geteuid();
    if (caller == 0 || caller == place.status.st_uid || caller == folder.st_uid) return true;
    output->refusal = SafeOutputRefusal::StickyFolder;
    errno = EPERM;
    return false;
}

// As statx reports it, without opening the folder for reading (which a
// folder the caller may only enter would refuse).
bool IsAppendOnlyFolder(int folder) {
    struct statx status;
    if (statx(folder, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, 0, &status) != 0) return false;
    return (status.stx_attributes_mask & STATX_ATTR_APPEND) != 0 && (status.stx_attributes & STATX_ATTR_APPEND) != 0;
}
