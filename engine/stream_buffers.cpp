// Block reading and writing of the job's streams, and the platform's line ends.
#include "stream_buffers.h"

#include "app_state.h"

StreamReader inputReader;
StreamWriter outputWriter;

static std::size_t inputBlockSize = STREAM_BLOCK_SIZE;

void SetInputBlockSize(std::size_t size) {
    inputBlockSize = size < 1 ? 1 : size > STREAM_BLOCK_SIZE ? STREAM_BLOCK_SIZE : size;
}

void RewindInput() {
    StreamReader& reader = inputReader;
    std::rewind(appState.inputStream);
    reader.stream = appState.inputStream;
    reader.blockSize = inputBlockSize;
    reader.next = reader.end = reader.block;
    reader.carriageReturnHeld = false;
    reader.atEnd = false;
}

void RewindOutput() {
    std::rewind(appState.outputStream);
    outputWriter.stream = appState.outputStream;
    outputWriter.used = 0;
}

// Turns each CR LF pair of [begin, end) into one LF, in place, the way the
// Windows runtime's text mode reads. A CR that ends a block is held back
// until the next block shows whether an LF follows it. Returns the new end.
// One pass with no call per line: every byte is copied and the place moves
// on unless the byte is a CR with an LF behind it.
static unsigned char* CollapseLineEnds(unsigned char* begin, unsigned char* end, bool* carriageReturnHeld,
                                       bool atEnd) {
    if (begin == end) return end;
    unsigned char* out = begin;
    unsigned char* const last = end - 1;
    for (const unsigned char* in = begin; in < last; ++in) {
        const unsigned char byte = *in;
        *out = byte;
        out += !(byte == '\r' && in[1] == '\n');
    }
    if (*last == '\r' && !atEnd) {
        *carriageReturnHeld = true;
    } else {
        *out++ = *last;
    }
    return out;
}

bool RefillInput() {
    StreamReader& reader = inputReader;
    while (!reader.atEnd) {
        unsigned char* start = reader.block;
        if (reader.carriageReturnHeld) {
            *start++ = '\r';
            reader.carriageReturnHeld = false;
        }
        const std::size_t got = std::fread(start, 1, reader.blockSize, reader.stream);
        if (got < reader.blockSize) {
            reader.atEnd = true;
            if (std::ferror(reader.stream)) appState.readFailed = 1;
        }
        unsigned char* end = start + got;
        if (TEXT_LINE_ENDS_ARE_CRLF) {
            end = CollapseLineEnds(reader.block, end, &reader.carriageReturnHeld, reader.atEnd);
        }
        reader.next = reader.block;
        reader.end = end;
        if (end != reader.block) return true;
    }
    return false;
}

void FlushOutput() {
    StreamWriter& writer = outputWriter;
    if (writer.used == 0) return;
    if (std::fwrite(writer.block, 1, writer.used, writer.stream) != writer.used) appState.writeFailed = 1;
    writer.used = 0;
}

void CloseStreams() {
    if (appState.outputStream != nullptr) {
        if (outputWriter.stream == appState.outputStream) FlushOutput();
        if (std::ferror(appState.outputStream)) appState.writeFailed = 1;
        if (std::fclose(appState.outputStream) != 0) appState.writeFailed = 1;
        appState.outputStream = nullptr;
    }
    outputWriter.stream = nullptr;
    outputWriter.used = 0;
    if (appState.inputStream != nullptr) {
        std::fclose(appState.inputStream);  // nothing is lost when closing a stream only read
        appState.inputStream = nullptr;
    }
    inputReader.stream = nullptr;
}
