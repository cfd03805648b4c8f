// Comparing what the system said of a file at two moments.
#include "file_snapshot.h"

bool IsSameFile(const FileSnapshot& first, const FileSnapshot& second) {
    return first.taken && second.taken && first.volume == second.volume && first.index == second.index;
}

bool IsUnchanged(const FileSnapshot& before, const FileSnapshot& after) {
    return IsSameFile(before, after) && before.size == after.size && before.modified == after.modified &&
           before.changed == after.changed;
}
