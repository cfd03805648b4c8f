// The passes' inner loops 64 bytes at a time with AVX-512 (BW, VL and VBMI):
// the code table's lookups as byte permutes over 128-byte tables; a decoded
// group's bytes kept by a mask and packed by a compress of 32-bit lanes
// (byte compress is VBMI2, which processors with VBMI may lack), an encoded
// group's codes packed by a byte shuffle for each eight of them. Compiled for
// any processor: only these functions use the instructions, and only once
// codec_forms.cpp has seen the processor run them.
#include <immintrin.h>

#include "code_table.h"
#include "codec_form_loops.h"
#include "decoder.h"
#include "stream_buffers.h"
#include "token_scan.h"

#define AVX512_VBMI_FORM __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,popcnt")))
// The 32-bit Windows stack is aligned to 4 bytes, not the 16 that the
// compiler assumes for its vector spills: the entry points realign it.
#if defined(__i386__)
#define AVX512_VBMI_ENTRY AVX512_VBMI_FORM __attribute__((force_align_arg_pointer))
#else
#define AVX512_VBMI_ENTRY AVX512_VBMI_FORM
#endif

namespace {

constexpr int GROUP = 64;
constexpr int CHUNK = 16;  // bytes packed by one compress of 32-bit lanes
// The index of a byte that is no second character of a pair.
constexpr unsigned char NO_SECOND = 31;

constexpr int SecondIndex(int byte) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    for (int k = 0; SECOND_CAPITALS[k] != '\0'; ++k) {
        if (SECOND_CAPITALS[k] == byte) return 10 + k;
    }
    return NO_SECOND;
}

// The tables, derived from the code table: a pair's index is (lead & 3) * 32
// + the second character's index, in the table of lead / 4; a pair that is
// no code gives 0, which no member is.
struct alignas(64) DecodeTables {
    unsigned char secondIndex[128];
    unsigned char pairs[3][128];
    unsigned char alone[128];  // what a one-byte token below 0x80 puts out; above, the byte itself
};

constexpr DecodeTables BuildDecodeTables() {
    DecodeTables t{};
    for (int b = 0; b < 128; ++b) {
        t.secondIndex[b] = static_cast<unsigned char>(SecondIndex(b));
        t.alone[b] = static_cast<unsigned char>(DecodeToken(CodeVariant::Content, static_cast<unsigned char>(b), 0));
    }
    for (int lead = 0; lead < 10; ++lead) {
        for (int second = 0; second < 128; ++second) {
            const int index = SecondIndex(second);
            const int member = DecodePair(CodeVariant::Content, static_cast<unsigned char>('0' + lead),
                                          static_cast<unsigned char>(second));
            if (index != NO_SECOND && member != NO_CODE) {
                t.pairs[lead / 4][(lead % 4) * 32 + index] = static_cast<unsigned char>(member);
            }
        }
    }
    return t;
}

// What the tables leave out must be what the code table says is no code.
constexpr bool TablesHoldEveryToken() {
    if (SecondIndex('0' + 9) >= NO_SECOND || SecondIndex(SECOND_CAPITALS[sizeof SECOND_CAPITALS - 2]) >= NO_SECOND) {
        return false;
    }
    for (int lead = 0; lead < 10; ++lead) {
        for (int second = 0; second < 256; ++second) {
            const int member = DecodePair(CodeVariant::Content, static_cast<unsigned char>('0' + lead),
                                          static_cast<unsigned char>(second));
            if (member == 0) return false;
            if (member != NO_CODE && (second >= 128 || SecondIndex(second) == NO_SECOND)) return false;
        }
    }
    for (int b = 128; b < 256; ++b) {
        if (DecodeToken(CodeVariant::Content, static_cast<unsigned char>(b), 0) != b) return false;
    }
    return true;
}
static_assert(TablesHoldEveryToken());

constexpr DecodeTables DECODE_TABLES = BuildDecodeTables();

// Each text byte's code as its first and second bytes, the second 0 for a
// one-byte code or a plain byte.
struct alignas(64) EncodeTables {
    unsigned char first[256];
    unsigned char second[256];
};

constexpr EncodeTables BuildEncodeTables() {
    EncodeTables t{};
    for (int b = 0; b < 256; ++b) {
        const Code code = EncodeChar(CodeVariant::Content, static_cast<unsigned char>(b));
        t.first[b] = code.length == 0 ? static_cast<unsigned char>(b) : static_cast<unsigned char>(code.text[0]);
        t.second[b] = code.length == 2 ? static_cast<unsigned char>(code.text[1]) : 0;
    }
    return t;
}

constexpr EncodeTables ENCODE_TABLES = BuildEncodeTables();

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

struct Table128 {
    __m512i low, high;
};

AVX512_VBMI_FORM inline Table128 LoadTable(const unsigned char* table) {
    return {_mm512_load_si512(table), _mm512_load_si512(table + 64)};
}

