// The passes' inner loops 32 bytes at a time with AVX2, for processors
// without AVX-512: the code table's lookups as 16-byte shuffles (the pairs
// by lead, the codes by the text byte's high four bits), each byte taking the
// shuffle of its own lead or row; the kept bytes and the codes packed by a
// byte shuffle for each eight of them. Gathers from byte tables in place of
// the shuffles made the decode half as fast and the encode a third slower
// (bench/codec_timer). Compiled for any processor: only these functions use
// the instructions, and only once codec_forms.cpp has seen the processor run
// them.
#include <immintrin.h>

#include "code_table.h"
#include "codec_form_loops.h"
#include "decoder.h"
#include "stream_buffers.h"
#include "token_scan.h"

#define AVX2_FORM __attribute__((target("avx2,popcnt")))
// The 32-bit Windows stack is aligned to 4 bytes, not the 16 (or 32) that the
// compiler assumes for its vector spills: the entry points realign it.
#if defined(__i386__)
#define AVX2_ENTRY AVX2_FORM __attribute__((force_align_arg_pointer))
#else
#define AVX2_ENTRY AVX2_FORM
#endif

// Named apart from the other forms, whose sources the fuzzer compiles as one.
namespace avx2_form {
namespace {

constexpr int GROUP = 32;
static_assert(GROUP == TOKEN_GROUP_SIZE, "the group's token starts are found as the plain form finds them");

// The pair lookup in 16-byte shuffles: the second character's index (its
// place among the digits then SECOND_CAPITALS) looked up by its low four bits
// in the table of its high four, then the pair's member by the index's low
// four bits in the table of its lead and the index's high bit.
constexpr unsigned char NOT_SECOND = 0xFF;  // a shuffle by it gives 0
constexpr int FIRST_SECOND_ROW = 3;         // the high four bits of '0'
constexpr int SECOND_ROWS = 3;              // '0'-'9', 'A'-'O', 'P'-'X'

struct alignas(16) PairTables {
    unsigned char secondIndex[SECOND_ROWS][16];
    unsigned char pairs[10][2][16];  // [lead][index / 16][index % 16]: the member, or 0 for a pair that is no code
};

constexpr int SecondIndex(int byte) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    for (int k = 0; SECOND_CAPITALS[k] != '\0'; ++k) {
        if (SECOND_CAPITALS[k] == byte) return 10 + k;
    }
    return NOT_SECOND;
}

constexpr PairTables BuildPairTables() {
    PairTables t{};
    for (int row = 0; row < SECOND_ROWS; ++row) {
        for (int low = 0; low < 16; ++low) {
            t.secondIndex[row][low] = static_cast<unsigned char>(SecondIndex((FIRST_SECOND_ROW + row) * 16 + low));
        }
    }
    for (int lead = 0; lead < 10; ++lead) {
        for (int second = 0; second < 256; ++second) {
            const int index = SecondIndex(second);
            const int member = DecodePair(CodeVariant::Content, static_cast<unsigned char>('0' + lead),
                                          static_cast<unsigned char>(second));
            if (index != NOT_SECOND && member != NO_CODE) {
                t.pairs[lead][index / 16][index % 16] = static_cast<unsigned char>(member);
            }
        }
    }
    return t;
}

// What the tables leave out must be what the code table says is no code,
// and a member must not be 0, which stands for none.
constexpr bool PairTablesHoldEveryPair() {
    if (SecondIndex(SECOND_CAPITALS[sizeof SECOND_CAPITALS - 2]) >= 32) return false;
    for (int lead = 0; lead < 10; ++lead) {
        for (int second = 0; second < 256; ++second) {
            const int member = DecodePair(CodeVariant::Content, static_cast<unsigned char>('0' + lead),
                                          static_cast<unsigned char>(second));
            if (member == 0) return false;
            const int row = second / 16 - FIRST_SECOND_ROW;
            if (member != NO_CODE && (row < 0 || row >= SECOND_ROWS || SecondIndex(second) == NOT_SECOND)) return false;
        }
    }
    return true;
}
static_assert(PairTablesHoldEveryPair());

constexpr PairTables PAIR_TABLES = BuildPairTables();

// The one-character codes and their members, which a one-byte token gives
// for its byte; every other byte gives itself.
struct OneCharCode {
    unsigned char code, member;
};
constexpr int ONE_CHAR_CODES = 2;

constexpr bool HasOneCharCodes(int count) {
    int found = 0;
    for (const CodeEntry& e : CODE_TABLE) found += e.code[1] == '\0';
    return found == count;
}
static_assert(HasOneCharCodes(ONE_CHAR_CODES));

struct OneCharCodes {
    OneCharCode of[ONE_CHAR_CODES];
};

constexpr OneCharCodes BuildOneCharCodes() {
    OneCharCodes t{};
    int at = 0;
    for (const CodeEntry& e : CODE_TABLE) {
        if (e.code[1] == '\0') t.of[at++] = {static_cast<unsigned char>(e.code[0]), e.member};
    }
    return t;
}

constexpr OneCharCodes ONE_CHAR = BuildOneCharCodes();

// Each text byte's code in 16-byte shuffles, one pair of them for each
// value of its high four bits that some member has: the code's first byte
// and its second (0 for a one-byte code), by the low four bits. A byte of
// another row is a plain byte.
struct alignas(16) CodeRows {
    bool hasMember[16];
    unsigned char first[16][16];
    unsigned char second[16][16];
};

constexpr CodeRows BuildCodeRows() {
    CodeRows t{};
    for (int b = 0; b < 256; ++b) {
        const Code code = EncodeChar(CodeVariant::Content, static_cast<unsigned char>(b));
        t.hasMember[b / 16] = t.hasMember[b / 16] || code.length != 0;
        t.first[b / 16][b % 16] = code.length == 0 ? static_cast<unsigned char>(b) : static_cast<unsigned char>(code.text[0]);
        t.second[b / 16][b % 16] = code.length == 2 ? static_cast<unsigned char>(code.text[1]) : 0;
    }
    return t;
}

constexpr CodeRows CODE_ROWS = BuildCodeRows();

// For eight bytes and the bits of those to keep: the byte shuffle that puts
// the kept ones first, in order.
struct alignas(16) KeptPacking {
    unsigned char shuffle[256][8];
};

constexpr KeptPacking BuildKeptPacking() {
    KeptPacking t{};
    for (int keep = 0; keep < 256; ++keep) {
        int at = 0;
        for (int i = 0; i < 8; ++i) {
            if ((keep >> i) & 1) t.shuffle[keep][at++] = static_cast<unsigned char>(i);
        }
        while (at < 8) t.shuffle[keep][at++] = 0x80;  // a zero byte, stored and then written over
    }
    return t;
}

constexpr KeptPacking KEPT_PACKING = BuildKeptPacking();

// For eight codes interleaved, first byte then second, in sixteen bytes: the
// shuffle that keeps each first byte, and each second byte where bit i of
// the index says that code i has two.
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
        while (at < 16) t.shuffle[twos][at++] = 0x80;
    }
    return t;
}

