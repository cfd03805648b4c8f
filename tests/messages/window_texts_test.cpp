// The window's texts: the catalogue's, in the Windows-1252 bytes the window
// shows, and the system's error codes with the reasons users read.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "cp1252.h"
#include "window_texts.h"
#include "windows_error_codes.h"
#include "windows_error_reasons.h"

namespace {

// Catches a text that the conversion for the window loses or cuts (a letter
// replaced by '?', an empty text) whatever the system's code page.
TEST(WindowTexts, EveryTextIsTheCataloguesInWindows1252) {
    for (std::size_t i = 0; i < MESSAGE_COUNT; ++i) {
        const Message message = static_cast<Message>(i);
        std::string expected;
        ASSERT_EQ(Utf8ToCp1252(FrenchText(message), &expected), Cp1252Conversion::Done);
        EXPECT_EQ(WindowText(message), expected) << "key " << i;
        EXPECT_FALSE(expected.empty());
    }
    EXPECT_EQ(WindowText(CountedMessage::EndMarkCut, 2, {"2"}),
              "attention : le caract\xE8re \xAB \xA3 \xBB termine un mot de passe ; seuls les 2 caract\xE8res qui le "
              "pr\xE9" "c\xE8" "dent comptent");
    EXPECT_EQ(WindowText(CountedMessage::EndMarkCut, 1, {"1"}),
              "attention : le caract\xE8re \xAB \xA3 \xBB termine un mot de passe ; seul le caract\xE8re qui le "
              "pr\xE9" "c\xE8" "de compte");
}

// Catches one cause said in two ways, by the system's code on Windows and by
// the C library's number: the window and quillon-cli read the same reason.
TEST(WindowTexts, TheSameCauseHasTheSameReasonOnEitherSide) {
    const struct {
        DWORD code;
        int number;
    } cases[] = {
        {ERROR_ACCESS_DENIED, EACCES},       {ERROR_DISK_FULL, ENOSPC},
        {ERROR_HANDLE_DISK_FULL, ENOSPC},    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
        {ERROR_DIRECTORY_NOT_SUPPORTED, EISDIR}, {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ReasonForWindowsError(c.code)) << c.code;
        EXPECT_EQ(ReasonForWindowsError(c.code), ReasonForErrorNumber(c.number)) << c.code;
    }
    EXPECT_STREQ(WindowReasonForError(ERROR_SHARING_VIOLATION), "le fichier est utilis\xE9 par un autre programme");
    EXPECT_EQ(WindowReasonForError(ERROR_SUCCESS), nullptr);
    EXPECT_EQ(WindowOutcomeText(JobOutcome::Cancelled), nullptr);
    EXPECT_STREQ(WindowOutcomeText(JobOutcome::SourceChanged), "Erreur 004: Impossible de lire le fichier source !");
}

// Catches a stop of the system's replace said without its reason, or 1177
// said as 1176: after 1177 the replaced file is no longer under its name.
TEST(WindowTexts, EachStopOfTheSystemsReplaceHasItsOwnReason) {
    EXPECT_EQ(ReasonForWindowsError(ERROR_UNABLE_TO_REMOVE_REPLACED), Message::ReplacedFileNotRemoved);
    EXPECT_EQ(ReasonForWindowsError(ERROR_UNABLE_TO_MOVE_REPLACEMENT), Message::ReplacementNotMoved);
    EXPECT_STREQ(WindowReasonForError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2),
                 "le nouveau fichier n'a pas pu prendre la place de l'ancien, mis de c\xF4t\xE9");
}

}  // namespace
