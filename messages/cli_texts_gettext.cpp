// quillon-cli's texts through GNU gettext (glibc's libintl), from the
// catalogues in share/locale beside the program's bin/ folder: installed,
// /usr/share/locale; in a build folder, the one the build makes.
#include "cli_texts.h"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>

#include "fill_in.h"

namespace {

constexpr char TEXT_DOMAIN[] = "quillon-cli";

// The catalogues' folder, found from the program's own path.
std::string CatalogueFolder() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return QUILLON_LOCALE_FOLDER;
    std::string program(path, static_cast<std::size_t>(length));
    for (int level = 0; level < 2; ++level) {
        const std::size_t slash = program.find_last_of('/');
        if (slash == std::string::npos) return QUILLON_LOCALE_FOLDER;
        program.erase(slash);
    }
    return program + "/share/locale";
}

const char* FirstSet(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return nullptr;
}

}  // namespace

void ChooseCliLanguage() {
    // Only the messages' category: numbers and the program's own UTF-8
    // decoding stay as they are in every locale.
    if (std::setlocale(LC_MESSAGES, "") == nullptr) {
        // A locale that is named but not generated on this system (often
        // en_US.UTF-8 beside C.UTF-8 alone): its language is still the
        // user's. C.UTF-8, which glibc always has, lets gettext take the
        // language list, and the locale's name stands for it when none is set.
        if (std::setlocale(LC_MESSAGES, "C.UTF-8") != nullptr && FirstSet({"LANGUAGE"}) == nullptr) {
            const char* named = FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"});
            if (named != nullptr) setenv("LANGUAGE", named, 1);
        }
    }
    bindtextdomain(TEXT_DOMAIN, CatalogueFolder().c_str());
    // The program writes UTF-8 whatever the locale's character set.
    bind_textdomain_codeset(TEXT_DOMAIN, "UTF-8");
    textdomain(TEXT_DOMAIN);
}

std::string CliText(Message message, std::initializer_list<std::string> values) {
    return FillIn(std::string(gettext(FrenchText(message))), values);
}

std::string CliText(CountedMessage message, unsigned long count, std::initializer_list<std::string> values) {
    const CountedForms forms = FrenchForms(message);
    const char* text =
        count == 0 && forms.zero != nullptr ? gettext(forms.zero) : ngettext(forms.one, forms.more, count);
    // Untranslated, gettext gives its own argument back, chosen by English's
    // rule (1 alone singular): French takes the singular for 0 too.
    if (text == forms.zero || text == forms.one || text == forms.more) text = FrenchText(message, count);
    return FillIn(std::string(text), values);
}
