// quillon-cli's standard streams on POSIX systems: bytes pass unchanged and
// terminals take UTF-8.
#include "console.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

bool ProgramArguments(int argc, char** argv, std::vector<std::string>* arguments,
                      std::string* /*refused*/) {
    arguments->assign(argv + 1, argv + argc);
    return true;
}

void WriteText(ConsoleStream stream, const std::string& utf8) {
    const int jobError = errno;
    FILE* target = stream == ConsoleStream::Output ? stdout : stderr;
    std::fwrite(utf8.data(), 1, utf8.size(), target);
    std::fflush(target);
    errno = jobError;
}

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

void SetStandardOutputBinary() {}
