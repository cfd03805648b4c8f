// The job's streams on Linux: the scratch file is O_TMPFILE's unnamed file.
#include "job_streams.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "descriptors_linux.h"
#include "destination_lookup_linux.h"
#include "reports.h"
#include "safe_output.h"

namespace {

// Prepares the standard descriptors, classifies standard input, and supplies the scratch file,
// second streams and raw writes that a job's data goes through. OpenClosedStandardStreams has to
// run before anything else is opened. It marks in closedAtStart each of descriptors 0 to 2 that it
// finds closed, and DescriptorWasClosed reads those marks later, when /dev/null may already fill
// the slot. A failed opening or write comes back as a null stream or false, with the cause in
// errno.
constexpr int STANDARD_STREAMS = 3;
bool closedAtStart[STANDARD_STREAMS] = {};

}  // namespace

const char SCRATCH_FOLDER_SETTING[] = "TMPDIR";

std::string ScratchFolder() {
    const char* folder = std::getenv(SCRATCH_FOLDER_SETTING);
    return folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
}

int OpenClosedStandardStreams() {
    for (int descriptor = 0; descriptor < STANDARD_STREAMS; ++descriptor) {
        // Only EBADF means that the slot is free; with any other answer the descriptor is left
        // alone.
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // Marked before the open, so that the mark stands even if /dev/null cannot be opened.
        closedAtStart[descriptor] = true;
        // The lowest free descriptor: this one, the ones below being open.
        // O_NOFOLLOW and a look at what opened: an empty /dev with a file
        // or a link planted as "null" is no null device.
        const int opened = open("/dev/null", (descriptor == 0 ? O_RDONLY : O_WRONLY) | O_NOFOLLOW | O_NOCTTY);
        struct stat status;
        if (opened == descriptor && fstat(opened, &status) == 0 && S_ISCHR(status.st_mode)) continue;
        if (opened >= 0) {
            CloseKeepingErrno(opened);
            // The open itself succeeded here, so errno holds no cause of its own; ENODEV gives the
            // caller one to report.
            if (opened == descriptor) errno = ENODEV;
        }
        return descriptor;
    }
    return -1;
}

bool DescriptorWasClosed(int descriptor) {
    // The mark comes first because a slot filled with /dev/null would pass the fcntl test as open.
    return (descriptor >= 0 && descriptor < STANDARD_STREAMS && closedAtStart[descriptor]) ||
           fcntl(descriptor, F_GETFD) == -1;
}

SourceOpening KindOfStandardInput() {
    struct stat status;
    if (fstat(STANDARD_INPUT_DESCRIPTOR, &status) != 0) return SourceOpening::Failed;
    if (S_ISDIR(status.st_mode)) return SourceOpening::Folder;
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return SourceOpening::NotRegular;
    return SourceOpening::Stream;
}

FILE* OpenScratchFile() {
    const std::string folder = ScratchFolder();
    int descriptor = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // These are the answers of a kernel or file system without O_TMPFILE. Other errors, such as a
    // missing folder, would stop a named file too, so they go to the caller.
    if (descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without unnamed files: a named one, unlinked at once.
        std::string name = folder + "/.quillon-XXXXXX";
        // mkostemp writes the chosen letters over the X's in place, so `name` is then the real
        // name to unlink.
        descriptor = mkostemp(&name[0], O_CLOEXEC);
        if (descriptor >= 0) unlink(name.c_str());
    }
    if (descriptor < 0) return nullptr;
    FILE* stream = fdopen(descriptor, "w+b");
    if (stream == nullptr) CloseKeepingErrno(descriptor);
    return stream;
}

std::string ReasonForScratchFailure(int error) {
    return ReasonForError(error);
}

FILE* SecondStreamOn(FILE* stream, const char* mode) {
    // The duplicate shares its file offset with `stream`, but each FILE has its own buffer;
    // closing one leaves the other open.
    const int descriptor = fcntl(fileno(stream), F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0) return nullptr;
    FILE* second = fdopen(descriptor, mode);
    if (second == nullptr) CloseKeepingErrno(descriptor);
    return second;
}

bool WriteAllToDescriptor(int descriptor, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(descriptor, bytes, size);
        if (written > 0) {
            bytes += written;
            size -= static_cast<std::size_t>(written);
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A descriptor in non-blocking mode: wait until it takes more.
            struct pollfd ready = {descriptor, POLLOUT, 0};
            // Waits without a time limit. An error or hang-up also ends the wait, and the next
            // write then reports it.
            if (poll(&ready, 1, -1) < 0 && errno != EINTR) return false;
        } else if (written == 0 || errno != EINTR) {
            // A write of 0 sets no errno, so one is supplied; EINTR reaches neither return and the
            // loop tries again.
            if (written == 0) errno = EIO;
            return false;
        }
    }
    return true;
}

int DescriptorNamedBy(const char* path) {
    return OwnDescriptorNamedBy(path);
}

int OutputDescriptorError(int descriptor) {
    struct stat status;
    // Tested before the access mode: a folder can only be open for reading, and would otherwise be
    // reported as EBADF.
    if (fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) return EISDIR;
    const int flags = fcntl(descriptor, F_GETFL);
    return flags != -1 && (flags & O_ACCMODE) == O_RDONLY ? EBADF : 0;
}

void SetStandardInputBinary() {}
