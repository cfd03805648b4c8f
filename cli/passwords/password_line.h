// Reading a password's line from a stream that may go on with other data (a
// shared standard input, a pipe, a terminal): the line is taken and nothing
// after it, so that whoever reads the stream next finds the rest whole.
#pragma once

#include <cstddef>
#include <string>

enum class LineReading {
    Read,     // *line holds the line, without its LF (the rest of the stream when none ends it)
    TooLong,  // more than `limit` bytes came before any LF
    Failed,   // the read failed; errno says why
};

// Reads `descriptor` up to its first LF. A regular file is read by blocks and
// left just after the LF; any other stream (which cannot be put back) is read
// one byte at a time, so no byte past the LF is taken. No copy of the line is
// left outside *line.
LineReading ReadOneLine(int descriptor, std::size_t limit, std::string* line);

// True when `descriptor` is a regular file, which can be read by blocks and put back.
bool IsRegularFile(int descriptor);
