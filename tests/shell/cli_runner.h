// Runs quillon-cli.exe, copied beside this test program, so that a test can
// hold its messages against the texts the window shows.
#pragma once

#include <string>

struct CliRun {
    long exitCode;       // -1 when it did not end in time
    std::string error;   // the first line on standard error, in Windows-1252
};

// Runs quillon-cli.exe with `arguments` (one command line, quoted as needed)
// in `folder`, standard input empty.
CliRun RunCli(const std::string& arguments, const std::string& folder);
