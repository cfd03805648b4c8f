// quillon-cli: the command-line front end over Quillon's engine.
//
//   quillon-cli encrypt [--password | --password-file FILE] [--quiet] [--allow-line-end-change] [--force]
//                       SOURCE [DESTINATION]
//   quillon-cli decrypt [--password-file FILE] [--quiet] [--force] SOURCE [DESTINATION]
//   quillon-cli -h | --help | -V | --version
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "cli_texts.h"
#include "console.h"
#if defined(__linux__)
#include "kernel_count.h"
#include "stream_buffers.h"
#endif
#include "interruption.h"
#include "job_streams.h"
#include "jobs.h"
#include "options.h"
#include "reports.h"
#include "shown_names.h"

namespace {

// Help or version shown: false (reported) when standard output was closed
// or did not take it all (a full disk, a closed pipe).
bool ShownOnStandardOutput() {
    if (!DescriptorWasClosed(STANDARD_OUTPUT_DESCRIPTOR) && std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return true;
    }
    ReportProblem("", DescriptorWasClosed(STANDARD_OUTPUT_DESCRIPTOR)
                          ? CliText(Message::NothingShownOutputClosed)
                          : CliText(Message::ShownIncomplete));
    return false;
}

// Said on standard error if it is open, else on standard output; with
// neither, there is nowhere to say it, and only the exit status tells.
void ReportUnopenedStandardStream(int descriptor, int error) {
    FILE* open = !DescriptorWasClosed(2) ? stderr : !DescriptorWasClosed(STANDARD_OUTPUT_DESCRIPTOR) ? stdout : nullptr;
    if (open == nullptr) return;
    const Message closed = descriptor == 0   ? Message::StandardInputClosed
                           : descriptor == 1 ? Message::StandardOutputClosed
                                             : Message::StandardErrorClosed;
    const std::string reason = ReasonForError(error);
    const std::string text = reason.empty() ? CliText(Message::NullDeviceNotInPlace, {CliText(closed)})
                                            : CliText(Message::NullDeviceNotInPlaceBecause, {CliText(closed), reason});
    std::fprintf(open, "quillon-cli: %s\n", text.c_str());
    std::fflush(open);
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything is opened: no file may take a standard stream's place.
    const int unopened = OpenClosedStandardStreams();
    const int unopenedError = errno;
    ChooseCliLanguage();
    if (unopened >= 0) {
        ReportUnopenedStandardStream(unopened, unopenedError);
        return EXIT_JOB_FAILED;
    }
    std::vector<std::string> arguments;
    std::string refused;
    if (!ProgramArguments(argc, argv, &arguments, &refused)) {
        ReportUsageError(CliText(Message::LoneSurrogateArgument, {ShownName(refused)}));
        return EXIT_USAGE_ERROR;
    }

    CliConfig config;
    const std::string problem = ParseOptions(arguments, &config);
    if (!problem.empty()) {
        ReportUsageError(problem);
        return EXIT_USAGE_ERROR;
    }
    PrepareForInterruptions();
#if defined(__linux__)
    CountBytesWith(CountBytesInKernel);
#endif
    switch (config.command) {
        case CliCommand::Help:
            PrintHelp();
            return ShownOnStandardOutput() ? EXIT_SUCCESS_STATUS : EXIT_JOB_FAILED;
        case CliCommand::Version:
            PrintVersion();
            return ShownOnStandardOutput() ? EXIT_SUCCESS_STATUS : EXIT_JOB_FAILED;
        case CliCommand::Encrypt:
            return RunEncryptJob(config);
        case CliCommand::Decrypt:
            return RunDecryptJob(config);
        case CliCommand::None:
            break;
    }
    return EXIT_USAGE_ERROR;
}
