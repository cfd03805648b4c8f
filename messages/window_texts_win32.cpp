// The catalogue's UTF-8 turned into the window's Windows-1252, once, at the
// first text asked for.
#include "window_texts.h"

#include <vector>

#include "fill_in.h"
#include "quillon_version.h"
#include "windows_error_reasons.h"

namespace {

std::string Windows1252Of(const char* utf8) {
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    if (length <= 0) return "";
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, &wide[0], length);
    const int size = WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return "";
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, &bytes[0], size, nullptr, nullptr);
    bytes.pop_back();  // the NUL the conversion counted
    return bytes;
}

const std::vector<std::string>& AllTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> converted;
        for (std::size_t i = 0; i < MESSAGE_COUNT; ++i) {
            converted.push_back(Windows1252Of(FrenchText(static_cast<Message>(i))));
        }
        return converted;
    }();
    return texts;
}

}  // namespace

const char* WindowText(Message message) {
    return AllTexts()[static_cast<std::size_t>(message)].c_str();
}

std::string WindowText(Message message, std::initializer_list<std::string> values) {
    return FillIn(std::string(WindowText(message)), values);
}

std::string WindowText(CountedMessage message, unsigned long count, std::initializer_list<std::string> values) {
    return FillIn(Windows1252Of(FrenchText(message, count)), values);
}

std::string WindowTitle() {
    return WindowText(Message::WindowTitle, {QUILLON_SHORT_VERSION});
}

const char* WindowOutcomeText(JobOutcome outcome) {
    const std::optional<Message> message = OutcomeMessage(outcome);
    return message ? WindowText(*message) : nullptr;
}

const char* WindowReasonForError(DWORD code) {
    const std::optional<Message> reason = ReasonForWindowsError(code);
    return reason ? WindowText(*reason) : nullptr;
}
