// The decryption pass, in two steps so that a password can be asked for
// between them.
#pragma once

// Requires both streams open as engine/streams.h says and
// appState.progressDisplay set. Counts the container (charCount, progressStep,
// progressTotal), skips to its first ']' and reads the mode character: '0'
// sets passwordMode 0; '1' sets passwordMode 1 and reads the password field
// into storedPassword; any other byte, or the end of the file, leaves
// passwordMode and storedPassword as they were. Writes nothing, closes
// nothing, touches no display.
//
// Sets containerInvalid (0 or 1) and readFailed. When either is 1 the job
// must not go on: the front end closes the streams (CloseStreams) instead of
// calling RunDecryption.
void PrepareDecryption();

// Requires PrepareDecryption to have run on the same streams, with nothing
// read from inputStream since. Decodes the body in the Content variant into
// outputStream, one progress advance per token and one for the final read,
// then "100%" and 100. Always runs to its end and closes both streams;
// readFailed or writeFailed tell whether the text is complete.
void RunDecryption();
