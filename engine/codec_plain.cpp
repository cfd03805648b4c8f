// The plain form of the passes' inner loops: the reference the vector forms
// equal, and the form for a processor that runs none of them.
#include "body_codes.h"
#include "codec_form_loops.h"
#include "stream_buffers.h"
#include "token_scan.h"

namespace {

// Whole groups, while the block holds the byte after the group: the second
// character of a pair that the group's last byte leads.
DecodedGroups PlainDecodeGroups(const unsigned char* body, const unsigned char* end, unsigned char* out) {
    uint32_t pairCarried = 0;
    uint64_t tokens = 0;
    while (static_cast<std::size_t>(end - body) > TOKEN_GROUP_SIZE) {
        const uint32_t starts = TokenStarts(LeadBytes(body), pairCarried);
        tokens += CountSetBits(starts);
        out = PutGroupTokens(out, body, starts, [](unsigned char) {});
        body += TOKEN_GROUP_SIZE;
    }
    return {body + pairCarried, out, tokens};  // a carried second character is decoded with its pair
}

}  // namespace

unsigned char* PlainEncode(unsigned char* out, const unsigned char* text, const unsigned char* end) {
    // Unrolled: the "quiet encrypt" row of bench/run with the plain form shows it.
#pragma GCC unroll 8
    for (; text < end; ++text) out = PutOutputBytes(out, BODY_CODES.of[*text]);
    return out;
}

// Each byte is judged from itself and the byte before, with nothing carried
// from one to the next, so that the compiler tests sixteen at a time; the LF
// that follows no CR is an OR, not a count, which costs no widening of the
// bytes' results.
LineEndCounts PlainCountLineEnds(const unsigned char* bytes, std::size_t count, bool* carriageReturnBefore) {
    if (count == 0) return {0, false};
    const bool lineFeedFirst = bytes[0] == '\n';
    uint32_t pairs = *carriageReturnBefore && lineFeedFirst;
    unsigned char bare = !*carriageReturnBefore && lineFeedFirst;
    for (std::size_t i = 1; i < count; ++i) {
        const unsigned char lineFeed = bytes[i] == '\n';
        const unsigned char afterCarriageReturn = bytes[i - 1] == '\r';
        pairs += lineFeed & afterCarriageReturn;
        bare |= lineFeed & (afterCarriageReturn ^ 1u);
    }
    *carriageReturnBefore = bytes[count - 1] == '\r';
    return {pairs, bare != 0};
}

const CodecLoops PLAIN_LOOPS = {PlainEncode, PlainDecodeGroups, PlainCountLineEnds};
