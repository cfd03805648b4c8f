// What the AVX-512 forms share: the code table's lookups as byte permutes
// over 128-byte tables (VBMI), for a group of 64 body bytes to decode and for
// 64 text bytes to encode, and the CR LF count. The forms differ in how they
// pack the bytes that the lookups give. The functions carry the instructions
// they use as their target and are inlined into each form's loops, which are
// compiled for that target or a wider one; only those loops call them, and
// only once codec_forms.cpp has seen the processor run them.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "code_table.h"
#include "codec_form_loops.h"
#include "decoder.h"
#include "token_scan.h"

#define AVX512_VBMI_FORM __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,popcnt")))
// The 32-bit Windows stack is aligned to 4 bytes, not the 16 that the
// compiler assumes for its vector spills: the forms' entry points realign it.
#if defined(__i386__)
#define AVX512_REALIGNS_STACK __attribute__((force_align_arg_pointer))
#else
#define AVX512_REALIGNS_STACK
#endif

// The forms' own namespaces sit inside this one; named apart from the other
// forms, whose sources the fuzzer compiles as one.
namespace avx512_forms {

constexpr int GROUP = 64;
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

inline constexpr DecodeTables DECODE_TABLES = BuildDecodeTables();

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

inline constexpr EncodeTables ENCODE_TABLES = BuildEncodeTables();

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

struct DecodeLookups {
    Table128 secondIndex, pairs0, pairs1, pairs2, alone;
};

AVX512_VBMI_FORM inline DecodeLookups LoadDecodeLookups() {
    return {LoadTable(DECODE_TABLES.secondIndex), LoadTable(DECODE_TABLES.pairs[0]), LoadTable(DECODE_TABLES.pairs[1]),
            LoadTable(DECODE_TABLES.pairs[2]), LoadTable(DECODE_TABLES.alone)};
}

// A group's masks stay in the mask registers, and the 32-bit build takes what
// it counts of them by halves: with no 64-bit general register there, a mask
// taken whole goes out through memory, and one put together in two general
// registers comes back through memory as two stores that its one load
// cannot take forwarded (codec_timer.exe under Wine: the VBMI2 encode took
// twice as long as the VBMI one until its masks stayed in their registers).
#if defined(__i386__)
AVX512_VBMI_FORM inline uint32_t LowHalf(__mmask64 mask) {
    // Shifted by nothing: the compiler takes the low half of a shift's result
    // straight from its register, but that of some other masks through memory.
    return _cvtmask32_u32(static_cast<__mmask32>(_kshiftri_mask64(mask, 0)));
}

AVX512_VBMI_FORM inline uint32_t HighHalf(__mmask64 mask) {
    return _cvtmask32_u32(static_cast<__mmask32>(_kshiftri_mask64(mask, 32)));
}
#endif

AVX512_VBMI_FORM inline unsigned BitsSet(__mmask64 mask) {
#if defined(__i386__)
    return static_cast<unsigned>(__builtin_popcount(LowHalf(mask)) + __builtin_popcount(HighHalf(mask)));
#else
    return static_cast<unsigned>(__builtin_popcountll(mask));
#endif
}

struct GroupStarts {
    __mmask64 starts;  // the bytes that start a token
    unsigned count;
};

// The token starts of 64 bytes from their leads (TokenStartsUnchained), in
// the 32-bit build by halves in general registers.
AVX512_VBMI_FORM inline GroupStarts TokenStartsOfGroup(__mmask64 leads, uint32_t& pairCarried) {
#if defined(__i386__)
    const uint32_t low = TokenStartsUnchained(LowHalf(leads), pairCarried);
    const uint32_t high = TokenStartsUnchained(HighHalf(leads), pairCarried);
    return {_mm512_kunpackd(_cvtu32_mask32(high), _cvtu32_mask32(low)),
            static_cast<unsigned>(__builtin_popcount(low) + __builtin_popcount(high))};
#else
    uint64_t carried = pairCarried;
    const uint64_t starts = TokenStartsUnchained(static_cast<uint64_t>(leads), carried);
    pairCarried = static_cast<uint32_t>(carried);
    return {starts, static_cast<unsigned>(__builtin_popcountll(starts))};
#endif
}

// A group of 64 body bytes, decoded.
struct DecodedGroup {
    __m512i values;  // at each byte that starts a token, what the token puts out (a newline as LF)
    GroupStarts starts;
    __mmask64 kept;  // the starts of the tokens that put out a byte: all but the pairs that are no code
};

// Decodes the 64 bytes at `group`, reading the byte after them, which a pair
// led by the last one ends; `pairCarried` as TokenStarts takes it.
AVX512_VBMI_FORM inline DecodedGroup DecodeGroup(const DecodeLookups& t, const unsigned char* group,
                                                 uint32_t& pairCarried) {
    const __m512i first = _mm512_loadu_si512(group);
    const __m512i next = _mm512_loadu_si512(group + 1);
    const __m512i digit = _mm512_sub_epi8(first, _mm512_set1_epi8('0'));
    const __mmask64 leads = _mm512_cmple_epu8_mask(digit, _mm512_set1_epi8(9));
    const GroupStarts starts = TokenStartsOfGroup(leads, pairCarried);

    __m512i second = Lookup(t.secondIndex, next);
    second = _mm512_mask_mov_epi8(second, _mm512_movepi8_mask(next), _mm512_set1_epi8(NO_SECOND));
    // (digit & 3) * 32: the 16-bit shift moves no bit that the mask keeps across bytes.
    const __m512i leadPlace = _mm512_and_si512(_mm512_slli_epi16(digit, 5), _mm512_set1_epi8(0x60));
    const __m512i index = _mm512_or_si512(leadPlace, second);
    __m512i pair = Lookup(t.pairs0, index);
    pair = _mm512_mask_mov_epi8(pair, _mm512_cmpge_epu8_mask(digit, _mm512_set1_epi8(4)), Lookup(t.pairs1, index));
    pair = _mm512_mask_mov_epi8(pair, _mm512_cmpge_epu8_mask(digit, _mm512_set1_epi8(8)), Lookup(t.pairs2, index));
    __m512i single = Lookup(t.alone, first);
    single = _mm512_mask_mov_epi8(single, _mm512_movepi8_mask(first), first);
    const __mmask64 silent = _mm512_mask_testn_epi8_mask(leads, pair, pair);
#if defined(__i386__)
    const __mmask64 kept = _kandn_mask64(silent, starts.starts);  // in its register, as the halves above
#else
    const __mmask64 kept = starts.starts & ~silent;  // in general registers, where the starts are
#endif
    return {_mm512_mask_mov_epi8(single, leads, pair), starts, kept};
}

struct EncodeLookups {
    Table128 firstLow, firstHigh, secondLow, secondHigh;
};

AVX512_VBMI_FORM inline EncodeLookups LoadEncodeLookups() {
    return {LoadTable(ENCODE_TABLES.first), LoadTable(ENCODE_TABLES.first + 128), LoadTable(ENCODE_TABLES.second),
            LoadTable(ENCODE_TABLES.second + 128)};
}

// The codes of 64 text bytes, each as its first byte and its second (0 for
// a one-byte code or a plain byte).
struct GroupCodes {
    __m512i first, second;
};

AVX512_VBMI_FORM inline GroupCodes CodesOf(const EncodeLookups& t, __m512i text) {
    const __mmask64 high = _mm512_movepi8_mask(text);
    return {_mm512_mask_mov_epi8(Lookup(t.firstLow, text), high, Lookup(t.firstHigh, text)),
            _mm512_mask_mov_epi8(Lookup(t.secondLow, text), high, Lookup(t.secondHigh, text))};
}

// The CR LF count, an entry point of both forms, at the memory's speed. Its
// masks stay in their registers for the 32-bit build (see BitsSet), where
// that made it twice as fast; natively it costs a fifth more, still some
// 50 GB/s (bench/codec_timer).
AVX512_VBMI_FORM AVX512_REALIGNS_STACK inline LineEndCounts CountLineEnds(const unsigned char* bytes,
                                                                         std::size_t count,
                                                                         bool* carriageReturnBefore) {
    __mmask64 carried = *carriageReturnBefore ? 1 : 0;
    uint32_t pairs = 0;
    __mmask64 bare = 0;
    std::size_t at = 0;
    for (; count - at >= GROUP; at += GROUP) {
        const __m512i group = _mm512_loadu_si512(bytes + at);
        const __mmask64 lineFeeds = _mm512_cmpeq_epi8_mask(group, _mm512_set1_epi8('\n'));
        const __mmask64 carriageReturns = _mm512_cmpeq_epi8_mask(group, _mm512_set1_epi8('\r'));
        const __mmask64 afterCarriageReturn = _kor_mask64(_kshiftli_mask64(carriageReturns, 1), carried);
        pairs += BitsSet(_kand_mask64(lineFeeds, afterCarriageReturn));
        bare = _kor_mask64(bare, _kandn_mask64(afterCarriageReturn, lineFeeds));
        carried = _kshiftri_mask64(carriageReturns, 63);
    }
    bool before = !_kortestz_mask64_u8(carried, carried);
    const LineEndCounts rest = PlainCountLineEnds(bytes + at, count - at, &before);
    *carriageReturnBefore = before;
    return {pairs + rest.pairs, !_kortestz_mask64_u8(bare, bare) || rest.bareLineFeed};
}

}  // namespace avx512_forms
