// The floor of a job: what a program that does no coding at all takes to
// make a job's reads and writes, with the job's block sizes. It reads the
// source twice (the count, then the pass) and writes BYTES bytes, the job's
// output size, into a new file DESTINATION.
//
//   floor SOURCE DESTINATION BYTES
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "stream_buffers.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: floor SOURCE DESTINATION BYTES\n");
        return 2;
    }
    FILE* const source = std::fopen(argv[1], "rb");
    FILE* const destination = std::fopen(argv[2], "wb");
    if (source == nullptr || destination == nullptr) {
        std::fprintf(stderr, "floor: cannot open %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    std::vector<unsigned char> block(STREAM_BLOCK_SIZE);
    unsigned long long checksum = 0;  // so that no read is left out as unused
    for (int pass = 0; pass < 2; ++pass) {
        std::rewind(source);
        for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), source)) != 0;) {
            checksum += block[got - 1];
        }
    }
    // The job's writes: two bytes out for each byte of a block at most, in whole units of the file.
    std::vector<unsigned char> out(MAX_OUTPUT_PER_INPUT_CHAR * STREAM_BLOCK_SIZE, static_cast<unsigned char>(checksum));
    for (unsigned long long left = std::strtoull(argv[3], nullptr, 10); left != 0;) {
        const std::size_t size = left < out.size() ? static_cast<std::size_t>(left) : out.size();
        if (std::fwrite(out.data(), 1, size, destination) != size) {
            std::fprintf(stderr, "floor: cannot write %s\n", argv[2]);
            return 1;
        }
        left -= size;
    }
    if (std::fclose(destination) != 0 || std::ferror(source)) {
        std::fprintf(stderr, "floor: a read or a write failed\n");
        return 1;
    }
    std::fclose(source);
    return 0;
}
