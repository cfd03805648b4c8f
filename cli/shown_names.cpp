// Names shown safely: which characters a terminal would act on rather than
// show, and the shell's quoted form that names them.
#include "shown_names.h"

#include <cstddef>
#include <cstring>
#if !defined(_WIN32)
#include <clocale>
#include <cwchar>
#include <cwctype>
#include <langinfo.h>
#include <locale.h>
#endif

#include "utf8.h"

namespace {

// Characters a terminal acts on, or that change how the rest of the line reads.
bool IsShownEscaped(char32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) ||
           codePoint == 0x061C ||                              // Arabic letter mark
           codePoint == 0x200E || codePoint == 0x200F ||       // left-to-right and right-to-left marks
           codePoint == 0x2028 || codePoint == 0x2029 ||       // line and paragraph separators
           (codePoint >= 0x202A && codePoint <= 0x202E) ||     // embeddings and overrides
           (codePoint >= 0x2066 && codePoint <= 0x2069);       // isolates
}

#if !defined(_WIN32)
// The user's locale as the environment names it (LC_ALL, LC_CTYPE, LANG),
// for its character set only: the program itself keeps the C locale. Null
// when its character set is UTF-8, which the program's own decoder reads.
// A locale the system does not have is the C locale, as for any program.
locale_t NonUtf8Locale() {
    static const locale_t chosen = [] {
        locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
        if (user == static_cast<locale_t>(0)) user = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
        if (user == static_cast<locale_t>(0)) return user;
        if (std::strcmp(nl_langinfo_l(CODESET, user), "UTF-8") != 0) return user;
        freelocale(user);
        return static_cast<locale_t>(0);
    }();
    return chosen;
}

// As ls reads a name in a locale of another character set: one character
// as that set decodes it, shown when the set calls it printable; a byte it
// cannot decode, escaped. In ISO-8859-1 the byte 0x9B is CSI, and in the C
// locale every byte past ASCII is escaped.
std::size_t PieceInLocale(locale_t locale, const std::string& text, std::size_t at, bool* escaped) {
    const locale_t previous = uselocale(locale);
    std::mbstate_t state{};
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, text.data() + at, text.size() - at, &state);
    const bool decoded = length != 0 && length != static_cast<std::size_t>(-1) && length != static_cast<std::size_t>(-2);
    *escaped = !decoded || !std::iswprint(static_cast<wint_t>(character));
    uselocale(previous);
    if (!decoded) return 1;
    // glibc's wide characters are Unicode code points in every locale.
    *escaped = *escaped || IsShownEscaped(static_cast<char32_t>(character));
    return length;
}
#endif

// The length of what starts at `at` and its kind: one character, or one byte
// that the character set of the user's locale cannot decode (always escaped).
std::size_t PieceAt(const std::string& text, std::size_t at, bool* escaped) {
#if !defined(_WIN32)
    if (const locale_t locale = NonUtf8Locale()) return PieceInLocale(locale, text, at, escaped);
#endif
    std::size_t next = at;
    char32_t character = 0;
    if (!NextUtf8Character(text, &next, &character)) {
        *escaped = true;
        return 1;
    }
    *escaped = IsShownEscaped(character);
    return next - at;
}

void AppendEscapedByte(unsigned char byte, std::string* shown) {
    const char* named = nullptr;
    switch (byte) {
        case '\a': named = "\\a"; break;
        case '\b': named = "\\b"; break;
        case '\t': named = "\\t"; break;
        case '\n': named = "\\n"; break;
        case '\v': named = "\\v"; break;
        case '\f': named = "\\f"; break;
        case '\r': named = "\\r"; break;
        default: break;
    }
    if (named != nullptr) {
        *shown += named;
        return;
    }
    const char octal[] = {'\\', static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + ((byte >> 3) & 7)),
                          static_cast<char>('0' + (byte & 7))};
    shown->append(octal, sizeof octal);
}

}  // namespace

std::string ShownName(const std::string& name) {
    bool anyEscaped = false;
    for (std::size_t at = 0; at < name.size() && !anyEscaped;) at += PieceAt(name, at, &anyEscaped);
    if (!anyEscaped) return name;

    // Runs of one kind: printable ones in '...', escaped ones in $'...'.
    enum class Run { None, Quoted, Escaped };
    std::string shown;
    Run run = Run::None;
    for (std::size_t at = 0; at < name.size();) {
        bool escaped;
        const std::size_t length = PieceAt(name, at, &escaped);
        const Run kind = escaped ? Run::Escaped : Run::Quoted;
        if (kind != run) {
            // As ls writes it, the name opens with a quote whatever comes
            // first: one that starts with an escape opens with ''.
            if (run == Run::None) {
                shown += '\'';
            } else if (kind == Run::Quoted) {
                shown += "''";  // closes $'...' and opens '...'
            }
            if (kind == Run::Escaped) shown += "'$'";  // closes '...' and opens $'...'
            run = kind;
        }
        for (std::size_t i = 0; i < length; ++i) {
            const char byte = name[at + i];
            if (escaped) {
                AppendEscapedByte(static_cast<unsigned char>(byte), &shown);
            } else if (byte == '\'') {
                shown += "'\\''";
            } else {
                shown += byte;
            }
        }
        at += length;
    }
    shown += '\'';
    return shown;
}
