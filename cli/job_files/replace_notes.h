// What a replaced DESTINATION could not keep, said on standard error once
// the job is done, so that no one is surprised later: its other names (hard
// links) keep the old contents, and its owner or group may have changed.
#pragma once

#include <string>

#include "safe_output.h"

struct ReplaceNotes {
    unsigned long links;  // the names the replaced file had; 0 for a new file or a device
    bool ownerChanged;
    bool groupChanged;
};

// Taken from the open safe output, before the commit forgets them.
ReplaceNotes NotesOf(const SafeOutput& output);

// One line for each thing not kept, naming `destination`; nothing when all was kept.
void SayWhatWasNotKept(const std::string& destination, const ReplaceNotes& notes);

// One line for a name the commit left beside the destination, which it
// could not remove (SafeOutput's outputLeftAt, previousLeftAt after a commit
// that succeeded); nothing when it left none.
void SayWhatTheCommitLeft(const std::string& destination, const SafeOutput& output);

// The reason of a commit that failed half way (SafeOutputRefusal::
// ReplaceIncomplete): where the whole output is, and the replaced file when
// the system moved it aside, with the system's `reason`.
std::string WhereTheCommitLeftFiles(const SafeOutput& output, const std::string& reason);
