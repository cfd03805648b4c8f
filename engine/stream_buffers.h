// The engine's reading and writing of the job's two streams: whole blocks for
// the passes, single characters for the header, with the platform's line-end
// convention applied here (see streams.h).
//
// Every operation reads and writes appState's streams as they stand, starts
// the reader or the writer afresh, and the writer hands all its bytes to the
// FILE before the operation returns: between operations neither holds anything, so a caller may use the
// FILE itself, and the next operation reads from wherever the FILE stands.
#pragma once

#include <cstddef>
#include <cstdint>

#include "streams.h"

// Bytes asked of fread at a time.
constexpr std::size_t STREAM_BLOCK_SIZE = 64 * 1024;
// A block taken from the reader: one read, behind the CR that ended the read
// before and was held back until the next showed whether an LF follows it.
constexpr std::size_t MAX_INPUT_BLOCK = STREAM_BLOCK_SIZE + 1;
// Every character taken from the input puts out at most two bytes: a code
// pair when encoding, a CR LF for a decoded newline on Windows.
constexpr std::size_t MAX_OUTPUT_PER_INPUT_CHAR = 2;
constexpr std::size_t MAX_OUTPUT_RESERVE = MAX_OUTPUT_PER_INPUT_CHAR * MAX_INPUT_BLOCK;

// The characters of one block of input: [begin, end). The byte at `end` may
// be read and is then not used: a decoder looks one byte ahead without
// testing first whether the token needs it.
struct InputBlock {
    const unsigned char* begin;
    const unsigned char* end;
};

// Starts the block reader on appState.inputStream, at the FILE's position,
// holding nothing from an earlier read; RewindInput rewinds the FILE first.
void StartInput();
void RewindInput();

// The next block of characters; an empty block at the end of the input. A
// read error ends the input the same way and sets appState.readFailed. The
// FILE stands behind the last block taken, or one byte further on Windows
// when that block's last byte was a CR.
InputBlock TakeInputBlock();

// One character read straight from appState.inputStream, or EOF, with the
// FILE left right behind it, so that a caller may go on with getc. On
// Windows a CR LF pair is one newline, as TakeInputBlock reads it. A read
// error sets appState.readFailed and gives EOF.
int ReadInputChar();

// Reads appState.inputStream from where it stands to its end and returns the
// characters that TakeInputBlock would give, without putting them anywhere:
// with CR LF line ends each CR LF pair counts once. Sets *bareLineFeedFound
// when, with CR LF line ends, an LF follows no CR: that LF would be written
// back as CR LF. A read error ends it as the end does and sets
// appState.readFailed. Calls `afterBlock`, when not null, after each block read.
int64_t CountInputToEnd(bool* bareLineFeedFound, void (*afterBlock)() = nullptr);

// A count of the bytes from where `stream` stands to its end that has the
// system read them without copying them here, for a platform that can: it
// returns the bytes and leaves the FILE at the end, or returns -1 having
// read nothing and moved nothing, for a stream it cannot count so. Where
// texts have LF line ends CountInputToEnd asks it first. None by default.
using SystemByteCount = int64_t (*)(FILE* stream);
void CountBytesWith(SystemByteCount count);

// Reads appState.inputStream up to and including the first `wanted` byte,
// which must be neither a CR nor an LF, and leaves the FILE right behind it.
// Returns the number of characters read (as TakeInputBlock counts them), or
// -1 when the input ends first. Blocks, not characters, so that a long file
// with no `wanted` costs no library call per byte.
int64_t SkipInputPast(unsigned char wanted);

// Rewinds appState.outputStream and empties the block writer.
void RewindOutput();

// Room for `count` more bytes (at most MAX_OUTPUT_RESERVE) in the writer's
// block; CommitOutput then keeps what was written into it, up to `end`.
unsigned char* ReserveOutput(std::size_t count);
void CommitOutput(const unsigned char* end);

// Hands the writer's bytes to the FILE; a short write sets
// appState.writeFailed. Every operation that writes through the block writer
// ends with it.
void FinishOutput();

// Bytes written straight to appState.outputStream, never while the block
// writer holds any: the header and the password field, which hold no
// newline. A failed write sets appState.writeFailed.
void WriteOutputBytes(const char* bytes, std::size_t count);

// What one byte becomes in the output, none to two bytes, kept whole so that
// putting it out takes no branch: both bytes are stored and `length` says how
// many count. The passes look these up in tables made once for every byte;
// four bytes to an entry, so that an index needs no multiplying.
struct alignas(4) OutputBytes {
    unsigned char bytes[2];
    uint8_t length;
};

// Puts `output` at `out`, in reserved room with two bytes free, and returns
// the next place.
inline unsigned char* PutOutputBytes(unsigned char* out, const OutputBytes& output) {
    out[0] = output.bytes[0];
    out[1] = output.bytes[1];
    return out + output.length;
}

// Puts one byte of text at `out`, in reserved room, and returns the next
// place: a newline takes the platform's line end.
inline unsigned char* PutTextByte(unsigned char* out, unsigned char value) {
    if (TEXT_LINE_ENDS_ARE_CRLF && value == '\n') *out++ = '\r';
    *out = value;
    return out + 1;
}

// For tests: the size of the reads made of inputStream (1 to STREAM_BLOCK_SIZE).
void SetInputBlockSize(std::size_t size);
