// ContainerHeader and EncryptionPass: the exact bytes an encryption writes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine_test_support.h"

TEST_F(ContainerHeader, EmptyTextsGiveTheBareHeader) {
    EXPECT_EQ(Encrypt(""), "[QLN20]0");
    const std::string empty;
    EXPECT_EQ(Encrypt("", &empty), "[QLN20]1&");
}

TEST_F(ContainerHeader, PasswordFieldIsCodedAndEndedByAmpersand) {
    // 'A' 82, 'b' 29, space *, a tab as itself, e acute 6B; the text's 'e' is #.
    const std::string password = "Ab \t\xE9";
    EXPECT_EQ(Encrypt("e", &password), "[QLN20]18229*\t6B&#");
    EXPECT_EQ(Encrypt("e", &password), ReferenceContainer("e", &password, TEXT_LINE_ENDS));

    const std::string longest(29, 'w');
    const std::string container = Encrypt("", &longest);
    EXPECT_EQ(container.size(), 8u + 58u + 1u);
    EXPECT_EQ(container.back(), '&');
    EXPECT_EQ(container.find('&'), container.size() - 1);
}

// The end mark cuts a new password: only the characters before 0xA3 are written.
TEST_F(ContainerHeader, EndMarkInANewPasswordCutsIt) {
    const std::string password = "ab\xA3" "cd";
    const std::string cut = "ab";
    EXPECT_EQ(Encrypt("", &password), Encrypt("", &cut));
}

TEST_F(EncryptionPass, BodyCodesMembersAndCopiesPlainBytes) {
    const std::string plain = "\t\r\x01\x7F\x80\x9F\xFF" "`^";
    EXPECT_EQ(Encrypt(plain), "[QLN20]0" + plain);
    EXPECT_EQ(Encrypt("\xA3\xFF" "A"), "[QLN20]084\xFF" "82");
}

// A container has no line structure and is the same for the same input.
TEST_F(EncryptionPass, ContainersHaveNoNewlineAndAreDeterministic) {
    const std::string text = RandomText(5000, 7) + "\n\n\r\n";
    const std::string password = "mot de passe";
    const std::string first = Encrypt(text, &password);
    EXPECT_EQ(first.find('\n'), std::string::npos);
    EXPECT_EQ(first, Encrypt(text, &password));
    EXPECT_EQ(first, ReferenceContainer(text, &password, TEXT_LINE_ENDS));
    EXPECT_NE(first, Encrypt(text));
}

// The pass leaves passwordMode and the password buffers as it found them.
TEST_F(EncryptionPass, LeavesThePasswordStateUntouched) {
    std::memset(appState.storedPassword, 'S', sizeof appState.storedPassword);
    Encrypt("abc");
    EXPECT_EQ(appState.passwordMode, PASSWORD_MODE_OFF);
    EXPECT_EQ(std::string(appState.storedPassword, 30), std::string(30, 'S'));
    EXPECT_EQ(std::string(appState.enteredPassword, 30), std::string(30, '\0'));
}
