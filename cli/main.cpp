// quillon-cli: the command-line front end over Quillon's engine.
//
//   quillon-cli encrypt [--password | --password-file FILE] [--quiet] [--allow-line-end-change] SOURCE DESTINATION
//   quillon-cli decrypt [--password-file FILE] [--quiet] SOURCE DESTINATION
//   quillon-cli -h | --help | -V | --version
#include <cstdio>
#include <string>
#include <vector>

#include "cli_texts.h"
#include "console.h"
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

}  // namespace

int main(int argc, char** argv) {
    // Before anything is opened: no file may take a standard stream's place.
    OpenClosedStandardStreams();
    ChooseCliLanguage();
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
