// The passes' inner loops 64 bytes at a time with AVX-512 (BW, VL and VBMI):
// the code table's lookups as byte permutes over 128-byte tables and the CR
// LF count, which the VBMI2 form shares (codec_avx512_shared.h); a decoded
// group's bytes kept by a mask and packed by a compress of 32-bit lanes
// (byte compress is VBMI2, which processors with VBMI may lack), an encoded
// group's codes packed by a byte shuffle for each eight of them. Compiled for
// any processor: only these functions use the instructions, and only once
// codec_forms.cpp has seen the processor run them.
#include <immintrin.h>

#include "codec_avx512_shared.h"
#include "codec_form_loops.h"
#include "stream_buffers.h"

#define AVX512_VBMI_ENTRY AVX512_VBMI_FORM AVX512_REALIGNS_STACK

namespace avx512_forms {
namespace vbmi {
namespace {

constexpr int CHUNK = 16;  // bytes packed by one compress of 32-bit lanes

// For eight text bytes whose codes are interleaved, first byte then second,
// in sixteen bytes: the byte shuffle that keeps each first byte, and each
// second byte where bit i of the index says that code i has two.
struct alignas(16) CodePacking {
    unsigned char shuffle[256][16];
};

constexpr CodePacking BuildCodePacking() {
    CodePacking t{};
    for (int twos = 0; twos < 256; ++twos) {
        int at = 0;
        for (int i = 0; i < 8; ++i) {
            t.shuffle[twos][at++] = static_cast<unsigned char>(2 * i);
            if ((twos >> i) & 1) t.shuffle[twos][at++] = static_cast<unsigned char>(2 * i + 1);
        }
        while (at < 16) t.shuffle[twos][at++] = 0x80;  // a zero byte, stored and then written over
    }
    return t;
}

constexpr CodePacking CODE_PACKING = BuildCodePacking();

// Puts the bytes of lane C of `bytes` whose bits are set in `keep`, in
// order, at `out`: exactly those, nothing past them.
template <int C>
AVX512_VBMI_FORM inline unsigned char* PutKept(unsigned char* out, __m512i bytes, uint64_t keep) {
    const auto lanes = static_cast<__mmask16>(keep >> (C * CHUNK));
    // The zero-masked forms: the plain ones start from an undefined register,
    // which the compiler takes for a use of an uninitialized value.
    const __m512i wide = _mm512_maskz_cvtepu8_epi32(0xFFFF, _mm512_maskz_extracti32x4_epi32(0xF, bytes, C));
    const unsigned count = static_cast<unsigned>(__builtin_popcount(lanes));
    _mm512_mask_cvtepi32_storeu_epi8(out, static_cast<__mmask16>((1u << count) - 1),
                                     _mm512_maskz_compress_epi32(lanes, wide));
    return out + count;
}

AVX512_VBMI_ENTRY DecodedGroups Avx512VbmiDecodeGroups(const unsigned char* body, const unsigned char* end,
                                                       unsigned char* out) {
    const DecodeLookups lookups = LoadDecodeLookups();
    uint32_t pairCarried = 0;
    uint64_t tokens = 0;
    // While the block holds the byte after the group, which a pair led by
    // the group's last byte ends.
    while (end - body > GROUP) {
        const DecodedGroup group = DecodeGroup(lookups, body, pairCarried);
        const __m512i values = group.values;
        const uint64_t keep = group.kept;
        const uint64_t lineEnds =
            TEXT_LINE_ENDS_ARE_CRLF ? keep & _mm512_cmpeq_epi8_mask(values, _mm512_set1_epi8('\n')) : 0;
        if (!TEXT_LINE_ENDS_ARE_CRLF) {
            out = PutKept<0>(out, values, keep);
            out = PutKept<1>(out, values, keep);
            out = PutKept<2>(out, values, keep);
            out = PutKept<3>(out, values, keep);
        } else {
            // Two places for each token, its byte or a CR then the LF of a
            // decoded newline, interleaved in each lane as the encode's
            // codes are: the low interleave holds the lane's first eight
            // tokens, the high one its last eight. Taken for every group,
            // also one with no newline: a branch on it, mispredicted at
            // random, made the decode slower (bench/codec_timer).
            const __m512i firsts = _mm512_mask_mov_epi8(values, lineEnds, _mm512_set1_epi8('\r'));
            const __m512i lineFeeds = _mm512_set1_epi8('\n');
            const __m512i low = _mm512_unpacklo_epi8(firsts, lineFeeds), high = _mm512_unpackhi_epi8(firsts, lineFeeds);
            const __m512i kept = _mm512_movm_epi8(keep), keptLineEnds = _mm512_movm_epi8(lineEnds);
            const uint64_t keepLow = _mm512_movepi8_mask(_mm512_unpacklo_epi8(kept, keptLineEnds));
            const uint64_t keepHigh = _mm512_movepi8_mask(_mm512_unpackhi_epi8(kept, keptLineEnds));
            out = PutKept<0>(out, low, keepLow);
            out = PutKept<0>(out, high, keepHigh);
            out = PutKept<1>(out, low, keepLow);
            out = PutKept<1>(out, high, keepHigh);
            out = PutKept<2>(out, low, keepLow);
            out = PutKept<2>(out, high, keepHigh);
            out = PutKept<3>(out, low, keepLow);
            out = PutKept<3>(out, high, keepHigh);
        }
        tokens += group.starts.count;
        body += GROUP;
    }
    return {body + pairCarried, out, tokens};  // a carried second character is decoded with its pair
}

// The shuffles of the four lanes' halves whose eight bits of `twos` start at
// bit `first` of the lane.
AVX512_VBMI_FORM inline __m512i PackingOf(uint64_t twos, int first) {
    const auto entry = [twos, first](int lane) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(CODE_PACKING.shuffle[(twos >> (16 * lane + first)) & 0xFF]));
    };
    __m512i shuffles = _mm512_zextsi128_si512(entry(0));
    shuffles = _mm512_inserti32x4(shuffles, entry(1), 1);
    shuffles = _mm512_inserti32x4(shuffles, entry(2), 2);
    return _mm512_inserti32x4(shuffles, entry(3), 3);
}

// Puts the codes packed in lane C of `packed`, which take 8 + the set bits
// of their eight bits of `twos` bytes, at `out`, storing the whole lane: the
// group's codes and those stores stay within the two bytes per text byte
// that the caller's room holds, and a masked store of the codes alone makes
// the encode a quarter slower (bench/codec_timer).
template <int C>
AVX512_VBMI_FORM inline unsigned char* PutPackedLane(unsigned char* out, __m512i packed, uint64_t twos, int first) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_maskz_extracti32x4_epi32(0xF, packed, C));
    return out + 8 + __builtin_popcount(static_cast<unsigned>((twos >> (16 * C + first)) & 0xFF));
}

