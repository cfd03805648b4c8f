// The order of the calls that commit an output: the temporary file is written
// through to the disk before the rename (or, for a new file, the link) that
// puts it in the destination's place, and the folder after it, so that a
// power cut leaves the older file or the whole new one, never an empty file
// under the destination's name. This program puts its own fsync, fdatasync,
// rename and linkat calls in front of the C library's (the safe output is
// linked into it) and records each one with the file it concerns, then lets
// the system do it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "safe_output_fixture.h"

namespace {

enum class CallKind { Sync, Place };

struct Call {
    CallKind kind;
    ino_t file;     // the file synced, or the file the rename or link places
    off_t size;     // its size at that moment
    bool isFolder;  // a sync of a folder
};

std::vector<Call> calls;
bool recording = false;

void RecordSync(int descriptor) {
    struct stat status;
    if (!recording || fstat(descriptor, &status) != 0) return;
    calls.push_back({CallKind::Sync, status.st_ino, status.st_size, S_ISDIR(status.st_mode)});
}

void RecordRename(int folder, const char* from) {
    struct stat status;
    if (!recording || fstatat(folder, from, &status, AT_SYMLINK_NOFOLLOW) != 0) return;
    calls.push_back({CallKind::Place, status.st_ino, status.st_size, false});
}

// A link of an open file by its descriptor, or by its path in /proc.
void RecordLink(int fromFolder, const char* from, int flags) {
    struct stat status;
    const bool byDescriptor = (flags & AT_EMPTY_PATH) != 0 && from[0] == '\0';
    const int looked = byDescriptor ? fstat(fromFolder, &status)
                                    : fstatat(fromFolder, from, &status, (flags & AT_SYMLINK_FOLLOW) != 0 ? 0
                                                                                   : AT_SYMLINK_NOFOLLOW);
    if (!recording || looked != 0) return;
    calls.push_back({CallKind::Place, status.st_ino, status.st_size, false});
}

}  // namespace

extern "C" int fsync(int descriptor) {
    RecordSync(descriptor);
    return static_cast<int>(syscall(SYS_fsync, descriptor));
}

extern "C" int fdatasync(int descriptor) {
    RecordSync(descriptor);
    return static_cast<int>(syscall(SYS_fdatasync, descriptor));
}

extern "C" int rename(const char* from, const char* to) {
    RecordRename(AT_FDCWD, from);
    return static_cast<int>(syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0));
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    RecordRename(fromFolder, from);
    return static_cast<int>(syscall(SYS_renameat2, fromFolder, from, toFolder, to, 0));
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    RecordRename(fromFolder, from);
    return static_cast<int>(syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    RecordLink(fromFolder, from, flags);
    return static_cast<int>(syscall(SYS_linkat, fromFolder, from, toFolder, to, flags));
}

namespace {

struct CommitCase {
    const char* name;
    bool destinationExists;
};

const CommitCase COMMIT_CASES[] = {
    {"replacing a file", true},
    {"a new file", false},
};

TEST_F(SafeOutputTest, TheFileIsOnTheDiskBeforeTheRenameAndTheRenameAfterIt) {
    const std::string contents(100000, 'n');
    struct stat folderStatus;
    ASSERT_EQ(stat(folder.c_str(), &folderStatus), 0);
    for (const CommitCase& commitCase : COMMIT_CASES) {
        SCOPED_TRACE(commitCase.name);
        const std::string destination = PathOf("out.qL2");
        std::filesystem::remove(destination);
        if (commitCase.destinationExists) WriteFile(destination, "older");
        calls.clear();
        recording = true;
        const bool committed = WriteAndCommit(destination, contents);
        recording = false;
        ASSERT_TRUE(committed);
        ASSERT_EQ(ReadFile(destination), contents);
        struct stat placed;
        ASSERT_EQ(stat(destination.c_str(), &placed), 0);

        std::size_t placedAt = calls.size(), syncedWhole = calls.size(), folderSynced = calls.size();
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const Call& call = calls[i];
            if (call.kind == CallKind::Place && call.file == placed.st_ino) placedAt = i;
            if (call.kind == CallKind::Sync && call.file == placed.st_ino && call.size == placed.st_size &&
                syncedWhole == calls.size()) {
                syncedWhole = i;
            }
            if (call.kind == CallKind::Sync && call.isFolder && call.file == folderStatus.st_ino) folderSynced = i;
        }
        ASSERT_LT(placedAt, calls.size()) << "no rename or link put the file in place";
        EXPECT_LT(syncedWhole, placedAt) << "the whole file was not synced before it was put in place";
        EXPECT_LT(folderSynced, calls.size()) << "the folder was never synced";
        if (folderSynced < calls.size()) {
            EXPECT_GT(folderSynced, placedAt) << "the folder was synced before the file was put in place";
        }
        EXPECT_EQ(FolderNames(), std::set<std::string>{"out.qL2"});
    }
}

}  // namespace
