// Progress: the exact positions and texts the passes send to the display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoder.h"
#include "engine_test_support.h"

using Positions = std::vector<int32_t>;

namespace {

// The positions an encryption of `n` characters sends, after checking the
// pass ends with "100%" then 100.
Positions EncryptionPositions(std::size_t n) {
    ResetEngine();
    Encrypt(std::string(n, 'a'));
    Positions positions = Recorded().positions;
    EXPECT_EQ(Recorded().texts, std::vector<std::string>{"100%"});
    EXPECT_GE(positions.size(), 1u);
    if (positions.empty()) return positions;
    EXPECT_EQ(positions.back(), 100) << "FinishProgress ends at 100";
    positions.pop_back();
    EXPECT_EQ(positions.size(), n + 1) << "one advance per read, the one that meets the end included";
    return positions;
}

// What a display finds in appState at each SetBarPosition.
struct Seen {
    int32_t position;
    float total;
    signed char currentChar;
};

std::vector<Seen> seen;

void RecordWhatIsSeen(int32_t position) { seen.push_back({position, appState.progressTotal, appState.currentChar}); }
const ProgressDisplay readingDisplay{RecordWhatIsSeen, IgnoreText};

// Checks that advance k of `starts` (the characters read at each advance,
// then EOF) found the k-th plain 32-bit sum as the total, its truncation as
// the position, and that character as currentChar.
void ExpectCurrentFields(const std::string& starts) {
    ASSERT_EQ(seen.size(), starts.size() + 2) << "an advance per character read, the end, then the finish";
    float total = 0.0f;
    for (std::size_t k = 0; k <= starts.size(); ++k) {
        total = total + appState.progressStep;
        const auto read = static_cast<signed char>(k < starts.size() ? starts[k] : EOF);
        ASSERT_EQ(seen[k].total, total) << "advance " << k;
        ASSERT_EQ(seen[k].position, static_cast<int32_t>(total)) << "advance " << k;
        ASSERT_EQ(seen[k].currentChar, read) << "advance " << k;
    }
}

}  // namespace

// A display may read appState: at every advance, in the passes' fast stretches
// too, progressTotal is the total just reached and currentChar the character
// just read (for decryption, the first of its token).
TEST_F(Progress, TheDisplayFindsTheFieldsCurrent) {
    const std::string text = RandomText(1000000, 5, "ab Z9.\t\xE9\xFF");
    appState.progressDisplay = &readingDisplay;
    seen.clear();
    const std::string container = Encrypt(text);
    ExpectCurrentFields(text);

    std::string tokenStarts;
    for (std::size_t i = 8; i < container.size(); i += IsLeadCharacter(static_cast<unsigned char>(container[i])) ? 2 : 1) {
        tokenStarts.push_back(container[i]);
    }
    seen.clear();
    EXPECT_EQ(Decrypt(container).text, text);
    ExpectCurrentFields(tokenStarts);
}

TEST_F(Progress, ShortTextsSendTruncatedTotals) {
    EXPECT_EQ(EncryptionPositions(4), (Positions{25, 50, 75, 100, 125}));
    EXPECT_FLOAT_EQ(appState.progressStep, 25.0f);
    EXPECT_EQ(EncryptionPositions(3), (Positions{33, 66, 100, 133}));
    EXPECT_EQ(appState.progressStep, 33.333332f);
    EXPECT_EQ(appState.charCount, 3);
}

TEST_F(Progress, LongerTextsMoveTheBarEveryFewCharacters) {
    const Positions two = EncryptionPositions(200);
    ASSERT_EQ(two.size(), 201u);
    EXPECT_EQ(two[0], 0);
    EXPECT_EQ(two[1], 1);
    EXPECT_EQ(Positions(two.end() - 3, two.end()), (Positions{99, 100, 100}));

    const Positions thousand = EncryptionPositions(1000);
    ASSERT_EQ(thousand.size(), 1001u);
    EXPECT_EQ(thousand[8], 0);  // 0.9 after nine characters
    EXPECT_EQ(thousand[10], 1);
    for (std::size_t i = 1; i < thousand.size(); ++i) EXPECT_LE(thousand[i] - thousand[i - 1], 1) << i;
}

// 32-bit reals drift over a million additions: the last advance sends 99.
TEST_F(Progress, AMillionCharactersEndAt99BeforeTheFinish) {
    const Positions million = EncryptionPositions(1000000);
    ASSERT_EQ(million.size(), 1000001u);
    EXPECT_EQ(appState.progressStep, 0.0001f);
    EXPECT_EQ(million.back(), 99);
    EXPECT_NEAR(appState.progressTotal, 99.33f, 0.01f);
}

// Decryption advances once per token: here 4 one-byte tokens and the end.
TEST_F(Progress, DecryptionAdvancesPerToken) {
    const Decryption result = Decrypt("[QLN20]0\t\t\t\t");
    EXPECT_EQ(result.text, "\t\t\t\t");
    EXPECT_EQ(appState.charCount, 12);
    EXPECT_EQ(Recorded().positions, (Positions{8, 16, 25, 33, 41, 100}));
    EXPECT_EQ(Recorded().texts, std::vector<std::string>{"100%"});

    // Two-character codes: the second byte of a pair has no advance.
    ResetEngine();
    const std::string container = Encrypt(std::string(4, 'z'));
    ResetEngine();
    Decrypt(container);
    ASSERT_EQ(container.size(), 16u);
    EXPECT_EQ(Recorded().positions, (Positions{6, 12, 18, 25, 31, 100}));
}

// An empty input has one advance, which shows a full bar; nothing divides by zero.
TEST_F(Progress, EmptyInputShowsAFullBar) {
    EXPECT_EQ(Encrypt(""), "[QLN20]0");
    EXPECT_EQ(appState.charCount, 0);
    EXPECT_EQ(Recorded().positions, (Positions{100, 100}));
}

TEST_F(Progress, EveryByteValueIsCounted) {
    const std::string text = "\xFF" "ab\x1A" "c\xFF";
    Encrypt(text);
    EXPECT_EQ(appState.charCount, static_cast<int64_t>(text.size()));
}

// Counts beyond 32 bits, as a user sees them: the first 10,000 characters of
// billions leave the bar at 0, and the end fills it. A count cut to 32 bits
// (200, or a negative number) would fill the bar at once or drive it below 0.
TEST_F(Progress, CountsBeyond32BitsKeepTheBarWhereTheTextIs) {
    for (const int64_t count : {(int64_t{1} << 32) + 200, (int64_t{1} << 31) + 50, int64_t{5'000'000'000}}) {
        SCOPED_TRACE(count);
        ResetEngine();
        appState.charCount = count;
        StartProgress();
        for (int i = 0; i < 10000; ++i) ReferenceAdvanceProgress();
        EXPECT_EQ(Recorded().positions, Positions(10000, 0));
        FinishProgress();
        EXPECT_EQ(Recorded().positions.back(), 100);
        EXPECT_EQ(Recorded().texts, std::vector<std::string>{"100%"});
    }
}