AVX512_VBMI_ENTRY unsigned char* Avx512VbmiEncode(unsigned char* out, const unsigned char* text,
                                                  const unsigned char* end) {
    const EncodeLookups lookups = LoadEncodeLookups();
    for (; end - text >= GROUP; text += GROUP) {
        const auto [first, second] = CodesOf(lookups, _mm512_loadu_si512(text));
        const uint64_t twos = _mm512_test_epi8_mask(second, second);
        // In each 128-bit lane the low interleave holds the codes of its first
        // eight bytes, the high one of its last eight.
        const __m512i low = _mm512_shuffle_epi8(_mm512_unpacklo_epi8(first, second), PackingOf(twos, 0));
        const __m512i highCodes = _mm512_shuffle_epi8(_mm512_unpackhi_epi8(first, second), PackingOf(twos, 8));
        out = PutPackedLane<0>(out, low, twos, 0);
        out = PutPackedLane<0>(out, highCodes, twos, 8);
        out = PutPackedLane<1>(out, low, twos, 0);
        out = PutPackedLane<1>(out, highCodes, twos, 8);
        out = PutPackedLane<2>(out, low, twos, 0);
        out = PutPackedLane<2>(out, highCodes, twos, 8);
        out = PutPackedLane<3>(out, low, twos, 0);
        out = PutPackedLane<3>(out, highCodes, twos, 8);
    }
    return PlainEncode(out, text, end);
}

}  // namespace
}  // namespace vbmi
}  // namespace avx512_forms

const CodecLoops AVX512_VBMI_LOOPS = {avx512_forms::vbmi::Avx512VbmiEncode, avx512_forms::vbmi::Avx512VbmiDecodeGroups,
                                      avx512_forms::CountLineEnds};
