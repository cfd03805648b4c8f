// Finding the folder and name a destination leads to, link by link, under
// the kernel's protected-symlinks rule, with O_PATH folders and /proc.
#include "destination_lookup_linux.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "descriptors_linux.h"
#include "proc_entries_linux.h"

namespace {

// As the kernel: a longer chain is a loop.
constexpr int MAX_LINKS_FOLLOWED = 40;

constexpr int FOLDER_FLAGS = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The folders through which /proc shows this process's own descriptors
// (/dev/fd and /dev/stdout lead to the first).
constexpr const char* OWN_DESCRIPTOR_FOLDERS[] = {"/proc/self/fd", "/proc/thread-self/fd"};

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

// The link at (folder, name), which the rule lets us follow: what it names.
bool ReadLink(SafeOutput* output, int folder, const char* name, const struct stat& link, int* linksLeft,
              std::string* target) {
    if (--*linksLeft < 0) {
        errno = ELOOP;
        return false;
    }
    if (!KernelWouldFollow(folder, link)) {
        output->refusal = SafeOutputRefusal::UnprotectedLink;
        errno = EACCES;
        return false;
    }
    if (IsOtherProcessLinkFolder(folder)) {
        output->refusal = SafeOutputRefusal::OtherProcessEntry;
        errno = EACCES;
        return false;
    }
    char text[SAFE_OUTPUT_PATH_SIZE];
    const ssize_t length = readlinkat(folder, name, text, sizeof text - 1);
    if (length < 0) return false;
    target->assign(text, static_cast<std::size_t>(length));
    return true;
}

// Opens the folder `path` names (relative to `base` unless absolute) one
// part at a time, so that every link on the way meets the rule, not only
// the last part of the path. Returns the folder, or -1 with errno set.
int OpenFolderPath(SafeOutput* output, int base, const std::string& path, int* linksLeft) {
    const bool absolute = !path.empty() && path[0] == '/';
    int folder = openat(absolute ? AT_FDCWD : base, absolute ? "/" : ".", FOLDER_FLAGS);
    std::string rest = path;
    while (folder >= 0) {
        const std::size_t start = rest.find_first_not_of('/');
        if (start == std::string::npos) return folder;
        const std::size_t end = rest.find('/', start);
        const std::string part = rest.substr(start, end - start);
        rest = end == std::string::npos ? std::string() : rest.substr(end);
        if (part == ".") continue;

        struct stat entry;
        std::string target;
        if (fstatat(folder, part.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) break;
        if (S_ISLNK(entry.st_mode)) {
            if (!ReadLink(output, folder, part.c_str(), entry, linksLeft, &target)) break;
            if (!target.empty() && target[0] == '/') {
                close(folder);
                folder = openat(AT_FDCWD, "/", FOLDER_FLAGS);
            }
            rest = target + "/" + rest;
            continue;
        }
        if (!S_ISDIR(entry.st_mode)) {
            errno = ENOTDIR;
            break;
        }
        if (IsOtherProcessFolder(folder, part.c_str(), entry)) {
            output->refusal = SafeOutputRefusal::OtherProcessEntry;
            errno = EACCES;
            break;
        }
        // O_NOFOLLOW with O_DIRECTORY: a link swapped in meanwhile fails here.
        const int next = openat(folder, part.c_str(), FOLDER_FLAGS);
        close(folder);
        folder = next;
    }
    if (folder >= 0) CloseKeepingErrno(folder);
    return -1;
}

// Opens the folder part of `path` (relative to `base` unless absolute) and
// copies its last part into `name`.
bool OpenFolderOf(SafeOutput* output, int base, const char* path, int* linksLeft, int* folder, char* name) {
    const char* slash = std::strrchr(path, '/');
    const char* last = slash == nullptr ? path : slash + 1;
    const std::size_t nameLength = std::strlen(last);
    if (nameLength == 0 || std::strcmp(last, ".") == 0 || std::strcmp(last, "..") == 0) {
        // "dir/" names a folder, when there is one to name.
        const int named = OpenFolderPath(output, base, path, linksLeft);
        if (named < 0) return false;
        close(named);
        errno = EISDIR;
        return false;
    }
    if (nameLength >= SAFE_OUTPUT_NAME_SIZE) {
        errno = ENAMETOOLONG;
        return false;
    }
    const std::string folderPath = slash == nullptr ? std::string(".")
                                   : slash == path  ? std::string("/")
                                                    : std::string(path, static_cast<std::size_t>(slash - path));
    const int opened = OpenFolderPath(output, base, folderPath, linksLeft);
    if (opened < 0) return false;
    *folder = opened;
    std::memcpy(name, last, nameLength + 1);
    return true;
}

// The descriptor that the link at (folder, name) stands for, when the folder
// is one through which /proc shows this process's own descriptors; else -1.
int OwnDescriptorOf(int folder, const char* name) {
    // Told from the name first: most names are no number, and need no call
    // to the system.
    if (!IsProcNumberName(name)) return -1;
    const long descriptor = std::strtol(name, nullptr, 10);
    if (descriptor > INT32_MAX) return -1;
    struct stat here;
    if (fstat(folder, &here) != 0) return -1;
    for (const char* own : OWN_DESCRIPTOR_FOLDERS) {
        struct stat ownStatus;
        if (stat(own, &ownStatus) == 0 && ownStatus.st_dev == here.st_dev && ownStatus.st_ino == here.st_ino) {
            return static_cast<int>(descriptor);
        }
    }
    return -1;
}

DestinationKind KindOf(const struct stat& status) {
    if (S_ISREG(status.st_mode)) return DestinationKind::RegularFile;
    if (S_ISDIR(status.st_mode)) return DestinationKind::Folder;
    if (S_ISLNK(status.st_mode)) return DestinationKind::Missing;
    return DestinationKind::Device;
}

// What one link leads the lookup to: on to what the link names, or to the
// link itself as the destination (dangling, or one only the kernel follows).
enum class Step { Followed, LinkIsTheDestination, Failed };

// One link, at (folder, name): moves there to what it names when the rule
// allows it and that exists; stays at a dangling link (or one only the
// kernel can follow, which `place` then says). A link the system cannot
// follow for another reason (a loop, a folder it may not enter) fails.
Step FollowLink(SafeOutput* output, int* folder, char* name, const struct stat& link, int* linksLeft,
                DestinationPlace* place) {
    std::string target;
    if (!ReadLink(output, *folder, name, link, linksLeft, &target)) return Step::Failed;

    int nextFolder = -1;
    char nextName[SAFE_OUTPUT_NAME_SIZE];
    struct stat next;
    if (!OpenFolderOf(output, *folder, target.c_str(), linksLeft, &nextFolder, nextName)) {
        // Only a missing last part makes a dangling link: a folder of the
        // target that cannot be reached (a missing /proc) says nothing of it.
        if (errno == ENOENT && output->refusal == SafeOutputRefusal::None) {
            output->refusal = SafeOutputRefusal::UnreachableLinkTarget;
        }
        return Step::Failed;
    }
    if (fstatat(nextFolder, nextName, &next, AT_SYMLINK_NOFOLLOW) == 0) {
        close(*folder);
        *folder = nextFolder;
        std::strcpy(name, nextName);
        return Step::Followed;
    }
    CloseKeepingErrno(nextFolder);
    if (errno != ENOENT) return Step::Failed;
    struct stat reached;
    if (fstatat(*folder, name, &reached, 0) == 0 && !S_ISREG(reached.st_mode)) {
        place->throughSystemLink = true;
        place->status = reached;
        place->kind = KindOf(reached);
    }
    return Step::LinkIsTheDestination;
}

}  // namespace

bool LocateDestination(SafeOutput* output, DestinationPlace* place) {
    output->folder = -1;
    *place = DestinationPlace{};
    place->descriptor = -1;
    int linksLeft = MAX_LINKS_FOLLOWED;
    int folder = -1;
    char name[SAFE_OUTPUT_NAME_SIZE];
    if (!OpenFolderOf(output, AT_FDCWD, output->destination, &linksLeft, &folder, name)) return false;

    for (;;) {
        struct stat entry;
        const bool found = fstatat(folder, name, &entry, AT_SYMLINK_NOFOLLOW) == 0;
        if (!found && errno != ENOENT) {
            CloseKeepingErrno(folder);
            return false;
        }
        // Also a descriptor that is not open: the caller says so.
        place->descriptor = found && !S_ISLNK(entry.st_mode) ? -1 : OwnDescriptorOf(folder, name);
        if (place->descriptor >= 0) {
            place->kind = DestinationKind::OwnDescriptor;
            break;
        }
        if (!found) {
            place->kind = DestinationKind::Missing;
            break;
        }
        place->kind = KindOf(entry);
        place->status = entry;
        if (!S_ISLNK(entry.st_mode)) break;
        const Step step = FollowLink(output, &folder, name, entry, &linksLeft, place);
        if (step == Step::Failed) {
            CloseKeepingErrno(folder);
            return false;
        }
        if (step == Step::LinkIsTheDestination) break;
    }
    output->folder = folder;
    std::strcpy(output->name, name);
    return true;
}

int OwnDescriptorNamedBy(const char* destination) {
    static SafeOutput probe;  // large: not on the stack
    std::memset(&probe, 0, sizeof probe);
    if (std::strlen(destination) >= SAFE_OUTPUT_PATH_SIZE) return -1;
    std::strcpy(probe.destination, destination);
    DestinationPlace place;
    if (!LocateDestination(&probe, &place)) return -1;
    close(probe.folder);
    return place.kind == DestinationKind::OwnDescriptor ? place.descriptor : -1;
}