// table[byte & 0x7F] for each byte.
AVX512_VBMI_FORM inline __m512i Lookup(const Table128& table, __m512i bytes) {
    return _mm512_permutex2var_epi8(table.low, bytes, table.high);
}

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
    const Table128 secondIndex = LoadTable(DECODE_TABLES.secondIndex);
    const Table128 pairs0 = LoadTable(DECODE_TABLES.pairs[0]);
    const Table128 pairs1 = LoadTable(DECODE_TABLES.pairs[1]);
    const Table128 pairs2 = LoadTable(DECODE_TABLES.pairs[2]);
    const Table128 alone = LoadTable(DECODE_TABLES.alone);
    uint64_t pairCarried = 0;
    uint64_t tokens = 0;
    // While the block holds the byte after the group, which a pair led by
    // the group's last byte ends.
    while (end - body > GROUP) {
        const __m512i first = _mm512_loadu_si512(body);
        const __m512i next = _mm512_loadu_si512(body + 1);
        const __m512i digit = _mm512_sub_epi8(first, _mm512_set1_epi8('0'));
        const uint64_t leads = _mm512_cmple_epu8_mask(digit, _mm512_set1_epi8(9));
        const uint64_t starts = TokenStarts(leads, pairCarried);

        __m512i second = Lookup(secondIndex, next);
        second = _mm512_mask_mov_epi8(second, _mm512_movepi8_mask(next), _mm512_set1_epi8(NO_SECOND));
        // (digit & 3) * 32: the 16-bit shift moves no bit that the mask keeps across bytes.
        const __m512i leadPlace = _mm512_and_si512(_mm512_slli_epi16(digit, 5), _mm512_set1_epi8(0x60));
        const __m512i index = _mm512_or_si512(leadPlace, second);
        __m512i pair = Lookup(pairs0, index);
        pair = _mm512_mask_mov_epi8(pair, _mm512_cmpge_epu8_mask(digit, _mm512_set1_epi8(4)), Lookup(pairs1, index));
        pair = _mm512_mask_mov_epi8(pair, _mm512_cmpge_epu8_mask(digit, _mm512_set1_epi8(8)), Lookup(pairs2, index));
        __m512i single = Lookup(alone, first);
        single = _mm512_mask_mov_epi8(single, _mm512_movepi8_mask(first), first);
        const __m512i values = _mm512_mask_mov_epi8(single, leads, pair);

        const uint64_t silent = leads & _mm512_testn_epi8_mask(pair, pair);
        const uint64_t keep = starts & ~silent;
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
        tokens += static_cast<uint64_t>(__builtin_popcountll(starts));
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
    const Table128 firstLow = LoadTable(ENCODE_TABLES.first), firstHigh = LoadTable(ENCODE_TABLES.first + 128);
    const Table128 secondLow = LoadTable(ENCODE_TABLES.second), secondHigh = LoadTable(ENCODE_TABLES.second + 128);
    for (; end - text >= GROUP; text += GROUP) {
        const __m512i bytes = _mm512_loadu_si512(text);
        const __mmask64 high = _mm512_movepi8_mask(bytes);
        const __m512i first = _mm512_mask_mov_epi8(Lookup(firstLow, bytes), high, Lookup(firstHigh, bytes));
        const __m512i second = _mm512_mask_mov_epi8(Lookup(secondLow, bytes), high, Lookup(secondHigh, bytes));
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

AVX512_VBMI_ENTRY LineEndCounts Avx512VbmiCountLineEnds(const unsigned char* bytes, std::size_t count,
                                                        bool* carriageReturnBefore) {
    uint64_t carried = *carriageReturnBefore ? 1 : 0;
    uint64_t pairs = 0;
    uint64_t bare = 0;
    std::size_t at = 0;
    for (; count - at >= GROUP; at += GROUP) {
        const __m512i group = _mm512_loadu_si512(bytes + at);
        const uint64_t lineFeeds = _mm512_cmpeq_epi8_mask(group, _mm512_set1_epi8('\n'));
        const uint64_t carriageReturns = _mm512_cmpeq_epi8_mask(group, _mm512_set1_epi8('\r'));
        const uint64_t afterCarriageReturn = carriageReturns << 1 | carried;
        pairs += static_cast<uint64_t>(__builtin_popcountll(lineFeeds & afterCarriageReturn));
        bare |= lineFeeds & ~afterCarriageReturn;
        carried = carriageReturns >> 63;
    }
    bool before = carried != 0;
    const LineEndCounts rest = PlainCountLineEnds(bytes + at, count - at, &before);
    *carriageReturnBefore = before;
    return {static_cast<uint32_t>(pairs) + rest.pairs, bare != 0 || rest.bareLineFeed};
}

}  // namespace

const CodecLoops AVX512_VBMI_LOOPS = {Avx512VbmiEncode, Avx512VbmiDecodeGroups, Avx512VbmiCountLineEnds};
