// Strict UTF-8 decoding, one character at a time.
#include "utf8.h"

bool NextUtf8Character(const std::string& text, std::size_t* position, char32_t* character) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(*position);
    int continuationCount;
    char32_t value;
    char32_t smallest;
    if (lead < 0x80) {
        *character = lead;
        ++*position;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        continuationCount = 1, value = lead & 0x1Fu, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        continuationCount = 2, value = lead & 0x0Fu, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        continuationCount = 3, value = lead & 0x07u, smallest = 0x10000;
    } else {
        return false;
    }
    if (*position + static_cast<std::size_t>(continuationCount) >= text.size()) return false;
    for (int i = 1; i <= continuationCount; ++i) {
        const unsigned char next = byteAt(*position + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) return false;
        value = (value << 6) | (next & 0x3Fu);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return false;
    }
    *position += static_cast<std::size_t>(continuationCount) + 1;
    *character = value;
    return true;
}
