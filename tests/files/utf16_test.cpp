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

// The sequences the Unicode standard calls ill-formed, each between two
// letters: a path refuses every one, a shown text shows U+FFFD for it and
// keeps the letters; the nearest whole characters cross exactly.
TEST(Utf16, EveryIllFormedSequenceIsRefusedAndEveryWholeCharacterCrosses) {
    const struct {
        const char* what;
        std::string utf8;
    } illFormed[] = {
        {"an overlong NUL", "\xC0\x80"},
        {"an overlong two-byte form", "\xC1\xBF"},
        {"an overlong three-byte form", "\xE0\x80\x80"},
        {"the last overlong three-byte form", "\xE0\x9F\xBF"},
        {"an overlong four-byte form", "\xF0\x80\x80\x80"},
        {"the last overlong four-byte form", "\xF0\x8F\xBF\xBF"},
        {"the first encoded surrogate", "\xED\xA0\x80"},
        {"the last encoded surrogate", "\xED\xBF\xBF"},
        {"a surrogate pair encoded one by one", "\xED\xA0\xBD\xED\xB8\x80"},
        {"U+110000, past the last value", "\xF4\x90\x80\x80"},
        {"a lead byte past the last value", "\xF5\x80\x80\x80"},
        {"a five-byte form", "\xF8\x88\x80\x80\x80"},
        {"a six-byte form", "\xFC\x84\x80\x80\x80\x80"},
        {"the bytes FE and FF", "\xFE\xFF"},
        {"a two-byte form cut before its end", "\xC3"},
        {"a three-byte form cut before its end", "\xE2\x82"},
        {"a four-byte form cut before its end", "\xF0\x9F\x98"},
        {"a lead byte where a continuation byte belongs", "\xE2\xC3\xA9"},
        {"a stray continuation byte", "\x80"},
        {"two stray continuation bytes", "\x80\xBF"},
    };
    for (const auto& text : illFormed) {
        SCOPED_TRACE(text.what);
        const std::string utf8 = "a" + text.utf8 + "z";
        std::wstring wide = L"left over";
        EXPECT_FALSE(Utf8ToWide(utf8.c_str(), &wide));
        const std::wstring shown = ShownAsWide(utf8);
        EXPECT_EQ(shown.front(), L'a');
        EXPECT_EQ(shown.back(), L'z');
        EXPECT_NE(shown.find(L'\xFFFD'), std::wstring::npos);
    }
    // Cut at the very end, with nothing after it.
    std::wstring wide;
    EXPECT_FALSE(Utf8ToWide("a\xF0\x9F\x98", &wide));

    const struct {
        const char* utf8;
        const wchar_t* utf16;
    } whole[] = {
        {"\xC2\x80", L"\x0080"},           {"\xDF\xBF", L"\x07FF"},
        {"\xE0\xA0\x80", L"\x0800"},       {"\xED\x9F\xBF", L"\xD7FF"},
        {"\xEE\x80\x80", L"\xE000"},       {"\xEF\xBF\xBD", L"\xFFFD"},
        {"\xF0\x90\x80\x80", L"\xD800\xDC00"}, {"\xF4\x8F\xBF\xBF", L"\xDBFF\xDFFF"},
    };
    for (const auto& character : whole) {
        SCOPED_TRACE(testing::PrintToString(std::string(character.utf8)));
        ASSERT_TRUE(Utf8ToWide(character.utf8, &wide));
        EXPECT_EQ(wide, character.utf16);
        std::string back;
        ASSERT_TRUE(WideToUtf8(character.utf16, &back));
        EXPECT_EQ(back, character.utf8);
    }
}

// A wide text whose surrogates do not pair names no UTF-8 text.
TEST(Utf16, AWideTextWithALoneSurrogateIsRefusedAndShownWithAReplacement) {
    for (const std::wstring& lone : {std::wstring(L"a\xD83Dz"), std::wstring(L"a\xDE00z"),
                                     std::wstring(L"a\xDE00\xD83Dz"), std::wstring(L"a\xD83D"),
                                     std::wstring(L"a\xD83D\xD83Dz")}) {
        SCOPED_TRACE(testing::PrintToString(lone));
        std::string utf8 = "left over";
        EXPECT_FALSE(WideToUtf8(lone.c_str(), &utf8));
        const std::string shown = ShownAsUtf8(lone);
        EXPECT_EQ(shown.front(), 'a');
        EXPECT_NE(shown.find("\xEF\xBF\xBD"), std::string::npos);
    }
}

}  // namespace
