// quillon-cli's English, through gettext: every text of the catalogue has
// its translation in the catalogue the build makes, and a text a catalogue
// lacks is said in French, in French's forms, never by its key.
#include <gtest/gtest.h>
#include <libintl.h>

#include <cstdlib>
#include <string>

#include "cli_texts.h"

namespace {

// English from the catalogues in `folder`, as a user whose LANGUAGE is en.
void SpeakEnglishFrom(const char* folder) {
    setenv("LANGUAGE", "en", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    ChooseCliLanguage();
    bindtextdomain("quillon-cli", folder);
}

// Catches a text added to the catalogue without its English (gettext gives
// back the very text it was asked for when it has no translation).
TEST(EnglishCatalogue, EveryTextHasItsEnglish) {
    SpeakEnglishFrom(QUILLON_BUILT_CATALOGUES);
    for (std::size_t i = 0; i < MESSAGE_COUNT; ++i) {
        const char* french = FrenchText(static_cast<Message>(i));
        EXPECT_NE(gettext(french), french) << "no English for: " << french;
    }
    for (std::size_t i = 0; i < COUNTED_MESSAGE_COUNT; ++i) {
        const CountedForms forms = FrenchForms(static_cast<CountedMessage>(i));
        if (forms.zero != nullptr) {
            EXPECT_NE(gettext(forms.zero), forms.zero) << forms.zero;
        }
        EXPECT_NE(ngettext(forms.one, forms.more, 1), forms.one) << forms.one;
        EXPECT_NE(ngettext(forms.one, forms.more, 2), forms.more) << forms.more;
    }
    EXPECT_EQ(CliText(Message::NoSpaceLeft), "no space left on the disk");
    EXPECT_EQ(CliText(CountedMessage::PasswordTooLong, 0, {"0", "29"}),
              "the password has 0 characters; at most 29 are allowed");
    EXPECT_EQ(CliText(CountedMessage::EndMarkCut, 1, {"1"}),
              "warning: the character \u201c\u00a3\u201d ends a password; only the character before it counts");
}

// Catches a missing translation shown as its key, as an empty line, or in
// English's forms (which would say "0 caractères").
TEST(EnglishCatalogue, ATextTheCatalogueLacksIsSaidInFrench) {
    SpeakEnglishFrom(QUILLON_PARTIAL_CATALOGUES);
    EXPECT_EQ(CliText(Message::AccessDenied), "access denied");
    EXPECT_EQ(CliText(Message::NoSpaceLeft), "plus de place sur le disque");
    EXPECT_EQ(CliText(Message::DescriptorClosed, {"7"}), "le descripteur 7 est fermé");
    EXPECT_EQ(CliText(CountedMessage::PasswordTooLong, 0, {"0", "29"}),
              "le mot de passe a 0 caractère ; 29 au plus sont permis");
    EXPECT_EQ(CliText(CountedMessage::PasswordTooLong, 31, {"31", "29"}),
              "le mot de passe a 31 caractères ; 29 au plus sont permis");
    EXPECT_EQ(CliText(CountedMessage::EndMarkCut, 0, {"0"}),
              "attention : le caractère « £ » termine un mot de passe ; aucun caractère ne le précède : le mot de "
              "passe est vide");
}

}  // namespace
