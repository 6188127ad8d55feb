// The process that shows message boxes: see box_process.h.
#include "window/sdl/box_process.h"

#include <SDL.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/win32.h"
#include "process/process.h"
#include "window/sdl/box_keys.h"

namespace {

constexpr int kSignalCheckMs = 50;              // how often a waiting box looks for a termination signal
constexpr std::uint32_t kMaxTextBytes = 65536;  // caption or text; longer ones are cut

// A request on the stream: this header, then the caption's and the text's bytes.
struct RequestHeader {
    std::uint32_t flags;  // SDL_MESSAGEBOX_INFORMATION, _WARNING or _ERROR
    std::uint32_t yesNo;  // Yes and No, else OK
    std::uint32_t captionBytes;
    std::uint32_t textBytes;
};

// An answer: whether the box was shown, the button pressed, and when it
// was not shown why (SDL's words, cut short).
struct Answer {
    std::int32_t shown;
    std::int32_t pressed;
    char reason[256];
};

std::uint32_t SdlIconFlags(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Error: return SDL_MESSAGEBOX_ERROR;
        case BoxIcon::Warning: return SDL_MESSAGEBOX_WARNING;
        default: return SDL_MESSAGEBOX_INFORMATION;  // SDL has no question mark
    }
}

bool SendAll(int socket, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = send(socket, bytes, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// False at the end of the stream or on an error.
bool ReceiveAll(int socket, void* data, std::size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = recv(socket, bytes, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// One box, in the box process.
Answer Show(const RequestHeader& header, const std::string& caption, const std::string& text) {
    const SDL_MessageBoxButtonData okButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kFirstButton, "OK"},
    };
    const SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kFirstButton, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kSecondButton, "No"},
    };
    SDL_MessageBoxData box{};
    box.flags = header.flags;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = header.yesNo ? 2 : 1;
    box.buttons = header.yesNo ? yesNoButtons : okButtons;
    int pressed = kClosedWithoutButton;
    const pid_t keys = header.yesNo ? BoxKeysStart(caption) : -1;
    const int shown = SDL_ShowMessageBox(&box, &pressed);
    BoxKeysStop(keys);
    Answer answer{shown == 0 ? 1 : 0, pressed, {}};
    if (shown != 0) std::snprintf(answer.reason, sizeof answer.reason, "%s", SDL_GetError());
    return answer;
}

// The box process: one box per request until the program closes the stream.
[[noreturn]] void ServeBoxes(int socket, pid_t program) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != program) _exit(0);  // the program is already gone
    // Whatever SDL forks below this process for a box dies with it.
    pthread_atfork(nullptr, nullptr, [] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    for (;;) {
        RequestHeader header{};
        if (!ReceiveAll(socket, &header, sizeof header)) _exit(0);
        if (header.captionBytes > kMaxTextBytes || header.textBytes > kMaxTextBytes) _exit(1);
        std::string caption(header.captionBytes, '\0'), text(header.textBytes, '\0');
        if (!ReceiveAll(socket, caption.data(), caption.size()) || !ReceiveAll(socket, text.data(), text.size())) {
            _exit(0);
        }
        const Answer answer = Show(header, caption, text);
        if (!SendAll(socket, &answer, sizeof answer)) _exit(0);
    }
}

void Reap(pid_t pid) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Waits for the answer to the box shown; false when the box process has
// gone. A termination signal meanwhile ends the box and the program.
bool AwaitAnswer(BoxProcess& boxes, Answer* answer) {
    for (;;) {
        if (ProcessStopSignal() != 0) {
            BoxProcessStop(boxes);
            std::fprintf(stderr, "plix: ended by signal %d while a message box was open\n", ProcessStopSignal());
            std::exit(128 + ProcessStopSignal());
        }
        pollfd ready{boxes.socket, POLLIN, 0};
        if (poll(&ready, 1, kSignalCheckMs) > 0) return ReceiveAll(boxes.socket, answer, sizeof *answer);
    }
}

}  // namespace

bool BoxProcessStart(BoxProcess& boxes) {
    BoxProcessStop(boxes);
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        std::perror("plix: message boxes cannot be shown");
        return false;
    }
    const pid_t program = getpid();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        ServeBoxes(ends[1], program);
    }
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        std::perror("plix: message boxes cannot be shown");
        return false;
    }
    boxes.pid = pid;
    boxes.socket = ends[0];
    return true;
}

void BoxProcessStop(BoxProcess& boxes) {
    if (boxes.socket >= 0) close(boxes.socket);
    if (boxes.pid > 0) {
        kill(boxes.pid, SIGKILL);
        Reap(boxes.pid);
    }
    boxes = BoxProcess{};
}

bool BoxProcessShow(BoxProcess& boxes, const BoxRequest& request, int* pressed, std::string* reason) {
    if (boxes.pid <= 0) {
        *reason = "the process that shows them is not running";
        return false;
    }
    const std::string caption = request.caption.substr(0, kMaxTextBytes);
    const std::string text = request.text.substr(0, kMaxTextBytes);
    const RequestHeader header{SdlIconFlags(request.icon), request.buttons == BoxButtons::YesNo ? 1u : 0u,
                               static_cast<std::uint32_t>(caption.size()), static_cast<std::uint32_t>(text.size())};
    const bool sent = SendAll(boxes.socket, &header, sizeof header) &&
                      SendAll(boxes.socket, caption.data(), caption.size()) &&
                      SendAll(boxes.socket, text.data(), text.size());
    Answer answer{0, kClosedWithoutButton, {}};
    if (!sent || !AwaitAnswer(boxes, &answer)) {
        // The box process is gone (killed from outside): no box can be shown from now on.
        BoxProcessStop(boxes);
        *reason = "the process that shows them ended";
        return false;
    }
    answer.reason[sizeof answer.reason - 1] = '\0';
    *pressed = answer.pressed;
    if (answer.shown != 1) *reason = answer.reason;
    return answer.shown == 1;
}
