// Progress: the share of the source read that the passes report after each
// block, which the fronts draw since the running total stalls on large texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_support.h"

using Shares = std::vector<int32_t>;

namespace {

Shares sharesSeen;
void RecordShare(int32_t percent) { sharesSeen.push_back(percent); }
// The form of the passes for a display that takes no positions.
const ProgressDisplay sharesWithoutPositions{nullptr, IgnoreText, RecordShare};

}  // namespace

// Catches arithmetic in 32 bits (counts past 2 GiB), a share that reaches
// 100 before the finish, and one computed from anything but the count.
TEST_F(Progress, ShareReadIsThePartOfTheCountTruncatedBelow100) {
    struct Case {
        int64_t count, read;
        int32_t share;
    };
    const Case cases[] = {
        {100, 37, 37},  {200, 1, 0},   {200, 199, 99}, {3, 3, 99}, {3, 2, 66},
        {0, 0, 0},      {10, 11, 99},  {5'000'000'000LL, 4'000'000'000LL, 80},
    };
    for (const Case& c : cases) {
        appState.charCount = c.count;
        EXPECT_EQ(ShareRead(c.read), c.share) << c.read << " of " << c.count;
    }
}

// Catches a share reported by bytes rather than characters (a CR LF pair is
// one character with CR LF line ends: there the 30-byte reads of the lines
// give 20 characters each) and a pass form that reports none.
TEST_F(Progress, EncryptionReportsTheShareAfterEachBlock) {
    std::string lines;
    for (int i = 0; i < 100; ++i) lines += "a\r\n";
    struct Case {
        const char* what;
        std::string text;
        std::size_t readSize;
        Shares shares;
    };
    const Case cases[] = {
        {"ten reads", std::string(1000, 'a'), 100, {10, 20, 30, 40, 50, 60, 70, 80, 90, 99}},
        {"one read", std::string(1000, 'a'), STREAM_BLOCK_SIZE, {99}},
        {"thirds", "abc", 1, {33, 66, 99}},
        {"line ends", lines, 30, {10, 20, 30, 40, 50, 60, 70, 80, 90, 99}},
        {"empty", "", STREAM_BLOCK_SIZE, {}},
    };
    for (const Case& c : cases) {
        for (const bool takesPositions : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (takesPositions ? ", positions" : ", no positions"));
            ResetEngine();
            sharesSeen.clear();
            if (!takesPositions) appState.progressDisplay = &sharesWithoutPositions;
            SetInputBlockSize(c.readSize);
            Encrypt(c.text);
            EXPECT_EQ(takesPositions ? Recorded().shares : sharesSeen, c.shares);
        }
    }
}

// Catches a decryption's share that leaves out the header read before the
// body (it would give 21, 46, 71 here): the count is the whole container's.
// The body's first read stops at the file's first whole block (42 bytes).
TEST_F(Progress, DecryptionReportsTheShareOfTheWholeContainer) {
    const std::string container = "[QLN20]0" + std::string(192, '\t');
    for (const bool takesPositions : {true, false}) {
        SCOPED_TRACE(takesPositions ? "positions" : "no positions");
        ResetEngine();
        sharesSeen.clear();
        if (!takesPositions) appState.progressDisplay = &sharesWithoutPositions;
        SetInputBlockSize(50);
        EXPECT_EQ(Decrypt(container).text, std::string(192, '\t'));
        EXPECT_EQ(takesPositions ? Recorded().shares : sharesSeen, (Shares{25, 50, 75, 99}));
    }
}
