// One line from a descriptor, on every platform: the C library's descriptor
// calls, with Windows' 64-bit offsets.
#include "password_line.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>

#include "wiping.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
using FileOffset = long long;
int ReadSome(int descriptor, char* bytes, std::size_t size) {
    return _read(descriptor, bytes, static_cast<unsigned>(size));
}
FileOffset Seek(int descriptor, FileOffset offset, int whence) { return _lseeki64(descriptor, offset, whence); }
// Bytes as they are: offsets must count what was read, and a CR or a Ctrl+Z
// belongs to the line.
void ReadBytesUnchanged(int descriptor) { _setmode(descriptor, _O_BINARY); }
#else
using FileOffset = off_t;
ssize_t ReadSome(int descriptor, char* bytes, std::size_t size) { return read(descriptor, bytes, size); }
FileOffset Seek(int descriptor, FileOffset offset, int whence) { return lseek(descriptor, offset, whence); }
void ReadBytesUnchanged(int /*descriptor*/) {}
#endif

// Reads until an LF has come, `size` bytes or the end; the count read, or -1
// with errno set.
long ReadFully(int descriptor, char* bytes, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const auto count = ReadSome(descriptor, bytes + got, size - got);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return -1;
        if (count == 0) break;
        const std::size_t fresh = static_cast<std::size_t>(count);
        got += fresh;
        if (std::memchr(bytes + got - fresh, '\n', fresh) != nullptr) break;
    }
    return static_cast<long>(got);
}

// A file that can be put back: a block, then the position set just after the line.
LineReading ReadLineOfFile(int descriptor, FileOffset start, std::size_t limit, std::string* line) {
    line->resize(limit + 1);
    const long got = ReadFully(descriptor, &(*line)[0], limit + 1);
    if (got < 0) return LineReading::Failed;
    const char* end = static_cast<const char*>(std::memchr(line->data(), '\n', static_cast<std::size_t>(got)));
    const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - line->data()) : static_cast<std::size_t>(got);
    // Wiped, not cut: what lay past the line stays nowhere in memory.
    WipeBytes(&(*line)[length], line->size() - length);
    line->resize(length);
    if (end == nullptr && length > limit) return LineReading::TooLong;
    if (end != nullptr && Seek(descriptor, start + static_cast<FileOffset>(length) + 1, SEEK_SET) < 0) {
        return LineReading::Failed;
    }
    return LineReading::Read;
}

LineReading ReadLineByteByByte(int descriptor, std::size_t limit, std::string* line) {
    while (line->size() <= limit) {
        char byte;
        const auto count = ReadSome(descriptor, &byte, 1);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return LineReading::Failed;
        if (count == 0 || byte == '\n') return LineReading::Read;
        line->push_back(byte);
    }
    return LineReading::TooLong;
}

}  // namespace

LineReading ReadOneLine(int descriptor, std::size_t limit, std::string* line) {
    line->clear();
    // Reserved whole at once: a line that never outgrows its buffer leaves
    // no copy of itself behind.
    line->reserve(limit + 1);
    ReadBytesUnchanged(descriptor);
    const FileOffset start = IsRegularFile(descriptor) ? Seek(descriptor, 0, SEEK_CUR) : -1;
    return start >= 0 ? ReadLineOfFile(descriptor, start, limit, line) : ReadLineByteByByte(descriptor, limit, line);
}

bool IsRegularFile(int descriptor) {
#if defined(_WIN32)
    struct _stat64 status;
    return _fstat64(descriptor, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG;
#else
    struct stat status;
    return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
#endif
}
