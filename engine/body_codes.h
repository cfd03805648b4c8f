// What each text byte becomes in a container's body, in one load: its code
// in the Content variant, or the byte itself.
#pragma once

#include "code_table.h"
#include "stream_buffers.h"

struct BodyCodeTable {
    OutputBytes of[256];
};

constexpr BodyCodeTable BuildBodyCodeTable() {
    BodyCodeTable table{};
    for (int b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        const Code code = EncodeChar(CodeVariant::Content, byte);
        if (code.length == 0) {
            table.of[b] = {{byte, 0}, 1};
        } else {
            table.of[b] = {{static_cast<unsigned char>(code.text[0]), static_cast<unsigned char>(code.text[1])},
                           code.length};
        }
    }
    return table;
}

inline constexpr BodyCodeTable BODY_CODES = BuildBodyCodeTable();
