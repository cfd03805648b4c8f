// Parsing of quillon-cli's command line: a command word, its options and its
// file operands (SOURCE, and DESTINATION unless it is named after SOURCE),
// getopt-style ("--" ends the options, "-" is an operand).
#include "options.h"

#include "output_names.h"
#include "shown_names.h"

namespace {

constexpr char PASSWORD_FILE_NAME_MISSING[] = "l'option --password-file demande un nom de fichier";

std::string ExtraArgument(const std::string& argument) {
    return "argument en trop : « " + ShownName(argument) + " »";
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
                return "l'option --password ne sert qu'à encrypt ; pour decrypt, le mot de passe "
                       "est demandé au terminal ou lu avec --password-file FICHIER";
            }
            config->askPassword = true;
        } else if (StartsWith(argument, "--password=")) {
            return "un mot de passe ne se donne jamais sur la ligne de commande : utilisez "
                   "--password (saisie au terminal) ou --password-file FICHIER";
        } else if (argument == "--password-file" || StartsWith(argument, "--password-file=")) {
            if (passwordFileGiven) return "l'option --password-file est donnée deux fois";
            passwordFileGiven = true;
            if (argument == "--password-file") {
                if (i + 1 == arguments.size()) {
                    return PASSWORD_FILE_NAME_MISSING;
                }
                config->passwordFile = arguments[++i];
            } else {
                config->passwordFile = argument.substr(sizeof "--password-file=" - 1);
            }
            if (config->passwordFile.empty()) {
                return PASSWORD_FILE_NAME_MISSING;
            }
        } else {
            return "option inconnue pour " + std::string(commandName) + " : « " + ShownName(argument) + " »";
        }
    }

    if (config->askPassword && passwordFileGiven) {
        return "--password et --password-file s'excluent : choisissez l'un des deux";
    }
    if (operands.empty()) return "il manque SOURCE";
    if (operands.size() > 2) return ExtraArgument(operands[2]);
    config->source = operands[0];
    config->destinationGiven = operands.size() == 2;
    if (config->destinationGiven) {
        config->destination = operands[1];
        return "";
    }
    std::string reason;
    config->destination = OutputNameFor(encrypt, config->source, &reason);
    return config->destination.empty() ? "« " + ShownName(config->source) + " » : " + reason : "";
}

}  // namespace

std::string ParseOptions(const std::vector<std::string>& arguments, CliConfig* config) {
    *config = CliConfig{};
    if (arguments.empty()) return "il manque la commande (encrypt ou decrypt)";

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
        return "option inconnue : « " + ShownName(first) + " »";
    } else {
        return "commande inconnue : « " + ShownName(first) + " » (encrypt ou decrypt)";
    }
    return ParseJobArguments(arguments, 1, config);
}
