// Output that is never lost, on POSIX systems: a temporary file made with
// mkstemp beside the destination, synced and renamed over it on commit.
#include "safe_output.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps the name short so that it fits in any folder whatever the
// destination's own name is; the dot keeps it out of ordinary listings.
constexpr char TEMPORARY_NAME[] = ".quillon-XXXXXX";

bool CopyPath(char* target, const char* source) {
    const std::size_t length = std::strlen(source);
    if (length >= SAFE_OUTPUT_PATH_SIZE) return false;
    std::memcpy(target, source, length + 1);
    return true;
}

// The folder part of `path` with its final slash ("" for a bare name).
std::size_t FolderLength(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? 0 : static_cast<std::size_t>(slash - path) + 1;
}

// A symbolic link is followed, as cp does: the file it points to receives the
// output and the link stays. A dangling link is replaced like a missing file.
void FollowSymbolicLink(SafeOutput* output) {
    struct stat linkStatus;
    if (lstat(output->destination, &linkStatus) != 0 || !S_ISLNK(linkStatus.st_mode)) return;
    char resolved[PATH_MAX];
    if (realpath(output->destination, resolved) != nullptr) CopyPath(output->destination, resolved);
}

// The permissions the destination will have: those of the file it replaces,
// or the usual 0666 less the umask for a new file (mkstemp gives 0600).
void GiveDestinationPermissions(int descriptor, const struct stat* replaced, bool replacing) {
    if (replacing) {
        if (fchown(descriptor, replaced->st_uid, replaced->st_gid) != 0) {
            // Only the owner's choice of group may fail here; the file stays ours.
        }
        if (fchmod(descriptor, replaced->st_mode & 07777) != 0) {
            // The temporary file keeps 0600: safe, only stricter.
        }
        return;
    }
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(descriptor, static_cast<mode_t>(0666 & ~mask)) != 0) {
        // The temporary file keeps 0600: safe, only stricter.
    }
}

bool SyncFile(const char* path) {
    const int descriptor = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool synced = fsync(descriptor) == 0;
    const int savedErrno = errno;
    close(descriptor);
    errno = savedErrno;
    return synced;
}

// Makes the rename itself durable. Best effort: the new contents are already
// in place under the destination's name, so a folder that cannot be synced
// (some file systems refuse) does not undo the job.
void SyncFolderOf(const char* path) {
    char folder[SAFE_OUTPUT_PATH_SIZE];
    const std::size_t length = FolderLength(path);
    if (length == 0) {
        std::strcpy(folder, ".");
    } else {
        std::memcpy(folder, path, length);
        folder[length] = '\0';
    }
    const int descriptor = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    fsync(descriptor);
    close(descriptor);
}

}  // namespace

FILE* OpenSafeOutput(SafeOutput* output, const char* destination) {
    output->direct = false;
    output->temporaryPath[0] = '\0';
    if (!CopyPath(output->destination, destination)) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    FollowSymbolicLink(output);

    struct stat existing;
    const bool exists = stat(output->destination, &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or a pipe takes the bytes as they come; there is nothing to
        // replace and a file must never take a device node's place.
        output->direct = true;
        return std::fopen(output->destination, "wb");
    }

    // A file the user made read-only is not replaced, as on Windows.
    if (exists && access(output->destination, W_OK) != 0) return nullptr;

    const std::size_t folderLength = FolderLength(output->destination);
    if (folderLength + sizeof TEMPORARY_NAME > SAFE_OUTPUT_PATH_SIZE) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    std::memcpy(output->temporaryPath, output->destination, folderLength);
    std::memcpy(output->temporaryPath + folderLength, TEMPORARY_NAME, sizeof TEMPORARY_NAME);

    const int descriptor = mkstemp(output->temporaryPath);
    if (descriptor < 0) {
        output->temporaryPath[0] = '\0';
        return nullptr;
    }
    GiveDestinationPermissions(descriptor, &existing, exists);
    FILE* stream = fdopen(descriptor, "wb");
    if (stream == nullptr) {
        const int savedErrno = errno;
        close(descriptor);
        unlink(output->temporaryPath);
        output->temporaryPath[0] = '\0';
        errno = savedErrno;
    }
    return stream;
}

bool CommitSafeOutput(SafeOutput* output) {
    if (output->direct) return true;
    if (!SyncFile(output->temporaryPath) ||
        std::rename(output->temporaryPath, output->destination) != 0) {
        const int savedErrno = errno;
        DiscardSafeOutput(output);
        errno = savedErrno;
        return false;
    }
    output->temporaryPath[0] = '\0';
    SyncFolderOf(output->destination);
    return true;
}

void DiscardSafeOutput(SafeOutput* output) {
    if (output->direct || output->temporaryPath[0] == '\0') return;
    unlink(output->temporaryPath);
    output->temporaryPath[0] = '\0';
}
