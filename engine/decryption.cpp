// The decryption pass: the container header, then the body decoded back into text.
#include "decryption.h"

#include <cstdio>

#include "app_state.h"
#include "codec_forms.h"
#include "container_format.h"
#include "decoder.h"
#include "password_field.h"
#include "progress.h"
#include "stream_buffers.h"
#include "token_scan.h"

void PrepareDecryption() {
    appState.readFailed = 0;
    appState.writeFailed = 0;
    appState.sourceChanged = 0;
    appState.containerInvalid = 0;
    appState.headerCharCount = 0;
    std::rewind(appState.outputStream);
    CountCharacters();
    StartProgress();

    std::rewind(appState.inputStream);
    const int64_t markerLength = SkipInputPast(MARKER_END);
    if (markerLength < 0) {
        appState.currentChar = static_cast<signed char>(EOF);
        appState.containerInvalid = 1;  // no ']': nothing here is a container
        return;
    }
    appState.headerCharCount = markerLength;

    const int mode = ReadInputChar();
    appState.currentChar = static_cast<signed char>(mode);
    if (mode == EOF) return;  // an empty body: passwordMode and storedPassword stay as they were
    ++appState.headerCharCount;
    if (mode == MODE_NO_PASSWORD) {
        appState.passwordMode = PASSWORD_MODE_OFF;
    } else if (mode == MODE_PASSWORD) {
        appState.passwordMode = PASSWORD_MODE_ON;
        ReadPasswordField();
    }
    // Any other mode character is consumed and leaves passwordMode and
    // storedPassword as they were.
}

// Decodes one block of the body into the writer: one progress advance for
// each byte that starts a token; the second character of a pair has none.
// A pair cut by the block's end leaves the decoder in AfterLead. For a
// display that takes positions each token's advance calls it; for one that
// takes none the block's tokens are counted and their advances taken at once.
template <bool takesPositions>
static ProgressRun DecodeBlock(ProgressRun progress, Decoder& decoder, InputBlock block) {
    const unsigned char* body = block.begin;
    const unsigned char* const end = block.end;
    unsigned char* out = ReserveOutput(MAX_OUTPUT_PER_INPUT_CHAR * static_cast<std::size_t>(end - body));
    uint64_t unshownAdvances = 0;
    if (decoder.state == DecodeState::AfterLead && body < end) {
        const int decoded = DecodeByte(decoder, *body++);
        if (decoded != NO_OUTPUT) out = PutTextByte(out, static_cast<unsigned char>(decoded));
    }
    if constexpr (takesPositions) {
        // Whole groups, while the block holds the byte after the group: the
        // second character of a pair that the group's last byte leads.
        uint32_t pairCarried = 0;
        while (static_cast<std::size_t>(end - body) > TOKEN_GROUP_SIZE) {
            const uint32_t starts = TokenStarts(LeadBytes(body), pairCarried);
            AdvanceProgressRunTimes(progress, CountSetBits(starts),
                                    [&](auto advance) { out = PutGroupTokens(out, body, starts, advance); });
            body += TOKEN_GROUP_SIZE;
        }
        body += pairCarried;  // decoded with the pair it ends
    } else {
        const DecodedGroups groups = LoopsInUse().decodeGroups(body, end, out);
        body = groups.body;
        out = groups.out;
        unshownAdvances += groups.tokens;
    }
    // The rest, one token after the other.
    while (body < end) {
        const unsigned char first = body[0];
        if constexpr (takesPositions) {
            AdvanceProgressRun(progress, first);
        } else {
            ++unshownAdvances;
        }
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
    CommitOutput(out);
    if constexpr (!takesPositions) progress = RunAfterUnshownAdvances(progress, unshownAdvances);
    return progress;
}

// Kept out of RunDecryption, so that the form for a display that takes
// positions is inlined there alone (the "decrypt pass" row of bench/run).
[[gnu::noinline]] static ProgressRun DecodeBlockUnshown(ProgressRun progress, Decoder& decoder, InputBlock block) {
    return DecodeBlock<false>(progress, decoder, block);
}

void RunDecryption() {
    RewindOutput();
    StartInput();
    Decoder decoder{CodeVariant::Content, DecodeState::Ready, 0};
    const bool takesPositions = DisplayTakesPositions();
    ProgressRun progress = BeginProgressRun();
    const int64_t bodyLength = appState.charCount - appState.headerCharCount;
    int64_t read = 0;
    for (InputBlock block = TakeInputBlock(); block.begin != block.end; block = TakeInputBlock()) {
        read += block.end - block.begin;
        // A source that grows as it is read would keep the pass going.
        if (read > bodyLength) break;
        progress = takesPositions ? DecodeBlock<true>(progress, decoder, block)
                                  : DecodeBlockUnshown(progress, decoder, block);
        ReportShareRead(appState.headerCharCount + read);
    }
    if (read != bodyLength) appState.sourceChanged = 1;
    // With the advance of the read that met the end. After a lone lead
    // character at the very end, that read of its second character has no
    // advance; the next read, at the end again, has this one.
    EndProgressRun(progress);
    FinishOutput();

    FinishProgress();
    CloseStreams();
}
