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

namespace {

// The body's tokens in a form the block loop can take without branching on
// the kind of token: for each first byte, the byte it puts out alone, whether
// it is a lead (and so takes the next byte as its second character) and its
// row of pairs. Derived from the code table's lookups.
constexpr int NOT_A_LEAD_ROW = 10;  // a row of NO_CODE, never used for output

struct BodyDecodeTable {
    int16_t alone[256];     // the byte put out by a one-byte token
    uint8_t isLead[256];    // 1 for a lead character
    uint8_t row[256];       // the lead's row of `pair`, NOT_A_LEAD_ROW otherwise
    int16_t pair[11][256];  // [row][second character]: the member, or NO_CODE
};

constexpr BodyDecodeTable BuildBodyDecodeTable() {
    BodyDecodeTable table{};
    for (int b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        const ClassifiedByte classified = ClassifyByte(CodeVariant::Content, byte);
        table.alone[b] = classified.kind == ByteClass::OneCharCode ? classified.member : byte;
        table.isLead[b] = classified.kind == ByteClass::Lead;
        table.row[b] = classified.kind == ByteClass::Lead ? static_cast<uint8_t>(b - '0') : NOT_A_LEAD_ROW;
        table.pair[NOT_A_LEAD_ROW][b] = NO_CODE;
        for (int lead = '0'; lead <= '9'; ++lead) {
            table.pair[lead - '0'][b] = static_cast<int16_t>(
                DecodePair(CodeVariant::Content, static_cast<unsigned char>(lead), byte));
        }
    }
    return table;
}

constexpr BodyDecodeTable BODY_DECODE_TABLE = BuildBodyDecodeTable();

// The leads are the ten digits: the block loop tests that with arithmetic
// rather than a load, which shortens the chain from one token to the next.
constexpr bool IsDigit(unsigned char byte) { return static_cast<unsigned>(byte - '0') < 10u; }

constexpr bool LeadsAreTheDigits() {
    for (int b = 0; b < 256; ++b) {
        if ((BODY_DECODE_TABLE.isLead[b] != 0) != IsDigit(static_cast<unsigned char>(b))) return false;
    }
    return true;
}
static_assert(LeadsAreTheDigits());

}  // namespace

// Decodes one block of the body into the writer: one progress advance for
// each byte that starts a token; the second character of a pair has none.
// A pair cut by the block's end leaves the decoder in AfterLead.
static ProgressRun DecodeBlock(ProgressRun progress, Decoder& decoder, const unsigned char* body,
                               const unsigned char* end) {
    const BodyDecodeTable& table = BODY_DECODE_TABLE;
    // Every byte read puts out at most one byte of text, two with a CR LF.
    unsigned char* out = ReserveOutput(2 * static_cast<std::size_t>(end - body) + 2);
    if (decoder.state == DecodeState::AfterLead && body < end) {
        const int decoded = DecodeByte(decoder, *body++);
        if (decoded != NO_OUTPUT) out = PutTextByte(out, static_cast<unsigned char>(decoded));
    }
    while (body < end) {
        AdvanceProgressRun(progress);
        const unsigned char first = body[0];
        const unsigned isLead = IsDigit(first);
        // Tested in this order so that the kind of token is no branch here.
        if (body + 1 == end && isLead) {
            decoder.state = DecodeState::AfterLead;
            decoder.lead = first;
            break;
        }
        // body[1] is read also behind a one-byte token: the reader's block
        // has a spare byte behind its end, and the value is then not used.
        // A mask, not a condition: which kind of token comes next is random
        // in a text, and a mispredicted branch per token costs more than
        // both lookups.
        const int leadMask = -static_cast<int>(isLead);
        const int decoded = (table.pair[table.row[first]][body[1]] & leadMask) | (table.alone[first] & ~leadMask);
        body += 1 + isLead;
        const auto byte = static_cast<unsigned char>(decoded);
        if (TEXT_LINE_ENDS_ARE_CRLF) {
            const bool newline = decoded == '\n';
            out[0] = newline ? static_cast<unsigned char>('\r') : byte;
            out[newline] = byte;
            out += (decoded != NO_CODE) * (1 + newline);
        } else {
            out[0] = byte;
            out += decoded != NO_CODE;
        }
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
