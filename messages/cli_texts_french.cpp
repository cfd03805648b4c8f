// quillon-cli's texts where the build has no gettext (Windows): French.
#include "cli_texts.h"

#include "fill_in.h"

void ChooseCliLanguage() {}

std::string CliText(Message message, std::initializer_list<std::string> values) {
    return FillIn(std::string(FrenchText(message)), values);
}

std::string CliText(CountedMessage message, unsigned long count, std::initializer_list<std::string> values) {
    return FillIn(std::string(FrenchText(message, count)), values);
}
