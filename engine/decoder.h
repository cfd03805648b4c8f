// The decoding state machine that both decoders run: the password field
// reader and the body of the decryption pass. Each caller adds its own end
// condition (tested only in Ready, before a token starts) and its own sink.
//
// In Ready a byte starts a token: a plain byte or a one-character code is the
// whole token; a lead character moves to AfterLead, where the next byte,
// whatever it is, is its second character and ends the token. A lead with a
// second character that completes no code puts out nothing: both are dropped.
#pragma once

#include "code_table.h"

enum class DecodeState : uint8_t { Ready, AfterLead };

struct Decoder {
    CodeVariant variant;
    DecodeState state;   // starts in Ready
    unsigned char lead;  // the lead character remembered in AfterLead
};

// What a token puts out when it puts out nothing.
constexpr int NO_OUTPUT = NO_CODE;

// Whether `value`, read in Ready, is a lead character: the leads are the ten
// digits in both variants, which the code table's lookups confirm below.
constexpr bool IsLeadCharacter(unsigned char value) { return static_cast<unsigned>(value - '0') < 10u; }

namespace decoder_detail {
constexpr bool LeadsAreTheDigits(CodeVariant variant) {
    for (int b = 0; b < 256; ++b) {
        const bool lead = ClassifyByte(variant, static_cast<unsigned char>(b)).kind == ByteClass::Lead;
        if (lead != IsLeadCharacter(static_cast<unsigned char>(b))) return false;
    }
    return true;
}
static_assert(LeadsAreTheDigits(CodeVariant::Content) && LeadsAreTheDigits(CodeVariant::Password));
}  // namespace decoder_detail

// One whole token: `first` is the byte read in Ready and `second` the byte
// after it, which counts only when `first` is a lead. Returns the byte put
// out, or NO_OUTPUT. Written without a branch on the kind of token: in a text
// it is random, and a mispredicted branch per token costs more than both lookups.
constexpr int DecodeToken(CodeVariant variant, unsigned char first, unsigned char second) {
    const code_table_detail::VariantTables& tables = code_table_detail::TablesOf(variant);
    const int leadMask = -static_cast<int>(IsLeadCharacter(first));
    return (tables.decodePair[(first - '0') & leadMask][second] & leadMask) | (tables.alone[first] & ~leadMask);
}

// The same machine fed one byte at a time, for readers that take a byte at a
// time or whose token is cut by the end of a block. Returns the byte to put
// out, or NO_OUTPUT (also for a lead, whose token is not complete yet).
inline int DecodeByte(Decoder& decoder, unsigned char value) {
    if (decoder.state == DecodeState::AfterLead) {
        decoder.state = DecodeState::Ready;
        return DecodeToken(decoder.variant, decoder.lead, value);
    }
    if (IsLeadCharacter(value)) {
        decoder.state = DecodeState::AfterLead;
        decoder.lead = value;
        return NO_OUTPUT;
    }
    return DecodeToken(decoder.variant, value, 0);
}
