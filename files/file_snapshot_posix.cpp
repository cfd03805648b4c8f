// What POSIX systems say of a file: fstat's device, inode, size and times.
#include "file_snapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int64_t NANOSECONDS_PER_SECOND = 1000000000;

int64_t Nanoseconds(const struct timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * NANOSECONDS_PER_SECOND + time.tv_nsec;
}

FileSnapshot SnapshotOfStatus(const struct stat& status) {
    FileSnapshot snapshot{};
    snapshot.taken = true;
    snapshot.volume = static_cast<uint64_t>(status.st_dev);
    snapshot.index = static_cast<uint64_t>(status.st_ino);
    snapshot.size = static_cast<int64_t>(status.st_size);
    snapshot.modified = Nanoseconds(status.st_mtim);
    snapshot.changed = Nanoseconds(status.st_ctim);
    return snapshot;
}

FileSnapshot SnapshotOfDescriptor(int descriptor) {
    struct stat status;
    return fstat(descriptor, &status) == 0 ? SnapshotOfStatus(status) : FileSnapshot{};
}

}  // namespace

FileSnapshot SnapshotOfPath(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 ? SnapshotOfStatus(status) : FileSnapshot{};
}

bool AreSameFile(FILE* first, FILE* second) {
    return IsFileOfDescriptor(fileno(first), second);
}

bool IsFileOfDescriptor(int descriptor, FILE* stream) {
    return IsSameFile(SnapshotOfDescriptor(descriptor), SnapshotOfDescriptor(fileno(stream)));
}

bool StartFileWatch(FILE* stream, FileWatch* watch) {
    watch->handle = fcntl(fileno(stream), F_DUPFD_CLOEXEC, 0);
    watch->first = watch->handle >= 0 ? SnapshotOfDescriptor(static_cast<int>(watch->handle)) : FileSnapshot{};
    if (watch->first.taken) return true;
    EndFileWatch(watch);
    return false;
}

bool WatchedFileIsUnchanged(const FileWatch& watch) {
    return watch.handle >= 0 && IsUnchanged(watch.first, SnapshotOfDescriptor(static_cast<int>(watch.handle)));
}

void EndFileWatch(FileWatch* watch) {
    if (watch->handle >= 0) close(static_cast<int>(watch->handle));
    watch->handle = -1;
}
