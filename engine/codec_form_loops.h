// The loops of each form, for codec_forms.cpp, which chooses among them.
#pragma once

#include "codec_forms.h"

extern const CodecLoops PLAIN_LOOPS;
extern const CodecLoops AVX2_LOOPS;
extern const CodecLoops AVX512_VBMI_LOOPS;
extern const CodecLoops AVX512_VBMI2_LOOPS;

// What each text byte becomes in the body, shared by the forms so that their
// tails and the plain form put out the same bytes.
unsigned char* PlainEncode(unsigned char* out, const unsigned char* text, const unsigned char* end);
LineEndCounts PlainCountLineEnds(const unsigned char* bytes, std::size_t count, bool* carriageReturnBefore);
