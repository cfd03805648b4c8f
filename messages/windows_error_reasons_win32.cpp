// Which reason the system's error codes take; where a C library error number
// means the same, the same reason.
#include "windows_error_reasons.h"

#include "windows_error_codes.h"

std::optional<Message> ReasonForWindowsError(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND: return Message::FileNotFound;
        case ERROR_PATH_NOT_FOUND: return Message::FolderNotFound;
        case ERROR_INVALID_DRIVE: return Message::DriveNotFound;
        case ERROR_BAD_NETPATH: return Message::NetworkPathNotFound;
        case ERROR_BAD_NET_NAME: return Message::NetworkShareNotFound;
        case ERROR_ACCESS_DENIED: return Message::AccessDenied;
        case ERROR_SHARING_VIOLATION: return Message::HeldByAnotherProgram;
        case ERROR_LOCK_VIOLATION: return Message::LockedByAnotherProgram;
        case ERROR_INVALID_NAME: return Message::InvalidFileName;
        case ERROR_BAD_PATHNAME: return Message::InvalidPath;
        case ERROR_DIRECTORY: return Message::InvalidFolderName;
        case ERROR_FILENAME_EXCED_RANGE: return Message::NameTooLong;
        case ERROR_DIRECTORY_NOT_SUPPORTED: return Message::IsAFolder;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return Message::NoSpaceLeft;
        case ERROR_WRITE_PROTECT: return Message::WriteProtectedDisk;
        case ERROR_NOT_READY: return Message::DriveNotReady;
        case ERROR_CANT_RESOLVE_FILENAME: return Message::LinkNotFollowed;
        case ERROR_TOO_MANY_OPEN_FILES: return Message::TooManyFilesInProgram;
        case ERROR_GEN_FAILURE: return Message::DeviceNotAnswering;
        case ERROR_CRC: return Message::DiskError;
        // What the system's replace of a file may say.
        case ERROR_UNABLE_TO_REMOVE_REPLACED: return Message::ReplacedFileNotRemoved;
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT: return Message::ReplacementNotMoved;
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: return Message::ReplacementNotMovedOldAside;
        default: return std::nullopt;
    }
}
