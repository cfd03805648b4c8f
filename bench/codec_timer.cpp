// Times each form of the inner loops that this processor runs on a file held
// in memory, a block of the reader's size at a time, each block first copied
// into the one block that the loops read as a pass's reader fills it, so
// that a form's own cost is seen apart from the reads and writes around it.
//
//   codec_timer TEXT CONTAINER
// Prints one line per form and loop: its name and the seconds of one pass
// over the file (the best of five).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "codec_forms.h"
#include "stream_buffers.h"

namespace {

std::vector<unsigned char> Contents(const char* path) {
    std::vector<unsigned char> bytes;
    FILE* const file = std::fopen(path, "rb");
    if (file == nullptr) return bytes;
    unsigned char block[65536];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) != 0;) bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
    return bytes;
}

// The seconds `loop` takes over every block of `file`, the copies left
// out, the best of five passes.
template <typename Loop>
double BestOfFive(const std::vector<unsigned char>& file, Loop loop) {
    static unsigned char block[MAX_INPUT_BLOCK + 1];
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        std::chrono::duration<double> seconds{0};
        for (std::size_t at = 0; at < file.size(); at += STREAM_BLOCK_SIZE) {
            const std::size_t size = std::min(STREAM_BLOCK_SIZE, file.size() - at);
            std::copy(file.begin() + static_cast<std::ptrdiff_t>(at),
                      file.begin() + static_cast<std::ptrdiff_t>(at + size), block);
            const auto start = std::chrono::steady_clock::now();
            loop(block, size);
            seconds += std::chrono::steady_clock::now() - start;
        }
        best = std::min(best, seconds.count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: codec_timer TEXT CONTAINER\n");
        return 2;
    }
    const std::vector<unsigned char> text = Contents(argv[1]);
    const std::vector<unsigned char> body = Contents(argv[2]);
    std::vector<unsigned char> out(MAX_OUTPUT_RESERVE);
    unsigned long long sink = 0;  // so that no pass is left out as unused
    for (int f = 0; f < CODEC_FORM_COUNT; ++f) {
        const auto form = static_cast<CodecForm>(f);
        if (!ProcessorRunsForm(form)) continue;
        const CodecLoops& loops = LoopsOf(form);
        const double encode = BestOfFive(text, [&](const unsigned char* bytes, std::size_t size) {
            sink += static_cast<unsigned long long>(loops.encode(out.data(), bytes, bytes + size) - out.data());
        });
        const double decode = BestOfFive(body, [&](const unsigned char* bytes, std::size_t size) {
            sink += loops.decodeGroups(bytes, bytes + size, out.data()).tokens;
        });
        bool before = false;
        const double count = BestOfFive(text, [&](const unsigned char* bytes, std::size_t size) {
            sink += loops.countLineEnds(bytes, size, &before).pairs;
        });
        std::printf("%-11s encode %.4f s  decode %.4f s  line-end count %.4f s\n", CodecFormName(form), encode, decode,
                    count);
    }
    std::fprintf(stderr, "(%llu)\n", sink);
    return 0;
}
