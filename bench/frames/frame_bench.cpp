// Frame cost of each schedule row on Mesa (llvmpipe under SDL's offscreen
// driver) at 640 x 480, or the window size given (plix_frame_bench
// 1920x1080: full screen on such a display, the 4:3 picture 1440 x 1080):
// DrawFrame plus glFinish, timed per frame, reported as median and 99th
// percentile per row. Figures only; nothing is asserted.
//
// The song clock is stepped by hand at 50 frames per second through each
// row, rows in song order, so the star field and particle cloud evolve as in
// a real run. Textures are 256 x 256 generated pictures (the bitmaps are not
// read), uploaded through the demo's own PrepareRenderState.
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "music/music.h"
#include "platform/gl.h"
#include "render/projection.h"
#include "render/texture_set.h"
#include "scene/particle_cloud.h"
#include "scene/star_field.h"
#include "scene/timeline.h"

// What the demo executable would provide: texture names and the song clock.
GLuint textures[kTextureCount];
FMUSIC_MODULE* song = nullptr;

namespace {
int benchSongTime = 0;  // ms, what the clock answers

constexpr int kWidth = 640;        // px, the window's size unless one is given
constexpr int kHeight = 480;       // px
constexpr int kTexels = 256;       // generated picture size, texels
constexpr int kFrameStepMs = 20;   // song time between measured frames (50 fps)
constexpr int kMaxFrames = 400;    // measured frames per row at most
constexpr int kWarmUpFrames = 5;   // unmeasured frames at each row's start

struct BenchRow {
    std::string name;
    int from;   // ms, first song time measured
    int until;  // ms, first song time after the row
};

// Each schedule row over the song times at which it runs (overlapping rows
// run too), then the overlap of the particle cloud and the star field.
std::vector<BenchRow> MeasuredRows() {
    std::vector<BenchRow> rows;
    for (int i = 0; i < kScheduleRows; ++i) {
        const ScheduleRow& row = kSchedule[i];
        char name[40];
        std::snprintf(name, sizeof name, "%-2d %s", i + 1, row.name);
        rows.push_back({name, row.fromIncluded ? row.from : row.from + 1,
                        std::min(row.until, kLastSongTime + 1)});
    }
    // The star field's second row begins inside the particle cloud's.
    const ScheduleRow* cloud = ScheduleRowNamed("particle cloud");
    const ScheduleRow* stars = ScheduleRowNamed("star field", 2);
    rows.push_back({"overlap particles+stars", stars->from, cloud->until});
    return rows;
}

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const std::size_t index = static_cast<std::size_t>(fraction * (values.size() - 1) + 0.5);
    return values[index];
}
}  // namespace

int FMUSIC_GetTime(FMUSIC_MODULE*) {
    return benchSongTime;
}

// A bright disc on black, tinted per slot: some texels add, most add nothing.
void LoadTextureSet() {
    glGenTextures(kTextureCount, textures);
    std::vector<unsigned char> pixels(kTexels * kTexels * 3);
    for (int slot = 0; slot < kTextureCount; ++slot) {
        for (int y = 0; y < kTexels; ++y) {
            for (int x = 0; x < kTexels; ++x) {
                const int dx = x - kTexels / 2, dy = y - kTexels / 2;
                const bool inside = dx * dx + dy * dy < (kTexels / 3) * (kTexels / 3);
                unsigned char* p = &pixels[(y * kTexels + x) * 3];
                p[0] = inside ? static_cast<unsigned char>(255 - slot * 20) : 0;
                p[1] = inside ? static_cast<unsigned char>(128 + slot * 10) : 0;
                p[2] = inside ? 255 : 0;
            }
        }
        glBindTexture(GL_TEXTURE_2D, textures[slot]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, 3, kTexels, kTexels, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     pixels.data());
    }
}

int main(int argc, char** argv) {
    int width = kWidth, height = kHeight;
    if (argc > 2 || (argc == 2 && (std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width < 1 ||
                                   height < 1 || width > 8192 || height > 8192))) {
        std::fprintf(stderr, "usage: plix_frame_bench [WIDTHxHEIGHT]   (1 to 8192 px each; default 640x480)\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "frame bench: SDL offscreen video failed: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window* window = SDL_CreateWindow("frame bench", 0, 0, width, height, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "frame bench: no offscreen GL context: %s\n", SDL_GetError());
        return 1;
    }

    SetProjection(width, height);
    PrepareRenderState();
    InitStarField();
    InitParticleCloud();

    const PictureBox box = PictureBoxFor(width, height);
    std::printf("renderer: %s, %d x %d (picture %d x %d), frame = DrawFrame + glFinish\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), width, height, box.width, box.height);
    std::printf("%-26s %15s %7s %11s %11s\n", "row", "song time (ms)", "frames", "median ms",
                "p99 ms");
    for (const BenchRow& row : MeasuredRows()) {
        const int span = row.until - row.from;
        const int frames = std::min(kMaxFrames, span / kFrameStepMs);
        const int step = span / frames;  // ms between measured frames

        benchSongTime = row.from;
        for (int i = 0; i < kWarmUpFrames; ++i) {
            DrawFrame();
            glFinish();
        }

        std::vector<double> times;  // ms per frame
        for (int i = 0; i < frames; ++i) {
            benchSongTime = row.from + i * step;
            const auto start = std::chrono::steady_clock::now();
            DrawFrame();
            glFinish();
            const auto end = std::chrono::steady_clock::now();
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
        std::printf("%-26s %7d-%-7d %7d %11.3f %11.3f\n", row.name.c_str(), row.from, row.until - 1,
                    frames, Percentile(times, 0.5), Percentile(times, 0.99));
    }

    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
