// The decryption pass: the container header, then the body decoded back into text.
#include "decryption.h"

#include "app_state.h"
#include "container_format.h"
#include "decoder.h"
#include "password_field.h"
#include "progress.h"
#include "stream_buffers.h"

void PrepareDecryption() {
    appState.readFailed = 0;
    appState.writeFailed = 0;
    appState.containerInvalid = 0;
    RewindOutput();
    CountCharacters();
    StartProgress();

    RewindInput();
    int byte;
    do {
        byte = ReadInputByte();
    } while (byte != EOF && byte != MARKER_END);
    if (byte == EOF) {
        appState.currentChar = static_cast<signed char>(EOF);
        appState.containerInvalid = 1;  // no ']': nothing here is a container
        return;
    }

    byte = ReadInputByte();
    appState.currentChar = static_cast<signed char>(byte);
    if (byte == MODE_NO_PASSWORD) {
        appState.passwordMode = 0;
    } else if (byte == MODE_PASSWORD) {
        appState.passwordMode = 1;
        ReadPasswordField();
    }
    // Any other mode character, or the end of the file, is consumed and
    // leaves passwordMode and storedPassword as they were.
}

// Decodes one block of the body into the writer: one progress advance for
// each byte that starts a token; the second character of a pair has none.
static void DecodeBlock(Decoder& decoder, const unsigned char* body, const unsigned char* end) {
    for (; body < end; ++body) {
        if (decoder.state == DecodeState::Ready) AdvanceProgress();
        const int decoded = DecodeByte(decoder, *body);
        if (decoded != NO_OUTPUT) WriteTextByte(static_cast<unsigned char>(decoded));
    }
}

void RunDecryption() {
    RewindOutput();
    Decoder decoder{CodeVariant::Content, DecodeState::Ready, 0};
    // The body starts in the block the header was read from.
    do {
        DecodeBlock(decoder, inputReader.next, inputReader.end);
        inputReader.next = inputReader.end;
    } while (RefillInput());
    // The read that met the end. After a lone lead character at the very end,
    // that read of its second character had no advance; the next read, at the
    // end again, has this one.
    AdvanceProgress();
    appState.currentChar = static_cast<signed char>(EOF);

    FinishProgress();
    CloseStreams();
}
