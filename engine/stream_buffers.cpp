// Block reading and writing of the job's streams, single characters for the
// header, and the platform's line ends.
#include "stream_buffers.h"

#include <cstdio>
#include <cstring>

#include "app_state.h"
#include "codec_forms.h"
#include "line_end_scan.h"

namespace {

// Room behind a block for the byte that a decoder reads ahead.
constexpr std::size_t READ_AHEAD_ROOM = 1;

// The reads and writes handed to the FILE are whole units of this size where
// they can be: the C library then moves them without copying them through
// its own buffer, one system call each (the "floor" rows of bench/run).
constexpr std::size_t FILE_UNIT = 4096;

struct BlockReader {
    bool carriageReturnHeld;  // a CR ended the last read; the next read decides
    bool atEnd;
    std::size_t firstReadShortBy;  // the first read of a run ends on a whole block of the file
    unsigned char block[MAX_INPUT_BLOCK + READ_AHEAD_ROOM];
};

struct BlockWriter {
    std::size_t used;
    uint64_t handed;  // bytes handed to the FILE since RewindOutput, the writer's and WriteOutputBytes'
    unsigned char block[2 * MAX_OUTPUT_RESERVE + FILE_UNIT];
};

BlockReader reader;
BlockWriter writer;
std::size_t inputBlockSize = STREAM_BLOCK_SIZE;
SystemByteCount systemByteCount = nullptr;

}  // namespace

void CountBytesWith(SystemByteCount count) { systemByteCount = count; }

void SetInputBlockSize(std::size_t size) {
    inputBlockSize = size < 1 ? 1 : size > STREAM_BLOCK_SIZE ? STREAM_BLOCK_SIZE : size;
}

void StartInput() {
    reader.carriageReturnHeld = false;
    reader.atEnd = false;
    // A position the stream cannot tell (a pipe, or beyond a long's range)
    // only costs the alignment.
    const long position = std::ftell(appState.inputStream);
    reader.firstReadShortBy = position > 0 ? static_cast<std::size_t>(position) % inputBlockSize : 0;
}

void RewindInput() {
    std::rewind(appState.inputStream);
    StartInput();
}

// Copies [in, stop) to `out`, leaving out the CR of each CR LF pair, and
// returns the new end: every byte is copied and the place moves on unless
// the byte is a CR with an LF behind it. Reads the byte at `stop`.
static unsigned char* CopyCollapsingLineEnds(unsigned char* out, const unsigned char* in, const unsigned char* stop) {
    for (; in < stop; ++in) {
        const unsigned char byte = *in;
        *out = byte;
        out += !(byte == '\r' && in[1] == '\n');
    }
    return out;
}

// Turns each CR LF pair of [begin, end) into one LF, in place, the way the
// Windows runtime's text mode reads. A CR that ends a block is held back
// until the next block shows whether an LF follows it. Returns the new end.
// By chunks: a chunk with no CR LF pair in it moves whole, or not at all
// while no CR in front of it has been taken out (a container's blocks never
// move); a chunk with one is copied byte by byte.
static unsigned char* CollapseLineEnds(unsigned char* begin, unsigned char* end, bool* carriageReturnHeld,
                                       bool atEnd) {
    if (begin == end) return end;
    unsigned char* const last = end - 1;
    unsigned char* out = begin;
    const unsigned char* in = begin;
    for (; static_cast<std::size_t>(last - in) >= LINE_END_CHUNK; in += LINE_END_CHUNK) {
        if (ChunkHoldsLineEndPair(in)) {
            out = CopyCollapsingLineEnds(out, in, in + LINE_END_CHUNK);
        } else {
            if (out != in) std::memmove(out, in, LINE_END_CHUNK);
            out += LINE_END_CHUNK;
        }
    }
    out = CopyCollapsingLineEnds(out, in, last);
    if (*last == '\r' && !atEnd) {
        *carriageReturnHeld = true;
    } else {
        *out++ = *last;
    }
    return out;
}

InputBlock TakeInputBlock() {
    while (!reader.atEnd) {
        unsigned char* start = reader.block;
        if (reader.carriageReturnHeld) {
            *start++ = '\r';
            reader.carriageReturnHeld = false;
        }
        const std::size_t wanted = inputBlockSize - reader.firstReadShortBy;
        reader.firstReadShortBy = 0;
        const std::size_t got = std::fread(start, 1, wanted, appState.inputStream);
        if (got < wanted) {
            reader.atEnd = true;
            if (std::ferror(appState.inputStream)) appState.readFailed = 1;
        }
        unsigned char* end = start + got;
        if (TEXT_LINE_ENDS_ARE_CRLF) {
            end = CollapseLineEnds(reader.block, end, &reader.carriageReturnHeld, reader.atEnd);
        }
        if (end != reader.block) return {reader.block, end};
    }
    return {reader.block, reader.block};
}

