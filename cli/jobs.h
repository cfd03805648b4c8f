// The two jobs of quillon-cli. Each returns the program's exit status.
#pragma once

#include "options.h"

int RunEncryptJob(const CliConfig& config);
int RunDecryptJob(const CliConfig& config);
