// Output that is never lost, on Linux: an unnamed file (O_TMPFILE) in
// the destination's folder, given a name only at the commit and renamed over
// the destination; a named temporary file where the file system refuses.
#include "safe_output.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "descriptors_linux.h"
#include "destination_lookup_linux.h"
#include "folder_rules_linux.h"
#include "signal_hold.h"

namespace {

// Short, so that it fits in any folder whatever the destination's own name
// is; the dot keeps it out of ordinary listings.
constexpr char TEMPORARY_PREFIX[] = ".quillon-";
constexpr int TEMPORARY_NAME_ATTEMPTS = 100;

void ClearSafeOutput(SafeOutput* output) {
    output->named = false;
    output->ownsDescriptors = false;
    output->direct = false;
    output->replacing = false;
    output->refusal = SafeOutputRefusal::None;
    output->replacedLinks = 0;
    output->ownerChanged = false;
    output->groupChanged = false;
    output->folder = -1;
    output->file = -1;
    output->name[0] = '\0';
    output->temporaryName[0] = '\0';
    output->outputLeftAt[0] = '\0';
    output->previousLeftAt[0] = '\0';
    output->leftError = 0;
    output->replacedDevice = 0;
    output->replacedInode = 0;
}

// The path of `name` in the output's folder, as the user can find it: the
// folder's own path where /proc tells it, else the destination's folder part.
void PathInFolder(const SafeOutput* output, const char* name, char (&path)[SAFE_OUTPUT_PATH_SIZE]) {
    char procPath[64];
    ProcPathOf(output->folder, procPath);
    char folder[SAFE_OUTPUT_PATH_SIZE];
    ssize_t length = readlink(procPath, folder, sizeof folder - 1);
    if (length <= 0 || folder[0] != '/') {
        const char* slash = std::strrchr(output->destination, '/');
        length = slash == nullptr ? 0 : slash - output->destination;
        std::memcpy(folder, output->destination, static_cast<std::size_t>(length));
        if (slash == output->destination) length = 1;
    }
    folder[length] = '\0';
    std::snprintf(path, sizeof path, "%s%s%s", folder, length == 0 || folder[length - 1] == '/' ? "" : "/", name);
}

// Closes what the output holds and forgets it; an unnamed file goes with its
// last descriptor.
void ReleaseSafeOutput(SafeOutput* output) {
    if (!output->ownsDescriptors) return;
    output->named = false;
    output->ownsDescriptors = false;
    if (output->file >= 0) CloseKeepingErrno(output->file);
    if (output->folder >= 0) CloseKeepingErrno(output->folder);
    output->file = -1;
    output->folder = -1;
}

// A fresh name each call: 16 hexadecimal digits from the system's random
// source (the clock and the process only where it has none).
void MakeTemporaryName(char* name) {
    uint64_t value = 0;
    if (getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
        static uint64_t counter = 0;
        value = static_cast<uint64_t>(time(nullptr)) * 6364136223846793005u +
                static_cast<uint64_t>(getpid()) * 1442695040888963407u + ++counter;
    }
    std::strcpy(name, TEMPORARY_PREFIX);
    char* digits = name + sizeof TEMPORARY_PREFIX - 1;
    for (int i = 0; i < 16; ++i) digits[i] = "0123456789abcdef"[(value >> (4 * i)) & 0xFu];
    digits[16] = '\0';
}

// The handler may read the name at any instant: it is only marked present
// once it is whole, and unmarked before it changes.
void RememberTemporaryName(SafeOutput* output, const char* name) {
    output->named = false;
    // A volatile store orders only the volatile ones: the fences keep the
    // copy of the name between the two marks for the handler.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::strcpy(output->temporaryName, name);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    output->named = true;
}

// The commit needs /proc/self/fd (or the capability behind AT_EMPTY_PATH) to
// give the unnamed file a name; without them, a named file from the start.
bool CanNameLater(int descriptor) {
    if (geteuid() == 0) return true;
    char path[64];
    ProcPathOf(descriptor, path);
    return access(path, F_OK) == 0;
}

// A file that replaces another starts private and gets that file's
// permissions; a new one is created as any program creates a file, so that
// the umask and the folder's default ACL decide, and nothing changes them
// afterwards.
mode_t CreationModeFor(const DestinationPlace& place) {
    return place.kind == DestinationKind::RegularFile ? 0600 : 0666;
}

int CreateUnnamedFile(const SafeOutput* output, mode_t mode) {
    const int descriptor = openat(output->folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (descriptor < 0) return -1;
    if (!CanNameLater(descriptor)) {
        close(descriptor);
        errno = EOPNOTSUPP;
        return -1;
    }
    return descriptor;
}

// The fallback: O_EXCL makes the choice of name and the creation one step.
int CreateNamedFile(SafeOutput* output, mode_t mode) {
    for (int attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS; ++attempt) {
        char name[SAFE_OUTPUT_NAME_SIZE];
        MakeTemporaryName(name);
        sigset_t previous;
        HoldSignals(&previous);
        const int descriptor = openat(output->folder, name, O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC,
                                      mode);
        if (descriptor >= 0) RememberTemporaryName(output, name);
        ReleaseSignals(&previous);
        if (descriptor >= 0) return descriptor;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// Where the destination's extended attributes are read: the file itself,
// opened for reading, or, for a file the caller may not read, its path
// through /proc (which a container or a chroot may lack).
struct AttributeSource {
    int descriptor;    // -1 when the path serves
    std::string path;  // through /proc/self/fd
};

AttributeSource OpenAttributeSource(const SafeOutput* output) {
    AttributeSource source;
    source.descriptor = openat(output->folder, output->name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (source.descriptor < 0) {
        char folderPath[64];
        ProcPathOf(output->folder, folderPath);
        source.path = std::string(folderPath) + "/" + output->name;
    }
    return source;
}

void CloseAttributeSource(AttributeSource* source) {
    if (source->descriptor >= 0) CloseKeepingErrno(source->descriptor);
    source->descriptor = -1;
}

ssize_t ListAttributes(const AttributeSource& source, char* names, std::size_t size) {
    return source.descriptor >= 0 ? flistxattr(source.descriptor, names, size)
                                  : llistxattr(source.path.c_str(), names, size);
}

ssize_t GetAttribute(const AttributeSource& source, const char* name, void* value, std::size_t size) {
    return source.descriptor >= 0 ? fgetxattr(source.descriptor, name, value, size)
                                  : lgetxattr(source.path.c_str(), name, value, size);
}

// The extended attribute that holds a file's POSIX ACL.
constexpr char ACL_ATTRIBUTE[] = "system.posix_acl_access";

// True when the file open at `descriptor` already has the attribute `name`
// with `value` (one its creation gave it, as a security label may be).
bool HasAttribute(int descriptor, const char* name, const std::vector<char>& value, std::size_t size) {
    std::vector<char> own(size + 1);
    const ssize_t read = fgetxattr(descriptor, name, own.data(), own.size());
    return read == static_cast<ssize_t>(size) && std::memcmp(own.data(), value.data(), size) == 0;
}

// The destination's extended attributes, its POSIX ACL among them, onto the
// temporary file, as sed -i copies them. None is dropped unsaid: one that
// cannot be read (a file the caller may write but not read) refuses the
// destination (AttributesUnreadable), and so does one the caller may not set
// (another's security label), unless the new file has it already
// (AttributesNotKept); the ACL that cannot be set refuses it as AclNotKept:
// without it the group bits of the mode, which hold the ACL's mask, would
// give the owning group what the mask allows. A destination without an ACL
// leaves the file none either, even one its folder's default ACL gave it at
// its creation. False with errno set when an attribute is not as the
// destination's.
bool CopyExtendedAttributes(SafeOutput* output, int descriptor) {
    AttributeSource source = OpenAttributeSource(output);
    const ssize_t listSize = ListAttributes(source, nullptr, 0);
    if (listSize < 0 && errno == ENOTSUP) {  // a file system that has none, for the copy as well
        CloseAttributeSource(&source);
        return true;
    }
    std::vector<char> names(listSize > 0 ? static_cast<std::size_t>(listSize) : 1);
    const ssize_t listed = listSize <= 0 ? listSize : ListAttributes(source, names.data(), names.size());
    if (listed < 0) {
        CloseAttributeSource(&source);
        output->refusal = SafeOutputRefusal::AttributesUnreadable;
        return false;
    }
    bool aclCopied = false;
    std::vector<char> value;
    for (const char* name = names.data(); name < names.data() + listed; name += std::strlen(name) + 1) {
        const bool isAcl = std::strcmp(name, ACL_ATTRIBUTE) == 0;
        const ssize_t size = GetAttribute(source, name, nullptr, 0);
        value.resize(size > 0 ? static_cast<std::size_t>(size) : 1);
        const ssize_t read = size < 0 ? -1 : GetAttribute(source, name, value.data(), value.size());
        if (read < 0) {
            output->refusal = SafeOutputRefusal::AttributesUnreadable;
            CloseAttributeSource(&source);
            return false;
        }
        const auto length = static_cast<std::size_t>(read);
        if (fsetxattr(descriptor, name, value.data(), length, 0) != 0) {
            const int error = errno;
            if (isAcl || !HasAttribute(descriptor, name, value, length)) {
                output->refusal = isAcl ? SafeOutputRefusal::AclNotKept : SafeOutputRefusal::AttributesNotKept;
                CloseAttributeSource(&source);
                errno = error;
                return false;
            }
        }
        aclCopied = aclCopied || isAcl;
    }
    CloseAttributeSource(&source);
    // None to remove, or a file system that keeps no ACL, is as the destination.
    if (aclCopied || fremovexattr(descriptor, ACL_ATTRIBUTE) == 0 || errno == ENODATA || errno == ENOTSUP) {
        return true;
    }
    output->refusal = SafeOutputRefusal::AclNotKept;
    return false;
}

// What a replaced destination keeps: the owner, mode, extended attributes
// and ACL of the file it was; a new file keeps what its creation gave it.
// False with errno set when the mode, an attribute or the ACL cannot be kept.
bool GiveDestinationPermissions(SafeOutput* output, int descriptor, const DestinationPlace& place) {
    if (place.kind != DestinationKind::RegularFile) return true;
    output->replacedLinks = static_cast<unsigned long>(place.status.st_nlink);
    if (fchown(descriptor, place.status.st_uid, place.status.st_gid) != 0) {
        // Not root: the file stays ours, with the group where we may give it.
        output->ownerChanged = place.status.st_uid != geteuid();
        output->groupChanged = fchown(descriptor, static_cast<uid_t>(-1), place.status.st_gid) != 0;
    }
    if (fchmod(descriptor, place.status.st_mode & 07777) != 0) {
        // The 0600 left would lock out those the mode let in.
        output->refusal = SafeOutputRefusal::AttributesNotKept;
        return false;
    }
    return CopyExtendedAttributes(output, descriptor);
}

// A file the user made read-only is not replaced, as on Windows: the owner's
// write bit decides, for root too. A file the caller may not write for
// another reason (a read-only file system, no permission) is refused with
// errno saying why.
bool IsWritable(SafeOutput* output, const DestinationPlace& place) {
    if (place.kind != DestinationKind::RegularFile) return true;
    if ((place.status.st_mode & S_IWUSR) == 0) {
        output->refusal = SafeOutputRefusal::ReadOnly;
        errno = EACCES;
        return false;
    }
    return faccessat(output->folder, output->name, W_OK, AT_EACCESS) == 0;
}

FILE* OpenDirectly(SafeOutput* output, const DestinationPlace& place) {
    output->direct = true;
    // O_NONBLOCK: a named pipe that no program reads is refused at once
    // (ENXIO) rather than waited on; writes wait as usual afterwards.
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (place.throughSystemLink ? 0 : O_NOFOLLOW);
    int descriptor = openat(output->folder, output->name, flags);
    ReleaseSafeOutput(output);
    const int opened = descriptor < 0 ? -1 : fcntl(descriptor, F_GETFL);
    if (descriptor >= 0 && (opened == -1 || fcntl(descriptor, F_SETFL, opened & ~O_NONBLOCK) == -1)) {
        CloseKeepingErrno(descriptor);
        descriptor = -1;
    }
    if (descriptor < 0) return nullptr;
    FILE* stream = fdopen(descriptor, "wb");
    if (stream == nullptr) CloseKeepingErrno(descriptor);
    return stream;
}

// Gives the unnamed file the name `name` in the folder, which fails with
// EEXIST when the name is taken.
bool LinkUnnamedFile(const SafeOutput* output, const char* name) {
    if (linkat(output->file, "", output->folder, name, AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) return false;
    char procPath[64];
    ProcPathOf(output->file, procPath);
    return linkat(AT_FDCWD, procPath, output->folder, name, AT_SYMLINK_FOLLOW) == 0;
}

// Gives the unnamed file a name of its own in the folder, for the rename.
bool NameUnnamedFile(SafeOutput* output) {
    for (int attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS; ++attempt) {
        char name[SAFE_OUTPUT_NAME_SIZE];
        MakeTemporaryName(name);
        sigset_t previous;
        HoldSignals(&previous);
        const bool linked = LinkUnnamedFile(output, name);
        if (linked) RememberTemporaryName(output, name);
        ReleaseSignals(&previous);
        if (linked) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

// Moves the named temporary file to the destination's name only while no
// file has that name: the flag where the file system has it, else a second
// name (which fails when it is taken), else, on a file system with neither,
// a last look just before the rename.
bool MoveNamedFileToFreeName(SafeOutput* output) {
    const char* from = output->temporaryName;
    if (renameat2(output->folder, from, output->folder, output->name, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (linkat(output->folder, from, output->folder, output->name, 0) == 0) {
        // The output is in place either way; a second name left is said.
        if (unlinkat(output->folder, from, 0) != 0) {
            output->leftError = static_cast<unsigned long>(errno);
            PathInFolder(output, from, output->outputLeftAt);
        }
        return true;
    }
    if (errno == EEXIST) return false;
    struct stat status;
    if (fstatat(output->folder, output->name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return errno == ENOENT && renameat(output->folder, from, output->folder, output->name) == 0;
}

bool IsWhatWasReplaced(const SafeOutput* output, const char* name) {
    struct stat status;
    return fstatat(output->folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           static_cast<unsigned long long>(status.st_dev) == output->replacedDevice &&
           static_cast<unsigned long long>(status.st_ino) == output->replacedInode;
}

// Renames the named temporary file over the destination only while the
// destination is what was opened (a file, or a dangling link): the two
// names are exchanged at once, and what comes back is looked at; another
// program's file put there meanwhile is given its name back. Signals are
// held meanwhile: the handler removes the temporary name, which holds that
// file for an instant. Where the file system cannot exchange names, a last
// look just before the rename.
bool ReplaceWhatWasSeen(SafeOutput* output) {
    const char* temporary = output->temporaryName;
    sigset_t previous;
    HoldSignals(&previous);
    bool replaced = false;
    bool changed = false;
    if (renameat2(output->folder, temporary, output->folder, output->name, RENAME_EXCHANGE) == 0) {
        replaced = IsWhatWasReplaced(output, temporary);
        changed = !replaced;
        // Replaced: the old file is removed. Changed: the other file gets its
        // name back. Where that fails, it stays under the temporary name,
        // never removed, and said.
        const bool ended = replaced ? unlinkat(output->folder, temporary, 0) == 0
                                    : renameat2(output->folder, temporary, output->folder, output->name,
                                                RENAME_EXCHANGE) == 0;
        if (!ended) {
            output->leftError = static_cast<unsigned long>(errno);
            PathInFolder(output, temporary, output->previousLeftAt);
        }
        if (replaced || !ended) output->named = false;
    } else if (errno == ENOENT) {
        // Removed meanwhile: nothing of another program is there to keep.
        replaced = MoveNamedFileToFreeName(output);
    } else if (errno == EINVAL || errno == ENOSYS) {
        struct stat status;
        if (fstatat(output->folder, output->name, &status, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
            replaced = MoveNamedFileToFreeName(output);
        } else {
            changed = !IsWhatWasReplaced(output, output->name);
            replaced = !changed && renameat(output->folder, temporary, output->folder, output->name) == 0;
        }
        if (replaced) output->named = false;
    }
    ReleaseSignals(&previous);
    if (changed) {
        output->refusal = SafeOutputRefusal::ChangedMeanwhile;
        errno = EEXIST;
    }
    return replaced;
}

// True when the destination's path still leads to the folder the output was
// written in, and to the same name there.
bool PathStillLeadsHere(SafeOutput* output) {
    static SafeOutput probe;  // large: not on the stack
    std::memset(&probe, 0, sizeof probe);
    std::strcpy(probe.destination, output->destination);
    DestinationPlace place;
    if (!LocateDestination(&probe, &place)) return false;
    struct stat now;
    struct stat written;
    const bool same = fstat(probe.folder, &now) == 0 && fstat(output->folder, &written) == 0 &&
                      now.st_dev == written.st_dev && now.st_ino == written.st_ino &&
                      std::strcmp(probe.name, output->name) == 0;
    close(probe.folder);
    return same;
}

// Puts the complete file in place: over the destination it replaces, or as
// a new file where nothing stands yet, in the folder the path still names.
bool PlaceFile(SafeOutput* output) {
    if (!PathStillLeadsHere(output)) {
        output->refusal = SafeOutputRefusal::FolderMoved;
        errno = ESTALE;
        return false;
    }
    if (output->replacing) return (output->named || NameUnnamedFile(output)) && ReplaceWhatWasSeen(output);
    const bool placed = output->named ? MoveNamedFileToFreeName(output) : LinkUnnamedFile(output, output->name);
    if (!placed && errno == EEXIST) output->refusal = SafeOutputRefusal::CreatedMeanwhile;
    return placed;
}

// Makes the rename itself durable. Best effort: the new contents are already
// in place under the destination's name, so a folder that cannot be synced
// (some file systems refuse) does not undo the job.
void SyncFolder(int folder) {
    const int descriptor = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    fsync(descriptor);
    close(descriptor);
}

}  // namespace

FILE* OpenSafeOutput(SafeOutput* output, const char* destination) {
    ClearSafeOutput(output);
    const std::size_t length = std::strlen(destination);
    if (length == 0 || length >= SAFE_OUTPUT_PATH_SIZE) {
        errno = length == 0 ? ENOENT : ENAMETOOLONG;
        return nullptr;
    }
    std::memcpy(output->destination, destination, length + 1);

    DestinationPlace place;
    if (!LocateDestination(output, &place)) return nullptr;
    output->ownsDescriptors = true;
    if (place.kind == DestinationKind::Folder) {
        ReleaseSafeOutput(output);
        errno = EISDIR;
        return nullptr;
    }
    if (place.kind == DestinationKind::OwnDescriptor) {
        ReleaseSafeOutput(output);
        output->refusal = SafeOutputRefusal::OwnDescriptor;
        errno = EINVAL;
        return nullptr;
    }
    // A device or a pipe takes the bytes as they come; there is nothing to
    // replace and a file must never take a device node's place.
    if (place.kind == DestinationKind::Device) return OpenDirectly(output, place);
    if (!IsWritable(output, place) || !FolderAllowsOutput(output, place)) {
        ReleaseSafeOutput(output);
        return nullptr;
    }
    output->replacing = place.kind != DestinationKind::Missing || S_ISLNK(place.status.st_mode);
    output->replacedDevice = static_cast<unsigned long long>(place.status.st_dev);
    output->replacedInode = static_cast<unsigned long long>(place.status.st_ino);

    // A folder that lets nothing be removed takes a new file only as the
    // unnamed one, linked at the commit: a named temporary file would stay
    // there for good, and no file there can be replaced.
    const bool appendOnly = IsAppendOnlyFolder(output->folder);
    int descriptor = appendOnly && output->replacing ? -1 : CreateUnnamedFile(output, CreationModeFor(place));
    if (descriptor < 0 && appendOnly) {
        if (output->replacing || errno == EOPNOTSUPP || errno == EISDIR) {
            output->refusal = SafeOutputRefusal::AppendOnlyFolder;
            errno = EPERM;
        }
    } else if (descriptor < 0) {
        descriptor = CreateNamedFile(output, CreationModeFor(place));
    }
    if (descriptor < 0) {
        ReleaseSafeOutput(output);
        return nullptr;
    }
    // Our own descriptor keeps an unnamed file alive after the pass closes the stream.
    output->file = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    FILE* stream = output->file >= 0 && GiveDestinationPermissions(output, descriptor, place)
                       ? fdopen(descriptor, "wb")
                       : nullptr;
    if (stream == nullptr) {
        CloseKeepingErrno(descriptor);
        const SafeOutputRefusal refusal = output->refusal;
        DiscardSafeOutput(output);
        output->refusal = refusal;
    }
    return stream;
}

namespace {

// Ends the output by `end` (a clear by default), keeping what the commit
// left for the caller to say.
void KeepWhatWasLeft(SafeOutput* output, void (*end)(SafeOutput*) = ClearSafeOutput) {
    static char outputLeftAt[SAFE_OUTPUT_PATH_SIZE];
    static char previousLeftAt[SAFE_OUTPUT_PATH_SIZE];
    std::strcpy(outputLeftAt, output->outputLeftAt);
    std::strcpy(previousLeftAt, output->previousLeftAt);
    const unsigned long leftError = output->leftError;
    const int savedErrno = errno;
    end(output);
    std::strcpy(output->outputLeftAt, outputLeftAt);
    std::strcpy(output->previousLeftAt, previousLeftAt);
    output->leftError = leftError;
    errno = savedErrno;
}

}  // namespace

bool CommitSafeOutput(SafeOutput* output) {
    if (output->direct) {
        ClearSafeOutput(output);
        return true;
    }
    if (!output->ownsDescriptors) {
        errno = EBADF;
        return false;
    }
    if (!(fsync(output->file) == 0 && PlaceFile(output))) {
        const SafeOutputRefusal refusal = output->refusal;
        KeepWhatWasLeft(output, DiscardSafeOutput);
        output->refusal = refusal;
        return false;
    }
    output->named = false;
    SyncFolder(output->folder);
    ReleaseSafeOutput(output);
    KeepWhatWasLeft(output);
    return true;
}

void DiscardSafeOutput(SafeOutput* output) {
    if (output->ownsDescriptors && output->named) {
        const int savedErrno = errno;
        unlinkat(output->folder, output->temporaryName, 0);
        errno = savedErrno;
    }
    ReleaseSafeOutput(output);
    ClearSafeOutput(output);
}

void RemoveSafeOutputFromSignalHandler(const SafeOutput* output) {
    if (output->ownsDescriptors && output->named) unlinkat(output->folder, output->temporaryName, 0);
}
