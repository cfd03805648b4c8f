// The inner loops of the passes and of the count, in one plain form and in
// vector forms for the instruction sets that make them faster, one chosen
// once at start for the processor the program runs on. Every form gives the
// plain form's output byte for byte on every input; each reads and writes
// only within the bounds its contract gives.
#pragma once

#include <cstddef>
#include <cstdint>

// In the order of preference: a later form is chosen over an earlier one
// whenever the processor runs it.
enum class CodecForm : uint8_t { Plain, Avx2, Avx512Vbmi, Avx512Vbmi2 };
constexpr int CODEC_FORM_COUNT = 4;

// What the CR LF pairs of a stretch of bytes add to the count (see CountLineEnds).
struct LineEndCounts {
    uint32_t pairs;
    bool bareLineFeed;
};

// Where decoding whole token groups stopped (see CodecLoops::decodeGroups).
struct DecodedGroups {
    const unsigned char* body;
    unsigned char* out;
    uint64_t tokens;
};

struct CodecLoops {
    // Puts [text, end) in the Content variant at `out`, which has room for
    // MAX_OUTPUT_PER_INPUT_CHAR bytes per text byte; returns the end of what it put.
    unsigned char* (*encode)(unsigned char* out, const unsigned char* text, const unsigned char* end);
    // Decodes the Content variant's tokens from `body`, where a token starts,
    // for as long as the form's groups leave the byte `end` (which may be
    // read and is then not used) ahead; `out` has room for
    // MAX_OUTPUT_PER_INPUT_CHAR bytes per body byte. Returns where the next
    // token starts (at most `end`), the end of the text put out and the
    // tokens decoded; the rest of the block is the caller's, token by token.
    DecodedGroups (*decodeGroups)(const unsigned char* body, const unsigned char* end, unsigned char* out);
    // The CR LF pairs among `count` bytes and whether an LF follows no CR;
    // *carriageReturnBefore says whether the byte before them was a CR, and
    // becomes the same for the byte after them.
    LineEndCounts (*countLineEnds)(const unsigned char* bytes, std::size_t count, bool* carriageReturnBefore);
};

// The form's name as QUILLON_CODEC_FORM takes it and the benchmark prints it.
const char* CodecFormName(CodecForm form);

// Whether this processor and system run `form` (the plain form always).
bool ProcessorRunsForm(CodecForm form);

// The loops of a form the processor runs.
const CodecLoops& LoopsOf(CodecForm form);

// The form `named` (a CodecFormName, or null) when the processor runs it,
// else the latest form that the processor runs.
CodecForm ChooseCodecForm(const char* named);

// The form in use: at start the latest that the processor runs, unless the
// environment variable QUILLON_CODEC_FORM names another that it runs
// (ChooseCodecForm).
CodecForm CodecFormInUse();
const CodecLoops& LoopsInUse();

// For tests and benchmarks: the passes use `form`, which the processor runs, from now on.
void UseCodecForm(CodecForm form);
