// The job's files as POSIX systems see them.
#include "platform_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "messages.h"

SourceOpening OpenSourceFile(const char* path, FILE** stream) {
    // O_NONBLOCK: opening a named pipe would otherwise wait for a writer.
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return SourceOpening::Failed;
    struct stat status;
    SourceOpening opening = SourceOpening::Opened;
    if (fstat(descriptor, &status) != 0) {
        opening = SourceOpening::Failed;
    } else if (S_ISDIR(status.st_mode)) {
        opening = SourceOpening::Folder;
    } else if (!S_ISREG(status.st_mode)) {
        opening = SourceOpening::NotRegular;
    } else {
        const int flags = fcntl(descriptor, F_GETFL);
        *stream = flags == -1 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1
                      ? nullptr
                      : fdopen(descriptor, "rb");
        if (*stream == nullptr) opening = SourceOpening::Failed;
    }
    if (opening != SourceOpening::Opened) close(descriptor);
    return opening;
}

std::string ReasonForOpenFailure(int error) {
    return ReasonForError(error);
}

std::string ReasonForOutputFailure(const SafeOutput& /*output*/, int error) {
    return ReasonForError(error);
}

FILE* OpenForReading(const char* path) {
    return std::fopen(path, "rb");
}

bool AreSameFile(FILE* first, FILE* second) {
    struct stat a;
    struct stat b;
    return fstat(fileno(first), &a) == 0 && fstat(fileno(second), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

int64_t FileSizeOf(FILE* stream) {
    struct stat status;
    return fstat(fileno(stream), &status) == 0 ? static_cast<int64_t>(status.st_size) : -1;
}

int64_t ReadPositionOf(FILE* stream) {
    return static_cast<int64_t>(ftello(stream));
}

FILE* OpenStandardOutput() {
    const int descriptor = dup(STDOUT_FILENO);
    if (descriptor < 0) return nullptr;
    FILE* stream = fdopen(descriptor, "wb");
    if (stream == nullptr) close(descriptor);
    return stream;
}

FILE* OpenNullOutput() {
    return std::fopen("/dev/null", "wb");
}
