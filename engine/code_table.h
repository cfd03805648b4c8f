// The substitution code: one constant table, and the lookups derived from it.
//
// Each member byte has a code of one or two printable characters; every other
// byte is a plain byte and is written unchanged. Two-character codes are a
// lead character ('0' to '9') and a second character (a digit or one of the
// capitals in SECOND_CAPITALS). The Password variant is the Content variant
// less the byte 0xA3, which ends a password in memory.
//
// The table keeps these properties, on which decoding relies (tests check each):
//  1. every lead character and both one-character code characters are members;
//  2. no one-character code is a lead character;
//  3. '&' is a member and neither a lead nor a one-character code, so an
//     encoded password never holds a raw '&';
//  4. the newline is a member and codes hold only printable ASCII, so an
//     encoded text never holds a raw newline;
//  5. the variants give the same code to every member they share.
#pragma once

#include <cstdint>

enum class CodeVariant : uint8_t { Content, Password };

struct CodeEntry {
    unsigned char member;
    char code[3];  // one or two characters, NUL-terminated
};

// The capitals that serve as second characters, besides the ten digits.
inline constexpr char SECOND_CAPITALS[] = "ABCDEFGHJKLMNPRSTX";

// The only member of the Content variant that the Password variant lacks.
inline constexpr unsigned char CONTENT_ONLY_MEMBER = 0xA3;

inline constexpr CodeEntry CODE_TABLE[] = {
    // capital letters
    {0x41, "82"},  // 'A'
    {0x42, "0N"},  // 'B'
    {0x43, "9M"},  // 'C'
    {0x44, "6X"},  // 'D'
    {0x45, "5T"},  // 'E'
    {0x46, "75"},  // 'F'
    {0x47, "8D"},  // 'G'
    {0x48, "5H"},  // 'H'
    {0x49, "1B"},  // 'I'
    {0x4A, "67"},  // 'J'
    {0x4B, "2C"},  // 'K'
    {0x4C, "0D"},  // 'L'
    {0x4D, "7P"},  // 'M'
    {0x4E, "6L"},  // 'N'
    {0x4F, "3J"},  // 'O'
    {0x50, "25"},  // 'P'
    {0x51, "57"},  // 'Q'
    {0x52, "60"},  // 'R'
    {0x53, "7B"},  // 'S'
    {0x54, "53"},  // 'T'
    {0x55, "8S"},  // 'U'
    {0x56, "8B"},  // 'V'
    {0x57, "2K"},  // 'W'
    {0x58, "2P"},  // 'X'
    {0x59, "06"},  // 'Y'
    {0x5A, "6P"},  // 'Z'
    // small letters
    {0x61, "03"},  // 'a'
    {0x62, "29"},  // 'b'
    {0x63, "3D"},  // 'c'
    {0x64, "14"},  // 'd'
    {0x65, "#"},  // 'e'
    {0x66, "5X"},  // 'f'
    {0x67, "11"},  // 'g'
    {0x68, "9C"},  // 'h'
    {0x69, "4H"},  // 'i'
    {0x6A, "51"},  // 'j'
    {0x6B, "4E"},  // 'k'
    {0x6C, "91"},  // 'l'
    {0x6D, "0R"},  // 'm'
    {0x6E, "2N"},  // 'n'
    {0x6F, "1S"},  // 'o'
    {0x70, "16"},  // 'p'
    {0x71, "95"},  // 'q'
    {0x72, "20"},  // 'r'
    {0x73, "5M"},  // 's'
    {0x74, "40"},  // 't'
    {0x75, "4F"},  // 'u'
    {0x76, "1F"},  // 'v'
    {0x77, "0L"},  // 'w'
    {0x78, "9S"},  // 'x'
    {0x79, "7G"},  // 'y'
    {0x7A, "6S"},  // 'z'
    // digits: every lead character is itself a member
    {0x30, "83"},  // '0'
    {0x31, "3P"},  // '1'
    {0x32, "4R"},  // '2'
    {0x33, "4S"},  // '3'
    {0x34, "12"},  // '4'
    {0x35, "69"},  // '5'
    {0x36, "05"},  // '6'
    {0x37, "8H"},  // '7'
    {0x38, "7E"},  // '8'
    {0x39, "0F"},  // '9'
    // space and printable ASCII punctuation; '`' and '^' stay plain bytes
    {0x20, "*"},  // space
    {0x21, "2A"},  // '!'
    {0x22, "0C"},  // '"'
    {0x23, "4J"},  // '#'
    {0x24, "6G"},  // '$'
    {0x25, "22"},  // '%'
    {0x26, "10"},  // '&'
    {0x27, "45"},  // "'"
    {0x28, "4P"},  // '('
    {0x29, "78"},  // ')'
    {0x2A, "96"},  // '*'
    {0x2B, "5N"},  // '+'
    {0x2C, "0G"},  // ','
    {0x2D, "2J"},  // '-'
    {0x2E, "8K"},  // '.'
    {0x2F, "5E"},  // '/'
    {0x3A, "77"},  // ':'
    {0x3B, "04"},  // ';'
    {0x3C, "3G"},  // '<'
    {0x3D, "23"},  // '='
    {0x3E, "08"},  // '>'
    {0x3F, "3F"},  // '?'
    {0x40, "72"},  // '@'
    {0x5B, "27"},  // '['
    {0x5C, "6M"},  // '\\'
    {0x5D, "6C"},  // ']'
    {0x5F, "8A"},  // '_'
    {0x7B, "80"},  // '{'
    {0x7C, "1E"},  // '|'
    {0x7D, "4D"},  // '}'
    {0x7E, "85"},  // '~'
    // the newline
    {0x0A, "9D"},  // newline
    // upper half, Windows-1252 letters and signs of French text; 0xA3 is the password end mark and a member of the Content variant only
    {0xA3, "84"},  // £
    {0xC9, "5P"},  // É
    {0xE0, "8R"},  // à
    {0xE2, "8N"},  // â
    {0xE7, "64"},  // ç
    {0xE8, "26"},  // è
    {0xE9, "6B"},  // é
    {0xEA, "7R"},  // ê
    {0xEB, "3S"},  // ë
    {0xEE, "30"},  // î
    {0xEF, "4L"},  // ï
    {0xF4, "81"},  // ô
    {0xF9, "5F"},  // ù
    {0xFB, "0J"},  // û
    {0xFC, "1T"},  // ü
};

