// PasswordField: what the check accepts and refuses, and what the reader
// leaves in storedPassword.
#include <gtest/gtest.h>

#include <string>

#include "engine_test_support.h"

namespace {

// Whether a container written with `password` opens with `entry`.
bool Opens(const std::string& password, const std::string& entry) {
    ResetEngine();
    const Decryption result = Decrypt(Encrypt("secret", &password), &entry);
    EXPECT_EQ(appState.verifyResult, result.ran ? VERIFY_MATCHED : VERIFY_REFUSED);
    return result.ran && result.text == "secret";
}

}  // namespace

TEST_F(PasswordField, OnlyTheExactPasswordIsAccepted) {
    struct Case {
        const char* what;
        std::string password;
        std::string entry;
        bool opens;
    } cases[] = {
        {"the same password", "Clef", "Clef", true},
        {"another case", "Clef", "clef", false},
        {"a prefix", "Clef", "Cle", false},
        {"an extension", "Clef", "Clefs", false},
        {"without its leading space", " Clef", "Clef", false},
        {"without its trailing space", "Clef ", "Clef", false},
        {"with its spaces", " Clef ", " Clef ", true},
        {"empty, with an empty entry", "", "", true},
        {"empty, with an entry", "", "x", false},
        {"29 characters", std::string(28, 'z') + "!", std::string(28, 'z') + "!", true},
        {"29 characters, entry one short", std::string(29, 'z'), std::string(28, 'z'), false},
        {"non-members only", "\t\x01\xFF\x7F", "\t\x01\xFF\x7F", true},
        {"0xA3 in both cuts both", "ab\xA3" "cd", "ab\xA3" "cd", true},
        {"0xA3 in the entry cuts it", "ab\xA3" "cd", "ab\xA3" "zz", true},
        {"the cut password itself", "ab\xA3" "cd", "ab", true},
        {"the uncut text is not it", "ab\xA3" "cd", "abcd", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Opens(c.password, c.entry), c.opens) << c.what;
}

TEST_F(PasswordField, ReaderLeavesCharactersEndMarkAndSpaces) {
    const std::string password = "Mot";
    const std::string container = Encrypt("", &password);
    Decrypt(container, &password);
    EXPECT_EQ(std::string(appState.storedPassword, 30), "Mot\xA3" + std::string(26, ' '));

    const std::string longest(29, 'q');
    Decrypt(Encrypt("", &longest), &longest);
    EXPECT_EQ(std::string(appState.storedPassword, 30), longest + "\xA3");
}

// A '&' read as the second character of a pair does not end the field.
TEST_F(PasswordField, AmpersandAfterALeadIsPartOfThePair) {
    const Code a = EncodeChar(CodeVariant::Password, 'a');
    const std::string container = "[QLN20]1" + std::string(a.text, 2) + "4&" + std::string(a.text, 2) + "&body";
    const std::string entry = "aa";
    const Decryption result = Decrypt(container, &entry);
    EXPECT_TRUE(result.ran);
    EXPECT_EQ(std::string(appState.storedPassword, 3), "aa\xA3");
}

// A container whose mode is neither '0' nor '1' is checked against the last
// password read in this run; with none read yet, every entry is refused.
TEST_F(PasswordField, UnusualModeUsesTheLastStoredPassword) {
    const std::string unusual = "[QLN20]x" + Encrypt("abc").substr(8);
    appState.passwordMode = PASSWORD_MODE_ON;
    const std::string empty;
    EXPECT_FALSE(Decrypt(unusual, &empty).ran);
    EXPECT_EQ(appState.verifyResult, VERIFY_REFUSED);
    EXPECT_EQ(std::string(appState.storedPassword, 30), std::string(30, '\0'));

    const std::string password = "avant";
    EXPECT_TRUE(Decrypt(Encrypt("", &password), &password).ran);
    const Decryption later = Decrypt(unusual, &password);
    EXPECT_TRUE(later.ran);
    EXPECT_EQ(later.text, "abc");
    EXPECT_EQ(appState.passwordMode, PASSWORD_MODE_ON);

    appState.passwordMode = PASSWORD_MODE_OFF;
    EXPECT_EQ(Decrypt(unusual).text, "abc");
}

// The mode of the container read last decides the next job's mode.
TEST_F(PasswordField, DecryptionSetsThePasswordMode) {
    appState.passwordMode = PASSWORD_MODE_ON;
    Decrypt(Encrypt(""));
    EXPECT_EQ(appState.passwordMode, PASSWORD_MODE_OFF);
    const std::string password = "p";
    Decrypt(Encrypt("", &password));
    EXPECT_EQ(appState.passwordMode, PASSWORD_MODE_ON);
}
