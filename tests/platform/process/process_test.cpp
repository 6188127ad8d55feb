// The process the platform runs in: which signals end the program, which
// are left as the caller set them, and what is put back at the stop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/platform.h"
#include "tests/support/headless.h"

namespace {

using plixtest::HeadlessConfig;

void SetDisposition(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

using Handler = void (*)(int);

Handler DispositionOf(int signal) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

class ProcessTest : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override {
        PlatformStop();
        SetDisposition(GetParam(), SIG_DFL);
    }
};

// Each termination signal asks the program to end; the stop puts back what
// was there before.
TEST_P(ProcessTest, AStopSignalIsNotedAndItsDispositionRestoredAtTheStop) {
    const int signal = GetParam();
    SetDisposition(signal, SIG_DFL);
    ASSERT_TRUE(PlatformStart(HeadlessConfig()));
    ASSERT_EQ(raise(signal), 0);
    EXPECT_EQ(PlatformStopSignal(), signal);
    PlatformStop();
    EXPECT_EQ(PlatformStopSignal(), 0);
    EXPECT_EQ(DispositionOf(signal), SIG_DFL);
}

// Started under nohup, or as a shell script's background job, the program
// leaves the signal ignored: it neither ends nor hears of it.
TEST_P(ProcessTest, ASignalIgnoredAtStartStaysIgnored) {
    const int signal = GetParam();
    SetDisposition(signal, SIG_IGN);
    ASSERT_TRUE(PlatformStart(HeadlessConfig()));
    EXPECT_EQ(DispositionOf(signal), SIG_IGN);
    ASSERT_EQ(raise(signal), 0);
    EXPECT_EQ(PlatformStopSignal(), 0);
    PlatformStop();
    EXPECT_EQ(DispositionOf(signal), SIG_IGN);
}

INSTANTIATE_TEST_SUITE_P(StopSignals, ProcessTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             switch (info.param) {
                                 case SIGINT: return "SIGINT";
                                 case SIGTERM: return "SIGTERM";
                                 case SIGHUP: return "SIGHUP";
                                 default: return "SIGQUIT";
                             }
                         });

// A write to a closed pipe (a closed terminal pipe on stderr, say) is an
// error for the writer to handle, not the end of the program.
TEST(ProcessPipeTest, AWriteToAClosedPipeFailsInsteadOfEndingTheProgram) {
    ASSERT_TRUE(PlatformStart(HeadlessConfig()));
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    errno = 0;
    EXPECT_EQ(write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    close(ends[1]);
    PlatformStop();
    EXPECT_EQ(DispositionOf(SIGPIPE), SIG_DFL);
}

}  // namespace
