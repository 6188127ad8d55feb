// Runs a program by its argv, with no shell in between, the way a user at
// a terminal would: in a working directory of the test's choosing, with
// the caller's environment changed as asked, standard input empty.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace plixtest {

struct ProgramResult {
    int exitCode = -1;   // the program's exit status; 128 + N when signal N ended it
    std::string output;  // standard output and standard error, interleaved
};

struct ProgramOptions {
    std::string workdir = ".";
    // "NAME=value" sets a variable, a bare "NAME" removes it.
    std::vector<std::string> env;
    bool closeStderr = false;  // start it with descriptor 2 closed, as `2>&-` does
    long fileSizeLimit = -1;   // bytes any file it writes may reach (a full disk, in effect); -1: no limit
    int openFilesLimit = -1;   // file descriptors it may hold, as `ulimit -n`; -1: no limit
    std::vector<int> ignoredSignals;  // started with these ignored, as `nohup` does for SIGHUP
    bool stderrToClosedPipe = false;  // descriptor 2 a pipe nobody reads, as in `2>&1 | true` once true has ended
};

// A program started in the background; killed and reaped if still running
// when the handle goes.
class Program {
public:
    Program(const std::vector<std::string>& argv, const ProgramOptions& options = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return pid_; }
    void Signal(int signal) const;
    // Whether it has ended, without waiting.
    bool Ended();
    // Waits for the end; the result of a second call is the first's.
    ProgramResult Wait();
    // What it has written so far.
    std::string OutputSoFar() const;

private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
    std::string outputFile_;
    ProgramResult result_;
};

// Runs argv[0] (searched on PATH when it has no slash) to its end.
ProgramResult RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options = {});
// The same, in `workdir`.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& workdir);

}  // namespace plixtest
