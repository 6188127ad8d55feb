// The program's module, its stock icon and cursor, and window classes: the
// same for every window-system backend of the platform's own.
#include "platform/win32.h"
#include "window/backend.h"

struct PlatformModule {};
struct PlatformResource {
    const char* name;
};

namespace {

PlatformModule theModule;
PlatformResource winLogo{IDI_WINLOGO};
PlatformResource arrow{IDC_ARROW};

}  // namespace

HINSTANCE GetModuleHandleA(const char*) { return &theModule; }

HICON LoadIconA(HINSTANCE, const char*) { return &winLogo; }

HCURSOR LoadCursorA(HINSTANCE, const char*) { return &arrow; }

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    std::map<std::string, WNDCLASSA>& classes = PlatformWindowRecords().classes;
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpfnWndProc == nullptr ||
        classes.count(windowClass->lpszClassName) != 0) {
        return 0;
    }
    classes[windowClass->lpszClassName] = *windowClass;
    return static_cast<ATOM>(classes.size());
}
