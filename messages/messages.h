// The catalogue of every text that the two fronts show: a key for each, and
// its French text, the source of every translation. Each front looks its
// texts up through its own function, which gives them in its language and
// encoding: quillon-cli through cli_texts.h (gettext on Linux), the window
// through window_texts.h (its Windows-1252 bytes). Code that words nothing
// itself names a key; adding a language touches no code that uses one.
#pragma once

#include <cstddef>
#include <optional>

#include "job_outcome.h"

#define QUILLON_TEXT(key, text) key,
#define QUILLON_COUNTED(key, zero, one, more)
enum class Message {
#include "french_texts.inc"
};
#undef QUILLON_TEXT
#undef QUILLON_COUNTED

// A text that holds a number, in the form that number takes.
#define QUILLON_TEXT(key, text)
#define QUILLON_COUNTED(key, zero, one, more) key,
enum class CountedMessage {
#include "french_texts.inc"
};
#undef QUILLON_TEXT
#undef QUILLON_COUNTED

// How many of each there are, for walking the whole catalogue.
extern const std::size_t MESSAGE_COUNT;
extern const std::size_t COUNTED_MESSAGE_COUNT;

// The French text (UTF-8) of `message`, with its "%s" places unfilled.
const char* FrenchText(Message message);

// The French forms of `message`: French takes `one` for 0 and 1, unless
// `zero`, a sentence of its own, says 0.
struct CountedForms {
    const char* zero;  // or null
    const char* one;
    const char* more;
};
CountedForms FrenchForms(CountedMessage message);

// The French form for `count`.
inline const char* FrenchText(CountedMessage message, unsigned long count) {
    const CountedForms forms = FrenchForms(message);
    if (count == 0 && forms.zero != nullptr) return forms.zero;
    return count > 1 ? forms.more : forms.one;
}

// The text that presents a job's outcome, or none for an outcome that says
// nothing (done, or a cancelled dialog). The window says only that a source
// that changed during the job could not be read; quillon-cli adds why.
inline constexpr std::optional<Message> OutcomeMessage(JobOutcome outcome) {
    switch (outcome) {
        case JobOutcome::WrongPassword: return Message::WrongPassword;
        case JobOutcome::NotAContainer: return Message::NotAContainer;
        case JobOutcome::CannotWrite: return Message::CannotWrite;
        case JobOutcome::CannotRead:
        case JobOutcome::SourceChanged: return Message::CannotRead;
        case JobOutcome::Done:
        case JobOutcome::Cancelled: break;
    }
    return std::nullopt;
}

// The reason said for a C library error number, or none for a number not named.
std::optional<Message> ReasonForErrorNumber(int errorNumber);
