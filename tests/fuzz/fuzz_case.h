// One input of the engine's fuzzer, as engine_fuzz.cpp reads it, and the two
// builds of the engine it runs on: one for each line-end convention of texts
// (fuzzed_engine.cpp, compiled once for each into its own namespace).
#pragma once

#include <cstddef>
#include <string>

struct FuzzCase {
    bool roundTrip;             // else a decryption of `file`
    bool displayTakesPositions;  // the passes take one form for each kind of display
    bool plainForm;             // the plain inner loops, else the form chosen for the processor
    std::size_t blockSize;      // the reads of the source, 1 byte and up
    // Decryption: the entry for a container with a password, or, when
    // rightEntry, the container's own password.
    bool rightEntry;
    // Round trip: with a password (`password`), or without.
    bool withPassword;
    std::string password;  // the entry or the new password: at most 29 bytes
    std::string file;      // the container, or the text of the round trip
};

namespace fuzzed_engine_lf {
void FuzzEngine(const FuzzCase& fuzzCase);
}
namespace fuzzed_engine_crlf {
void FuzzEngine(const FuzzCase& fuzzCase);
}