int ReadInputChar() {
    FILE* const stream = appState.inputStream;
    const int byte = std::getc(stream);
    if (TEXT_LINE_ENDS_ARE_CRLF && byte == '\r') {
        const int next = std::getc(stream);
        if (next == '\n') return '\n';
        if (next != EOF) std::ungetc(next, stream);
    }
    if (std::ferror(stream)) {
        appState.readFailed = 1;
        return EOF;
    }
    return byte;
}

// The CR LF pairs in `bytes` (at most a block of them), one of which may have
// begun with the CR that ended the bytes before, in the form in use.
static LineEndCounts CountLineEnds(const unsigned char* bytes, std::size_t count, bool* carriageReturnBefore) {
    return LoopsInUse().countLineEnds(bytes, count, carriageReturnBefore);
}

int64_t CountInputToEnd(bool* bareLineFeedFound, void (*afterBlock)()) {
    FILE* const stream = appState.inputStream;
    int64_t characters = 0;
    bool carriageReturnBefore = false;
    *bareLineFeedFound = false;
    if (!TEXT_LINE_ENDS_ARE_CRLF && systemByteCount != nullptr) {
        const int64_t counted = systemByteCount(stream);
        if (counted >= 0) return counted;
    }
    for (;;) {
        const std::size_t got = std::fread(reader.block, 1, inputBlockSize, stream);
        characters += static_cast<int64_t>(got);
        if (TEXT_LINE_ENDS_ARE_CRLF) {
            const LineEndCounts counts = CountLineEnds(reader.block, got, &carriageReturnBefore);
            characters -= counts.pairs;
            if (counts.bareLineFeed) *bareLineFeedFound = true;
        }
        if (afterBlock != nullptr) afterBlock();
        if (got < inputBlockSize) {
            if (std::ferror(stream)) appState.readFailed = 1;
            return characters;
        }
    }
}

int64_t SkipInputPast(unsigned char wanted) {
    FILE* const stream = appState.inputStream;
    int64_t characters = 0;
    bool carriageReturnBefore = false;
    for (;;) {
        std::fpos_t readStart;
        if (std::fgetpos(stream, &readStart) != 0) {
            appState.readFailed = 1;
            return -1;
        }
        const std::size_t got = std::fread(reader.block, 1, inputBlockSize, stream);
        const void* const found = std::memchr(reader.block, wanted, got);
        const std::size_t used =
            found != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(found) - reader.block) + 1
                             : got;
        characters += static_cast<int64_t>(used);
        if (TEXT_LINE_ENDS_ARE_CRLF) {
            characters -= static_cast<int64_t>(CountLineEnds(reader.block, used, &carriageReturnBefore).pairs);
        }
        if (found != nullptr) {
            // Read again only as far as the byte, so that the FILE stands right behind it.
            if (used < got && (std::fsetpos(stream, &readStart) != 0 || std::fread(reader.block, 1, used, stream) != used)) {
                appState.readFailed = 1;
                return -1;
            }
            return characters;
        }
        if (got < inputBlockSize) {
            if (std::ferror(stream)) appState.readFailed = 1;
            return -1;
        }
    }
}

void RewindOutput() {
    std::rewind(appState.outputStream);
    writer.used = 0;
    writer.handed = 0;
}

static void HandToFile(std::size_t count) {
    if (std::fwrite(writer.block, 1, count, appState.outputStream) != count) appState.writeFailed = 1;
    writer.handed += count;
}

static void FlushWriter() {
    if (writer.used == 0) return;
    HandToFile(writer.used);
    writer.used = 0;
}

unsigned char* ReserveOutput(std::size_t count) {
    if (writer.used + count > sizeof writer.block) {
        // Up to the last whole unit of the file, the rest kept: less than a
        // unit, so that room for the largest reserve is always left.
        const std::size_t kept = static_cast<std::size_t>((writer.handed + writer.used) % FILE_UNIT);
        const std::size_t whole = writer.used - kept;
        HandToFile(whole);
        std::memmove(writer.block, writer.block + whole, kept);
        writer.used = kept;
    }
    return writer.block + writer.used;
}

void CommitOutput(const unsigned char* end) { writer.used = static_cast<std::size_t>(end - writer.block); }

void FinishOutput() { FlushWriter(); }

void WriteOutputBytes(const char* bytes, std::size_t count) {
    if (std::fwrite(bytes, 1, count, appState.outputStream) != count) appState.writeFailed = 1;
    writer.handed += count;
}

void CloseStreams() {
    if (appState.outputStream != nullptr) {
        if (std::fflush(appState.outputStream) != 0 || std::ferror(appState.outputStream)) appState.writeFailed = 1;
        if (std::fclose(appState.outputStream) != 0) appState.writeFailed = 1;
        appState.outputStream = nullptr;
    }
    if (appState.inputStream != nullptr) {
        std::fclose(appState.inputStream);  // nothing is lost when closing a stream only read
        appState.inputStream = nullptr;
    }
}
