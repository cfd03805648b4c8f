// What the system says of an open file: which file it is, its size and when
// its contents or its attributes last changed. A job compares what it saw of
// its source when it opened it with what it sees at the end, as tar does
// ("file changed as we read it"): a rewrite in place at the same size shows
// in the times, another file put in a path's place by rename in the identity
// of what the path leads to. A watch holds the file it opened, which a rename
// over its name leaves as it was, but for the change time that the loss of
// the name moves: Windows keeps no change time, and there it is not seen.
#pragma once

#include <cstdint>
#include <cstdio>

struct FileSnapshot {
    bool taken;        // false: the system could not say (nothing else is valid)
    uint64_t volume;   // the device (the volume's serial number on Windows)
    uint64_t index;    // the inode (the file index on Windows)
    int64_t size;
    int64_t modified;  // the last change of the contents, in nanoseconds
    int64_t changed;   // the last change of the attributes (POSIX ctime), 0 on Windows
};

// What the system says now of the file that `path` leads to (links
// followed), or a snapshot not taken when there is none or it cannot say.
// On Windows `path` is UTF-8.
FileSnapshot SnapshotOfPath(const char* path);

// Both snapshots name the same file.
bool IsSameFile(const FileSnapshot& first, const FileSnapshot& second);

// Both snapshots were taken and show the same file, unchanged between them.
bool IsUnchanged(const FileSnapshot& before, const FileSnapshot& after);

// True when both streams are open on the same file (same device and inode;
// on Windows the same volume and file number), or may be: on Windows a disk
// file whose identity the system does not give could be any file.
bool AreSameFile(FILE* first, FILE* second);
// The same for the file open on the C library's descriptor `descriptor`.
bool IsFileOfDescriptor(int descriptor, FILE* stream);

// A handle of its own on a file, so that the file can be looked at again
// after the stream that was open on it is closed (the passes close theirs).
struct FileWatch {
    FileSnapshot first;  // what the system said when the watch began
    intptr_t handle;     // a descriptor (a HANDLE on Windows), or -1
};

// Begins watching the file open in `stream`. False when the system cannot
// say what the file is; the watch holds nothing then.
bool StartFileWatch(FILE* stream, FileWatch* watch);

// True when the watched file is as it was when the watch began.
bool WatchedFileIsUnchanged(const FileWatch& watch);

// Closes the watch's handle; a watch that holds nothing is left as it is.
void EndFileWatch(FileWatch* watch);

// What a job finds when it looks at its files again, once its pass has gone
// to its end.
enum class FilesSeen {
    AsBefore,
    // The source was rewritten in place or replaced; or DESTINATION, which was
    // the source, was saved anew meanwhile.
    SourceChanged,
    // Another file stands in DESTINATION's place (an editor saving by
    // rename): it is not to be replaced in turn.
    DestinationReplaced,
};

// `source`: the watch on the source as it was opened, or null for a source
// the job reads from a copy of its own, which nothing else changes; a watch
// that could not begin shows the source changed. `destinationBefore`: what
// `destination` led to before the job; one not taken (it named nothing, or it
// is written in place) is not looked at again.
FilesSeen LookAgainAtFiles(const FileWatch* source, const FileSnapshot& destinationBefore, const char* destination);
