// The encryption pass: container header, then the text in the Content variant.
#include "encryption.h"

#include "app_state.h"
#include "body_codes.h"
#include "codec_forms.h"
#include "container_format.h"
#include "password_field.h"
#include "progress.h"
#include "stream_buffers.h"

// Encodes one block of text into the writer, with one progress advance per
// character read. Codes and plain bytes are never a newline (the newline is a
// member), so no line-end translation applies. Each character is put out
// before its advance, so that it is not loaded again after the display's call.
static ProgressRun EncodeBlockShown(ProgressRun progress, InputBlock block) {
    unsigned char* out = ReserveOutput(MAX_OUTPUT_PER_INPUT_CHAR * static_cast<std::size_t>(block.end - block.begin));
    AdvanceProgressRunTimes(progress, static_cast<std::size_t>(block.end - block.begin), [&](auto advance) {
        // Unrolled: the "encrypt pass" rows of bench/run show it.
#pragma GCC unroll 4
        for (const unsigned char* text = block.begin; text < block.end; ++text) {
            const unsigned char character = *text;
            out = PutOutputBytes(out, BODY_CODES.of[character]);
            advance(character);
        }
    });
    CommitOutput(out);
    return progress;
}

// The same block for a display that takes no positions: the bytes alone, in
// the form in use, then all of the block's advances at once. Kept out of
// RunEncryption, so that the form for a display that takes positions is
// inlined there alone, for the 32-bit build's few registers.
[[gnu::noinline]] static ProgressRun EncodeBlockUnshown(ProgressRun progress, InputBlock block) {
    const std::size_t length = static_cast<std::size_t>(block.end - block.begin);
    unsigned char* const out = ReserveOutput(MAX_OUTPUT_PER_INPUT_CHAR * length);
    CommitOutput(LoopsInUse().encode(out, block.begin, block.end));
    return RunAfterUnshownAdvances(progress, length);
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
