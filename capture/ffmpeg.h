// One run of ffmpeg, in a process group of its own so that Ctrl-C reaches
// only the capture, which then completes the video. Its standard error is
// read through a pipe, all along so that it never waits on a full pipe, and
// its end is kept in memory: the reason for a failure survives a disk too
// full to hold a log.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The start of every ffmpeg command: errors only, and each of them fatal,
// so that a video it could not write completely (a full disk, say) is a
// failure rather than an exit with 0.
std::vector<std::string> FfmpegCommand();

class Ffmpeg {
public:
    // How often the capture looks again while it waits on ffmpeg, ms.
    static constexpr int kPollMs = 10;

    Ffmpeg() = default;
    Ffmpeg(const Ffmpeg&) = delete;
    Ffmpeg& operator=(const Ffmpeg&) = delete;
    ~Ffmpeg() { Stop(); }

    // Starts `args`, its standard input fed through Input() when `feed`.
    // False with `error` set when it cannot start.
    bool Start(const std::vector<std::string>& args, bool feed, std::string& error);

    // Its standard input (non-blocking), -1 when not fed or closed.
    int Input() const { return input_; }

    // Closes its input and waits for its end, bounded once the capture is
    // asked to stop (EndAfterStop); true when it exited with 0.
    bool Finish();

    // Called every kPollMs while the capture waits on it after a stop
    // signal, `sinceStop` ms into that wait: once kStopGraceMs have gone
    // its process group is asked to end, kKillAfterMs later made to.
    // Answers whether it has been made to (nothing more to wait for but
    // its end).
    bool EndAfterStop(int sinceStop);

    // It was ended for not finishing after a stop signal.
    bool EndedAfterStop() const { return endedAfterStop_; }

    // After its input broke: waits for it to end, as it does when it has
    // stopped reading, or ends it when it has not within a few seconds.
    void FinishAfterBrokenInput();

    // Ends it, if it still runs, without waiting for it to finish its file.
    void Stop();

    bool Succeeded() const;

    // Why it failed: how it ended, and the last line it wrote.
    std::string Reason() const;

private:
    void CloseInput();
    // Collects its exit status (waiting for it when `wait`); true once it has ended.
    bool Reap(bool wait);
    // Reads what it says until the pipe closes or, once it has ended, until
    // the pipe is drained (a process it left behind may hold the pipe open).
    void ReadMessages();
    void EndReading();
    std::string LastLine() const;

    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;           // status_ holds how it ended
    bool endedAfterStop_ = false;  // its group was ended by EndAfterStop
    int input_ = -1;
    int messages_ = -1;
    std::thread reader_;
    std::atomic<bool> stopReading_{false};
    mutable std::mutex mutex_;
    std::string said_;  // the end of its standard error
};
