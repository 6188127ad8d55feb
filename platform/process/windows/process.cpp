// The console, Ctrl-C and the working directory on Windows.
//
// plix.exe is a GUI program: Windows gives it no console of its own. Started
// from one (cmd, PowerShell), it attaches to that console, so that its
// lines reach it (unless the parent gave it streams of its own, a pipe or a
// file, which are kept) and Ctrl-C there asks it to end.
//
// The demo reads Data\ from its working directory, which a shortcut's
// "Start in" or a console in another folder makes somewhere else: where it
// holds no Data\ and the folder of plix.exe does, that folder becomes the
// working directory.
#include "process/process.h"

#include <csignal>
#include <cstdio>
#include <string>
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

bool IsFolder(const wchar_t* path) {
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The working directory becomes the folder of plix.exe when only that one
// holds Data\ (wide paths: a user's folder may be named in any script).
void FindDataBesideProgram() {
    if (IsFolder(L"Data")) return;
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        if (length == 0) return;
        if (length < program.size()) {
            program.resize(length);
            break;
        }
        program.resize(program.size() * 2);  // cut short: a longer path
    }
    const std::wstring::size_type slash = program.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return;
    const std::wstring folder = program.substr(0, slash);
    if (IsFolder((folder + L"\\Data").c_str())) SetCurrentDirectoryW(folder.c_str());
}

}  // namespace

void ProcessStart() {
    ProcessStop();
    AttachToParentConsole();
    FindDataBesideProgram();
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
