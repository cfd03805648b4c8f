// How the streams handed to the engine must be opened, and how a job's
// streams are closed.
//
// Front ends open appState.inputStream for reading in binary mode ("rb") and
// appState.outputStream for writing in binary mode ("wb", an empty file). The
// engine never relies on the C runtime's text mode: on Windows that mode ends
// reading at the byte 0x1A and would lose everything behind it. Instead the
// engine applies the platform's line-end convention itself: on Windows a
// CR LF pair read is one newline and a newline written becomes CR LF; on
// other platforms bytes pass unchanged.
#pragma once

#include <cstddef>
#include <cstdio>

#if defined(_WIN32)
constexpr bool TEXT_LINE_ENDS_ARE_CRLF = true;
#else
constexpr bool TEXT_LINE_ENDS_ARE_CRLF = false;
#endif

// Flushes and closes outputStream, then closes inputStream, and sets both
// handles to null; a handle that is already null is skipped. A failed flush or
// close of the output sets appState.writeFailed. The passes end with it; a
// front end calls it for a job that ends before its pass.
void CloseStreams();
