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
    // The file to write, or "-" for standard output.
    std::string destination;
};

// The destination that stands for standard output, and the source that
// stands for standard input.
inline constexpr char STANDARD_OUTPUT_NAME[] = "-";
inline constexpr char STANDARD_INPUT_NAME[] = "-";

// Parses the arguments after the program name. Returns an empty string and
// fills `config`, or returns the text of the usage error.
std::string ParseOptions(const std::vector<std::string>& arguments, CliConfig* config);
