// The format that containers already written hold, against data kept apart
// from the program: format/codes.txt, the codes typed one row per member, and
// the golden containers format/write_containers.py wrote from those rows and
// the container's layout. Every other test reads the program's own table, so
// a code changed there (two letters' codes exchanged) passes them all while
// every stored container becomes unreadable; these tests catch it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_test_support.h"

namespace {

const std::string FORMAT_FOLDER = QUILLON_FORMAT_FOLDER;

struct StoredCode {
    unsigned char member;
    std::string code;
    std::string line;  // the row as codes.txt has it, to name a failure
};

std::vector<StoredCode> ReadStoredCodes() {
    std::vector<StoredCode> rows;
    std::ifstream table(FORMAT_FOLDER + "/codes.txt", std::ios::binary);
    std::string line;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string member, code;
        fields >> member >> code;
        rows.push_back({static_cast<unsigned char>(std::strtoul(member.c_str(), nullptr, 16)), code, line});
    }
    return rows;
}

std::string CodeOf(CodeVariant variant, unsigned char member) {
    const Code code = EncodeChar(variant, member);
    return std::string(code.text, code.length);
}

// What the decoder makes of `code` at the start of a token, or -1 for nothing.
int DecodedFrom(CodeVariant variant, const std::string& code) {
    const auto first = static_cast<unsigned char>(code[0]);
    const ClassifiedByte start = ClassifyByte(variant, first);
    if (code.size() == 1) return start.kind == ByteClass::OneCharCode ? start.member : -1;
    return start.kind == ByteClass::Lead ? DecodePair(variant, first, static_cast<unsigned char>(code[1])) : -1;
}

// The text file of a fixture as this build writes it: the fixtures hold the
// Windows form, with CR LF line ends; with LF line ends each pair is one LF.
std::string TextInThisBuild(const std::string& windowsText) {
    return TEXT_LINE_ENDS_ARE_CRLF ? windowsText : ReferenceCharactersRead(windowsText, LineEndConvention::CrLf);
}

struct GoldenContainer {
    const char* name;
    bool hasPassword;
};

const GoldenContainer GOLDEN_CONTAINERS[] = {
    {"letter", false},               // French text, digits, '&', 0xA3 and a plain 0xB0 in the body
    {"password-plain-byte", true},   // '^' and 0xFF written as they are in the field
    {"password-pound", true},        // only what precedes 0xA3 is written
    {"every-byte", false},           // each byte value once in the body
};

}  // namespace

class StoredCodes : public EngineTest {};
class GoldenContainers : public EngineTest {};

// One row per member: a code changed in the program fails the rows of the
// members whose code it is, by name, in both variants and both directions.
TEST_F(StoredCodes, EveryMemberHasItsStoredCodeInBothVariants) {
    const std::vector<StoredCode> rows = ReadStoredCodes();
    ASSERT_EQ(rows.size(), 109u) << "codes.txt not read from " << FORMAT_FOLDER;
    bool member[256] = {};
    for (const StoredCode& row : rows) {
        SCOPED_TRACE(row.line);
        member[row.member] = true;
        EXPECT_EQ(CodeOf(CodeVariant::Content, row.member), row.code) << "Content variant";
        EXPECT_EQ(DecodedFrom(CodeVariant::Content, row.code), row.member) << "Content variant decoded";
        if (row.member == PASSWORD_END_MARK) {
            EXPECT_EQ(CodeOf(CodeVariant::Password, row.member), "") << "the end mark is no member of the Password variant";
            EXPECT_EQ(DecodedFrom(CodeVariant::Password, row.code), -1) << "no code decodes to the end mark";
        } else {
            EXPECT_EQ(CodeOf(CodeVariant::Password, row.member), row.code) << "Password variant";
            EXPECT_EQ(DecodedFrom(CodeVariant::Password, row.code), row.member) << "Password variant decoded";
        }
    }
    for (int b = 0; b < 256; ++b) {
        if (member[b]) continue;
        EXPECT_EQ(CodeOf(CodeVariant::Content, static_cast<unsigned char>(b)), "") << "plain byte " << b;
        EXPECT_EQ(CodeOf(CodeVariant::Password, static_cast<unsigned char>(b)), "") << "plain byte " << b;
    }
}

// Each container decrypts to its text, and its text encrypts to the
// container's bytes exactly, in this build's line-end convention.
TEST_F(GoldenContainers, DecryptToTheirTextAndComeBackByteForByte) {
    for (const GoldenContainer& golden : GOLDEN_CONTAINERS) {
        SCOPED_TRACE(golden.name);
        const std::string base = FORMAT_FOLDER + "/" + golden.name;
        const std::string container = ReadFileBytes(base + ".qL2");
        const std::string text = TextInThisBuild(ReadFileBytes(base + ".txt"));
        ASSERT_GT(container.size(), 8u) << "fixture missing: " << base << ".qL2";
        ASSERT_FALSE(text.empty());
        std::string password;
        if (golden.hasPassword) {
            password = ReadFileBytes(base + ".password");
            ASSERT_FALSE(password.empty());
        }
        const std::string* given = golden.hasPassword ? &password : nullptr;

        ResetEngine();
        const Decryption back = Decrypt(container, given);
        EXPECT_TRUE(back.ran);
        EXPECT_EQ(back.outcome, JobOutcome::Done);
        EXPECT_EQ(back.text, text);

        ResetEngine();
        EXPECT_EQ(Encrypt(text, given), container);
    }
}

// The password as the field holds it: the entry is refused without its plain
// bytes, and a field that ends at 0xA3 opens with what precedes it alone.
TEST_F(GoldenContainers, PasswordsAreCheckedAsStored) {
    const std::string plainByte = ReadFileBytes(FORMAT_FOLDER + "/password-plain-byte.qL2");
    const std::string withoutPlainBytes = "Cl\xE9" "2027";
    EXPECT_EQ(Decrypt(plainByte, &withoutPlainBytes).outcome, JobOutcome::WrongPassword);

    const std::string pound = ReadFileBytes(FORMAT_FOLDER + "/password-pound.qL2");
    const std::string beforeTheMark = "Livre";
    const std::string otherEnding = "Livre\xA3" "autre";
    const std::string cut = "Livr";
    EXPECT_TRUE(Decrypt(pound, &beforeTheMark).ran);
    EXPECT_TRUE(Decrypt(pound, &otherEnding).ran);
    EXPECT_EQ(Decrypt(pound, &cut).outcome, JobOutcome::WrongPassword);
}
