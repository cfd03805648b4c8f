// UTF-8 to Windows-1252 and back. Windows-1252 is Latin-1 except in 0x80 to
// 0x9F, where one table gives the characters.
#include "cp1252.h"

#include <cstdint>

#include "utf8.h"

namespace {

// The characters of the bytes 0x80 to 0x9F. The five bytes Windows-1252
// leaves unassigned stand for the C1 control of the same number, exactly as
// Windows' own conversion does, so both directions agree with it.
constexpr char32_t CHARACTERS_OF_0X80_TO_0X9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

// The byte for `character`, or -1 when Windows-1252 has none.
int Cp1252ByteOf(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<int>(character);
    }
    for (int i = 0; i < 32; ++i) {
        if (CHARACTERS_OF_0X80_TO_0X9F[i] == character) return 0x80 + i;
    }
    return -1;
}

void AppendUtf8(char32_t character, std::string* utf8) {
    if (character < 0x80) {
        utf8->push_back(static_cast<char>(character));
    } else if (character < 0x800) {
        utf8->push_back(static_cast<char>(0xC0 | (character >> 6)));
        utf8->push_back(static_cast<char>(0x80 | (character & 0x3F)));
    } else {
        // Windows-1252 reaches no further than the Basic Multilingual Plane.
        utf8->push_back(static_cast<char>(0xE0 | (character >> 12)));
        utf8->push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        utf8->push_back(static_cast<char>(0x80 | (character & 0x3F)));
    }
}

}  // namespace

Cp1252Conversion Utf8ToCp1252(const std::string& utf8, std::string* cp1252) {
    cp1252->clear();
    // Room for all at once: a growing string would leave copies of a
    // password behind in the memory it frees.
    cp1252->reserve(utf8.size());
    std::size_t position = 0;
    while (position < utf8.size()) {
        char32_t character;
        if (!NextUtf8Character(utf8, &position, &character)) return Cp1252Conversion::NotUtf8;
        const int byte = Cp1252ByteOf(character);
        if (byte < 0) return Cp1252Conversion::NoCp1252Byte;
        cp1252->push_back(static_cast<char>(byte));
    }
    return Cp1252Conversion::Done;
}

std::string Cp1252ToUtf8(const std::string& cp1252) {
    std::string utf8;
    for (const char byte : cp1252) {
        const unsigned char value = static_cast<unsigned char>(byte);
        AppendUtf8(value >= 0x80 && value < 0xA0 ? CHARACTERS_OF_0X80_TO_0X9F[value - 0x80] : value, &utf8);
    }
    return utf8;
}
