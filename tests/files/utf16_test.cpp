// UTF-8 and UTF-16 across the Windows boundary: a path crosses exactly or
// not at all (a malformed name must never become another file's name), a
// shown text always crosses, with U+FFFD where it had no exact form.
#include <gtest/gtest.h>

#include <string>

#include "utf16.h"

namespace {

TEST(Utf16, EveryNameCrossesExactlyBothWays) {
    // Łódź, 日本 and an emoji, which needs a surrogate pair.
    const std::string utf8 = "\xC5\x81\xC3\xB3" "d\xC5\xBA \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";
    const std::wstring utf16 = L"\x0141\x00F3" L"d\x017A \x65E5\x672C \xD83D\xDE00";
    std::wstring wide;
    ASSERT_TRUE(Utf8ToWide(utf8.c_str(), &wide));
    EXPECT_EQ(wide, utf16);
    std::string back;
    ASSERT_TRUE(WideToUtf8(wide.c_str(), &back));
    EXPECT_EQ(back, utf8);
    EXPECT_TRUE(Utf8ToWide("", &wide));
    EXPECT_TRUE(wide.empty());
    EXPECT_EQ(ShownAsWide(utf8), utf16);
    EXPECT_EQ(ShownAsUtf8(utf16), utf8);
}

TEST(Utf16, AMalformedTextIsRefusedExactlyAndShownWithAReplacement) {
    const struct {
        const char* what;
        std::string utf8;
    } malformed[] = {
        {"a lone continuation byte", "a\x80z"},
        {"a cut sequence", "a\xC3"},
        {"an overlong slash", "a\xC0\xAFz"},
        {"an encoded surrogate", "a\xED\xA0\x80z"},
    };
    for (const auto& text : malformed) {
        std::wstring wide = L"left over";
        EXPECT_FALSE(Utf8ToWide(text.utf8.c_str(), &wide)) << text.what;
        const std::wstring shown = ShownAsWide(text.utf8);
        EXPECT_EQ(shown.front(), L'a') << text.what;
        EXPECT_NE(shown.find(L'\xFFFD'), std::wstring::npos) << text.what;
    }
    const std::wstring loneSurrogate = L"a\xD83Dz";
    std::string utf8 = "left over";
    EXPECT_FALSE(WideToUtf8(loneSurrogate.c_str(), &utf8));
    EXPECT_EQ(ShownAsUtf8(loneSurrogate), "a\xEF\xBF\xBDz");
}

}  // namespace
