// What quillon-cli asks of Linux about a job's files.
#include "platform_files.h"

#include <unistd.h>

#include "destination_lookup_linux.h"
#include "reports.h"

// Answers for Linux what a job asks about its files: errno alone gives the reasons, so the safe
// output is not consulted, and streams come straight from fopen.
bool NamesStandardInput(const char* path) {
    return OwnDescriptorNamedBy(path) == STDIN_FILENO;
}

std::string ReasonForOpenFailure(int error) {
    return ReasonForError(error);
}

std::string ReasonForOutputFailure(const SafeOutput& /*output*/, int error) {
    return ReasonForError(error);
}

std::string ReasonForSystemCode(unsigned long code) {
    // 0 means that no error was kept; callers test for the empty text.
    return code == 0 ? std::string() : ReasonForError(static_cast<int>(code));
}

FILE* OpenForReading(const char* path) {
    return std::fopen(path, "rb");
}

FILE* OpenNullOutput() {
    return std::fopen("/dev/null", "wb");
}
