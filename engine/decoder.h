// The decoding state machine that both decoders run: the password field
// reader and the body of the decryption pass. Each caller adds its own end
// condition (tested only in Ready, before the byte is fed) and its own sink.
#pragma once

#include "code_table.h"

enum class DecodeState : uint8_t { Ready, AfterLead };

struct Decoder {
    CodeVariant variant;
    DecodeState state;  // starts in Ready
    unsigned char lead;  // the lead character remembered in AfterLead
};

// DecodeByte's answer when the byte puts out nothing.
constexpr int NO_OUTPUT = -1;

// Feeds one byte. Returns the byte to put out, or NO_OUTPUT for a lead
// character and for a lead followed by a byte that completes no code (both
// are dropped). In AfterLead the byte is taken as the second character
// whatever it is: never as an end condition, a one-character code or a lead.
inline int DecodeByte(Decoder& decoder, unsigned char byte) {
    if (decoder.state == DecodeState::AfterLead) {
        decoder.state = DecodeState::Ready;
        return DecodePair(decoder.variant, decoder.lead, byte);
    }
    const ClassifiedByte classified = ClassifyByte(decoder.variant, byte);
    switch (classified.kind) {
        case ByteClass::OneCharCode:
            return classified.member;
        case ByteClass::Lead:
            decoder.state = DecodeState::AfterLead;
            decoder.lead = byte;
            return NO_OUTPUT;
        case ByteClass::Plain:
            break;
    }
    return byte;
}
