// Start-up time to the first presented frame and peak memory of the demo,
// side by side with an empty SDL GL program. Each program is started
// afresh many times; the time runs from spawning it to its "presented"
// line, the memory is the child's peak resident set (whole run).
//
// usage: startup_bench DEMO EMPTY DATA_FOLDER [RUNS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
    double startupMs;  // spawn to "presented", ms
    double peakMiB;    // peak resident set, MiB
};

bool RunOnce(const char* program, Sample& sample) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);  // its message-box lines
    char* argv[] = {const_cast<char*>(program), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return false;
    }
    std::string out;
    char buffer[256];
    bool presented = false;
    for (ssize_t n; !presented && (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.find("presented") != std::string::npos) {
            sample.startupMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            presented = true;
        }
    }
    while (read(fds[0], buffer, sizeof buffer) > 0) {
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    sample.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return presented && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s DEMO EMPTY DATA_FOLDER [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 15;
    if (chdir(argv[3]) != 0) {
        std::perror(argv[3]);
        return 1;
    }
    double startup[2], peak[2];
    for (int p = 0; p < 2; ++p) {
        std::vector<double> times, memory;
        for (int i = 0; i < runs; ++i) {
            Sample s{};
            if (!RunOnce(argv[1 + p], s)) {
                std::fprintf(stderr, "%s did not present a frame\n", argv[1 + p]);
                return 1;
            }
            times.push_back(s.startupMs);
            memory.push_back(s.peakMiB);
        }
        startup[p] = Median(times);
        peak[p] = Median(memory);
    }
    std::printf("| measure (median of %d runs) | plix | empty SDL GL program | ratio |\n|---|---|---|---|\n", runs);
    std::printf("| start-up to first presented frame | %.1f ms | %.1f ms | %.2f |\n", startup[0], startup[1],
                startup[0] / startup[1]);
    std::printf("| peak resident memory | %.1f MiB | %.1f MiB | %.2f |\n", peak[0], peak[1], peak[0] / peak[1]);
    return 0;
}
