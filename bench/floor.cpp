// The floor of a job: what a program that does no coding at all takes to
// make a job's reads and writes, through the engine's own reader and writer,
// so that its reads and writes are the job's, block for block: the source
// read twice (the count, by blocks, then the pass) and BYTES bytes, the
// job's output size, written into a new file DESTINATION. Each block read
// puts out its share of BYTES, left as the writer's room holds it: nothing
// is coded and nothing filled in.
//
//   floor SOURCE DESTINATION BYTES
#include <cstdio>
#include <cstdlib>

#include "quillon_engine.h"
#include "stream_buffers.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: floor SOURCE DESTINATION BYTES\n");
        return 2;
    }
    appState.inputStream = std::fopen(argv[1], "rb");
    appState.outputStream = std::fopen(argv[2], "wb");
    if (appState.inputStream == nullptr || appState.outputStream == nullptr) {
        std::fprintf(stderr, "floor: cannot open %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    const unsigned long long bytes = std::strtoull(argv[3], nullptr, 10);
    bool bareLineFeed = false;
    const auto characters = static_cast<unsigned long long>(CountInputToEnd(&bareLineFeed));
    // The shares below are reckoned in 64 bits: characters * characters must fit.
    if (characters > 0xFFFFFFFFull) {
        std::fprintf(stderr, "floor: a source of more than 4 GB\n");
        return 2;
    }
    if (bytes > MAX_OUTPUT_PER_INPUT_CHAR * characters) {
        std::fprintf(stderr, "floor: %llu bytes out of %llu are more than a job puts out\n", bytes, characters);
        return 2;
    }
    RewindInput();
    RewindOutput();
    unsigned long long read = 0, written = 0;
    for (InputBlock block = TakeInputBlock(); block.begin != block.end; block = TakeInputBlock()) {
        const auto length = static_cast<std::size_t>(block.end - block.begin);
        read += length;
        // The share of the bytes out that the text read so far would give.
        const unsigned long long due =
            read >= characters ? bytes : bytes / characters * read + bytes % characters * read / characters;
        unsigned char* const out = ReserveOutput(MAX_OUTPUT_PER_INPUT_CHAR * length);
        CommitOutput(out + (due - written));
        written = due;
    }
    FinishOutput();
    if (appState.readFailed || appState.writeFailed || read != characters || std::fclose(appState.outputStream) != 0) {
        std::fprintf(stderr, "floor: a read or a write failed\n");
        return 1;
    }
    std::fclose(appState.inputStream);
    return 0;
}
