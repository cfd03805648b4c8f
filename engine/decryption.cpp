// The decryption pass: the container header, then the body decoded back into text.
#include "decryption.h"

#include "app_state.h"
#include "container_format.h"
#include "decoder.h"
#include "password_field.h"
#include "progress.h"
#include "stream_buffers.h"
#include "token_scan.h"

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
// A pair cut by the block's end leaves the decoder in AfterLead.
static ProgressRun DecodeBlock(ProgressRun progress, Decoder& decoder, const unsigned char* body,
                               const unsigned char* end) {
    // Every byte read puts out at most one byte of text, two with a CR LF.
    unsigned char* out = ReserveOutput(2 * static_cast<std::size_t>(end - body) + 2);
    if (decoder.state == DecodeState::AfterLead && body < end) {
        const int decoded = DecodeByte(decoder, *body++);
        if (decoded != NO_OUTPUT) out = PutTextByte(out, static_cast<unsigned char>(decoded));
    }
    // Whole groups, while the block holds the byte after the group: the
    // second character of a pair that the group's last byte leads.
    uint32_t pairCarried = 0;
    while (static_cast<std::size_t>(end - body) > TOKEN_GROUP_SIZE) {
        for (uint32_t starts = TokenStarts(LeadBytes(body), pairCarried); starts != 0; starts &= starts - 1) {
            const unsigned at = LowestBit(starts);
            AdvanceProgressRun(progress);
            out = PutOutputBytes(out, ContentTokenOutput(body + at));
        }
        body += TOKEN_GROUP_SIZE;
    }
    body += pairCarried;  // decoded with the pair it ends
    // The rest, one token after the other.
    while (body < end) {
        AdvanceProgressRun(progress);
        const unsigned char first = body[0];
        const unsigned isLead = IsLeadCharacter(first);
        // Tested in this order so that the kind of token is no branch here.
        if (body + 1 == end && isLead) {
            decoder.state = DecodeState::AfterLead;
            decoder.lead = first;
            break;
        }
        // body[1] is read also behind a one-byte token: the reader's block
        // has a spare byte behind its end, and the value is then not used.
        out = PutOutputBytes(out, ContentTokenOutput(body));
        body += 1 + isLead;
    }
    outputWriter.used = static_cast<std::size_t>(out - outputWriter.block);
    return progress;
}

void RunDecryption() {
    RewindOutput();
    Decoder decoder{CodeVariant::Content, DecodeState::Ready, 0};
    ProgressRun progress = BeginProgressRun();
    // The body starts in the block the header was read from.
    do {
        progress = DecodeBlock(progress, decoder, inputReader.next, inputReader.end);
        inputReader.next = inputReader.end;
    } while (RefillInput());
    // The read that met the end. After a lone lead character at the very end,
    // that read of its second character had no advance; the next read, at the
    // end again, has this one.
    AdvanceProgressRun(progress);
    EndProgressRun(progress);
    appState.currentChar = static_cast<signed char>(EOF);

    FinishProgress();
    CloseStreams();
}
