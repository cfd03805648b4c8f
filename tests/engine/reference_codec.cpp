// The tests' plain codec: linear searches of the code table, one byte at a time.
#include "reference_codec.h"

#include "container_format.h"

namespace {

bool IsMember(CodeVariant variant, const CodeEntry& entry) {
    return !(variant == CodeVariant::Password && entry.member == CONTENT_ONLY_MEMBER);
}

// The entry whose code is `code` (one or two characters), or null.
const CodeEntry* EntryOfCode(CodeVariant variant, const std::string& code) {
    for (const CodeEntry& entry : CODE_TABLE) {
        if (IsMember(variant, entry) && code == entry.code) return &entry;
    }
    return nullptr;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string WithLineEnds(const std::string& characters, LineEndConvention lineEnds) {
    std::string written;
    for (const char c : characters) {
        if (lineEnds == LineEndConvention::CrLf && c == '\n') written += '\r';
        written += c;
    }
    return written;
}

// Decodes characters from `at` until the end or, for the password field, a
// '&' where a token starts (set in *ended). A lead's second character is
// taken whatever it is; a pair that is no code puts out nothing.
std::string DecodeFrom(const std::string& characters, std::size_t* at, CodeVariant variant, bool* ended) {
    std::string out;
    while (*at < characters.size()) {
        const char c = characters[(*at)++];
        if (ended != nullptr && c == PASSWORD_FIELD_END) {
            *ended = true;
            return out;
        }
        if (IsDigit(c)) {
            if (*at == characters.size()) break;  // a lead with nothing behind it
            const CodeEntry* entry = EntryOfCode(variant, std::string{c, characters[(*at)++]});
            if (entry != nullptr) out += static_cast<char>(entry->member);
            continue;
        }
        const CodeEntry* entry = EntryOfCode(variant, std::string(1, c));
        out += entry != nullptr ? static_cast<char>(entry->member) : c;
    }
    return out;
}

}  // namespace

std::string ReferenceCharactersRead(const std::string& file, LineEndConvention lineEnds) {
    std::string characters;
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (lineEnds == LineEndConvention::CrLf && file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') continue;
        characters += file[i];
    }
    return characters;
}

std::string ReferenceEncode(const std::string& characters, CodeVariant variant) {
    std::string encoded;
    for (const char c : characters) {
        const CodeEntry* found = nullptr;
        for (const CodeEntry& entry : CODE_TABLE) {
            if (IsMember(variant, entry) && entry.member == static_cast<unsigned char>(c)) found = &entry;
        }
        encoded += found != nullptr ? std::string(found->code) : std::string(1, c);
    }
    return encoded;
}

std::string ReferenceContainer(const std::string& text, const std::string* password, LineEndConvention lineEnds) {
    std::string container = CONTAINER_MARKER;
    if (password == nullptr) {
        container += MODE_NO_PASSWORD;
    } else {
        container += MODE_PASSWORD;
        container += ReferenceEncode(password->substr(0, password->find(static_cast<char>(PASSWORD_END_MARK))),
                                     CodeVariant::Password);
        container += PASSWORD_FIELD_END;
    }
    return container + ReferenceEncode(ReferenceCharactersRead(text, lineEnds), CodeVariant::Content);
}

ReferenceDecryption ReferenceDecrypt(const std::string& container, LineEndConvention lineEnds) {
    const std::string characters = ReferenceCharactersRead(container, lineEnds);
    ReferenceDecryption result{false, -1, {}, {}};
    const std::size_t markerEnd = characters.find(MARKER_END);
    if (markerEnd == std::string::npos) return result;
    std::size_t at = markerEnd + 1;
    if (at < characters.size()) result.mode = static_cast<unsigned char>(characters[at++]);
    if (result.mode == MODE_PASSWORD) {
        bool ended = false;
        result.password = DecodeFrom(characters, &at, CodeVariant::Password, &ended);
        if (!ended || result.password.size() > static_cast<std::size_t>(MAX_PASSWORD_LENGTH)) return result;
    }
    result.isContainer = true;
    result.text = WithLineEnds(DecodeFrom(characters, &at, CodeVariant::Content, nullptr), lineEnds);
    return result;
}

bool ReferenceComesBackUnchanged(const std::string& text, LineEndConvention lineEnds) {
    return WithLineEnds(ReferenceCharactersRead(text, lineEnds), lineEnds) == text;
}
