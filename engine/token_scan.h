// Decoding a container body by groups of 32 bytes: where the group's tokens
// start, found at once, and what each token gives, in one load. Read one
// token after the other, the place of each token depends on the kind of the
// one before it, a chain of loads as long as the body; found by group, the
// only thing one group hands the next is one bit.
//
// The rule that makes it work: a byte that follows a byte other than a lead
// character starts a token, since that byte was a whole token or ended a
// pair. So every run of lead characters begins on a token start, its first,
// third, fifth... bytes lead pairs, and each of those is followed by the
// second character of its pair.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "decoder.h"
#include "stream_buffers.h"

constexpr std::size_t TOKEN_GROUP_SIZE = 32;

// Bit j is set when group[j] is a lead character, sixteen bytes at a time
// where the processor allows it (the "decrypt pass" rows of bench/run show
// what the scalar test would cost).
inline uint32_t LeadBytes(const unsigned char* group) {
#if defined(__SSE2__)
    // A lead is a byte less '0' of 9 or below, as an unsigned byte: it is
    // then the smaller of itself and 9.
    const __m128i zeroDigit = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    __m128i low = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(group)), zeroDigit);
    __m128i high = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(group + 16)), zeroDigit);
    low = _mm_cmpeq_epi8(_mm_min_epu8(low, nine), low);
    high = _mm_cmpeq_epi8(_mm_min_epu8(high, nine), high);
    return static_cast<uint32_t>(_mm_movemask_epi8(low)) | static_cast<uint32_t>(_mm_movemask_epi8(high)) << 16;
#else
    uint32_t leads = 0;
    for (std::size_t j = 0; j < TOKEN_GROUP_SIZE; ++j) {
        leads |= static_cast<uint32_t>(IsLeadCharacter(group[j])) << j;
    }
    return leads;
#endif
}

// The bits of a group's bytes that start a token, from its lead bytes, for a
// group of as many bytes as the mask has bits. `pairCarried` is 1 when the
// group's first byte is the second character of a pair that the group before
// led, else 0; it becomes the same for the next group.
template <typename Mask>
inline Mask TokenStarts(Mask leadBytes, Mask& pairCarried) {
    constexpr Mask EVEN_BITS = static_cast<Mask>(0x5555555555555555u);
    // A carried second character is no lead, whatever byte it is.
    const Mask leads = leadBytes & ~pairCarried;
    const Mask runStarts = leads & ~static_cast<Mask>(leads << 1);
    // Adding a run's first bit to the run carries through it and clears it:
    // this keeps the runs that start on an even bit.
    const Mask evenRuns = leads & ~static_cast<Mask>(leads + (runStarts & EVEN_BITS));
    const Mask oddRuns = leads & ~evenRuns;
    const Mask pairLeads = (evenRuns & EVEN_BITS) | (oddRuns & ~EVEN_BITS);
    const Mask secondCharacters = static_cast<Mask>(pairLeads << 1) | pairCarried;
    pairCarried = pairLeads >> (sizeof(Mask) * 8 - 1);
    return static_cast<Mask>(~secondCharacters);
}

// TokenStarts with its work done before the bit that the group before hands
// on is known, so that a loop's groups need not wait for one another (the
// AVX-512 decodes took twice as long when they did): the starts as if
// no pair were carried in, then what a carried pair changes. It turns the
// first run of leads from one led by its first byte into one led by its
// second, which flips the starts of that run and of the byte after it, and,
// for a group of leads alone, the bit handed on.
template <typename Mask>
inline Mask TokenStartsUnchained(Mask leadBytes, Mask& pairCarried) {
    Mask pairCarriedAlone = 0;
    const Mask startsAlone = TokenStarts(leadBytes, pairCarriedAlone);
    const Mask firstRunAndAfter = leadBytes ^ static_cast<Mask>(leadBytes + 1);
    const Mask flipped = firstRunAndAfter & static_cast<Mask>(0 - pairCarried);
    pairCarried = pairCarriedAlone ^ (pairCarried & static_cast<Mask>(leadBytes == static_cast<Mask>(~Mask{0})));
    return startsAlone ^ flipped;
}

// What each token of the Content variant puts out, for every byte that starts
// a token and the byte after it, indexed by first | next << 8: one load per
// token once the token's place is known. A newline takes the platform's line
// end; a pair that is no code puts out nothing.
struct ContentTokenTable {
    OutputBytes of[256 * 256];
};

constexpr OutputBytes TokenOutput(int decoded) {
    if (decoded == NO_OUTPUT) return {{0, 0}, 0};
    if (TEXT_LINE_ENDS_ARE_CRLF && decoded == '\n') return {{'\r', '\n'}, 2};
    return {{static_cast<unsigned char>(decoded), 0}, 1};
}

constexpr ContentTokenTable BuildContentTokenTable() {
    ContentTokenTable table{};
    for (int next = 0; next < 256; ++next) {
        for (int first = 0; first < 256; ++first) {
            table.of[first | next << 8] = TokenOutput(
                DecodeToken(CodeVariant::Content, static_cast<unsigned char>(first), static_cast<unsigned char>(next)));
        }
    }
    return table;
}

inline constexpr ContentTokenTable CONTENT_TOKENS = BuildContentTokenTable();

// What the token that starts at `token` puts out; reads the byte after it.
inline const OutputBytes& ContentTokenOutput(const unsigned char* token) {
    return CONTENT_TOKENS.of[token[0] | token[1] << 8];
}

// The place of the lowest set bit of a non-zero mask.
template <typename Mask>
inline unsigned LowestBit(Mask mask) {
#if defined(__GNUC__)
    return sizeof(Mask) > sizeof(unsigned) ? static_cast<unsigned>(__builtin_ctzll(mask))
                                           : static_cast<unsigned>(__builtin_ctz(static_cast<unsigned>(mask)));
#else
    unsigned place = 0;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++place;
    }
    return place;
#endif
}

// The number of set bits of a mask: the tokens that start in a group.
inline unsigned CountSetBits(uint32_t mask) {
    mask = mask - ((mask >> 1) & 0x55555555u);
    mask = (mask & 0x33333333u) + ((mask >> 2) & 0x33333333u);
    mask = (mask + (mask >> 4)) & 0x0F0F0F0Fu;
    return (mask * 0x01010101u) >> 24;
}

// Puts out the tokens that start in a group at the bits of `starts`, each
// with its advance. The advance comes second: no display can see the
// writer's block, and the byte read need not be loaded again after the
// display's call.
template <typename Mask, typename Advance>
inline unsigned char* PutGroupTokens(unsigned char* out, const unsigned char* group, Mask starts, Advance advance) {
    for (; starts != 0; starts &= starts - 1) {
        const unsigned at = LowestBit(starts);
        const unsigned char first = group[at];
        out = PutOutputBytes(out, ContentTokenOutput(group + at));
        advance(first);
    }
    return out;
}
