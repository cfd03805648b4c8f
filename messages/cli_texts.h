// quillon-cli's texts, as UTF-8 for its streams: in the language the user's
// locale names where a catalogue of it is installed (gettext, on Linux),
// otherwise in French, the catalogue's own. A text missing from a catalogue
// is said in French, never by its key.
#pragma once

#include <initializer_list>
#include <string>

#include "messages.h"

// Reads the language from the environment (LANGUAGE, then LC_ALL,
// LC_MESSAGES and LANG, as gettext does) and finds the catalogues. First
// thing in main: texts looked up before it are French.
void ChooseCliLanguage();

// `message` with its places filled with `values` (UTF-8).
std::string CliText(Message message, std::initializer_list<std::string> values = {});

// `message` in the form `count` takes, its places filled with `values`.
std::string CliText(CountedMessage message, unsigned long count, std::initializer_list<std::string> values = {});
