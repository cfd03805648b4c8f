// Round trips: every byte value, with and without passwords, and the same
// input read in every small block size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_support.h"
#include "stream_buffers.h"

namespace {

// What a text comes back as: with CR LF line ends, a CR LF read is one
// newline and a newline written is CR LF again, so it is exact; a lone LF
// comes back as CR LF.
std::string AsWrittenBack(const std::string& text) {
    return ReferenceDecrypt(ReferenceContainer(text, nullptr, TEXT_LINE_ENDS), TEXT_LINE_ENDS).text;
}

}  // namespace

TEST_F(RoundTrip, EveryByteValueComesBack) {
    const std::string tricky = std::string("\r\n\n\r\x1A\xA3\xFF") + AllByteValues() + "\r\n\x1A";
    const std::string texts[] = {"", tricky, RandomText(10000, 20) + "\x1A", "\x1A"};
    const std::string passwords[] = {"", "x", std::string(29, 'P'), "\x01\x7F\xFF\t`", "ab\xA3" "cd",
                                     "Caf\xE9 cr\xE8me 0123456789&[]"};
    for (const std::string& text : texts) {
        ResetEngine();
        const Decryption plain = Decrypt(Encrypt(text));
        EXPECT_TRUE(plain.ran);
        EXPECT_EQ(plain.text, AsWrittenBack(text));
        for (const std::string& password : passwords) {
            const Decryption guarded = Decrypt(Encrypt(text, &password), &password);
            EXPECT_TRUE(guarded.ran) << password;
            EXPECT_EQ(guarded.text, AsWrittenBack(text)) << password;
        }
    }
}

// Text read in blocks of 1 to 9 bytes (a CR at a block's end included), and
// in blocks around one and two of the decoder's 32-byte token groups (a pair
// cut by a group's or a block's end), gives the same container, the same text
// back and the same progress calls as one large block: a code pair cut by a
// block's end still has one advance.
TEST_F(RoundTrip, SmallAndGroupSizedBlocksGiveTheSameBytes) {
    std::string text = RandomText(300, 3) + "\r\n\r\r\n\n\r";
    for (int i = 0; i < 40; ++i) text += i % 3 ? "\r\n" : "a\r";
    const std::string password = "bloc";
    ResetEngine();
    const std::string expected = Encrypt(text, &password);
    const std::vector<int32_t> expectedEncryptionPositions = Recorded().positions;
    Recorded() = RecordedProgress{};
    const Decryption expectedBack = Decrypt(expected, &password);
    const std::vector<int32_t> expectedDecryptionPositions = Recorded().positions;
    std::vector<std::size_t> sizes = {31, 32, 33, 34, 63, 64, 65, 66, 97};
    for (std::size_t size = 1; size <= 9; ++size) sizes.push_back(size);
    for (const std::size_t size : sizes) {
        SetInputBlockSize(size);
        ResetEngine();
        EXPECT_EQ(Encrypt(text, &password), expected) << "block size " << size;
        EXPECT_EQ(Recorded().positions, expectedEncryptionPositions) << "block size " << size;
        Recorded() = RecordedProgress{};
        const Decryption back = Decrypt(expected, &password);
        EXPECT_EQ(back.text, expectedBack.text) << "block size " << size;
        EXPECT_EQ(Recorded().positions, expectedDecryptionPositions) << "block size " << size;
        EXPECT_EQ(appState.charCount, static_cast<int64_t>(expected.size()));
    }
}
