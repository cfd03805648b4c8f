// How the streams handed to the engine must be opened, and how a job's
// streams are closed.
//
// Front ends open appState.inputStream for reading in binary mode ("rb") and
// appState.outputStream for writing in binary mode ("wb", an empty file). The
// engine never relies on the C runtime's text mode: on Windows that mode ends
// reading at the byte 0x1A and would lose everything behind it. Instead the
// engine applies the line-end convention of texts itself: with CR LF (the
// Windows convention) a CR LF pair read is one newline and a newline written
// becomes CR LF; with LF bytes pass unchanged. The build chooses the
// convention (QUILLON_CRLF_LINE_ENDS, the platform's unless told otherwise),
// so that the CR LF form also runs natively, under the sanitizers.
#pragma once

#include <cstddef>
#include <cstdio>

#if !defined(QUILLON_CRLF_LINE_ENDS)
#error "the build defines QUILLON_CRLF_LINE_ENDS as 1 (CR LF line ends) or 0 (LF)"
#endif
constexpr bool TEXT_LINE_ENDS_ARE_CRLF = QUILLON_CRLF_LINE_ENDS != 0;

// Flushes and closes outputStream, then closes inputStream, and sets both
// handles to null; a handle that is already null is skipped. A failed flush or
// close of the output sets appState.writeFailed. The passes end with it; a
// front end calls it for a job that ends before its pass.
void CloseStreams();
