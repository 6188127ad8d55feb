#include "window/message_box.h"

#include <cstdio>

#include "platform/platform.h"

bool AnswerBoxWithoutShowing(const char*& text, const char*& caption, UINT type, int* answer) {
    text = text ? text : "";
    caption = caption ? caption : "";
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);

    const PlatformConfig& config = PlatformCurrentConfig();
    if (!config.answerMessageBox) return false;
    *answer = config.answerMessageBox(text, caption, type);
    return true;
}
