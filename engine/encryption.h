// The encryption pass: a text on inputStream becomes a container on outputStream.
#pragma once

// Requires both streams open as engine/streams.h says, outputStream empty,
// appState.progressDisplay set, and for passwordMode 1 the new password in
// enteredPassword, ended by 0xA3.
//
// Writes "[QLN20]", the mode character ('0' or '1'), for mode 1 the password
// field and '&', then every character of the text in the Content variant.
// Reports n + 1 progress advances for a text of n characters, then "100%"
// and 100. Always runs to its end and closes both streams (output first);
// readFailed or writeFailed tell whether the container is complete.
void RunEncryption();