constexpr CodePacking CODE_PACKING = BuildCodePacking();

// The bits of eight tokens to keep, each followed by the bit of its LF,
// for the interleave of the tokens with LFs.
struct SpreadBits {
    uint16_t of[256];
};

constexpr SpreadBits BuildSpreadBits() {
    SpreadBits t{};
    for (int bits = 0; bits < 256; ++bits) {
        for (int i = 0; i < 8; ++i) {
            if ((bits >> i) & 1) t.of[bits] = static_cast<uint16_t>(t.of[bits] | 1u << (2 * i));
        }
    }
    return t;
}

constexpr SpreadBits SPREAD_BITS = BuildSpreadBits();

// Puts the bytes of the low eight of `bytes` whose bits are set in `keep`
// (eight bits), in order, at `out`, storing all eight: the caller's room
// holds them.
AVX2_FORM inline unsigned char* PutKept(unsigned char* out, __m128i bytes, unsigned keep) {
    const __m128i shuffle = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(KEPT_PACKING.shuffle[keep]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(bytes, shuffle));
    return out + __builtin_popcount(keep);
}

// A 16-byte table in both lanes.
AVX2_FORM inline __m256i Table16(const unsigned char* table) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(table)));
}

AVX2_ENTRY DecodedGroups Avx2DecodeGroups(const unsigned char* body, const unsigned char* end, unsigned char* out) {
    uint32_t pairCarried = 0;
    uint64_t tokens = 0;
    const __m256i lowBits = _mm256_set1_epi8(0x0F);
    // While the block holds the byte after the group, which a pair led by
    // the group's last byte ends.
    while (end - body > GROUP) {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(body));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(body + 1));
        const __m256i digit = _mm256_sub_epi8(first, _mm256_set1_epi8('0'));
        const __m256i leadBytes = _mm256_cmpeq_epi8(_mm256_min_epu8(digit, _mm256_set1_epi8(9)), digit);
        const uint32_t leads = static_cast<uint32_t>(_mm256_movemask_epi8(leadBytes));
        const uint32_t starts = TokenStarts(leads, pairCarried);

        const __m256i nextLow = _mm256_and_si256(next, lowBits);
        const __m256i nextRow = _mm256_and_si256(_mm256_srli_epi16(next, 4), lowBits);
        __m256i index = _mm256_set1_epi8(static_cast<char>(NOT_SECOND));
        for (int row = 0; row < SECOND_ROWS; ++row) {
            const __m256i inRow = _mm256_cmpeq_epi8(nextRow, _mm256_set1_epi8(static_cast<char>(FIRST_SECOND_ROW + row)));
            index = _mm256_blendv_epi8(index, _mm256_shuffle_epi8(Table16(PAIR_TABLES.secondIndex[row]), nextLow), inRow);
        }
        // Signed: NOT_SECOND is below 16, and its high bit makes both shuffles give 0.
        const __m256i upperHalf = _mm256_cmpgt_epi8(index, _mm256_set1_epi8(15));
        __m256i pair = _mm256_setzero_si256();
