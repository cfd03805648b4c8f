// The encryption pass: a text on inputStream becomes a container on outputStream.
#pragma once

// Requires both streams open as engine/streams.h says, outputStream empty,
// appState.progressDisplay set, and for PASSWORD_MODE_ON the new password in
// enteredPassword, ended by 0xA3.
//
// Starts a job: clears the job's failure flags. Writes "[QLN20]", the mode
// character ('0' or '1'), for mode 1 the password field and '&' (then
// enteredPassword holds zeros: the header is its only copy), then every
// character of the text in the Content variant. Reports n + 1 progress
// advances for a text of n characters, then "100%" and 100 (a display that
// takes no positions gets "100%" alone, and the same fields). Every path
// reaches that finish and closes both streams (output first); a text that
// grew since the count is read no further than one block past it.
// readFailed, writeFailed or sourceChanged (the text read is not charCount
// characters long) tell whether the container is complete.
void RunEncryption();

// RunEncryption in two steps, for a front end that looks at the count before
// the pass: PrepareEncryption starts the job (clears its failure flags) and
// counts the text (charCount, bareLineFeedFound, progressStep and
// progressTotal), writing nothing and closing nothing; RunPreparedEncryption,
// with nothing else done to the streams in between but what the front end
// reads of appState, does the rest: the whole container from the start of
// outputStream, the progress, the finish and the closing of both streams. A
// front end that ends the job after PrepareEncryption closes the streams
// itself (CloseStreams).
void PrepareEncryption();
void RunPreparedEncryption();
