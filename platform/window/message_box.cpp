/*
 * Answers a message box in a fixed order: decode the arguments, write the line, then ask the
 * configured answerer or, without one, the backend, whose button index becomes an ID code.
 */
#include "window/message_box.h"

#include <cstdio>

#include "platform/platform.h"
#include "platform/win32.h"
#include "window/backend.h"

namespace {

BoxRequest Decode(const char* text, const char* caption, UINT type) {
    BoxRequest box;
    box.caption = caption ? caption : "";
    box.text = text ? text : "";
    // Any button set other than MB_YESNO is shown as OK alone.
    box.buttons = (type & MB_TYPEMASK) == MB_YESNO ? BoxButtons::YesNo : BoxButtons::Ok;
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR: box.icon = BoxIcon::Error; break;
        case MB_ICONEXCLAMATION: box.icon = BoxIcon::Warning; break;
        case MB_ICONQUESTION: box.icon = BoxIcon::Question; break;
        default: break;
    }
    return box;
}

}  // namespace

int MessageBoxA(HWND, const char* text, const char* caption, UINT type) {
    const BoxRequest box = Decode(text, caption, type);
    PlatformWriteBoxLine(box);

    const PlatformConfig& config = PlatformCurrentConfig();
    // The answerer gets the undecoded type, and its result goes back unmapped.
    if (config.answerMessageBox) return config.answerMessageBox(box.text.c_str(), box.caption.c_str(), type);

    int pressed = kClosedWithoutButton;
    std::string reason;
    if (!PlatformShowBox(box, &pressed, &reason)) {
        std::fprintf(stderr, "plix: the message box could not be shown: %s\n", reason.c_str());
        std::fflush(stderr);
        return 0;
    }
    // An OK box gives IDOK even when closed without a button.
    if (box.buttons == BoxButtons::Ok) return IDOK;
    // Closed without a button: the safe answer.
    return pressed == kFirstButton ? IDYES : IDNO;
}
