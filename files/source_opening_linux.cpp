// A job's source as Linux opens it: tee and pipe2 look into a named pipe
// without taking anything from it.
#include "source_opening.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "descriptors_linux.h"

namespace {

// A named pipe opened without waiting reads as empty while no program has it
// open for writing; one that had a writer, gone since, reports a hang-up.
// False when none ever came. tee looks at the pipe without taking anything
// from it: it copies nothing at the end of the data with no writer, and
// fails with EAGAIN while a writer has sent nothing yet.
bool PipeHasWriter(int descriptor) {
    struct pollfd ready = {descriptor, POLLIN, 0};
    if (poll(&ready, 1, 0) > 0) return true;
    int spare[2];
    if (pipe2(spare, O_CLOEXEC | O_NONBLOCK) != 0) return true;  // cannot tell: read as usual
    const ssize_t copied = tee(descriptor, spare[1], 1, SPLICE_F_NONBLOCK);
    close(spare[0]);
    close(spare[1]);
    return copied != 0;
}

}  // namespace

SourceOpening OpenSourceFile(const char* path, FILE** stream) {
    // O_NONBLOCK: opening a named pipe would otherwise wait for a writer.
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        // The system's reason for a socket (ENXIO) would speak of a missing device.
        const int error = errno;
        struct stat named;
        if (error == ENXIO && stat(path, &named) == 0 && S_ISSOCK(named.st_mode)) return SourceOpening::Socket;
        errno = error;
        return SourceOpening::Failed;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        CloseKeepingErrno(descriptor);
        return SourceOpening::Failed;
    }
    if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode) && !S_ISSOCK(status.st_mode)) {
        close(descriptor);
        return S_ISDIR(status.st_mode) ? SourceOpening::Folder : SourceOpening::NotRegular;
    }
    FILE* opened = fdopen(descriptor, "rb");
    if (opened == nullptr) {
        CloseKeepingErrno(descriptor);
        return SourceOpening::Failed;
    }
    SourceOpening opening = S_ISREG(status.st_mode) ? SourceOpening::Opened : SourceOpening::Stream;
    if (S_ISFIFO(status.st_mode) && !PipeHasWriter(descriptor)) opening = SourceOpening::NoWriter;
    // From here on reads wait for the data, as for any file.
    const int flags = fcntl(descriptor, F_GETFL);
    if (opening != SourceOpening::NoWriter && (flags == -1 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1)) {
        opening = SourceOpening::Failed;
    }
    if (opening == SourceOpening::Opened || opening == SourceOpening::Stream) {
        *stream = opened;
        return opening;
    }
    const int savedErrno = errno;
    std::fclose(opened);
    errno = savedErrno;
    return opening;
}