// --- Lookups -----------------------------------------------------------------

// A code as EncodeChar gives it; length 0 means "not a member".
struct Code {
    uint8_t length;
    char text[2];
};

enum class ByteClass : uint8_t { Plain, Lead, OneCharCode };

struct ClassifiedByte {
    ByteClass kind;
    unsigned char member;  // for OneCharCode: the member the code stands for
};

// DecodePair's answer for a pair that is no code.
constexpr int NO_CODE = -1;

namespace code_table_detail {

struct VariantTables {
    Code encode[256];
    ClassifiedByte classify[256];
    int16_t decodePair[10][256];  // [lead - '0'][second byte]
    int16_t alone[256];           // what a one-byte token puts out: a one-character code's member, or the byte
};

constexpr bool IsMemberOf(CodeVariant variant, unsigned char value) {
    return !(variant == CodeVariant::Password && value == CONTENT_ONLY_MEMBER);
}

constexpr VariantTables BuildTables(CodeVariant variant) {
    VariantTables t{};
    for (int b = 0; b < 256; ++b) {
        t.classify[b] = {b >= '0' && b <= '9' ? ByteClass::Lead : ByteClass::Plain, 0};
        t.alone[b] = static_cast<int16_t>(b);
        for (auto& lead : t.decodePair) lead[b] = NO_CODE;
    }
    for (const CodeEntry& e : CODE_TABLE) {
        if (!IsMemberOf(variant, e.member)) continue;
        const unsigned char first = static_cast<unsigned char>(e.code[0]);
        if (e.code[1] == '\0') {
            t.encode[e.member] = {1, {e.code[0], '\0'}};
            t.classify[first] = {ByteClass::OneCharCode, e.member};
            t.alone[first] = e.member;
        } else {
            t.encode[e.member] = {2, {e.code[0], e.code[1]}};
            t.decodePair[first - '0'][static_cast<unsigned char>(e.code[1])] = e.member;
        }
    }
    return t;
}

inline constexpr VariantTables CONTENT_TABLES = BuildTables(CodeVariant::Content);
inline constexpr VariantTables PASSWORD_TABLES = BuildTables(CodeVariant::Password);

constexpr const VariantTables& TablesOf(CodeVariant variant) {
    return variant == CodeVariant::Content ? CONTENT_TABLES : PASSWORD_TABLES;
}

}  // namespace code_table_detail

// The code of `value` in `variant`, or a Code of length 0 for a plain byte.
constexpr Code EncodeChar(CodeVariant variant, unsigned char value) {
    return code_table_detail::TablesOf(variant).encode[value];
}

// What `value` is when it starts a token.
constexpr ClassifiedByte ClassifyByte(CodeVariant variant, unsigned char value) {
    return code_table_detail::TablesOf(variant).classify[value];
}

// The member coded by `lead` ('0' to '9') followed by `second`, or NO_CODE.
constexpr int DecodePair(CodeVariant variant, unsigned char lead, unsigned char second) {
    return code_table_detail::TablesOf(variant).decodePair[lead - '0'][second];
}
