// Runs a program the way a user at a shell would, for the install tests.
#pragma once

#include <string>
#include <vector>

struct ProgramResult {
    int exitCode = -1;   // the program's exit status; 128 + N when signal N ended it
    std::string output;  // standard output and standard error, interleaved
};

// Runs argv[0] (searched on PATH when it has no slash) with working
// directory `workdir` and the caller's environment plus `extraEnv`
// ("NAME=value" entries). Standard input is empty.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& workdir,
                         const std::vector<std::string>& extraEnv = {});
