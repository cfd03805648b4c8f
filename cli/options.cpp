// Parsing of quillon-cli's command line: a command word, its options and its
// file operands (SOURCE, and DESTINATION unless it is named after SOURCE),
// getopt-style ("--" ends the options, "-" is an operand).
#include "options.h"

#include "cli_texts.h"
#include "output_names.h"
#include "shown_names.h"

namespace {

std::string ExtraArgument(const std::string& argument) {
    return CliText(Message::ExtraArgument, {ShownName(argument)});
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

std::string ParseJobArguments(const std::vector<std::string>& arguments, std::size_t first,
                              CliConfig* config) {
    const bool encrypt = config->command == CliCommand::Encrypt;
    const char* commandName = encrypt ? "encrypt" : "decrypt";
    std::vector<std::string> operands;
    bool optionsEnded = false;
    bool passwordFileGiven = false;

    for (std::size_t i = first; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument == STANDARD_OUTPUT_NAME || !StartsWith(argument, "-")) {
            operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--quiet") {
            config->quiet = true;
        } else if (argument == "--force" || argument == "-f") {
            config->force = true;
        } else if (argument == "--allow-line-end-change" && encrypt) {
            config->allowLineEndChange = true;
        } else if (argument == "--help" || argument == "-h") {
            config->command = CliCommand::Help;
            return "";
        } else if (argument == "--password") {
            if (!encrypt) {
                return CliText(Message::PasswordOptionOnlyForEncrypt);
            }
            config->askPassword = true;
        } else if (StartsWith(argument, "--password=")) {
            return CliText(Message::PasswordOnCommandLine);
        } else if (argument == "--password-file" || StartsWith(argument, "--password-file=")) {
            if (passwordFileGiven) return CliText(Message::PasswordFileGivenTwice);
            passwordFileGiven = true;
            if (argument == "--password-file") {
                if (i + 1 == arguments.size()) return CliText(Message::PasswordFileNameMissing);
                config->passwordFile = arguments[++i];
            } else {
                config->passwordFile = argument.substr(sizeof "--password-file=" - 1);
            }
            if (config->passwordFile.empty()) return CliText(Message::PasswordFileNameMissing);
        } else {
            return CliText(Message::UnknownOptionOfCommand, {commandName, ShownName(argument)});
        }
    }

    if (config->askPassword && passwordFileGiven) {
        return CliText(Message::PasswordOptionsExclusive);
    }
    if (operands.empty()) return CliText(Message::SourceMissing);
    if (operands.size() > 2) return ExtraArgument(operands[2]);
    config->source = operands[0];
    config->destinationGiven = operands.size() == 2;
    if (config->destinationGiven) {
        config->destination = operands[1];
        return "";
    }
    Message reason{};
    config->destination = OutputNameFor(encrypt, config->source, &reason);
    if (!config->destination.empty()) return "";
    return CliText(Message::NoOutputName, {ShownName(config->source), CliText(reason)});
}

}  // namespace

std::string ParseOptions(const std::vector<std::string>& arguments, CliConfig* config) {
    *config = CliConfig{};
    if (arguments.empty()) return CliText(Message::CommandMissing);

    const std::string& first = arguments[0];
    const bool help = first == "--help" || first == "-h";
    if (help || first == "--version" || first == "-V") {
        if (arguments.size() > 1) return ExtraArgument(arguments[1]);
        config->command = help ? CliCommand::Help : CliCommand::Version;
        return "";
    }
    if (first == "encrypt") {
        config->command = CliCommand::Encrypt;
    } else if (first == "decrypt") {
        config->command = CliCommand::Decrypt;
    } else if (StartsWith(first, "-")) {
        return CliText(Message::UnknownOption, {ShownName(first)});
    } else {
        return CliText(Message::UnknownCommand, {ShownName(first)});
    }
    return ParseJobArguments(arguments, 1, config);
}
