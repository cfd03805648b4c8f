// Passwords for quillon-cli: read from a file or the terminal, checked
// against the program's rules (at most 29 Windows-1252 characters), and put
// into the engine's buffers as the window's dialogs put them.
#include "passwords.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cp1252.h"
#include "interruption.h"
#include "job_streams.h"
#include "options.h"
#include "password_line.h"
#include "password_messages.h"
#include "password_input.h"
#include "platform_files.h"
#include "quillon_engine.h"
#include "reports.h"
#include "wiping.h"

namespace {

// More than any password can hold: a longer first line is refused anyway.
constexpr std::size_t PASSWORD_LINE_LIMIT = 4096;

constexpr char UTF8_BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

constexpr char UNREADABLE_FILE_TEXT[] = "impossible de lire le fichier de mot de passe";

bool FollowsPasswordRules(const std::string& from, const std::string& cp1252) {
    if (cp1252.size() > static_cast<std::size_t>(MAX_PASSWORD_LENGTH)) {
        ReportProblem(from, "le mot de passe a " + std::to_string(cp1252.size()) +
                                " caractères ; " + std::to_string(MAX_PASSWORD_LENGTH) +
                                " au plus sont permis");
        return false;
    }
    // The window cannot enter a NUL, and the check would stop at it: such a
    // container could never be opened again.
    if (cp1252.find('\0') != std::string::npos) {
        ReportProblem(from, "le mot de passe contient un caractère nul");
        return false;
    }
    return true;
}

bool AskOnTerminal(const char* prompt, const std::string& context, std::string* cp1252) {
    ForbidCoreDumps();
    switch (ReadPasswordFromTerminal(prompt, cp1252)) {
        case TerminalInput::Read:
            return true;
        case TerminalInput::NoTerminal:
            ReportProblem(context, "pas de terminal pour demander le mot de passe : "
                                   "donnez-le avec --password-file FICHIER");
            return false;
        case TerminalInput::Interrupted:
            ReportProblem(context, "saisie du mot de passe interrompue");
            return false;
        case TerminalInput::NotCp1252:
            ReportProblem(context, Cp1252ToUtf8(PASSWORD_NOT_WINDOWS_1252_TEXT));
            return false;
        case TerminalInput::NotUtf8:
            ReportProblem(context, "le mot de passe saisi n'est pas en UTF-8 : le terminal envoie un autre "
                                   "codage que celui que le programme attend");
            return false;
    }
    return false;
}

// "impossible de lire le fichier de mot de passe", with the reason when there is one.
void ReportUnreadable(const std::string& path, const std::string& reason) {
    const std::string text = UNREADABLE_FILE_TEXT;
    ReportProblem(path, reason.empty() ? text : text + " (" + reason + ")");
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
        ReportProblem(from, "un mot de passe vide ne protège rien : choisissez-en un d'au moins un caractère");
        return false;
    }
    if (static_cast<unsigned char>(cp1252[0]) == PASSWORD_END_MARK) {
        ReportProblem(from, Cp1252ToUtf8(EMPTY_BEFORE_END_MARK_TEXT));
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
    errno = 0;
    const bool silenced = BeginSilentReading(descriptor, "Mot de passe : ");
    const LineReading reading = ReadOneLine(descriptor, PASSWORD_LINE_LIMIT, &line.text);
    const std::string reason = ReasonForError(errno);
    if (silenced) EndSilentReading();
    ClosePasswordFile(opened);
    if (reading == LineReading::Failed) {
        ReportUnreadable(path, reason);
        return false;
    }
    if (reading == LineReading::TooLong) {
        ReportProblem(path, "le mot de passe a plus de " + std::to_string(MAX_PASSWORD_LENGTH) +
                                " caractères");
        return false;
    }
    if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    if (line.text.rfind(UTF8_BYTE_ORDER_MARK, 0) == 0) line.text.erase(0, sizeof UTF8_BYTE_ORDER_MARK - 1);

    switch (Utf8ToCp1252(line.text, cp1252)) {
        case Cp1252Conversion::Done:
            return FollowsPasswordRules(path, *cp1252);
        case Cp1252Conversion::NotUtf8:
            ReportProblem(path, "le fichier de mot de passe n'est pas en UTF-8");
            return false;
        case Cp1252Conversion::NoCp1252Byte:
            ReportProblem(path, Cp1252ToUtf8(PASSWORD_NOT_WINDOWS_1252_TEXT));
            return false;
    }
    return false;
}

bool AskNewPassword(std::string* cp1252) {
    SecretText confirmation;
    if (!AskOnTerminal("Nouveau mot de passe : ", "", cp1252) ||
        !FollowsPasswordRules("", *cp1252) || !IsUsableNewPassword("", *cp1252) ||
        !AskOnTerminal("Confirmez le mot de passe : ", "", &confirmation.text)) {
        return false;
    }
    if (confirmation.text != *cp1252) {
        ReportProblem("", "les deux mots de passe saisis diffèrent");
        return false;
    }
    return true;
}

bool AskPassword(const std::string& container, std::string* cp1252) {
    return AskOnTerminal("Mot de passe : ", container, cp1252) &&
           FollowsPasswordRules(container, *cp1252);
}

void PutNewPassword(const std::string& cp1252) {
    FillWithSpaces(appState.enteredPassword);
    std::memcpy(appState.enteredPassword, cp1252.data(), cp1252.size());
    appState.enteredPassword[cp1252.size()] = static_cast<char>(PASSWORD_END_MARK);

    const std::size_t endMark = cp1252.find(static_cast<char>(PASSWORD_END_MARK));
    if (endMark != std::string::npos) {
        ReportProblem("", Cp1252ToUtf8(EndMarkCutText(endMark)));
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
