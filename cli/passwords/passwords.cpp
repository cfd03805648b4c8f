// Passwords for quillon-cli: read from a file or the terminal, checked
// against the program's rules (at most 29 Windows-1252 characters), and put
// into the engine's buffers as the window's dialogs put them.
#include "passwords.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli_texts.h"
#include "cp1252.h"
#include "interruption.h"
#include "job_streams.h"
#include "options.h"
#include "password_line.h"
#include "password_input.h"
#include "platform_files.h"
#include "quillon_engine.h"
#include "reports.h"
#include "wiping.h"

namespace {

// More than any password can hold: a longer first line is refused anyway.
constexpr std::size_t PASSWORD_LINE_LIMIT = 4096;

constexpr char UTF8_BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

bool FollowsPasswordRules(const std::string& from, const std::string& cp1252) {
    if (cp1252.size() > static_cast<std::size_t>(MAX_PASSWORD_LENGTH)) {
        ReportProblem(from, CliText(CountedMessage::PasswordTooLong, cp1252.size(),
                                    {std::to_string(cp1252.size()), std::to_string(MAX_PASSWORD_LENGTH)}));
        return false;
    }
    // The window cannot enter a NUL, and the check would stop at it: such a
    // container could never be opened again.
    if (cp1252.find('\0') != std::string::npos) {
        ReportProblem(from, CliText(Message::PasswordHasNul));
        return false;
    }
    return true;
}

bool AskOnTerminal(const std::string& prompt, const std::string& context, std::string* cp1252) {
    ForbidCoreDumps();
    switch (ReadPasswordFromTerminal(prompt.c_str(), cp1252)) {
        case TerminalInput::Read:
            return true;
        case TerminalInput::NoTerminal:
            ReportProblem(context, CliText(Message::NoTerminalForPassword));
            return false;
        case TerminalInput::Interrupted:
            ReportProblem(context, CliText(Message::PasswordEntryInterrupted));
            return false;
        case TerminalInput::NotCp1252:
            ReportProblem(context, CliText(Message::PasswordNotWindows1252));
            return false;
        case TerminalInput::NotUtf8:
            ReportProblem(context, CliText(Message::TypedPasswordNotUtf8));
            return false;
    }
    return false;
}

// That the password file cannot be read, with the reason when there is one.
void ReportUnreadable(const std::string& path, const std::string& reason) {
    ReportProblem(path, reason.empty() ? CliText(Message::PasswordFileUnreadable)
                                       : CliText(Message::PasswordFileUnreadableBecause, {reason}));
}

void FillWithSpaces(char* buffer) {
    std::memset(buffer, ' ', PASSWORD_BUFFER_SIZE);
}

// Opens the password file without waiting on a named pipe that no program
// writes to. Null (reported) when it cannot be read.
FILE* OpenPasswordFile(const std::string& path) {
    errno = 0;
    FILE* file = nullptr;
    std::string reason;
    const SourceOpening opening = OpenSourceFile(path.c_str(), &file);
    if (opening == SourceOpening::Opened || opening == SourceOpening::Stream) return file;
    if (opening == SourceOpening::NotRegular) {
        // A device (a terminal, on Windows a pipe too) is read as it comes.
        file = OpenForReading(path.c_str());
        if (file != nullptr) return file;
        reason = ReasonForError(errno);
    } else {
        reason = ReasonForRefusedSource(opening, errno);
    }
    ReportUnreadable(path, reason);
    return nullptr;
}

// The descriptor to read the password from: standard input for "-", the
// program's own descriptor where the path names one (/dev/stdin, /dev/fd/N),
// read where it stands so that the source, if it is the same stream, goes on
// just after the line; otherwise the file opened, in *opened. -1 (reported)
// when there is none.
int PasswordDescriptor(const std::string& path, FILE** opened) {
    *opened = nullptr;
    const int own = path == STANDARD_INPUT_NAME ? STANDARD_INPUT_DESCRIPTOR : DescriptorNamedBy(path.c_str());
    if (own >= 0) {
        if (!DescriptorWasClosed(own)) return own;
        ReportUnreadable(path, ClosedDescriptorReason(own));
        return -1;
    }
    *opened = OpenPasswordFile(path);
    return *opened != nullptr ? fileno(*opened) : -1;
}

// A named pipe (any stream but a regular file) stays open until the program
// ends: closed now, it would have no reader until the source opens it again,
// and its writer would be stopped (SIGPIPE) in the middle of the text that
// follows the password.
void ClosePasswordFile(FILE* opened) {
    static FILE* heldPipe = nullptr;
    if (opened == nullptr) return;
    if (heldPipe == nullptr && !IsRegularFile(fileno(opened))) {
        heldPipe = opened;
    } else {
        std::fclose(opened);
    }
}

}  // namespace

