// CodecForms: every form of the inner loops that this processor runs, held
// to the reference codec and to the plain form, at every length and every
// place of the bytes in memory, within buffers of exactly the room the
// contract gives (so that the sanitizers see any read or write past them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "codec_forms.h"
#include "decoder.h"
#include "engine_test_support.h"

namespace {

std::vector<CodecForm> FormsThisProcessorRuns() {
    std::vector<CodecForm> forms;
    for (int f = 0; f < CODEC_FORM_COUNT; ++f) {
        if (ProcessorRunsForm(static_cast<CodecForm>(f))) forms.push_back(static_cast<CodecForm>(f));
    }
    return forms;
}

// Inputs where every kind of byte falls at every place of a group: all byte
// values, French-like text, and runs of leads, codes that are none and line
// ends, each cut at every length up to a few groups; and, for the decode,
// every code: the codes of all byte values, upwards and downwards, so that
// the first LONGEST bytes of the two hold them all. A run of leads after an
// odd byte hands a carried pair to groups of leads alone.
std::vector<std::string> Inputs() {
    std::string downwards = AllByteValues();
    std::reverse(downwards.begin(), downwards.end());
    return {AllByteValues() + AllByteValues(),
            RandomText(400, 31, FRENCH_LIKE_ALPHABET),
            RandomText(400, 32, "0123456789AZ#*\r\n\xE9\x80&"),
            RandomText(400, 33),
            std::string(200, '7') + "8",
            "A" + std::string(200, '7') + "8",
            ReferenceEncode(AllByteValues(), CodeVariant::Content),
            ReferenceEncode(downwards, CodeVariant::Content)};
}

constexpr std::size_t LONGEST = 200;  // three groups of the widest form and a cut one
constexpr std::size_t WIDEST_GROUP = 64;
constexpr std::size_t PLACES = WIDEST_GROUP;  // every place against the widest form's group

// `bytes` copied at `place` into a buffer that ends where the contract's
// room ends: `room` bytes in all.
std::vector<unsigned char> Placed(const std::string& bytes, std::size_t place, std::size_t room) {
    std::vector<unsigned char> buffer(place + room);
    std::copy(bytes.begin(), bytes.end(), buffer.begin() + static_cast<std::ptrdiff_t>(place));
    return buffer;
}

// The number of tokens in whole tokens `body`.
uint64_t TokensIn(const std::string& body) {
    uint64_t tokens = 0;
    for (std::size_t i = 0; i < body.size(); i += IsLeadCharacter(static_cast<unsigned char>(body[i])) ? 2 : 1) {
        ++tokens;
    }
    return tokens;
}

// What the tokens of a body decode to, as the decoder sees them: the
// reader's line ends are behind it, and each newline it puts out takes the
// platform's line end.
std::string TextOfTokens(const std::string& tokens) {
    const std::string text = ReferenceDecrypt("[QLN20]0" + tokens, LineEndConvention::Lf).text;
    if (!TEXT_LINE_ENDS_ARE_CRLF) return text;
    std::string withLineEnds;
    for (const char c : text) withLineEnds += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return withLineEnds;
}

class CodecForms : public EngineTest {
protected:
    void TearDown() override {
        UseCodecForm(ChooseCodecForm(nullptr));
        EngineTest::TearDown();
    }
};

}  // namespace

TEST_F(CodecForms, EachEncodesAsTheReference) {
    for (const CodecForm form : FormsThisProcessorRuns()) {
        const CodecLoops& loops = LoopsOf(form);
        for (const std::string& input : Inputs()) {
            for (std::size_t length = 0; length <= LONGEST; ++length) {
                const std::string text = input.substr(0, length);
                const std::string expected = ReferenceEncode(text, CodeVariant::Content);
                for (std::size_t place = 0; place < PLACES; place += length < 70 ? 1 : 7) {
                    const std::vector<unsigned char> in = Placed(text, place, length);
                    std::vector<unsigned char> out(MAX_OUTPUT_PER_INPUT_CHAR * length);
                    unsigned char* const end = loops.encode(out.data(), in.data() + place, in.data() + place + length);
                    ASSERT_EQ(std::string(reinterpret_cast<char*>(out.data()), reinterpret_cast<char*>(end)), expected)
                        << CodecFormName(form) << ", " << length << " bytes at " << place;
                }
            }
        }
    }
}

