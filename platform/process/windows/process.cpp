// The console and Ctrl-C on Windows.
//
// plix.exe is a GUI program: Windows gives it no console of its own. Started
// from one (cmd, PowerShell), it attaches to that console, so that its
// lines reach it (unless the parent gave it streams of its own, a pipe or a
// file, which are kept) and Ctrl-C there asks it to end.
#include "process/process.h"

#include <csignal>
#include <cstdio>
#include <string_view>

#include "platform/platform.h"
#include "platform/win32.h"

namespace {

struct ProcessState {
    bool started = false;
    DWORD mainThread = 0;  // the thread that started the platform: the one with the windows
};

ProcessState process;
volatile LONG stopSignal = 0;  // written by the console's handler thread

bool IsUsable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

void AttachToParentConsole() {
    const bool ownStreams = IsUsable(GetStdHandle(STD_ERROR_HANDLE));
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (ownStreams) return;
    if (std::freopen("CONOUT$", "w", stderr) != nullptr) std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::freopen("CONOUT$", "w", stdout);
}

BOOL CALLBACK PostClose(HWND window, LPARAM found) {
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    if (std::string_view(className) == "#32770") return TRUE;  // a message box
    PostMessageA(window, WM_CLOSE, 0, 0);
    *reinterpret_cast<bool*>(found) = true;
    return TRUE;
}

// Posts WM_CLOSE to the program's windows; false when it has none (a box
// alone may be up).
bool CloseWindows() {
    bool found = false;
    if (process.mainThread != 0) EnumThreadWindows(process.mainThread, PostClose, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Runs on a thread of its own. Ctrl-C, Ctrl-Break or the console closing:
// the window closes as if its close button were pressed; during a message
// box, with no window to close, the program ends at once as on a signal.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
            InterlockedExchange(&stopSignal, SIGINT);
            if (!CloseWindows()) ExitProcess(128 + SIGINT);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void ProcessStart() {
    ProcessStop();
    AttachToParentConsole();
    process.mainThread = GetCurrentThreadId();
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    process.started = true;
}

void ProcessStop() {
    if (process.started) SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    process = ProcessState{};
    InterlockedExchange(&stopSignal, 0);
}

int ProcessStopSignal() { return static_cast<int>(stopSignal); }

void PlatformRequestQuit() { CloseWindows(); }
