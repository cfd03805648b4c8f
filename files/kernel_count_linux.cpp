// The kernel's count of a source: sendfile to the null device reads every
// page of the file through the page cache and copies nothing to the program.
#include "kernel_count.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int64_t CountBytesInKernel(FILE* stream) {
    const int source = fileno(stream);
    struct stat status;
    if (source < 0 || fstat(source, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    // The descriptor put where the FILE stands and the FILE's buffer emptied
    // (a seek within the buffer would move neither): nothing it held is left
    // out or counted twice.
    const off_t start = ftello(stream);
    if (start < 0 || std::fflush(stream) != 0 || lseek(source, start, SEEK_SET) != start) return -1;
    const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (sink < 0) return -1;
    int64_t counted = 0;
    bool sent = true;
    for (;;) {
        // At most the kernel's largest transfer at a time.
        const ssize_t moved = sendfile(sink, source, nullptr, 0x40000000);
        if (moved > 0) {
            counted += moved;
        } else if (moved == 0) {
            break;
        } else if (errno != EINTR) {
            sent = false;
            break;
        }
    }
    close(sink);
    // Where the kernel would not, the engine reads it all itself from where it stood.
    if (!sent || fseeko(stream, start + counted, SEEK_SET) != 0) {
        fseeko(stream, start, SEEK_SET);
        return -1;
    }
    return counted;
}
