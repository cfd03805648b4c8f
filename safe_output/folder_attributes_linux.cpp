// A folder's attributes, as statx reports them without opening the folder
// for reading (which a folder the caller may only enter would refuse).
#include "folder_attributes_linux.h"

#include <fcntl.h>
#include <sys/stat.h>

bool IsAppendOnlyFolder(int folder) {
    struct statx status;
    if (statx(folder, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, 0, &status) != 0) return false;
    return (status.stx_attributes_mask & STATX_ATTR_APPEND) != 0 && (status.stx_attributes & STATX_ATTR_APPEND) != 0;
}
