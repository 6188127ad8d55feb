// The choreography's table for the page's tests and benches, which find
// song times by a row's name rather than copying them:
// Module.UTF8ToString(Module._PlixScheduleJson()) is
// [{name, from, fromIncluded, until}, ...] in row order, ms.
#include <emscripten.h>

#include <string>

#include "scene/timeline.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* PlixScheduleJson() {
    static std::string json;
    if (json.empty()) {
        json = "[";
        for (int index = 0; index < kScheduleRows; ++index) {
            const ScheduleRow& row = kSchedule[index];
            if (index > 0) json += ",";
            json += std::string("{\"name\":\"") + row.name + "\",\"from\":" + std::to_string(row.from) +
                    ",\"fromIncluded\":" + (row.fromIncluded ? "true" : "false") +
                    ",\"until\":" + std::to_string(row.until) + "}";
        }
        json += "]";
    }
    return json.c_str();
}