// A form decodes whole tokens up to where its groups end, then hands back
// where the next token starts: what it put out must be the reference's text
// of those tokens, and its count their number.
TEST_F(CodecForms, EachDecodesWholeGroupsAsTheReference) {
    for (const CodecForm form : FormsThisProcessorRuns()) {
        const CodecLoops& loops = LoopsOf(form);
        for (const std::string& input : Inputs()) {
            for (std::size_t length = 0; length <= LONGEST; ++length) {
                const std::string body = input.substr(0, length);
                for (std::size_t place = 0; place < PLACES; place += length < 70 ? 1 : 7) {
                    // The byte behind the end may be read: it is part of the room.
                    std::vector<unsigned char> in = Placed(body, place, length + 1);
                    in.back() = '5';
                    std::vector<unsigned char> out(MAX_OUTPUT_PER_INPUT_CHAR * length);
                    const unsigned char* const begin = in.data() + place;
                    const DecodedGroups groups = loops.decodeGroups(begin, begin + length, out.data());
                    const std::size_t taken = static_cast<std::size_t>(groups.body - begin);
                    ASSERT_LE(taken, length) << CodecFormName(form);
                    // A form leaves the caller no more than one group of its own.
                    ASSERT_LE(length - taken, WIDEST_GROUP) << CodecFormName(form) << ", " << length;
                    const std::string decoded(reinterpret_cast<char*>(out.data()), reinterpret_cast<char*>(groups.out));
                    const std::string tokens = body.substr(0, taken);
                    ASSERT_EQ(decoded, TextOfTokens(tokens))
                        << CodecFormName(form) << ", " << length << " bytes at " << place;
                    ASSERT_EQ(groups.tokens, TokensIn(tokens)) << CodecFormName(form) << ", " << length;
                }
            }
        }
    }
}

TEST_F(CodecForms, EachCountsLineEndsAsThePlainForm) {
    const CodecLoops& plain = LoopsOf(CodecForm::Plain);
    const std::string input = RandomText(600, 34, "\r\n\r\na\x8D\x0A\x0D") + "\r";
    for (const CodecForm form : FormsThisProcessorRuns()) {
        for (std::size_t length = 0; length <= 300; ++length) {
            for (std::size_t place = 0; place < PLACES; place += length < 70 ? 1 : 13) {
                for (const bool carriageReturnBefore : {false, true}) {
                    const std::string bytes = input.substr(input.size() - length);  // ends on a CR
                    const std::vector<unsigned char> in = Placed(bytes, place, length);
                    bool plainBefore = carriageReturnBefore, formBefore = carriageReturnBefore;
                    const LineEndCounts expected = plain.countLineEnds(in.data() + place, length, &plainBefore);
                    const LineEndCounts counted = LoopsOf(form).countLineEnds(in.data() + place, length, &formBefore);
                    ASSERT_EQ(counted.pairs, expected.pairs) << CodecFormName(form) << ", " << length;
                    ASSERT_EQ(counted.bareLineFeed, expected.bareLineFeed) << CodecFormName(form) << ", " << length;
                    ASSERT_EQ(formBefore, plainBefore) << CodecFormName(form) << ", " << length;
                }
            }
        }
    }
}

// The plain count against the bytes themselves, so that the forms above are
// held to something other than one another.
TEST_F(CodecForms, ThePlainCountFindsEveryPairAndEveryBareLineFeed) {
    struct Case {
        const char* bytes;
        bool carriageReturnBefore;
        uint32_t pairs;
        bool bareLineFeed;
        bool carriageReturnAfter;
    } cases[] = {
        {"", true, 0, false, true},
        {"\n", true, 1, false, false},
        {"\n", false, 0, true, false},
        {"a\r\n\r\r\nb\r", false, 2, false, true},
        {"\n\r\n", false, 1, true, false},
    };
    for (const Case& c : cases) {
        bool before = c.carriageReturnBefore;
        const LineEndCounts counted = LoopsOf(CodecForm::Plain)
                                          .countLineEnds(reinterpret_cast<const unsigned char*>(c.bytes),
                                                         std::strlen(c.bytes), &before);
        EXPECT_EQ(counted.pairs, c.pairs) << c.bytes;
        EXPECT_EQ(counted.bareLineFeed, c.bareLineFeed) << c.bytes;
        EXPECT_EQ(before, c.carriageReturnAfter) << c.bytes;
    }
}

TEST_F(CodecForms, TheChoiceTakesANamedFormOnlyWhereItRuns) {
    const std::vector<CodecForm> runs = FormsThisProcessorRuns();
    const CodecForm widest = runs.back();
    EXPECT_EQ(ChooseCodecForm(nullptr), widest);
    EXPECT_EQ(ChooseCodecForm("plain"), CodecForm::Plain);
    EXPECT_EQ(ChooseCodecForm("no such form"), widest);
    EXPECT_EQ(ChooseCodecForm(""), widest);
    for (int f = 0; f < CODEC_FORM_COUNT; ++f) {
        const auto form = static_cast<CodecForm>(f);
        EXPECT_EQ(ChooseCodecForm(CodecFormName(form)), ProcessorRunsForm(form) ? form : widest) << CodecFormName(form);
    }
    std::printf("codec forms this processor runs:");
    for (const CodecForm form : runs) std::printf(" %s", CodecFormName(form));
    std::printf("\n");
}
