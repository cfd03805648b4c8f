// The no-echo password prompt on POSIX terminals (/dev/tty, UTF-8).
#include "password_input.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "cp1252.h"
#include "interruption_posix.h"
#include "wiping.h"

namespace {

// A terminal's line in canonical mode holds at most 4095 bytes; a line that
// never outgrows its first buffer leaves no copy of itself behind.
constexpr std::size_t TERMINAL_LINE_LIMIT = 4096;

void WriteAll(int descriptor, const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = write(descriptor, text, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

// Reads up to the line end. Returns false when the input ends (Ctrl+D) or
// fails before any line end.
bool ReadLine(int descriptor, std::string* line) {
    line->clear();
    line->reserve(TERMINAL_LINE_LIMIT);
    for (;;) {
        char byte;
        const ssize_t count = read(descriptor, &byte, 1);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        if (byte == '\n') return true;
        line->push_back(byte);
    }
}

// The terminal BeginSilentReading silenced, and its settings before.
int silencedTerminal = -1;
struct termios silencedOriginal;

struct termios WithoutEcho(const struct termios& original) {
    struct termios silent = original;
    silent.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL));
    silent.c_lflag |= ICANON;
    return silent;
}

}  // namespace

bool BeginSilentReading(int descriptor, const char* prompt) {
    if (silencedTerminal >= 0 || tcgetattr(descriptor, &silencedOriginal) != 0) return false;
    const struct termios silent = WithoutEcho(silencedOriginal);
    RestoreTerminalOnInterruption(descriptor, &silencedOriginal);
    if (tcsetattr(descriptor, TCSAFLUSH, &silent) != 0) {
        RestoreTerminalOnInterruption(-1, nullptr);
        return false;
    }
    silencedTerminal = descriptor;
    // A terminal opened for reading only takes no prompt: the echo is off all the same.
    WriteAll(descriptor, prompt);
    return true;
}

void EndSilentReading() {
    if (silencedTerminal < 0) return;
    tcsetattr(silencedTerminal, TCSAFLUSH, &silencedOriginal);
    RestoreTerminalOnInterruption(-1, nullptr);
    WriteAll(silencedTerminal, "\n");
    silencedTerminal = -1;
}

TerminalInput ReadPasswordFromTerminal(const char* prompt, std::string* cp1252) {
    const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) return TerminalInput::NoTerminal;
    struct termios original;
    if (tcgetattr(terminal, &original) != 0) {
        close(terminal);
        return TerminalInput::NoTerminal;
    }

    const struct termios silent = WithoutEcho(original);
    RestoreTerminalOnInterruption(terminal, &original);
    // Echo goes off before the prompt shows, so nothing typed after it is
    // echoed; TCSAFLUSH drops what was typed ahead while echo was still on.
    tcsetattr(terminal, TCSAFLUSH, &silent);
    WriteAll(terminal, prompt);
    SecretText line;
    const bool complete = ReadLine(terminal, &line.text);
    tcsetattr(terminal, TCSAFLUSH, &original);
    RestoreTerminalOnInterruption(-1, nullptr);
    // The user's Enter was not echoed either.
    WriteAll(terminal, "\n");
    close(terminal);

    if (!complete) return TerminalInput::Interrupted;
    // A terminal in raw-ish modes may hand over the CR of Enter as well.
    if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    switch (Utf8ToCp1252(line.text, cp1252)) {
        case Cp1252Conversion::Done: return TerminalInput::Read;
        case Cp1252Conversion::NotUtf8: return TerminalInput::NotUtf8;
        case Cp1252Conversion::NoCp1252Byte: break;
    }
    return TerminalInput::NotCp1252;
}
