// The decoding state machine shared by the password field and the body.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "code_table.h"
#include "decoder.h"
#include "engine_test_support.h"
#include "stream_buffers.h"

namespace {

std::string OneCharCodeCharacter() {
    for (const CodeEntry& entry : CODE_TABLE) {
        if (entry.code[1] == '\0') return entry.code;
    }
    return {};
}

// A lead with a second byte that completes no code.
std::string DeadPair() {
    for (char second = 'a'; second <= 'z'; ++second) {
        if (DecodePair(CodeVariant::Content, '0', static_cast<unsigned char>(second)) == NO_CODE) {
            return std::string("0") + second;
        }
    }
    return {};
}

std::string TwoLeadsThatAreNoCode() {
    for (char lead = '0'; lead <= '9'; ++lead) {
        for (char second = '0'; second <= '9'; ++second) {
            if (DecodePair(CodeVariant::Content, static_cast<unsigned char>(lead), static_cast<unsigned char>(second)) ==
                NO_CODE) {
                return std::string{lead, second};
            }
        }
    }
    return {};
}

std::string DecodeAll(const std::string& bytes) {
    Decoder decoder{CodeVariant::Content, DecodeState::Ready, 0};
    std::string out;
    for (char c : bytes) {
        const int decoded = DecodeByte(decoder, static_cast<unsigned char>(c));
        if (decoded != NO_OUTPUT) out.push_back(static_cast<char>(decoded));
    }
    return out;
}

}  // namespace

TEST_F(Decoding, DropsPairsThatAreNoCodeAndRestartsAfterThem) {
    const std::string a = ReferenceEncode("A", CodeVariant::Content), b = ReferenceEncode("b", CodeVariant::Content);
    struct Case {
        const char* what;
        std::string input;
        std::string expected;
    } cases[] = {
        {"codes and a plain byte", a + "\t" + b, "A\tb"},
        {"a pair that is no code", a + DeadPair() + b, "Ab"},
        {"a lead followed by a lead that completes no code", a + TwoLeadsThatAreNoCode() + b, "Ab"},
        {"a lead followed by a one-character code", "0" + OneCharCodeCharacter() + b, "b"},
        {"a lead as the last byte", a + "7", "A"},
        {"'&' after a lead is its second character", "3&" + a, "A"},
    };
    // The byte-at-a-time machine and the body of a real decryption, read in
    // large blocks and in blocks of one to three bytes, must agree.
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeAll(c.input), c.expected) << c.what;
        for (const std::size_t blockSize : {STREAM_BLOCK_SIZE, std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
            SetInputBlockSize(blockSize);
            ResetEngine();
            EXPECT_EQ(Decrypt("[QLN20]0" + c.input).text, c.expected) << c.what << ", blocks of " << blockSize;
        }
    }
}

// After a lead, the next byte is its second character whatever it is: a lead
// that would start a code of its own, a one-character code, '&' or the
// field's end in the Password variant. A machine that took it as a new token
// would put out its member, or wait for another byte.
TEST_F(Decoding, SecondByteIsNeverTakenAsANewToken) {
    struct Case {
        CodeVariant variant;
        char lead;
        unsigned char second;
        int expected;
    } cases[] = {
        {CodeVariant::Password, '5', '7', 'Q'},     // "57" is 'Q'; '7' alone would start "7x"
        {CodeVariant::Content, '8', '3', '0'},      // "83" is '0'
        {CodeVariant::Content, '5', '5', NO_OUTPUT},  // no code, and '5' is no new lead
        {CodeVariant::Content, '5', '#', NO_OUTPUT},  // '#' alone would be 'e'
        {CodeVariant::Password, '3', '&', NO_OUTPUT}, // '&' alone ends a field
    };
    for (const Case& c : cases) {
        Decoder decoder{c.variant, DecodeState::Ready, 0};
        EXPECT_EQ(DecodeByte(decoder, static_cast<unsigned char>(c.lead)), NO_OUTPUT) << c.lead;
        EXPECT_EQ(decoder.state, DecodeState::AfterLead) << c.lead;
        EXPECT_EQ(DecodeByte(decoder, c.second), c.expected) << c.lead << c.second;
        EXPECT_EQ(decoder.state, DecodeState::Ready) << c.lead << c.second;
        EXPECT_EQ(DecodeByte(decoder, 0xFF), 0xFF) << "after " << c.lead << c.second;
    }
}

// The body is decoded by groups of bytes whose token starts are found at
// once, and byte by byte where a block ends. Bodies of random bytes, rich in
// runs of lead characters of every length, must give what the byte-at-a-time
// machine gives, and the same advances, whatever the reads' size: blocks of
// one byte never hold a whole group, others cut groups and pairs anywhere.
// No CR: the reader would join it to an LF on Windows.
TEST_F(Decoding, BodiesDecodedByGroupsMatchTheByteAtATimeMachine) {
    std::mt19937 random(11);
    const std::string someBytes = "0123456789" + std::string(SECOND_CAPITALS) + OneCharCodeCharacter() + "az\xE9\n\x1A";
    std::vector<std::string> bodies = {std::string(33, '7'), std::string(64, '0') + "A",
                                       "5" + std::string(31, 'A') + "5", std::string(97, '3')};
    for (int i = 0; i < 60; ++i) {
        std::string body(random() % 700, ' ');
        const bool leadsOnly = i % 4 == 0;  // long runs of leads, cut anywhere
        for (char& c : body) c = someBytes[random() % (leadsOnly ? 10 : someBytes.size())];
        bodies.push_back(body);
    }
    for (const std::string& body : bodies) {
        std::string expected;
        for (const char c : DecodeAll(body)) expected += TEXT_LINE_ENDS_ARE_CRLF && c == '\n' ? "\r\n" : std::string(1, c);
        SetInputBlockSize(1);
        ResetEngine();
        ASSERT_EQ(Decrypt("[QLN20]0" + body).text, expected) << body;
        const std::vector<int32_t> positions = Recorded().positions;
        for (const std::size_t blockSize : {STREAM_BLOCK_SIZE, std::size_t{33}, std::size_t{34}, std::size_t{65}}) {
            SetInputBlockSize(blockSize);
            ResetEngine();
            EXPECT_EQ(Decrypt("[QLN20]0" + body).text, expected) << body << ", blocks of " << blockSize;
            EXPECT_EQ(Recorded().positions, positions) << body << ", blocks of " << blockSize;
        }
    }
}
