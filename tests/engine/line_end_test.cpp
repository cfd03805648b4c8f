// LineEnds: the platform's line-end convention, the count and the chunk test
// that agree with it, and nothing lost at a Ctrl+Z.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "line_end_scan.h"

TEST_F(LineEnds, TextLinesFollowThePlatform) {
    const std::string text = "ligne un\r\nligne deux\r\n";
    const std::string container = Encrypt(text);
    const int64_t counted = appState.charCount;
    EXPECT_EQ(container.find('\n'), std::string::npos);
    const Decryption back = Decrypt(container);
    EXPECT_EQ(back.text, text);
    if (TEXT_LINE_ENDS_ARE_CRLF) {
        // A CR LF pair is read as one newline: no CR reaches the container.
        EXPECT_EQ(container.find('\r'), std::string::npos);
        EXPECT_EQ(container, Encrypt("ligne un\nligne deux\n"));
        EXPECT_EQ(Decrypt(Encrypt("a\nb")).text, "a\r\nb");
        EXPECT_EQ(counted, 20);  // each CR LF counted once, as the pass sees it
    } else {
        EXPECT_NE(container.find('\r'), std::string::npos);
        EXPECT_EQ(counted, 22);
        EXPECT_EQ(Decrypt(Encrypt("a\nb")).text, "a\nb");
    }
}

// Windows text mode would stop reading at 0x1A: everything behind it must
// still be encrypted, and a raw 0x1A in a body still decoded past.
TEST_F(LineEnds, NothingIsLostAtACtrlZ) {
    const std::string text = "avant\x1A" "apr\xE8s\x1A";
    const std::string container = Encrypt(text);
    EXPECT_EQ(appState.charCount, static_cast<int64_t>(text.size()));
    EXPECT_EQ(Decrypt(container).text, text);
    EXPECT_EQ(Decrypt("[QLN20]0\x1A" + container.substr(8)).text, "\x1A" + text);
}

// The count scans for CR LF pairs without moving a byte; the reader moves
// bytes by chunks of 16, whole where a chunk holds no CR, and leaves them in
// place until a CR has been taken out. Both must agree on every text,
// whatever the blocks and chunks cut: a CR LF split by a block's or a chunk's
// end, a CR that ends the input, a block whose only CR is its last byte.
TEST_F(LineEnds, TheCountIsWhatTheReaderGives) {
    std::mt19937 random(31);
    std::vector<std::string> texts = {"", "\r", "\n", "\r\n", "\r\r\n\n", "a\r", "abc\r\nd", std::string(100, 'x') + "\r"};
    for (const std::size_t at : {14, 15, 16, 17, 31, 32}) {
        texts.push_back(std::string(at, 'x') + "\r\n" + std::string(40, 'y') + "\r\n");
    }
    for (int i = 0; i < 60; ++i) {
        std::string text;
        const std::size_t length = random() % 300;
        if (i % 3 == 2) {
            // Lines of text: runs with no CR, longer and shorter than a chunk.
            while (text.size() < length) text += std::string(random() % 40, 'a') + "\r\n";
        } else {
            for (std::size_t k = 0; k < length; ++k) text.push_back("\r\nab"[random() % (i % 3 ? 4 : 2)]);
        }
        texts.push_back(text);
    }
    const std::string path = TempPath("t.txt");
    for (const std::size_t blockSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, STREAM_BLOCK_SIZE}) {
        SetInputBlockSize(blockSize);
        for (const std::string& text : texts) {
            WriteFileBytes(path, text);
            appState.inputStream = std::fopen(path.c_str(), "rb");
            ASSERT_NE(appState.inputStream, nullptr);
            CountCharacters();
            std::string read;
            RewindInput();
            for (InputBlock block = TakeInputBlock(); block.begin != block.end; block = TakeInputBlock()) {
                read.append(block.begin, block.end);
            }
            std::string expected;
            for (std::size_t k = 0; k < text.size(); ++k) {
                if (!(TEXT_LINE_ENDS_ARE_CRLF && text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) {
                    expected.push_back(text[k]);
                }
            }
            EXPECT_EQ(read, expected) << "blocks of " << blockSize;
            EXPECT_EQ(appState.charCount, static_cast<int64_t>(read.size())) << "blocks of " << blockSize;
            CloseStreams();
        }
    }
    std::remove(path.c_str());
}

// The reader's chunk test: a CR followed by every byte value, in every place
// of a chunk of other bytes (the last place's follower is the byte after the
// chunk), and every byte value alone there, beside an LF or a CR.
TEST_F(LineEnds, TheChunkTestFindsEveryLineEndPair) {
    for (const unsigned char around : {'a', '\n', '\r', '\x0C', '\x0E', '\x8D'}) {
        for (std::size_t place = 0; place < LINE_END_CHUNK; ++place) {
            for (int value = 0; value < 256; ++value) {
                for (const bool afterCarriageReturn : {false, true}) {
                    unsigned char bytes[LINE_END_CHUNK + 1];
                    std::memset(bytes, around, sizeof bytes);
                    if (afterCarriageReturn) bytes[place] = '\r';
                    bytes[place + afterCarriageReturn] = static_cast<unsigned char>(value);
                    bool holdsOne = false;
                    for (std::size_t i = 0; i < LINE_END_CHUNK; ++i) holdsOne |= bytes[i] == '\r' && bytes[i + 1] == '\n';
                    ASSERT_EQ(ChunkHoldsLineEndPair(bytes), holdsOne)
                        << "byte " << value << (afterCarriageReturn ? " after a CR" : "") << " at " << place
                        << " among " << static_cast<int>(around);
                }
            }
        }
    }
}
