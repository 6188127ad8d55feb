// Standard streams and termination signals on POSIX.
#include "process/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kStopSignalCount = sizeof(kStopSignals) / sizeof(kStopSignals[0]);

struct ProcessState {
    bool started = false;
    struct sigaction previous[kStopSignalCount] = {};  // the handlers found at start, by kStopSignals
    struct sigaction previousPipe = {};                // SIGPIPE's, found at start
};

ProcessState process;
volatile std::sig_atomic_t stopSignal = 0;  // written by the handler, hence not in the struct

void NoteStopSignal(int signal) { stopSignal = signal; }

void KeepStandardStreamsOpen() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        // The lowest free descriptor is this one, as every lower one is open.
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != fd && opened >= 0) close(opened);
    }
}

}  // namespace

void ProcessStart() {
    ProcessStop();
    KeepStandardStreamsOpen();
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kStopSignalCount; ++i) {
        sigaction(kStopSignals[i], nullptr, &process.previous[i]);
        // Whoever started us chose to ignore it (nohup, a shell's background
        // job): it stays ignored.
        if (process.previous[i].sa_handler == SIG_IGN) continue;
        sigaction(kStopSignals[i], &action, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &process.previousPipe);
    process.started = true;
}

void ProcessStop() {
    if (process.started) {
        for (int i = 0; i < kStopSignalCount; ++i) sigaction(kStopSignals[i], &process.previous[i], nullptr);
        sigaction(SIGPIPE, &process.previousPipe, nullptr);
    }
    process = ProcessState{};
    stopSignal = 0;
}

int ProcessStopSignal() { return stopSignal; }
