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
    const uid_t caller = geteuid();
    const uid_t fileOwner = place.status.st_uid;
    // In a folder anyone may write, someone else's file may have been
    // planted there for the job: the output would be handed to whoever
    // planted it. Root too is refused, as the kernel's protected-regular
    // rule refuses it an open there.
    const mode_t shared = S_ISVTX | S_IWOTH;
    if ((folder.st_mode & shared) == shared && fileOwner != caller && fileOwner != folder.st_uid) {
        output->refusal = SafeOutputRefusal::OthersFileInSharedFolder;
        errno = EPERM;
        return false;
    }
    // Root passes the sticky rule (CAP_FOWNER), as the owners do.
    if (caller == 0 || caller == fileOwner || caller == folder.st_uid) return true;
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
