// The catalogue as users read it, through quillon-cli's lookup in French:
// each key's text, each number's form, and the places filled in.
#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "cli_texts.h"
#include "cp1252.h"
#include "fill_in.h"
#include "messages.h"

namespace {

std::vector<std::string> EveryFrenchText() {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < MESSAGE_COUNT; ++i) texts.push_back(FrenchText(static_cast<Message>(i)));
    for (std::size_t i = 0; i < COUNTED_MESSAGE_COUNT; ++i) {
        const CountedForms forms = FrenchForms(static_cast<CountedMessage>(i));
        if (forms.zero != nullptr) texts.push_back(forms.zero);
        texts.push_back(forms.one != nullptr ? forms.one : "");
        texts.push_back(forms.more != nullptr ? forms.more : "");
    }
    return texts;
}

// Catches a key without its text (a table out of step with the keys), a text
// that the window could not show (not UTF-8, or a character Windows-1252 has
// not), and a text said twice under two keys, which would drift apart.
TEST(Catalogue, EveryKeyHasOneTextOfItsOwnThatBothFrontsCanShow) {
    std::set<std::string> seen;
    for (const std::string& text : EveryFrenchText()) {
        EXPECT_FALSE(text.empty());
        std::string cp1252;
        EXPECT_EQ(Utf8ToCp1252(text, &cp1252), Cp1252Conversion::Done) << text;
        EXPECT_TRUE(seen.insert(text).second) << "said twice: " << text;
    }
    for (std::size_t i = 0; i < MESSAGE_COUNT; ++i) {
        EXPECT_FALSE(CliText(static_cast<Message>(i)).empty()) << "key " << i;
    }
}

// Catches the number's form chosen by the wrong rule (French says 0 and 1 in
// the singular), a zero that reads "les 0 caractères", and a number left out.
TEST(Catalogue, TextsWithANumberAreCorrectFrenchForEveryNumber) {
    const std::string end = "attention : le caractère « £ » termine un mot de passe ; ";
    const struct {
        unsigned long count;
        std::string said;
    } cases[] = {
        {0, end + "aucun caractère ne le précède : le mot de passe est vide"},
        {1, end + "seul le caractère qui le précède compte"},
        {2, end + "seuls les 2 caractères qui le précèdent comptent"},
        {3, end + "seuls les 3 caractères qui le précèdent comptent"},
        {4000000000UL, end + "seuls les 4000000000 caractères qui le précèdent comptent"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CliText(CountedMessage::EndMarkCut, c.count, {std::to_string(c.count)}), c.said);
    }
    const std::string names = "attention : ce fichier avait ";
    EXPECT_EQ(CliText(CountedMessage::OtherNamesKeepOldContents, 1, {"2", "1"}),
              names + "2 noms (liens physiques) ; seul celui-ci a le nouveau contenu, l'autre garde l'ancien");
    EXPECT_EQ(CliText(CountedMessage::OtherNamesKeepOldContents, 2, {"3", "2"}),
              names + "3 noms (liens physiques) ; seul celui-ci a le nouveau contenu, les 2 autres gardent l'ancien");
    EXPECT_EQ(CliText(CountedMessage::PasswordTooLong, 0, {"0", "29"}),
              "le mot de passe a 0 caractère ; 29 au plus sont permis");
    EXPECT_EQ(CliText(CountedMessage::PasswordTooLong, 1, {"1", "29"}),
              "le mot de passe a 1 caractère ; 29 au plus sont permis");
    EXPECT_EQ(CliText(CountedMessage::PasswordTooLong, 30, {"30", "29"}),
              "le mot de passe a 30 caractères ; 29 au plus sont permis");
}

// Catches values put in the wrong place, a translation's order ignored, a
// value read again for places of its own, and a '%' lost or doubled.
TEST(Catalogue, PlacesTakeTheirValuesInTheTextsOrderOrByNumber) {
    const struct {
        std::string text;
        std::string filled;
    } cases[] = {
        {"%s puis %s", "un puis deux"},
        {"%2$s avant %1$s", "deux avant un"},
        {"%1$s, %1$s", "un, un"},
        {"100%% de %s", "100% de un"},
        {"%s et %s et %s", "un et deux et "},
        {"sans place", "sans place"},
        {"fin %", "fin %"},
    };
    for (const auto& c : cases) EXPECT_EQ(FillIn(c.text, {std::string("un"), std::string("deux")}), c.filled) << c.text;
    EXPECT_EQ(FillIn(std::string("« %s »"), {std::string("%s 100%%")}), "« %s 100%% »");
    EXPECT_EQ(FillIn(std::wstring(L"Ce fichier :\n%s"), {std::wstring(L"C:\\\u65E5\u672C.txt")}),
              L"Ce fichier :\nC:\\\u65E5\u672C.txt");
}

// Catches an error number that has lost its reason, or that shows another's.
TEST(Catalogue, ErrorNumbersTakeTheirReasons) {
    const struct {
        int number;
        const char* reason;
    } cases[] = {
        {ENOENT, "fichier ou dossier introuvable"}, {EACCES, "accès refusé"},
        {EPERM, "accès refusé"},                    {ENOSPC, "plus de place sur le disque"},
        {EISDIR, "c'est un dossier"},               {EMFILE, "trop de fichiers ouverts par le programme"},
        {EPIPE, "le programme qui lisait la sortie s'est arrêté (tube fermé)"},
    };
    for (const auto& c : cases) {
        const std::optional<Message> reason = ReasonForErrorNumber(c.number);
        ASSERT_TRUE(reason) << c.number;
        EXPECT_EQ(CliText(*reason), c.reason);
    }
    EXPECT_FALSE(ReasonForErrorNumber(0));
}

}  // namespace
