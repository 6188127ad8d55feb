/*
 * Writes the line before asking the configured answerer, so an answered box leaves its line too;
 * without an answerer, *answer stays untouched.
 */
#include "window/message_box.h"

#include "platform/platform.h"
#include "window/backend.h"

bool AnswerBoxWithoutShowing(const char*& text, const char*& caption, UINT type, int* answer) {
    text = text ? text : "";
    caption = caption ? caption : "";
    PlatformWriteBoxLine(caption, text, type);

    const PlatformConfig& config = PlatformCurrentConfig();
    if (!config.answerMessageBox) return false;
    *answer = config.answerMessageBox(text, caption, type);
    return true;
}
