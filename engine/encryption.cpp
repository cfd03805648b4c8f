// The encryption pass: container header, then the text in the Content variant.
#include "encryption.h"

#include "app_state.h"
#include "code_table.h"
#include "container_format.h"
#include "password_field.h"
#include "progress.h"
#include "stream_buffers.h"

// Encodes one block of text into the writer, with one progress advance per
// character read. Codes and plain bytes are never a newline (the newline is a
// member), so no line-end translation applies.
static void EncodeBlock(const unsigned char* text, const unsigned char* end) {
    unsigned char* out = ReserveOutput(2 * static_cast<std::size_t>(end - text));
    for (; text < end; ++text) {
        AdvanceProgress();
        const Code code = EncodeChar(CodeVariant::Content, *text);
        if (code.length == 0) {
            *out++ = *text;
        } else {
            out[0] = static_cast<unsigned char>(code.text[0]);
            out[1] = static_cast<unsigned char>(code.text[1]);
            out += code.length;
        }
    }
    outputWriter.used = static_cast<std::size_t>(out - outputWriter.block);
}

void RunEncryption() {
    appState.readFailed = 0;
    appState.writeFailed = 0;
    RewindOutput();
    CountCharacters();
    StartProgress();

    WriteOutputBytes(CONTAINER_MARKER, sizeof CONTAINER_MARKER - 1);
    if (appState.passwordMode == 1) {
        WriteOutputBytes(&MODE_PASSWORD, 1);
        WritePasswordField();
        WriteOutputBytes(&PASSWORD_FIELD_END, 1);
    } else {
        WriteOutputBytes(&MODE_NO_PASSWORD, 1);
    }

    RewindInput();
    while (RefillInput()) {
        EncodeBlock(inputReader.next, inputReader.end);
        inputReader.next = inputReader.end;
    }
    AdvanceProgress();  // the read that met the end of the text
    appState.currentChar = static_cast<signed char>(EOF);

    FinishProgress();
    CloseStreams();
}
