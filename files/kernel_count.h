// The count of a source's bytes read by the kernel, which copies none of
// them to the program: the engine's SystemByteCount on Linux.
#pragma once

#include <cstdint>
#include <cstdio>

// The bytes from where `stream` stands to its end, sent by the kernel to the
// null device, and the FILE left at that end; -1, with nothing read and the
// FILE where it was, for a stream that is no regular file (a pipe, a
// terminal) or one the kernel does not send (some pseudo-files). A read
// error met on the way also gives -1, so that the engine's own reading
// meets it and reports it.
int64_t CountBytesInKernel(FILE* stream);
