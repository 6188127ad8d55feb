// Starting, feeding, waiting for and ending one ffmpeg process (ffmpeg.h).
#include "capture/ffmpeg.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>

#include "platform/platform.h"

// Spawns one child process, feeds its input through a pipe when asked to, and collects its error
// output on a second thread. Start comes first; Finish, FinishAfterBrokenInput or Stop then closes
// the input and goes through Reap, which records the exit status and sets pid_ to -1. Succeeded
// and Reason read that record, so they tell how the child ended only after it has been reaped. The
// two threads share said_, under mutex_, and the stopReading_ flag.
extern char** environ;

namespace {

// A 640x480 RGB frame takes 640 x 480 x 3 = 921600 bytes and fits into these 1048576; a 1280x720
// one, 2764800 bytes, does not.
constexpr int kPipeBytes = 1 << 20;       // the largest pipe an unprivileged process may ask for
constexpr std::size_t kMessageBytes = 16 << 10;  // ffmpeg's last words kept, bytes
// After a stop signal, how long ffmpeg may still take to take a frame or to
// finish its file before its process group is ended (SIGTERM, then SIGKILL
// kKillAfterMs later), ms.
constexpr int kStopGraceMs = 3000;
constexpr int kKillAfterMs = 1000;

void CloseAll(std::initializer_list<int> fds) {
    for (int fd : fds) {
        if (fd >= 0) close(fd);
    }
}

}  // namespace

std::vector<std::string> FfmpegCommand() {
    return {"ffmpeg", "-hide_banner", "-loglevel", "error", "-xerror", "-nostdin", "-y"};
}

bool Ffmpeg::Start(const std::vector<std::string>& args, bool feed, std::string& error) {
    int in[2] = {-1, -1};
    int err[2] = {-1, -1};
    // O_CLOEXEC keeps the parent's ends out of the child, which with its own copy of in[1] would
    // never see its input end. The dup2 copies made below do not carry the flag and stay open.
    if ((feed && pipe2(in, O_CLOEXEC) != 0) || pipe2(err, O_CLOEXEC) != 0) {
        error = "cannot start " + args[0] + ": " + std::strerror(errno);
        CloseAll({in[0], in[1]});
        return false;
    }
    // Room for a whole frame, so that handing one over does not wait for
    // the encoder and the next frame renders meanwhile (best effort).
    if (feed) fcntl(in[1], F_SETPIPE_SZ, kPipeBytes);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (feed) posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 makes the child lead a new group whose id is its pid, which kill(-pid_) in
    // EndAfterStop relies on.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // posix_spawnp answers its error rather than setting errno.
    const int failure = posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child's ends are closed here whether or not it started: while the parent held err[1],
    // the reader would never see the pipe close.
    CloseAll({in[0], err[1]});
    if (failure != 0) {
        pid_ = -1;
        CloseAll({in[1], err[0]});
        error = "cannot start " + args[0] + ": " + std::strerror(failure);
        return false;
    }
    input_ = in[1];
    if (feed) fcntl(input_, F_SETFL, O_NONBLOCK);  // the capture waits on it in poll, stop signals seen
    messages_ = err[0];
    stopReading_ = false;
    reader_ = std::thread([this] { ReadMessages(); });
    return true;
}

bool Ffmpeg::Finish() {
    CloseInput();
    int sinceStop = 0;  // ms waited since the stop signal
    // Without a stop signal this wait has no limit.
    while (!Reap(false)) {
        if (PlatformStopSignal() != 0 && !EndAfterStop(sinceStop)) sinceStop += kPollMs;
        usleep(kPollMs * 1000);
    }
    return Succeeded();
}

bool Ffmpeg::EndAfterStop(int sinceStop) {
    // With pid_ at -1, kill(-pid_) would address process 1.
    if (pid_ <= 0) return true;
    // Compared for equality, so sinceStop must land on exactly 3000 and 4000, as it does in steps
    // of kPollMs from 0.
    if (sinceStop == kStopGraceMs) {
        endedAfterStop_ = true;
        kill(-pid_, SIGTERM);
    } else if (sinceStop == kStopGraceMs + kKillAfterMs) {
        kill(-pid_, SIGKILL);
        return true;
    }
    return sinceStop > kStopGraceMs + kKillAfterMs;
}

void Ffmpeg::FinishAfterBrokenInput() {
    CloseInput();
    // At most 500 x 10 ms = 5 s.
    for (int i = 0; i < 500 && pid_ > 0; ++i) {
        if (Reap(false)) break;
        usleep(10000);
    }
    Stop();
}

void Ffmpeg::Stop() {
    CloseInput();
    if (pid_ > 0 && !Reap(false)) {
        kill(pid_, SIGTERM);
        Reap(true);
    }
    EndReading();
}

bool Ffmpeg::Succeeded() const { return ended_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0; }

std::string Ffmpeg::Reason() const {
    // Tested first, since such an end would otherwise be reported as a plain kill by a signal.
    if (endedAfterStop_) {
        return "ffmpeg did not finish within " + std::to_string(kStopGraceMs / 1000) + " s of the stop";
    }
    const std::string said = LastLine();
    if (ended_ && WIFSIGNALED(status_)) {
        const int signal = WTERMSIG(status_);
        return "ffmpeg was killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")" +
               (said.empty() ? "" : " after saying \"" + said + "\"");
    }
    if (!said.empty()) return said;
    if (ended_ && WIFEXITED(status_)) {
        return "ffmpeg exited with status " + std::to_string(WEXITSTATUS(status_)) + " and gave no reason";
    }
    return "ffmpeg gave no reason";
}

void Ffmpeg::CloseInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
}

bool Ffmpeg::Reap(bool wait) {
    if (pid_ <= 0) return true;
    pid_t done;
    while ((done = waitpid(pid_, &status_, wait ? 0 : WNOHANG)) < 0 && errno == EINTR) {
    }
    if (done == 0) return false;
    // If waitpid fails, ended_ stays false and Succeeded answers no. pid_ is cleared either way,
    // because the system may reuse the number.
    ended_ = done == pid_;
    pid_ = -1;
    EndReading();
    return true;
}

void Ffmpeg::ReadMessages() {
    char chunk[4096];
    for (;;) {
        pollfd ready{messages_, POLLIN, 0};
        const int n = poll(&ready, 1, 100);
        if (n < 0 && errno != EINTR) return;
        if (n <= 0) {
            // Looked at only when poll found nothing, so output already in the pipe is read first.
            if (stopReading_) return;
            continue;
        }
        const ssize_t got = read(messages_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        const std::lock_guard<std::mutex> lock(mutex_);
        said_.append(chunk, static_cast<std::size_t>(got));
        // Keeps the newest bytes: 16000 held and 1000 new make 17000, so the first 616 go.
        if (said_.size() > kMessageBytes) said_.erase(0, said_.size() - kMessageBytes);
    }
}

void Ffmpeg::EndReading() {
    if (reader_.joinable()) {
        // The reader uses messages_ until it returns, so it is joined before the descriptor is
        // closed.
        stopReading_ = true;
        reader_.join();
    }
    if (messages_ >= 0) close(messages_);
    messages_ = -1;
}

std::string Ffmpeg::LastLine() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::string last;
    std::size_t start = 0;
    while (start < said_.size()) {
        std::size_t end = said_.find_first_of("\r\n", start);
        if (end == std::string::npos) end = said_.size();
        // Empty pieces are skipped: "a\r\nb\n\n" gives "b".
        if (end > start) last = said_.substr(start, end - start);
        start = end + 1;
    }
    return last;
}
