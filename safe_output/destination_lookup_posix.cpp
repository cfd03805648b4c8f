// Finding the folder and name a destination leads to, link by link, under
// the kernel's protected-symlinks rule.
#include "destination_lookup_posix.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "descriptors_posix.h"

namespace {

// As the kernel: a longer chain is a loop.
constexpr int MAX_LINKS_FOLLOWED = 40;

// Opens the folder part of `path` (relative to `base` unless absolute) and
// copies its last part into `name`. The kernel resolves the folder part, with
// its own rules for the links on the way.
bool OpenFolderOf(int base, const char* path, int* folder, char* name) {
    const char* slash = std::strrchr(path, '/');
    const char* last = slash == nullptr ? path : slash + 1;
    const std::size_t nameLength = std::strlen(last);
    if (nameLength == 0) {
        errno = EISDIR;  // "dir/" names a folder
        return false;
    }
    if (nameLength >= SAFE_OUTPUT_NAME_SIZE) {
        errno = ENAMETOOLONG;
        return false;
    }
    char folderPath[SAFE_OUTPUT_PATH_SIZE];
    if (slash == nullptr) {
        std::strcpy(folderPath, ".");
    } else if (slash == path) {
        std::strcpy(folderPath, "/");
    } else {
        const std::size_t length = static_cast<std::size_t>(slash - path);
        std::memcpy(folderPath, path, length);
        folderPath[length] = '\0';
    }
    const int opened = openat(base, folderPath, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) return false;
    *folder = opened;
    std::memcpy(name, last, nameLength + 1);
    return true;
}

// The kernel's rule (fs.protected_symlinks): a link in a sticky,
// world-writable folder is followed only by its owner, or when the folder's
// owner owns it too.
bool KernelWouldFollow(int folder, const struct stat& link) {
    if (link.st_uid == geteuid()) return true;
    struct stat folderStatus;
    if (fstat(folder, &folderStatus) != 0) return false;
    const mode_t open = S_ISVTX | S_IWOTH;
    if ((folderStatus.st_mode & open) != open) return true;
    return folderStatus.st_uid == link.st_uid;
}

DestinationKind KindOf(const struct stat& status) {
    if (S_ISREG(status.st_mode)) return DestinationKind::RegularFile;
    if (S_ISDIR(status.st_mode)) return DestinationKind::Folder;
    if (S_ISLNK(status.st_mode)) return DestinationKind::Missing;
    return DestinationKind::Device;
}

enum class Step { Followed, Stay, Failed };

// One link, at (folder, name): moves there to what it names when the rule
// allows it and that exists; stays at a dangling link (or one only the
// kernel can follow, which `place` then says).
Step FollowLink(SafeOutput* output, int* folder, char* name, const struct stat& link,
                DestinationPlace* place) {
    if (!KernelWouldFollow(*folder, link)) {
        output->refusal = SafeOutputRefusal::UnprotectedLink;
        errno = EACCES;
        return Step::Failed;
    }
    char target[SAFE_OUTPUT_PATH_SIZE];
    const ssize_t length = readlinkat(*folder, name, target, sizeof target - 1);
    if (length < 0) return Step::Failed;
    target[length] = '\0';

    int nextFolder = -1;
    char nextName[SAFE_OUTPUT_NAME_SIZE];
    struct stat next;
    if (OpenFolderOf(*folder, target, &nextFolder, nextName) &&
        fstatat(nextFolder, nextName, &next, AT_SYMLINK_NOFOLLOW) == 0) {
        close(*folder);
        *folder = nextFolder;
        std::strcpy(name, nextName);
        return Step::Followed;
    }
    if (nextFolder >= 0) close(nextFolder);
    struct stat reached;
    if (fstatat(*folder, name, &reached, 0) == 0 && !S_ISREG(reached.st_mode)) {
        place->throughSystemLink = true;
        place->status = reached;
        place->kind = KindOf(reached);
    }
    return Step::Stay;
}

}  // namespace

bool LocateDestination(SafeOutput* output, DestinationPlace* place) {
    output->folder = -1;
    *place = DestinationPlace{};
    int folder = -1;
    char name[SAFE_OUTPUT_NAME_SIZE];
    if (!OpenFolderOf(AT_FDCWD, output->destination, &folder, name)) return false;

    for (int followed = 0;; ++followed) {
        struct stat entry;
        if (fstatat(folder, name, &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                CloseKeepingErrno(folder);
                return false;
            }
            place->kind = DestinationKind::Missing;
            break;
        }
        place->kind = KindOf(entry);
        place->status = entry;
        if (!S_ISLNK(entry.st_mode)) break;
        if (followed == MAX_LINKS_FOLLOWED) {
            CloseKeepingErrno(folder);
            errno = ELOOP;
            return false;
        }
        const Step step = FollowLink(output, &folder, name, entry, place);
        if (step == Step::Failed) {
            CloseKeepingErrno(folder);
            return false;
        }
        if (step == Step::Stay) break;
    }
    output->folder = folder;
    std::strcpy(output->name, name);
    return true;
}
