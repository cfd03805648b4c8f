// The encryption pass: container header, then the text in the Content variant.
#include "encryption.h"

#include "app_state.h"
#include "code_table.h"
#include "container_format.h"
#include "password_field.h"
#include "progress.h"
#include "stream_buffers.h"

namespace {

// What each text byte becomes in the body: its code, or the byte itself.
struct BodyTable {
    OutputBytes of[256];
};

constexpr BodyTable BuildBodyTable() {
    BodyTable table{};
    for (int b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        const Code code = EncodeChar(CodeVariant::Content, byte);
        if (code.length == 0) {
            table.of[b] = {{byte, 0}, 1};
        } else {
            table.of[b] = {{static_cast<unsigned char>(code.text[0]), static_cast<unsigned char>(code.text[1])},
                           code.length};
        }
    }
    return table;
}

constexpr BodyTable BODY_TABLE = BuildBodyTable();

}  // namespace

// Encodes one block of text into the writer, with one progress advance per
// character read. Codes and plain bytes are never a newline (the newline is a
// member), so no line-end translation applies. Each character is put out
// before its advance, so that it is not loaded again after the display's call.
static ProgressRun EncodeBlockShown(ProgressRun progress, InputBlock block) {
    unsigned char* out = ReserveOutput(MAX_OUTPUT_PER_INPUT_CHAR * static_cast<std::size_t>(block.end - block.begin));
    AdvanceProgressRunTimes(progress, static_cast<std::size_t>(block.end - block.begin), [&](auto advance) {
        // Unrolled: natively the pass over a 3 MB text runs 16 % fewer
        // instructions (callgrind: 50.6 M against 60.4 M), over 30 MB in 18 % less time.
#pragma GCC unroll 4
        for (const unsigned char* text = block.begin; text < block.end; ++text) {
            const unsigned char character = *text;
            out = PutOutputBytes(out, BODY_TABLE.of[character]);
            advance(character);
        }
    });
    CommitOutput(out);
    return progress;
}

// The same block for a display that takes no positions: the bytes alone,
// then all of the block's advances at once. Kept out of RunEncryption, so
// that the form for a display that takes positions is inlined there alone,
// as in the decryption pass, for the 32-bit build's few registers; natively
// it makes no difference (callgrind over 3 MB: 50.6 M instructions either way).
[[gnu::noinline]] static ProgressRun EncodeBlockUnshown(ProgressRun progress, InputBlock block) {
    unsigned char* out = ReserveOutput(MAX_OUTPUT_PER_INPUT_CHAR * static_cast<std::size_t>(block.end - block.begin));
    // Unrolled: natively a quiet job over a 3 MB text runs 30 % fewer
    // instructions (callgrind: 18.0 M against 25.9 M), over 30 MB in 8 % less time.
#pragma GCC unroll 8
    for (const unsigned char* text = block.begin; text < block.end; ++text) {
        out = PutOutputBytes(out, BODY_TABLE.of[*text]);
    }
    CommitOutput(out);
    return RunAfterUnshownAdvances(progress, static_cast<uint64_t>(block.end - block.begin));
}

// Writes the marker, the mode character and, with a password, the field and its '&'.
static void WriteHeader() {
    WriteOutputBytes(CONTAINER_MARKER, sizeof CONTAINER_MARKER - 1);
    if (appState.passwordMode == PASSWORD_MODE_ON) {
        WriteOutputBytes(&MODE_PASSWORD, 1);
        WritePasswordField();
        // A core taken during the pass must not find it.
        ForgetEnteredPassword();
        WriteOutputBytes(&PASSWORD_FIELD_END, 1);
    } else {
        WriteOutputBytes(&MODE_NO_PASSWORD, 1);
    }
}

void PrepareEncryption() {
    appState.readFailed = 0;
    appState.writeFailed = 0;
    appState.sourceChanged = 0;
    appState.containerInvalid = 0;
    CountCharacters();
    StartProgress();
}

void RunPreparedEncryption() {
    RewindOutput();
    WriteHeader();

    RewindInput();
    const bool takesPositions = DisplayTakesPositions();
    ProgressRun progress = BeginProgressRun();
    int64_t read = 0;
    for (InputBlock block = TakeInputBlock(); block.begin != block.end; block = TakeInputBlock()) {
        read += block.end - block.begin;
        // A source that grows as it is read (one that takes in the job's own
        // output) would keep the pass going.
        if (read > appState.charCount) break;
        progress = takesPositions ? EncodeBlockShown(progress, block) : EncodeBlockUnshown(progress, block);
        ReportShareRead(read);
    }
    if (read != appState.charCount) appState.sourceChanged = 1;
    EndProgressRun(progress);  // with the advance of the read that met the end of the text
    FinishOutput();

    FinishProgress();
    CloseStreams();
}

void RunEncryption() {
    PrepareEncryption();
    RunPreparedEncryption();
}
