// CodeTable: the counts, classes and numbered rules the decoders rely on,
// checked from the shipped table, and every lookup against it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "code_table.h"
#include "container_format.h"

namespace {

bool IsLeadCharacter(char c) { return c >= '0' && c <= '9'; }

std::map<unsigned char, std::string> CodesOf(CodeVariant variant) {
    std::map<unsigned char, std::string> codes;
    for (int b = 0; b < 256; ++b) {
        const Code code = EncodeChar(variant, static_cast<unsigned char>(b));
        if (code.length > 0) codes[static_cast<unsigned char>(b)] = std::string(code.text, code.length);
    }
    return codes;
}

std::set<char> OneCharCodeCharacters() {
    std::set<char> characters;
    for (const CodeEntry& entry : CODE_TABLE) {
        if (entry.code[1] == '\0') characters.insert(entry.code[0]);
    }
    return characters;
}

}  // namespace

// Catches an entry added twice, a member left out or a class miscounted.
TEST(CodeTable, HasTheMembersOfEachClass) {
    std::set<unsigned char> members;
    int twoCharacter = 0, oneCharacter = 0;
    for (const CodeEntry& entry : CODE_TABLE) {
        EXPECT_TRUE(members.insert(entry.member).second) << "member listed twice: " << int(entry.member);
        const std::size_t length = std::char_traits<char>::length(entry.code);
        ASSERT_TRUE(length == 1 || length == 2) << int(entry.member);
        (length == 2 ? twoCharacter : oneCharacter)++;
    }
    EXPECT_EQ(members.size(), 109u);
    EXPECT_EQ(twoCharacter, 107);
    EXPECT_EQ(oneCharacter, 2);

    int printable = 0, upperHalf = 0;
    for (unsigned char m : members) {
        if (m >= 0x20 && m <= 0x7E) ++printable;
        if (m >= 0xA0) ++upperHalf;
        EXPECT_TRUE((m >= 0x20 && m <= 0x7E) || m == '\n' || m >= 0xA0) << "member of no class: " << int(m);
    }
    for (int c = 0; c < 0x80; ++c) {
        if (std::isalnum(c)) {
            EXPECT_TRUE(members.count(static_cast<unsigned char>(c))) << char(c);
        }
    }
    EXPECT_TRUE(members.count(' '));
    EXPECT_TRUE(members.count('\n'));
    EXPECT_EQ(printable, 93);  // all printable ASCII but two
    EXPECT_EQ(upperHalf, 15);
    EXPECT_TRUE(members.count(CONTENT_ONLY_MEMBER));
    EXPECT_EQ(CONTENT_ONLY_MEMBER, PASSWORD_END_MARK);
    EXPECT_FALSE(members.count(0xFF));

    for (int c = 0x20; c <= 0x7E; ++c) {
        if (members.count(static_cast<unsigned char>(c))) continue;
        EXPECT_FALSE(std::isalnum(c) || c == ' ' || c == '&' || OneCharCodeCharacters().count(char(c)))
            << "this printable character must stay a member: " << char(c);
    }
}

// Catches codes that break the shape: leads, second characters, duplicates.
TEST(CodeTable, CodesHaveTheirShape) {
    std::set<std::string> codes;
    std::set<char> leads, seconds;
    for (const CodeEntry& entry : CODE_TABLE) {
        const std::string code = entry.code;
        EXPECT_TRUE(codes.insert(code).second) << "code used twice: " << code;
        if (code.size() == 2) {
            EXPECT_TRUE(IsLeadCharacter(code[0])) << code;
            EXPECT_TRUE(IsLeadCharacter(code[1]) || strchr(SECOND_CAPITALS, code[1]) != nullptr) << code;
            leads.insert(code[0]);
            seconds.insert(code[1]);
        } else {
            const char c = code[0];
            EXPECT_TRUE(c > 0x20 && c < 0x7F && !std::isalnum(static_cast<unsigned char>(c)) && c != '&') << code;
        }
        for (char c : code) EXPECT_TRUE(c > 0x20 && c < 0x7F) << "code outside printable ASCII: " << code;
    }
    EXPECT_EQ(leads.size(), 10u);
    EXPECT_EQ(seconds.size(), 28u);
    EXPECT_EQ(std::char_traits<char>::length(SECOND_CAPITALS), 18u);
    const std::set<char> capitals(SECOND_CAPITALS, SECOND_CAPITALS + 18);
    EXPECT_EQ(capitals.size(), 18u);
}

