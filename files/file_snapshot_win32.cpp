// What Windows says of a file: GetFileInformationByHandle's volume serial
// number, file index, size and last write time, read in one place for the
// snapshot and for the same-file test.
#include "file_snapshot.h"

#include <io.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "file_information_win32.h"
#include "windows_paths.h"

FileInformationCall systemFileInformation = GetFileInformationByHandle;
FileInformationExCall systemFileInformationEx = GetFileInformationByHandleEx;

namespace {

uint64_t Joined(DWORD high, DWORD low) {
    return (static_cast<uint64_t>(high) << 32) | low;
}

// What the system tells of the file open on a handle, for both the snapshot
// and the same-file test.
struct HandleInformation {
    bool identified;   // `number` (and `volume`, when volumeKnown) says which file it is
    bool volumeKnown;
    bool complete;     // GetFileInformationByHandle answered: size and time too
    uint64_t volume;
    unsigned char number[16];
    int64_t size;
    int64_t modified;  // in units of 100 ns, which is all a comparison needs
};

// Where the older call cannot say (under Wine, a standard stream that a Linux
// shell redirected to a file), the newer one still gives the file's number,
// though perhaps not its volume, and nothing else.
HandleInformation InformationOf(HANDLE handle) {
    HandleInformation known{};
    if (handle == INVALID_HANDLE_VALUE) return known;
    BY_HANDLE_FILE_INFORMATION information;
    if (systemFileInformation(handle, &information)) {
        known.identified = known.volumeKnown = known.complete = true;
        known.volume = information.dwVolumeSerialNumber;
        const uint64_t index = Joined(information.nFileIndexHigh, information.nFileIndexLow);
        std::memcpy(known.number, &index, sizeof index);
        known.size = static_cast<int64_t>(Joined(information.nFileSizeHigh, information.nFileSizeLow));
        known.modified = static_cast<int64_t>(
            Joined(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime));
        return known;
    }
    FILE_ID_INFO id;
    if (systemFileInformationEx(handle, FileIdInfo, &id, sizeof id)) {
        known.identified = true;
        known.volumeKnown = id.VolumeSerialNumber != 0;
        known.volume = id.VolumeSerialNumber & 0xFFFFFFFFu;
        std::memcpy(known.number, id.FileId.Identifier, sizeof known.number);
    }
    return known;
}

// A snapshot needs the size and the time: only the older call gives them.
FileSnapshot SnapshotOfHandle(HANDLE handle) {
    const HandleInformation information = InformationOf(handle);
    if (!information.complete) return FileSnapshot{};
    FileSnapshot snapshot{};
    snapshot.taken = true;
    snapshot.volume = information.volume;
    std::memcpy(&snapshot.index, information.number, sizeof snapshot.index);
    snapshot.size = information.size;
    snapshot.modified = information.modified;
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

bool AreSameFile(FILE* first, FILE* second) {
    return IsFileOfDescriptor(_fileno(first), second);
}

bool IsFileOfDescriptor(int descriptor, FILE* stream) {
    const HANDLE a = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    const HANDLE b = HandleOf(stream);
    // A pipe or a console is no file that a job reads.
    if (GetFileType(a) != FILE_TYPE_DISK || GetFileType(b) != FILE_TYPE_DISK) return false;
    const HandleInformation x = InformationOf(a);
    const HandleInformation y = InformationOf(b);
    // A disk file that cannot be told apart from the other may be it.
    if (!x.identified || !y.identified) return true;
    const bool sameVolume = !x.volumeKnown || !y.volumeKnown || x.volume == y.volume;
    return sameVolume && std::memcmp(x.number, y.number, sizeof x.number) == 0;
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
