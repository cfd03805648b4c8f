// ContainerHeader and EncryptionPass: the exact bytes an encryption writes.
#include <gtest/gtest.h>

#include <cstring>

#include <random>
#include <string>

#include "engine_test_support.h"

namespace {

std::string CodeOf(CodeVariant variant, unsigned char member) {
    const Code code = EncodeChar(variant, member);
    return code.length == 0 ? std::string(1, static_cast<char>(member)) : std::string(code.text, code.length);
}

}  // namespace

TEST_F(ContainerHeader, EmptyTextsGiveTheBareHeader) {
    EXPECT_EQ(Encrypt(""), "[QLN20]0");
    const std::string empty;
    EXPECT_EQ(Encrypt("", &empty), "[QLN20]1&");
}

TEST_F(ContainerHeader, PasswordFieldIsCodedAndEndedByAmpersand) {
    const std::string password = "Ab \t\xE9";
    const std::string field = CodeOf(CodeVariant::Password, 'A') + CodeOf(CodeVariant::Password, 'b') +
                              CodeOf(CodeVariant::Password, ' ') + "\t" + CodeOf(CodeVariant::Password, 0xE9);
    EXPECT_EQ(Encrypt("e", &password), "[QLN20]1" + field + "&" + CodeOf(CodeVariant::Content, 'e'));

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
    EXPECT_EQ(Encrypt("\xA3\xFF" "A"),
              "[QLN20]0" + CodeOf(CodeVariant::Content, 0xA3) + "\xFF" + CodeOf(CodeVariant::Content, 'A'));
}

// A container has no line structure and is the same for the same input.
TEST_F(EncryptionPass, ContainersHaveNoNewlineAndAreDeterministic) {
    std::mt19937 random(7);
    std::string text;
    for (int i = 0; i < 5000; ++i) text.push_back(static_cast<char>(random() % 256));
    text += "\n\n\r\n";
    const std::string password = "mot de passe";
    const std::string first = Encrypt(text, &password);
    EXPECT_EQ(first.find('\n'), std::string::npos);
    EXPECT_EQ(first, Encrypt(text, &password));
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
