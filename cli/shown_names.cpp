// Names shown safely: which characters a terminal would act on rather than
// show, and the shell's quoted form that names them.
#include "shown_names.h"

#include <cstddef>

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

// The length of what starts at `at` and its kind: one character, or one byte
// that is no UTF-8 (always escaped).
std::size_t PieceAt(const std::string& text, std::size_t at, bool* escaped) {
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
            if (run != Run::None) shown += '\'';
            shown += escaped ? "$'" : "'";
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
