// The passes' inner loops 64 bytes at a time with AVX-512 (BW, VL, VBMI and
// VBMI2) and BMI1: the lookups and the CR LF count of the VBMI form
// (codec_avx512_shared.h), the bytes they give packed by the byte compress
// into a register, then stored whole; each text byte's code bytes, or each
// token's byte and the LF of a CR LF, interleaved first in their true order.
// Compiled for any processor: only these functions use the instructions,
// and only once codec_forms.cpp has seen the processor run them.
//
// The whole stores stay within the caller's room of MAX_OUTPUT_PER_INPUT_CHAR
// (two) bytes per input byte: a group's stores reach at most 128 bytes past
// where its output starts (64 for the decode with LF line ends), and the
// output before the group is at most two bytes for each input byte before
// it, so the stores end within two bytes for each input byte up to the
// group's end, which the loops never pass. The exact-room buffers of
// codec_forms_test, under the sanitizers too, hold the forms to it.
#include <immintrin.h>

#include "codec_avx512_shared.h"
#include "codec_form_loops.h"
#include "stream_buffers.h"

#define AVX512_VBMI2_FORM __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,popcnt")))
#define AVX512_VBMI2_ENTRY AVX512_VBMI2_FORM AVX512_REALIGNS_STACK

namespace avx512_forms {
namespace vbmi2 {
namespace {

static_assert(MAX_OUTPUT_PER_INPUT_CHAR == 2, "the stores fill the room of two bytes per byte of a group");

// The byte permutes that interleave two registers in true order: the low
// one takes the first 32 bytes of each, the high one the last 32, each byte
// of the first register followed by the byte of the second at its place.
struct alignas(64) Interleaves {
    unsigned char low[GROUP];
    unsigned char high[GROUP];
};

constexpr Interleaves BuildInterleaves() {
    Interleaves t{};
    for (int i = 0; i < GROUP / 2; ++i) {
        t.low[2 * i] = static_cast<unsigned char>(i);
        t.low[2 * i + 1] = static_cast<unsigned char>(GROUP + i);
        t.high[2 * i] = static_cast<unsigned char>(GROUP / 2 + i);
        t.high[2 * i + 1] = static_cast<unsigned char>(GROUP + GROUP / 2 + i);
    }
    return t;
}

constexpr Interleaves INTERLEAVES = BuildInterleaves();

// Puts the bytes of `bytes` whose bits are set in `keep`, in order, at `out`,
// storing all 64 bytes: the compress into a register and a plain store. The
// compress that stores to memory is microcoded on AMD's processors: on this
// Zen 5 it made the encode take 1.5 times as long, the decode 1.2 times
// (bench/codec_timer).
AVX512_VBMI2_FORM inline unsigned char* PutKept(unsigned char* out, __m512i bytes, __mmask64 keep) {
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keep, bytes));
    return out + BitsSet(keep);
}

AVX512_VBMI2_ENTRY DecodedGroups Avx512Vbmi2DecodeGroups(const unsigned char* body, const unsigned char* end,
                                                         unsigned char* out) {
    const DecodeLookups lookups = LoadDecodeLookups();
    uint32_t pairCarried = 0;
    std::size_t tokens = 0;  // at most one for each body byte
    // While the block holds the byte after the group, which a pair led by
    // the group's last byte ends.
    while (end - body > GROUP) {
        const DecodedGroup group = DecodeGroup(lookups, body, pairCarried);
        if (!TEXT_LINE_ENDS_ARE_CRLF) {
            out = PutKept(out, group.values, group.kept);
        } else {
            // Two places for each token, its byte or the CR of a decoded
            // newline, then an LF that only a newline keeps.
            const __mmask64 lineEnds = _mm512_mask_cmpeq_epi8_mask(group.kept, group.values, _mm512_set1_epi8('\n'));
            const __m512i firsts = _mm512_mask_mov_epi8(group.values, lineEnds, _mm512_set1_epi8('\r'));
            const __m512i lineFeeds = _mm512_set1_epi8('\n');
            const __m512i low = _mm512_load_si512(INTERLEAVES.low), high = _mm512_load_si512(INTERLEAVES.high);
            const __m512i kept = _mm512_movm_epi8(group.kept), keptLineEnds = _mm512_movm_epi8(lineEnds);
            out = PutKept(out, _mm512_permutex2var_epi8(firsts, low, lineFeeds),
                          _mm512_movepi8_mask(_mm512_permutex2var_epi8(kept, low, keptLineEnds)));
            out = PutKept(out, _mm512_permutex2var_epi8(firsts, high, lineFeeds),
                          _mm512_movepi8_mask(_mm512_permutex2var_epi8(kept, high, keptLineEnds)));
        }
        tokens += group.starts.count;
        body += GROUP;
    }
    return {body + pairCarried, out, tokens};  // a carried second character is decoded with its pair
}

AVX512_VBMI2_ENTRY unsigned char* Avx512Vbmi2Encode(unsigned char* out, const unsigned char* text,
                                                    const unsigned char* end) {
    const EncodeLookups lookups = LoadEncodeLookups();
    // Every first byte of an interleave, and its second where that is no 0.
    const __mmask64 firstBytes = 0x5555555555555555u;
    const __m512i secondBytes = _mm512_set1_epi16(static_cast<short>(0xFF00));
    for (; end - text >= GROUP; text += GROUP) {
        const auto [first, second] = CodesOf(lookups, _mm512_loadu_si512(text));
        const __m512i low = _mm512_permutex2var_epi8(first, _mm512_load_si512(INTERLEAVES.low), second);
        const __m512i high = _mm512_permutex2var_epi8(first, _mm512_load_si512(INTERLEAVES.high), second);
        out = PutKept(out, low, _kor_mask64(firstBytes, _mm512_test_epi8_mask(low, secondBytes)));
        out = PutKept(out, high, _kor_mask64(firstBytes, _mm512_test_epi8_mask(high, secondBytes)));
    }
    return PlainEncode(out, text, end);
}

}  // namespace
}  // namespace vbmi2
}  // namespace avx512_forms

const CodecLoops AVX512_VBMI2_LOOPS = {avx512_forms::vbmi2::Avx512Vbmi2Encode,
                                       avx512_forms::vbmi2::Avx512Vbmi2DecodeGroups, avx512_forms::CountLineEnds};
