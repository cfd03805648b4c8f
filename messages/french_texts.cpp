// The French texts of the catalogue, in the order of their keys.
#include "messages.h"

namespace {

#define QUILLON_TEXT(key, text) text,
#define QUILLON_COUNTED(key, zero, one, more)
constexpr const char* FRENCH_TEXTS[] = {
#include "french_texts.inc"
};
#undef QUILLON_TEXT
#undef QUILLON_COUNTED

#define QUILLON_TEXT(key, text)
#define QUILLON_COUNTED(key, zero, one, more) {zero, one, more},
constexpr CountedForms FRENCH_COUNTED_FORMS[] = {
#include "french_texts.inc"
};
#undef QUILLON_TEXT
#undef QUILLON_COUNTED

}  // namespace

const std::size_t MESSAGE_COUNT = sizeof FRENCH_TEXTS / sizeof FRENCH_TEXTS[0];
const std::size_t COUNTED_MESSAGE_COUNT = sizeof FRENCH_COUNTED_FORMS / sizeof FRENCH_COUNTED_FORMS[0];

const char* FrenchText(Message message) {
    return FRENCH_TEXTS[static_cast<std::size_t>(message)];
}

CountedForms FrenchForms(CountedMessage message) {
    return FRENCH_COUNTED_FORMS[static_cast<std::size_t>(message)];
}
