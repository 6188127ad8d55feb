// MessageBoxA with its line on the console.
#include <cstdio>

#include "platform/win32.h"

#undef MessageBoxA  // Windows' own from here on

int WINAPI PlatformMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
    std::fflush(stderr);
    return MessageBoxA(owner, text, caption, type);
}
