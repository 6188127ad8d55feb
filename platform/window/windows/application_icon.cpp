// The stock logo the demo gives its window class is the application's icon.
#include "platform/win32.h"

#undef LoadIconA  // Windows' own from here on

namespace {

constexpr int kIconResource = 1;  // plix.exe's icon (windows/plix.rc)

}  // namespace

// Asked for the stock logo, answers plix.exe's own icon, as the SDL and the
// page's windows show the application's: Windows then shows it in the
// window's title bar and the task bar. A program built without the icon
// keeps the logo.
HICON WINAPI PlatformLoadIconA(HINSTANCE module, LPCSTR name) {
    if (module == nullptr && name == IDI_WINLOGO) {
        const HICON own = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kIconResource));
        if (own != nullptr) return own;
    }
    return LoadIconA(module, name);
}
