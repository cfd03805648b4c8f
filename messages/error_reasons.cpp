// Which reason the C library's error numbers take.
#include <cerrno>

#include "messages.h"

std::optional<Message> ReasonForErrorNumber(int errorNumber) {
    switch (errorNumber) {
        case ENOENT: return Message::NotFound;
        case EACCES:
        case EPERM: return Message::AccessDenied;
        case EISDIR: return Message::IsAFolder;
        case ENOTDIR: return Message::PathPartNotAFolder;
        case ENOSPC: return Message::NoSpaceLeft;
#if defined(EDQUOT)
        case EDQUOT: return Message::QuotaExceeded;
#endif
        case EFBIG: return Message::FileTooLarge;
        case EIO: return Message::InputOutputError;
        case EROFS: return Message::ReadOnlyFileSystem;
        case ENAMETOOLONG: return Message::NameTooLong;
        case EPIPE: return Message::ReaderStopped;
        case EBADF: return Message::BadDescriptor;
        case ELOOP: return Message::LinkLoop;
        case ENXIO: return Message::NoReaderOrNoDevice;
        case ENODEV: return Message::NoDevice;
        case EINTR: return Message::InterruptedBySignal;
#if defined(EWOULDBLOCK) && EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
        case EAGAIN: return Message::TemporarilyUnavailable;
        case ENFILE: return Message::TooManyFilesOnSystem;
        case EMFILE: return Message::TooManyFilesInProgram;
        case EBUSY: return Message::Busy;
#if defined(ETXTBSY)
        case ETXTBSY: return Message::RunningProgramFile;
#endif
#if defined(EOPNOTSUPP)
        case EOPNOTSUPP: return Message::NotSupportedHere;
#endif
        default: return std::nullopt;  // on Windows, the C library gives EINVAL for most device errors
    }
}
