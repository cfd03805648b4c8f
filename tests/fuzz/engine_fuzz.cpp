// Fuzz target for the engine: arbitrary files through the decryption pass,
// and arbitrary texts and passwords through encryption and back, each held
// to the plain reference codec of the tests, with either line-end
// convention, either kind of display and reads of any size.
//
// The first input byte chooses: bit 0 the case (a decryption or a round
// trip), bit 1 a display that takes no positions, bit 2 CR LF line ends, bit
// 3 (decryption) the container's own password as the entry, bits 4 to 6
// the form of the inner loops: 0 the one chosen for the processor, else the
// form of that number less one (1 the plain form), where the processor runs
// it. The second byte
// gives the size of the reads: 1 to 128 bytes, or a multiple of 32 up to
// 4096. The third gives the password's length (0 to 29), or for a round trip
// from 0xF0 up, none; then come the password and the file.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz_case.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    FuzzCase fuzzCase{};
    fuzzCase.roundTrip = (data[0] & 1) != 0;
    fuzzCase.displayTakesPositions = (data[0] & 2) == 0;
    const bool crlf = (data[0] & 4) != 0;
    fuzzCase.rightEntry = (data[0] & 8) != 0;
    fuzzCase.form = (data[0] >> 4) & 7;
    fuzzCase.blockSize = data[1] < 128 ? data[1] + 1u : (data[1] - 127u) * 32u;
    fuzzCase.withPassword = !fuzzCase.roundTrip || data[2] < 0xF0;
    const std::string rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    const std::size_t length = fuzzCase.withPassword ? std::min<std::size_t>(data[2] % 30, rest.size()) : 0;
    fuzzCase.password = rest.substr(0, length);
    fuzzCase.file = rest.substr(length);
    if (crlf) {
        fuzzed_engine_crlf::FuzzEngine(fuzzCase);
    } else {
        fuzzed_engine_lf::FuzzEngine(fuzzCase);
    }
    return 0;
}
