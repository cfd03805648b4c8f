// What a folder's own attributes (chattr) allow, on Linux.
#pragma once

// True when the folder open at `folder` (any descriptor, O_PATH too) has
// the append-only attribute: new names may be made in it, but none removed
// or replaced. False when it has not, or when its file system does not say.
bool IsAppendOnlyFolder(int folder);