#pragma GCC unroll 10
        for (int lead = 0; lead < 10; ++lead) {
            const __m256i member = _mm256_blendv_epi8(_mm256_shuffle_epi8(Table16(PAIR_TABLES.pairs[lead][0]), index),
                                                      _mm256_shuffle_epi8(Table16(PAIR_TABLES.pairs[lead][1]), index),
                                                      upperHalf);
            pair = _mm256_blendv_epi8(pair, member, _mm256_cmpeq_epi8(digit, _mm256_set1_epi8(static_cast<char>(lead))));
        }
        __m256i single = first;
        for (const OneCharCode& code : ONE_CHAR.of) {
            single = _mm256_blendv_epi8(single, _mm256_set1_epi8(static_cast<char>(code.member)),
                                        _mm256_cmpeq_epi8(first, _mm256_set1_epi8(static_cast<char>(code.code))));
        }
        const __m256i values = _mm256_blendv_epi8(single, pair, leadBytes);

        const uint32_t silent =
            leads & static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(values, _mm256_setzero_si256())));
        const uint32_t keep = starts & ~silent;
        if (!TEXT_LINE_ENDS_ARE_CRLF) {
            const __m128i low16 = _mm256_castsi256_si128(values), high16 = _mm256_extracti128_si256(values, 1);
            out = PutKept(out, low16, keep & 0xFF);
            out = PutKept(out, _mm_srli_si128(low16, 8), (keep >> 8) & 0xFF);
            out = PutKept(out, high16, (keep >> 16) & 0xFF);
            out = PutKept(out, _mm_srli_si128(high16, 8), keep >> 24);
        } else {
            // Two places for each token, its byte or a CR then the LF of a
            // decoded newline, interleaved; taken for every eight tokens,
            // also those with no newline: a branch to the plain packing for
            // those made the decode 40 % slower (bench/codec_timer).
            const __m256i lineEndBytes = _mm256_cmpeq_epi8(values, _mm256_set1_epi8('\n'));
            const uint32_t lineEnds = keep & static_cast<uint32_t>(_mm256_movemask_epi8(lineEndBytes));
            const __m256i firsts = _mm256_blendv_epi8(values, _mm256_set1_epi8('\r'), lineEndBytes);
            const __m256i lineFeeds = _mm256_set1_epi8('\n');
            // Per lane: the low interleave holds the lane's first eight tokens, the high one its last eight.
            const __m256i pairsLow = _mm256_unpacklo_epi8(firsts, lineFeeds);
            const __m256i pairsHigh = _mm256_unpackhi_epi8(firsts, lineFeeds);
            const __m128i places[4] = {_mm256_castsi256_si128(pairsLow), _mm256_castsi256_si128(pairsHigh),
                                       _mm256_extracti128_si256(pairsLow, 1), _mm256_extracti128_si256(pairsHigh, 1)};
            for (int eight = 0; eight < 4; ++eight) {
                const unsigned kept = (keep >> (8 * eight)) & 0xFF, ended = (lineEnds >> (8 * eight)) & 0xFF;
                const unsigned both = SPREAD_BITS.of[kept] | SPREAD_BITS.of[ended] << 1;
                out = PutKept(out, places[eight], both & 0xFF);
                out = PutKept(out, _mm_srli_si128(places[eight], 8), both >> 8);
            }
        }
        tokens += static_cast<uint64_t>(__builtin_popcount(starts));
        body += GROUP;
    }
    return {body + pairCarried, out, tokens};  // a carried second character is decoded with its pair
}