// The numbered rules, each as the decoders need it.
TEST(CodeTable, KeepsTheRulesDecodingReliesOn) {
    for (const CodeVariant variant : {CodeVariant::Content, CodeVariant::Password}) {
        const auto codes = CodesOf(variant);
        // 1: every lead and one-character code character is a member.
        for (char lead = '0'; lead <= '9'; ++lead) EXPECT_TRUE(codes.count(static_cast<unsigned char>(lead)));
        for (char c : OneCharCodeCharacters()) EXPECT_TRUE(codes.count(static_cast<unsigned char>(c))) << c;
        // 2: no one-character code is a lead character.
        for (char c : OneCharCodeCharacters()) EXPECT_FALSE(IsLeadCharacter(c));
        // 3: '&' is a member, and no code holds it.
        EXPECT_TRUE(codes.count('&'));
        // 4: the newline is a member; no code holds a newline, a CR or a byte outside printable ASCII.
        EXPECT_TRUE(codes.count('\n'));
        for (const auto& [member, code] : codes) {
            for (char c : code) EXPECT_TRUE(c > 0x20 && c < 0x7F && c != '&') << int(member);
        }
    }
    // 5: the variants share every code; the Password variant lacks exactly 0xA3.
    const auto content = CodesOf(CodeVariant::Content);
    auto password = CodesOf(CodeVariant::Password);
    EXPECT_EQ(content.size(), 109u);
    EXPECT_EQ(password.size(), 108u);
    EXPECT_FALSE(password.count(PASSWORD_END_MARK));
    password[PASSWORD_END_MARK] = content.at(PASSWORD_END_MARK);
    EXPECT_EQ(password, content);
}

// Every member comes back from its code; every plain byte passes both ways.
TEST(CodeTable, EveryByteDecodesBackInBothVariants) {
    for (const CodeVariant variant : {CodeVariant::Content, CodeVariant::Password}) {
        int plain = 0;
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            const Code code = EncodeChar(variant, byte);
            if (code.length == 0) {
                ++plain;
                EXPECT_EQ(ClassifyByte(variant, byte).kind, ByteClass::Plain) << b;
            } else if (code.length == 1) {
                const ClassifiedByte c = ClassifyByte(variant, static_cast<unsigned char>(code.text[0]));
                EXPECT_EQ(c.kind, ByteClass::OneCharCode) << b;
                EXPECT_EQ(c.member, byte);
            } else {
                EXPECT_EQ(ClassifyByte(variant, static_cast<unsigned char>(code.text[0])).kind, ByteClass::Lead);
                EXPECT_EQ(DecodePair(variant, static_cast<unsigned char>(code.text[0]),
                                     static_cast<unsigned char>(code.text[1])),
                          b);
            }
        }
        EXPECT_EQ(plain, variant == CodeVariant::Content ? 147 : 148);
    }
}

TEST(CodeTable, EndMarkAndFFAreAsTheVariantsSay) {
    EXPECT_EQ(EncodeChar(CodeVariant::Content, 0xA3).length, 2);
    EXPECT_EQ(EncodeChar(CodeVariant::Password, 0xA3).length, 0);
    const Code code = EncodeChar(CodeVariant::Content, 0xA3);
    EXPECT_EQ(DecodePair(CodeVariant::Password, static_cast<unsigned char>(code.text[0]),
                         static_cast<unsigned char>(code.text[1])),
              NO_CODE);
    for (const CodeVariant variant : {CodeVariant::Content, CodeVariant::Password}) {
        EXPECT_EQ(EncodeChar(variant, 0xFF).length, 0);
        EXPECT_EQ(ClassifyByte(variant, 0xFF).kind, ByteClass::Plain);
        EXPECT_EQ(EncodeChar(variant, '\r').length, 0);
        EXPECT_EQ(EncodeChar(variant, '\t').length, 0);
    }
}
