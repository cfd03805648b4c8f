// LineEnds: the platform's line-end convention, and nothing lost at a Ctrl+Z.
#include <gtest/gtest.h>

#include <string>

#include "engine_test_support.h"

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
