// What Windows says of a file: GetFileInformationByHandle's volume serial
// number, file index, size and last write time.
#include "file_snapshot.h"

#include <io.h>
#include <windows.h>

#include <string>

#include "windows_paths.h"

namespace {

uint64_t Joined(DWORD high, DWORD low) {
    return (static_cast<uint64_t>(high) << 32) | low;
}

FileSnapshot SnapshotOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information;
    if (handle == INVALID_HANDLE_VALUE || GetFileInformationByHandle(handle, &information) == 0) {
        return FileSnapshot{};
    }
    FileSnapshot snapshot{};
    snapshot.taken = true;
    snapshot.volume = information.dwVolumeSerialNumber;
    snapshot.index = Joined(information.nFileIndexHigh, information.nFileIndexLow);
    snapshot.size = static_cast<int64_t>(Joined(information.nFileSizeHigh, information.nFileSizeLow));
    // In units of 100 ns, which is all the comparison needs.
    snapshot.modified = static_cast<int64_t>(
        Joined(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime));
    return snapshot;
}

HANDLE HandleOf(FILE* stream) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

}  // namespace

FileSnapshot SnapshotOfPath(const char* path) {
    std::wstring wide;
    if (!Utf8ToWide(path, &wide)) return FileSnapshot{};
    // No access asked for: the file's information only, whoever has it open.
    const HANDLE handle = CreateFileW(LongPathForm(wide).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const FileSnapshot snapshot = SnapshotOfHandle(handle);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return snapshot;
}

bool StartFileWatch(FILE* stream, FileWatch* watch) {
    HANDLE own = INVALID_HANDLE_VALUE;
    const HANDLE handle = HandleOf(stream);
    if (handle == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &own, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        own = INVALID_HANDLE_VALUE;
    }
    watch->handle = reinterpret_cast<intptr_t>(own);
    watch->first = SnapshotOfHandle(own);
    if (watch->first.taken) return true;
    EndFileWatch(watch);
    return false;
}

bool WatchedFileIsUnchanged(const FileWatch& watch) {
    return IsUnchanged(watch.first, SnapshotOfHandle(reinterpret_cast<HANDLE>(watch.handle)));
}

void EndFileWatch(FileWatch* watch) {
    const HANDLE handle = reinterpret_cast<HANDLE>(watch->handle);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    watch->handle = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);
}
