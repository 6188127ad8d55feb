/*
 * Starts a child with fork and execvp and collects its output in a temporary file, so the child
 * cannot stall on a full pipe and the output can be read while it runs. The constructor sets up
 * the child's descriptors, directory, environment, limits and signals before the exec. Ended and
 * Wait both reap through waitpid and share `status_` and `reaped_`, so whichever reaps first
 * leaves the status for the other. The destructor kills a child not yet reaped and removes the
 * file.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "tests/support/files.h"

namespace plixtest {

Program::Program(const std::vector<std::string>& argv, const ProgramOptions& options) {
    if (argv.empty()) throw std::invalid_argument("no program to run");
    char pattern[] = "/tmp/plix-program-output-XXXXXX";
    const int output = mkstemp(pattern);
    if (output < 0) throw std::runtime_error(std::string("cannot make an output file: ") + std::strerror(errno));
    outputFile_ = pattern;
    pid_ = fork();
    if (pid_ == 0) {
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) dup2(devNull, STDIN_FILENO);
        // Both descriptors share one file offset, so the two streams follow each other instead of
        // overwriting.
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        // Descriptors 0 to 2 only, as a shell starts a program: not the
        // test's own, nor those the test runner handed the test.
        if (close_range(STDERR_FILENO + 1, ~0U, 0) != 0) {
            for (int fd = STDERR_FILENO + 1, last = static_cast<int>(sysconf(_SC_OPEN_MAX)); fd < last; ++fd) close(fd);
        }
        if (chdir(options.workdir.c_str()) != 0) {
            std::fprintf(stderr, "cannot change to %s: %s\n", options.workdir.c_str(), std::strerror(errno));
            _exit(126);
        }
        // Splits at the first equals sign: "A=b=c" sets A to "b=c". A PATH set here also steers
        // the execvp search below.
        for (const std::string& entry : options.env) {
            const std::size_t equals = entry.find('=');
            if (equals == std::string::npos) {
                unsetenv(entry.c_str());
            } else {
                setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
            }
        }
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        if (options.fileSizeLimit >= 0) {
            // Writes past the limit then fail with EFBIG instead of ending the program.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (options.openFilesLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(options.openFilesLimit), static_cast<rlim_t>(options.openFilesLimit)};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        for (int ignored : options.ignoredSignals) signal(ignored, SIG_IGN);
        // With the read end closed, a write to descriptor 2 raises SIGPIPE, or fails with EPIPE
        // where that signal is ignored.
        if (options.stderrToClosedPipe) {
            int ends[2];
            if (pipe(ends) != 0) _exit(126);
            close(ends[0]);
            dup2(ends[1], STDERR_FILENO);
            close(ends[1]);
        }
        if (options.closeStderr) close(STDERR_FILENO);
        execvp(args[0], args.data());
        // Reported on descriptor 1, since 2 may be closed or a dead pipe by now.
        dprintf(STDOUT_FILENO, "cannot run %s: %s\n", args[0], std::strerror(errno));
        _exit(127);
    }
    close(output);
    if (pid_ < 0) throw std::runtime_error(std::string("cannot fork: ") + std::strerror(errno));
}

Program::~Program() {
    if (!reaped_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        Wait();
    }
    std::remove(outputFile_.c_str());
}

void Program::Signal(int signal) const {
    // Once reaped, the pid may belong to another process, so nothing is sent.
    if (!reaped_) kill(pid_, signal);
}

bool Program::Ended() {
    if (reaped_) return true;
    const pid_t done = waitpid(pid_, &status_, WNOHANG);
    if (done != pid_) return false;
    reaped_ = true;
    return true;
}

ProgramResult Program::Wait() {
    if (!reaped_) {
        // A signal handled by the caller can interrupt waitpid, so EINTR means wait again.
        while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
    }
    if (WIFEXITED(status_)) result_.exitCode = WEXITSTATUS(status_);
    else if (WIFSIGNALED(status_)) result_.exitCode = 128 + WTERMSIG(status_);
    result_.output = OutputSoFar();
    return result_;
}

std::string Program::OutputSoFar() const { return ReadText(outputFile_); }

ProgramResult RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options) {
    // The temporary lives until the result is built, so the output is read before the destructor
    // removes its file.
    return Program(argv, options).Wait();
}

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& workdir) {
    ProgramOptions options;
    options.workdir = workdir;
    return RunProgram(argv, options);
}

}  // namespace plixtest
