// quillon-cli: the command-line front end over Quillon's engine.
//
//   quillon-cli encrypt [--password | --password-file FILE] [--quiet] SOURCE DESTINATION
//   quillon-cli decrypt [--password-file FILE] [--quiet] SOURCE DESTINATION
//   quillon-cli --help | --version
#include <string>
#include <vector>

#include "console.h"
#include "interruption.h"
#include "jobs.h"
#include "messages.h"
#include "options.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    std::string refused;
    if (!ProgramArguments(argc, argv, &arguments, &refused)) {
        ReportUsageError("l'argument « " + refused +
                         " » contient une moitié de caractère Unicode isolée, qu'aucun texte "
                         "UTF-8 ne peut transmettre au programme");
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
            return EXIT_SUCCESS_STATUS;
        case CliCommand::Version:
            PrintVersion();
            return EXIT_SUCCESS_STATUS;
        case CliCommand::Encrypt:
            return RunEncryptJob(config);
        case CliCommand::Decrypt:
            return RunDecryptJob(config);
        case CliCommand::None:
            break;
    }
    return EXIT_USAGE_ERROR;
}
