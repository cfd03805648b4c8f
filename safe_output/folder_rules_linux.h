// What the destination's folder allows, asked before a temporary file is
// made in it: a replaced file is a new file in its folder, so the folder's
// rules apply, not only the file's own permissions.
#pragma once

#include "destination_lookup_linux.h"
#include "safe_output.h"

// False, with output->refusal and errno set, when the folder refuses what
// the job needs of it: a new file (FolderRefusesNewFile, EACCES: a folder
// the caller may not write), or, for an existing file in a sticky folder
// that neither the caller nor the folder's owner owns, the rename over it
// (StickyFolder, EPERM), or, for root too, an existing file in a sticky,
// world-writable folder that neither the caller nor the folder's owner owns
// (OthersFileInSharedFolder, EPERM). Any other answer is left to the calls
// themselves.
bool FolderAllowsOutput(SafeOutput* output, const DestinationPlace& place);

// True when the folder open at `folder` (any descriptor, O_PATH too) has
// the append-only attribute (chattr +a): new names may be made in it, but
// none removed or replaced. False when it has not, or when its file system
// does not say.
bool IsAppendOnlyFolder(int folder);
