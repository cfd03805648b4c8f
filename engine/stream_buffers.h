// The engine's buffered reading and writing over the job's two streams:
// block reads and writes instead of a library call per byte, with the
// platform's line-end convention applied here (see streams.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "streams.h"

constexpr std::size_t STREAM_BLOCK_SIZE = 64 * 1024;

// Reads appState.inputStream in blocks, collapsing CR LF where the platform
// does. A read error ends the input like the end of the file and sets
// appState.readFailed.
struct StreamReader {
    FILE* stream;
    std::size_t blockSize;  // bytes asked of fread at a time, at most STREAM_BLOCK_SIZE
    unsigned char* next;    // the unread part of the current block: [next, end)
    unsigned char* end;
    bool carriageReturnHeld;  // a CR ended the last block; the next block decides
    bool atEnd;
    // Room for a held CR in front of a full read, and one spare byte behind
    // the end that a decoder may read ahead without using it.
    unsigned char block[STREAM_BLOCK_SIZE + 2];
};

// Writes appState.outputStream in blocks. A short write sets appState.writeFailed.
struct StreamWriter {
    FILE* stream;
    std::size_t used;
    unsigned char block[2 * STREAM_BLOCK_SIZE + 16];
};

// The one reader of inputStream and the one writer of outputStream; every
// engine operation reads and writes through them.
extern StreamReader inputReader;
extern StreamWriter outputWriter;

// Rewinds appState.inputStream and starts inputReader on it.
void RewindInput();
// Rewinds appState.outputStream and starts outputWriter on it.
void RewindOutput();

// Fills the reader with its next block of text. Returns false at the end of
// the input (or on a read error).
bool RefillInput();

// The next byte of text, or EOF.
inline int ReadInputByte() {
    if (inputReader.next == inputReader.end && !RefillInput()) return EOF;
    return *inputReader.next++;
}

// Sends the buffered bytes to the stream.
void FlushOutput();

// Room for at least `count` more bytes in the writer's block.
inline unsigned char* ReserveOutput(std::size_t count) {
    if (outputWriter.used + count > sizeof outputWriter.block) FlushOutput();
    return outputWriter.block + outputWriter.used;
}

// Writes bytes that are never a newline (container headers and codes).
inline void WriteOutputBytes(const char* bytes, std::size_t count) {
    unsigned char* out = ReserveOutput(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(bytes[i]);
    outputWriter.used += count;
}

// What one byte becomes in the output, none to two bytes, kept whole so that
// putting it out takes no branch: both bytes are stored and `length` says how
// many count. The passes look these up in tables made once for every byte.
struct OutputBytes {
    unsigned char bytes[2];
    uint8_t length;
};

inline unsigned char* PutOutputBytes(unsigned char* out, const OutputBytes& output) {
    out[0] = output.bytes[0];
    out[1] = output.bytes[1];
    return out + output.length;
}

// Puts one byte of text at `out`, in room already reserved, and returns the
// next place: a newline takes the platform's line end.
inline unsigned char* PutTextByte(unsigned char* out, unsigned char value) {
    if (TEXT_LINE_ENDS_ARE_CRLF && value == '\n') *out++ = '\r';
    *out = value;
    return out + 1;
}


// For tests: the size of the reads made of inputStream (1 to STREAM_BLOCK_SIZE).
void SetInputBlockSize(std::size_t size);
