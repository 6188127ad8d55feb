// A window on the user's display: the demo itself.
#include <SDL.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "window/sdl/video.h"

namespace {

// Colour bits asked of the driver, the demo's 16-bit mode; it may give more.
constexpr int kRedBits = 5, kGreenBits = 6, kBlueBits = 5;
constexpr int kAssumedRefreshHz = 60;  // a display that does not say its refresh rate

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"); }

bool IsHeadlessDriver(const char* driver) {
    return driver != nullptr &&
           (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// SDL tries its drivers in turn and keeps only the last one's reason, so a
// display that refuses SDL's display driver ends on an invisible surface
// with the reason lost. The display's own driver, asked again on its own,
// is used after all if it starts now; otherwise its reason is `*reason`.
bool StartDisplayDriverAlone(std::string* reason) {
    const char* driver = IsSet("DISPLAY") ? "x11" : "wayland";
    SDL_VideoQuit();
    if (SDL_VideoInit(driver) == 0) return true;
    *reason = SDL_GetError();
    return false;
}

// Opening a display takes this many file descriptors at once, at most:
// the connection, the authority file read meanwhile, the libraries loaded.
constexpr int kDisplayDescriptors = 8;

// Whether fewer than kDisplayDescriptors file descriptors can be opened
// now, the process's limit reached (SDL's reason then names none).
bool ShortOfDescriptors() {
    int opened[kDisplayDescriptors];
    int count = 0;
    bool limited = false;
    for (; count < kDisplayDescriptors; ++count) {
        opened[count] = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (opened[count] < 0) {
            limited = errno == EMFILE;
            break;
        }
    }
    for (int i = 0; i < count; ++i) close(opened[i]);
    return limited;
}

// Why no display could be opened, in the user's terms.
void ReportNoDisplay(const std::string& reason) {
    if (!HasDisplay()) {
        std::fprintf(stderr, "plix: cannot open a display: no X11 or Wayland display is available "
                             "(neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
        return;
    }
    if (ShortOfDescriptors()) {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        std::fprintf(stderr, "plix: cannot open a display: too few file descriptors are free "
                             "(at most %llu may be open; see ulimit -n)\n",
                     static_cast<unsigned long long>(limit.rlim_cur));
        return;
    }
    std::string displays;
    if (IsSet("DISPLAY")) displays = std::string("the X display ") + std::getenv("DISPLAY");
    if (IsSet("WAYLAND_DISPLAY")) {
        displays += (displays.empty() ? "" : " and ") + std::string("the Wayland display ") + std::getenv("WAYLAND_DISPLAY");
    }
    std::fprintf(stderr, "plix: cannot open a display: %s refused the connection or does not answer (%s)\n",
                 displays.c_str(), reason.empty() ? "no reason given" : reason.c_str());
}

class OnTheDisplay final : public VideoBackend {
public:
    const char* Driver() const override { return nullptr; }

    bool Accepts(const char* driver) const override {
        // SDL falls back to an invisible surface when no display is there;
        // unless the user asked for that driver, that is no display at all.
        const char* requested = std::getenv("SDL_VIDEODRIVER");
        if (IsHeadlessDriver(driver) && (requested == nullptr || std::strcmp(requested, driver) != 0)) {
            std::string reason;
            if (!HasDisplay() || !StartDisplayDriverAlone(&reason)) {
                ReportNoDisplay(reason);
                return false;
            }
        }
        return true;
    }

    bool SurfaceSize(int*, int*) const override { return false; }

    bool PrimaryDisplaySize(int* width, int* height) const override { return SdlPrimaryDisplaySize(width, height); }

    bool ShowsFullScreen() const override { return true; }

    void Presented(SDL_Window* window) const override {
        // A window nobody sees presents without waiting for the display:
        // wait one refresh interval as its synchronised swap would, so that
        // a minimised demo does not spin.
        if ((SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0) return;
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window);
        const bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0;
        SDL_Delay(1000 / static_cast<Uint32>(known ? mode.refresh_rate : kAssumedRefreshHz));
    }

    void RequestGlAttributes() const override { RequestCommonGlAttributes(kRedBits, kGreenBits, kBlueBits); }

    void ContextMadeCurrent() const override {
        // Present at display rate: adaptive sync where offered, else plain vsync.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    }
};

}  // namespace

const VideoBackend& DisplayVideo() {
    // Never destroyed: the platform's exit handler may still stop it after
    // the program's static objects are gone.
    static const OnTheDisplay* const display = new OnTheDisplay;
    return *display;
}
