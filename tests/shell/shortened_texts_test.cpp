// Paths cut in the middle for the room they are shown in: a count of
// characters stands for the room here, as for the message boxes.
#include <gtest/gtest.h>

#include <string>

#include "shortened_texts.h"

namespace {

auto AtMost(std::size_t length) {
    return [length](const std::wstring& text) { return text.size() <= length; };
}

}  // namespace

// Catches a file name cut, a start kept shorter than the room allows or
// longer, a path cut that needed no cut, and a cut between the two halves
// of an emoji.
TEST(ShortenedPath, KeepsTheFileNameWholeAndAsMuchOfTheStartAsFits) {
    struct Case {
        const wchar_t* path;
        std::size_t room;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"C:\\lettres\\lettre.txt", 30, L"C:\\lettres\\lettre.txt"},             // fits
        {L"C:\\lettres\\lettre.txt", 21, L"C:\\lettres\\lettre.txt"},             // exactly
        {L"C:\\lettres\\lettre.txt", 20, L"C:\\let...\\lettre.txt"},  // one too many
        {L"C:\\un\\deux\\trois\\quatre\\lettre.txt", 24, L"C:\\un\\deux...\\lettre.txt"},
        {L"C:\\dossier\\une lettre au nom bien long.txt", 20, L"...\\une lettre au nom bien long.txt"},
        {L"une lettre au nom bien long.txt", 10, L"une lettre au nom bien long.txt"},  // no folder
        {L"\\\\serveur\\partage\\lettre.txt", 22, L"\\\\serveu...\\lettre.txt"},
        {L"/home/anne/lettres/lettre.txt", 20, L"/home/.../lettre.txt"},
        // The cut would fall between the halves of an emoji (as Windows holds
        // it, in two units): it goes whole.
        {L"C:\\ab\xD83D\xDE00" L"cdef\\x.txt", 15, L"C:\\ab...\\x.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.room);
        EXPECT_EQ(ShortenedPath(c.path, AtMost(c.room)), c.shown);
    }
}

// Catches a search that stops short: over every room from nothing to the
// whole path, what is shown fits whenever a cut can fit, and one character
// more of the start would not.
TEST(ShortenedPath, IsTheLongestCutThatFitsForEveryRoom) {
    const std::wstring path = L"D:\\Documents de travail\\Projets en cours\\Quillon\\notes de r\u00E9union.txt";
    const std::wstring name = L"\\notes de r\u00E9union.txt";
    const std::size_t folderLength = path.size() - name.size();
    for (std::size_t room = 0; room <= path.size() + 1; ++room) {
        SCOPED_TRACE(testing::Message() << "room " << room);
        const std::wstring shown = ShortenedPath(path, AtMost(room));
        if (room >= path.size()) {
            EXPECT_EQ(shown, path);
            continue;
        }
        ASSERT_GE(shown.size(), name.size() + CUT_MARK_LENGTH);
        EXPECT_EQ(shown.substr(shown.size() - name.size()), name) << "the file name is not whole";
        const std::size_t kept = shown.size() - name.size() - CUT_MARK_LENGTH;
        EXPECT_EQ(shown.substr(0, kept), path.substr(0, kept));
        EXPECT_EQ(shown.substr(kept, CUT_MARK_LENGTH), CUT_MARK);
        const std::size_t longestStart = room > name.size() + CUT_MARK_LENGTH ? room - name.size() - CUT_MARK_LENGTH : 0;
        EXPECT_EQ(kept, std::min(longestStart, folderLength - 1));
    }
}

// Catches a title cut that loses its extension, keeps less of its start
// than the room allows or more, cuts a title that fits, or splits an emoji.
TEST(ShortenedTitle, KeepsTheExtensionAndAsMuchOfTheStartAsFits) {
    struct Case {
        const wchar_t* title;
        std::size_t room;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"abcdefghijklmnop.qL2", 20, L"abcdefghijklmnop.qL2"},  // exactly
        {L"abcdefghijklmnop.qL2", 19, L"abcdefghijkl....qL2"},  // one too many
        {L"lettre.txt", 8, L"l....txt"},
        {L"lettre.txt", 5, L"....txt"},                           // no room for any start
        {L"une archive.tar.gz", 12, L"une ar....gz"},             // the last dot's extension
        {L"sans extension", 10, L"sans ex..."},                   // no dot: cut at the end
        {L".profil-cache", 8, L".prof..."},                       // a leading dot is no extension
        {L"ab\xD83D\xDE00" L"cdef.txt", 10, L"ab....txt"},       // the emoji goes whole
        {L"\xD83D\xDE00" L"cdef.txt", 8, L"....txt"},           // an emoji first goes whole too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.room);
        EXPECT_EQ(ShortenedTitle(c.title, AtMost(c.room)), c.shown);
    }
}