// Puts the eight codes interleaved, first byte then second, in `codes`,
// whose bits of `twos` say which have two bytes, at `out`, storing all
// sixteen bytes: the group's codes and those stores stay within the two
// bytes per text byte that the caller's room holds.
AVX2_FORM inline unsigned char* PutCodes(unsigned char* out, __m128i codes, unsigned twos) {
    const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(CODE_PACKING.shuffle[twos]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(codes, shuffle));
    return out + 8 + __builtin_popcount(twos);
}

AVX2_ENTRY unsigned char* Avx2Encode(unsigned char* out, const unsigned char* text, const unsigned char* end) {
    const __m256i lowBits = _mm256_set1_epi8(0x0F);
    for (; end - text >= GROUP; text += GROUP) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
        const __m256i low = _mm256_and_si256(bytes, lowBits);
        const __m256i row = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), lowBits);
        __m256i first = bytes, second = _mm256_setzero_si256();
#pragma GCC unroll 16
        for (int r = 0; r < 16; ++r) {
            if (!CODE_ROWS.hasMember[r]) continue;
            const __m256i inRow = _mm256_cmpeq_epi8(row, _mm256_set1_epi8(static_cast<char>(r)));
            first = _mm256_blendv_epi8(first, _mm256_shuffle_epi8(Table16(CODE_ROWS.first[r]), low), inRow);
            second = _mm256_blendv_epi8(second, _mm256_shuffle_epi8(Table16(CODE_ROWS.second[r]), low), inRow);
        }
        const auto twos =
            ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(second, _mm256_setzero_si256())));
        // Per lane: the low interleave holds the codes of its first eight bytes, the high one of its last eight.
        const __m256i codesLow = _mm256_unpacklo_epi8(first, second), codesHigh = _mm256_unpackhi_epi8(first, second);
        out = PutCodes(out, _mm256_castsi256_si128(codesLow), twos & 0xFF);
        out = PutCodes(out, _mm256_castsi256_si128(codesHigh), (twos >> 8) & 0xFF);
        out = PutCodes(out, _mm256_extracti128_si256(codesLow, 1), (twos >> 16) & 0xFF);
        out = PutCodes(out, _mm256_extracti128_si256(codesHigh, 1), twos >> 24);
    }
    return PlainEncode(out, text, end);
}

AVX2_ENTRY LineEndCounts Avx2CountLineEnds(const unsigned char* bytes, std::size_t count, bool* carriageReturnBefore) {
    uint32_t carried = *carriageReturnBefore ? 1 : 0;
    uint32_t pairs = 0;
    uint32_t bare = 0;
    std::size_t at = 0;
    for (; count - at >= GROUP; at += GROUP) {
        const __m256i group = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
        const auto lineFeeds =
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(group, _mm256_set1_epi8('\n'))));
        const auto carriageReturns =
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(group, _mm256_set1_epi8('\r'))));
        const uint32_t afterCarriageReturn = carriageReturns << 1 | carried;
        pairs += static_cast<uint32_t>(__builtin_popcount(lineFeeds & afterCarriageReturn));
        bare |= lineFeeds & ~afterCarriageReturn;
        carried = carriageReturns >> 31;
    }
    bool before = carried != 0;
    const LineEndCounts rest = PlainCountLineEnds(bytes + at, count - at, &before);
    *carriageReturnBefore = before;
    return {pairs + rest.pairs, bare != 0 || rest.bareLineFeed};
}

}  // namespace
}  // namespace avx2_form

const CodecLoops AVX2_LOOPS = {avx2_form::Avx2Encode, avx2_form::Avx2DecodeGroups, avx2_form::Avx2CountLineEnds};
