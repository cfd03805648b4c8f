// Comparing what the system said of a file at two moments, and what a job
// makes of it at its end.
#include "file_snapshot.h"

bool IsSameFile(const FileSnapshot& first, const FileSnapshot& second) {
    return first.taken && second.taken && first.volume == second.volume && first.index == second.index;
}

bool IsUnchanged(const FileSnapshot& before, const FileSnapshot& after) {
    return IsSameFile(before, after) && before.size == after.size && before.modified == after.modified &&
           before.changed == after.changed;
}

FilesSeen LookAgainAtFiles(const FileWatch* source, const FileSnapshot& destinationBefore, const char* destination) {
    if (source != nullptr && !WatchedFileIsUnchanged(*source)) return FilesSeen::SourceChanged;
    if (destinationBefore.taken && !IsUnchanged(destinationBefore, SnapshotOfPath(destination))) {
        const bool destinationIsSource = source != nullptr && IsSameFile(destinationBefore, source->first);
        return destinationIsSource ? FilesSeen::SourceChanged : FilesSeen::DestinationReplaced;
    }
    return FilesSeen::AsBefore;
}
