// The decryption pass, in two steps so that a password can be asked for
// between them.
#pragma once

// Requires both streams open as engine/streams.h says and
// appState.progressDisplay set. Starts a job: clears the job's failure flags.
// Counts the container (charCount, progressStep, progressTotal), skips to its
// first ']' and reads the mode character: '0' sets PASSWORD_MODE_OFF; '1'
// sets PASSWORD_MODE_ON and reads the password field into storedPassword;
// any other byte, or the end of the file, leaves passwordMode and
// storedPassword as they were. Leaves inputStream at the first byte of the
// body (a caller may go on with getc) and headerCharCount at the characters
// in front of it. Writes nothing, closes nothing, touches no display.
//
// Sets containerInvalid (0 or 1) and readFailed. When
// DecideJobOutcome(JobStep::HeaderRead) says anything but Done the job must
// not go on: the front end closes the streams (CloseStreams) instead of
// calling RunDecryption.
void PrepareDecryption();

// Requires charCount, headerCharCount and the progress step as
// PrepareDecryption leaves them. Decodes inputStream from where the FILE
// stands to its end, in the Content variant, into outputStream, one progress
// advance per token and one for the final read, then "100%" and 100 (a
// display that takes no positions gets "100%" alone, and the same fields). Every
// path reaches that finish and closes both streams; a container that grew
// since the count is read no further than one block past it. readFailed,
// writeFailed and sourceChanged (the body is not charCount - headerCharCount
// characters long: characters that others took from the stream after
// PrepareDecryption count as missing) tell whether the text is complete.
void RunDecryption();
