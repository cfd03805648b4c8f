// Times one engine pass on two files, with a display that only keeps the last
// position, so the figure is the engine's alone (no front end, no start-up).
//
//   pass_timer encrypt SOURCE DESTINATION
//   pass_timer decrypt SOURCE DESTINATION
//   pass_timer advances COUNT
//   pass_timer form
// Prints the seconds the pass took (the count included, the file opening not).
// "form" prints the name of the form of the inner loops chosen for this
// processor (or named by QUILLON_CODEC_FORM), which a display that takes no
// positions runs.
// "advances" times only the COUNT + 1 progress advances of an encryption pass
// over COUNT characters, made as the pass makes them, to a display that does
// nothing: the least that a display call at every advance costs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "codec_forms.h"
#include "keep_position_display.h"
#include "quillon_engine.h"
#include "stream_buffers.h"

static void IgnorePosition(int32_t) {}
static const ProgressDisplay ignoreAll{IgnorePosition, IgnoreText};

static double TimeAdvances(int64_t count) {
    appState.progressDisplay = &ignoreAll;
    const auto start = std::chrono::steady_clock::now();
    appState.charCount = count;
    StartProgress();
    ProgressRun progress = BeginProgressRun();
    // A block of the reader's size at a time, as the encryption pass takes them.
    for (int64_t left = count; left > 0;) {
        const std::size_t block =
            left < static_cast<int64_t>(STREAM_BLOCK_SIZE) ? static_cast<std::size_t>(left) : STREAM_BLOCK_SIZE;
        AdvanceProgressRunTimes(progress, block, [block](auto advance) {
            for (std::size_t i = 0; i < block; ++i) advance('a');
        });
        left -= static_cast<int64_t>(block);
    }
    EndProgressRun(progress);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return seconds.count();
}

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "form") == 0) {
        std::printf("%s\n", CodecFormName(CodecFormInUse()));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "advances") == 0) {
        std::printf("%.6f\n", TimeAdvances(std::strtoll(argv[2], nullptr, 10)));
        return 0;
    }
    if (argc != 4 || (std::strcmp(argv[1], "encrypt") != 0 && std::strcmp(argv[1], "decrypt") != 0)) {
        std::fprintf(stderr, "usage: pass_timer encrypt|decrypt SOURCE DESTINATION | advances COUNT | form\n");
        return 2;
    }
    const bool encrypting = std::strcmp(argv[1], "encrypt") == 0;
    appState.progressDisplay = &KEEP_LAST_POSITION;
    appState.inputStream = std::fopen(argv[2], "rb");
    appState.outputStream = std::fopen(argv[3], "wb");
    if (appState.inputStream == nullptr || appState.outputStream == nullptr) {
        std::fprintf(stderr, "pass_timer: cannot open %s or %s\n", argv[2], argv[3]);
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    if (encrypting) {
        RunEncryption();
    } else {
        PrepareDecryption();
        // A container with a password is decrypted without a check: the
        // check is not what is timed.
        if (DecideJobOutcome(JobStep::HeaderRead) == JobOutcome::Done) RunDecryption();
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

    if (DecideJobOutcome(JobStep::PassRun) != JobOutcome::Done) {
        std::fprintf(stderr, "pass_timer: the pass failed\n");
        return 1;
    }
    std::printf("%.6f\n", seconds.count());
    return 0;
}
