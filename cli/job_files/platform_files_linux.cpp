// What quillon-cli asks of Linux about a job's files.
#include "platform_files.h"

#include "reports.h"

std::string ReasonForOpenFailure(int error) {
    return ReasonForError(error);
}

std::string ReasonForOutputFailure(const SafeOutput& /*output*/, int error) {
    return ReasonForError(error);
}

std::string ReasonForSystemCode(unsigned long /*code*/) {
    return "";
}

FILE* OpenForReading(const char* path) {
    return std::fopen(path, "rb");
}

FILE* OpenNullOutput() {
    return std::fopen("/dev/null", "wb");
}
