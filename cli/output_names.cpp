// Naming the output after SOURCE, as gzip names its own.
#include "output_names.h"

#include "options.h"

namespace {

constexpr char CONTAINER_EXTENSION[] = ".qL2";
constexpr char TEXT_EXTENSION[] = ".txt";

bool IsSeparator(char c) {
#if defined(_WIN32)
    if (c == '\\' || c == ':') return true;
#endif
    return c == '/';
}

// Where the last part of the path (the file's own name) begins.
std::size_t FileNameStart(const std::string& path) {
    std::size_t start = path.size();
    while (start > 0 && !IsSeparator(path[start - 1])) --start;
    return start;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The file's own name ends in .qL2, in any case, after at least one character.
bool HasContainerExtension(const std::string& path, std::size_t nameStart) {
    const std::size_t length = sizeof CONTAINER_EXTENSION - 1;
    if (path.size() - nameStart <= length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (AsciiLower(path[path.size() - length + i]) != AsciiLower(CONTAINER_EXTENSION[i])) return false;
    }
    return true;
}

}  // namespace

std::string OutputNameFor(bool encrypt, const std::string& source, Message* reason) {
    if (source == STANDARD_INPUT_NAME) return STANDARD_OUTPUT_NAME;
    const std::size_t nameStart = FileNameStart(source);
    if (nameStart == source.size()) {
        *reason = Message::NameOfAFolder;
        return "";
    }
    if (!encrypt) {
        if (!HasContainerExtension(source, nameStart)) {
            *reason = Message::NoContainerExtension;
            return "";
        }
        return source.substr(0, source.size() - (sizeof CONTAINER_EXTENSION - 1)) + TEXT_EXTENSION;
    }
    if (HasContainerExtension(source, nameStart)) {
        *reason = Message::AlreadyContainerExtension;
        return "";
    }
    // A dot that begins the name (a hidden file) starts no extension.
    const std::size_t dot = source.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > nameStart;
    return (hasExtension ? source.substr(0, dot) : source) + CONTAINER_EXTENSION;
}
