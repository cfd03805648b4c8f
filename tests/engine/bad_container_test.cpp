// DecryptionPass on files that are not sound containers: what is refused,
// what is accepted, and that nothing is read or written out of bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine_test_support.h"

TEST_F(DecryptionPass, RefusesFilesThatAreNoContainer) {
    const std::string thirty = ReferenceEncode(std::string(30, 'k'), CodeVariant::Password);
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"an empty file", ""},
        {"a file with no ']'", "Bonjour, ceci est un texte.\n"},
        {"a field the file ends inside", "[QLN20]1" + ReferenceEncode("a", CodeVariant::Password)},
        {"a field ending inside a pair", "[QLN20]1" + ReferenceEncode("a", CodeVariant::Password) + "3"},
        {"a field of 30 characters", "[QLN20]1" + thirty + "&body"},
    };
    for (const Case& c : cases) {
        ResetEngine();
        std::memset(appState.storedPassword, '#', sizeof appState.storedPassword);
        const std::string any = "kkk";
        const Decryption result = Decrypt(c.file, &any);
        EXPECT_FALSE(result.ran) << c.what;
        EXPECT_EQ(result.outcome, JobOutcome::NotAContainer) << c.what;
        EXPECT_EQ(result.text, "") << c.what;
        EXPECT_EQ(std::string(appState.storedPassword, 30), std::string(30, '#')) << c.what << ": left as it was";
        EXPECT_TRUE(Recorded().positions.empty()) << c.what << ": no progress for a refused file";
    }
}

TEST_F(DecryptionPass, AcceptsWhatTheReaderRulesAllow) {
    const std::string body = Encrypt("Texte").substr(8);
    struct Case {
        const char* what;
        std::string file;
        std::string text;
    } cases[] = {
        {"anything up to the first ']' counts as the marker", "xyz]0" + body, "Texte"},
        {"a mode character and nothing else", "[QLN20]0", ""},
        {"a file ending right after ']'", "[QLN20]", ""},
        {"an unusual mode character", "[QLN20]7" + body, "Texte"},
        {"a CR as the mode character", "[QLN20]\r" + body, "Texte"},
        {"0xFF in the body", "[QLN20]0\xFF" + body + "\xFF", "\xFF" "Texte\xFF"},
        {"'&' in the body", "[QLN20]0&&" + body, "&&Texte"},
        {"a lead as the last byte", "[QLN20]0" + body + "5", "Texte"},
        {"a raw 0x1A in the body", "[QLN20]0\x1A" + body, "\x1A" "Texte"},
        {"an empty password field", "[QLN20]1&" + body, "Texte"},
    };
    for (const Case& c : cases) {
        ResetEngine();
        const std::string empty;
        const Decryption result = Decrypt(c.file, &empty);
        EXPECT_TRUE(result.ran) << c.what;
        EXPECT_EQ(result.outcome, JobOutcome::Done) << c.what;
        EXPECT_EQ(result.text, c.text) << c.what;
    }
}

// A refused password leaves nothing written and both streams closed by the caller.
TEST_F(DecryptionPass, WrongPasswordDecodesNothing) {
    const std::string password = "bon", wrong = "mauvais";
    const Decryption result = Decrypt(Encrypt("cache", &password), &wrong);
    EXPECT_FALSE(result.ran);
    EXPECT_EQ(result.outcome, JobOutcome::WrongPassword);
    EXPECT_EQ(result.text, "");
}

// A failed write is reported, and the pass still ends and closes both streams.
TEST_F(DecryptionPass, WriteFailuresAreReported) {
#if defined(__linux__)
    const std::string containerPath = TempPath("c.qL2");
    WriteFileBytes(containerPath, Encrypt(std::string(200000, 'x')));
    ResetEngine();
    appState.inputStream = std::fopen(containerPath.c_str(), "rb");
    appState.outputStream = std::fopen("/dev/full", "wb");
    ASSERT_NE(appState.outputStream, nullptr);
    PrepareDecryption();
    RunDecryption();
    EXPECT_EQ(DecideJobOutcome(JobStep::PassRun), JobOutcome::CannotWrite);
    EXPECT_EQ(appState.inputStream, nullptr);
    EXPECT_EQ(appState.outputStream, nullptr);
    EXPECT_EQ(Recorded().texts, std::vector<std::string>{"100%"});
    std::remove(containerPath.c_str());
#else
    GTEST_SKIP() << "needs /dev/full";
#endif
}

// A read error ends the pass like the end of the file, and is reported.
TEST_F(EncryptionPass, ReadFailuresAreReported) {
#if defined(__linux__)
    const std::string outputPath = TempPath("out.qL2");
    appState.inputStream = std::fopen(".", "rb");  // a folder: every read fails
    appState.outputStream = std::fopen(outputPath.c_str(), "wb");
    ASSERT_NE(appState.inputStream, nullptr);
    RunEncryption();
    EXPECT_EQ(DecideJobOutcome(JobStep::PassRun), JobOutcome::CannotRead);
    EXPECT_EQ(appState.inputStream, nullptr);
    EXPECT_EQ(Recorded().texts, std::vector<std::string>{"100%"});
    std::remove(outputPath.c_str());
#else
    GTEST_SKIP() << "needs a stream whose reads fail";
#endif
}