bool IsUsableNewPassword(const std::string& from, const std::string& cp1252) {
    if (cp1252.empty()) {
        ReportProblem(from, CliText(Message::EmptyPassword));
        return false;
    }
    if (static_cast<unsigned char>(cp1252[0]) == PASSWORD_END_MARK) {
        ReportProblem(from, CliText(Message::EmptyBeforeEndMark));
        return false;
    }
    return true;
}

bool ReadPasswordFile(const std::string& path, std::string* cp1252) {
    ForbidCoreDumps();
    FILE* opened = nullptr;
    const int descriptor = PasswordDescriptor(path, &opened);
    if (descriptor < 0) return false;
    SecretText line;
    const std::string prompt = CliText(Message::PasswordPrompt);
    errno = 0;
    const bool silenced = BeginSilentReading(descriptor, prompt.c_str());
    const LineReading reading = ReadOneLine(descriptor, PASSWORD_LINE_LIMIT, &line.text);
    const std::string reason = ReasonForError(errno);
    if (silenced) EndSilentReading();
    ClosePasswordFile(opened);
    if (reading == LineReading::Failed) {
        ReportUnreadable(path, reason);
        return false;
    }
    if (reading == LineReading::TooLong) {
        ReportProblem(path, CliText(CountedMessage::PasswordLineTooLong, MAX_PASSWORD_LENGTH,
                                    {std::to_string(MAX_PASSWORD_LENGTH)}));
        return false;
    }
    if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    if (line.text.rfind(UTF8_BYTE_ORDER_MARK, 0) == 0) line.text.erase(0, sizeof UTF8_BYTE_ORDER_MARK - 1);

    switch (Utf8ToCp1252(line.text, cp1252)) {
        case Cp1252Conversion::Done:
            return FollowsPasswordRules(path, *cp1252);
        case Cp1252Conversion::NotUtf8:
            ReportProblem(path, CliText(Message::PasswordFileNotUtf8));
            return false;
        case Cp1252Conversion::NoCp1252Byte:
            ReportProblem(path, CliText(Message::PasswordNotWindows1252));
            return false;
    }
    return false;
}

bool AskNewPassword(std::string* cp1252) {
    SecretText confirmation;
    if (!AskOnTerminal(CliText(Message::NewPasswordPrompt), "", cp1252) ||
        !FollowsPasswordRules("", *cp1252) || !IsUsableNewPassword("", *cp1252) ||
        !AskOnTerminal(CliText(Message::ConfirmPasswordPrompt), "", &confirmation.text)) {
        return false;
    }
    if (confirmation.text != *cp1252) {
        ReportProblem("", CliText(Message::PasswordsDiffer));
        return false;
    }
    return true;
}

bool AskPassword(const std::string& container, std::string* cp1252) {
    return AskOnTerminal(CliText(Message::PasswordPrompt), container, cp1252) &&
           FollowsPasswordRules(container, *cp1252);
}

void PutNewPassword(const std::string& cp1252) {
    FillWithSpaces(appState.enteredPassword);
    std::memcpy(appState.enteredPassword, cp1252.data(), cp1252.size());
    appState.enteredPassword[cp1252.size()] = static_cast<char>(PASSWORD_END_MARK);

    const std::size_t endMark = cp1252.find(static_cast<char>(PASSWORD_END_MARK));
    if (endMark != std::string::npos) {
        ReportProblem("", CliText(CountedMessage::EndMarkCut, endMark, {std::to_string(endMark)}));
    }
}

void PutPasswordEntry(const std::string& cp1252) {
    FillWithSpaces(appState.enteredPassword);
    std::memcpy(appState.enteredPassword, cp1252.data(), cp1252.size());
    appState.enteredPassword[cp1252.size()] = '\0';
}

void ForgetPasswords() {
    WipeBytes(appState.enteredPassword, sizeof appState.enteredPassword);
    WipeBytes(appState.storedPassword, sizeof appState.storedPassword);
}
