// The command line of quillon-cli, parsed into one record.
#pragma once

#include <string>
#include <vector>

enum class CliCommand { None, Encrypt, Decrypt, Help, Version };

struct CliConfig {
    // What to do; None until a command word, --help or --version is read.
    CliCommand command = CliCommand::None;
    // --password: ask for a new password on the terminal (encrypt only).
    bool askPassword = false;
    // --password-file FILE: the password is the first line of FILE ("-" for
    // standard input); empty when absent.
    std::string passwordFile;
    // --quiet: no progress bar.
    bool quiet = false;
    // --allow-line-end-change: encrypt a text that would not come back the
    // same (with CR LF line ends, one holding an LF that no CR precedes)
    // instead of refusing it (encrypt only).
    bool allowLineEndChange = false;
    // The file to read: a text (encrypt) or a container (decrypt), or "-"
    // for standard input.
    std::string source;
    // The file to write, or "-" for standard output: as given, or named after
    // SOURCE (output_names.h) when it is not.
    std::string destination;
    // DESTINATION was on the command line. A name of the program's own
    // choosing never replaces an existing file, unless `force`.
    bool destinationGiven = false;
    // --force, -f: the output named after SOURCE replaces the file of that
    // name. A DESTINATION given is replaced whether or not it is set.
    bool force = false;
};

// The destination that stands for standard output, and the source that
// stands for standard input.
inline constexpr char STANDARD_OUTPUT_NAME[] = "-";
inline constexpr char STANDARD_INPUT_NAME[] = "-";

// Parses the arguments after the program name. Returns an empty string and
// fills `config`, or returns the text of the usage error.
std::string ParseOptions(const std::vector<std::string>& arguments, CliConfig* config);
