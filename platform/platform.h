// Start-up of the platform layer: the one place where a backend is chosen.
//
// The program logic never includes this header. Each executable's main()
// (and each test) describes once, before the demo runs, what the stand-ins
// in win32.h, glaux.h and fmod.h run on:
//   - a window on the user's display and the sound card (the demo itself);
//   - an offscreen GL surface and an offline song clock (capture, tests);
//   - who answers message boxes: the user, or a fixed answer.
// Nothing below this header changes its mind until PlatformStop.
//
// Not every window system can do all of it. What each honours:
//                       SDL2 (desktop)   web page   Windows
//   video Display             yes           yes        yes
//   video Offscreen           yes           no         no
//   sound Device, Offline     yes           yes        yes
//   answerMessageBox          yes           no         no
//   onPresent                 yes           yes        no
// PlatformStart refuses a configuration that asks for more than the
// window system of the build can do, and says what it cannot give.
#pragma once

#include <functional>

struct PlatformConfig {
    enum class Video {
        Display,    // a real window on the user's display; no display is an error
        Offscreen,  // a GL surface with no window (SDL2's offscreen driver)
    };
    enum class Sound {
        Device,   // the sound device; the clock follows what the listener hears
        Offline,  // no device: mixed on request, clock advanced by the caller
    };

    Video video = Video::Display;
    Sound sound = Sound::Device;

    // Offscreen only: size the surface is resized to once the window exists,
    // px; 0 keeps the size the program asks for.
    int surfaceWidth = 0;
    int surfaceHeight = 0;

    // When set, message boxes are not shown: this answers them instead
    // (IDOK, IDYES or IDNO; 0 = the box could not be shown). Every box is
    // still written as "caption: text" (see win32.h).
    std::function<int(const char* text, const char* caption, unsigned type)> answerMessageBox;

    // When set, called by SwapBuffers with the finished frame still in the
    // back buffer and its GL context current, just before it is presented
    // (capture reads the frame back here).
    std::function<void()> onPresent;
};

// Chooses the backend and starts the window system. Call before the
// program runs, and before anything else opens a file: closed standard
// streams are opened on /dev/null first.
// Answers false (after writing the reason to stderr) when the window
// system cannot give what `config` asks, or the chosen video cannot
// start; the stand-ins then report failure as the real platform would
// without a display. Starting again stops first.
bool PlatformStart(const PlatformConfig& config);

// What PlatformStart does first, alone: makes sure the standard streams
// lead somewhere (closed ones opened on /dev/null; on Windows, the console
// of the program that started this one, where there is one) and takes the
// termination signals. For a program that writes to them without starting
// the window system (its usage, a bad command line).
void PlatformStartProcess();

// Ends what PlatformStart began and everything the stand-ins hold since:
// destroys live windows and GL contexts, closes sound and frees its songs,
// gives the display its mode and cursor back, shuts the window system
// down and forgets the configuration, window classes, queued messages and
// the clocks. Safe to call twice, and without a start. Runs by itself when the process
// exits; tests call it after each case so the next starts afresh.
void PlatformStop();

// The configuration PlatformStart was given (for the stand-ins themselves).
const PlatformConfig& PlatformCurrentConfig();

// Asks the running program to end as if its window had been closed (what
// Ctrl-C does too): the program sees WM_CLOSE on its next pass.
void PlatformRequestQuit();

// The termination signal (SIGINT, SIGTERM, SIGHUP or SIGQUIT) that asked
// the program to end since PlatformStart, 0 while none has; a signal that
// was ignored when the program started stays ignored. The program sees such
// a signal as WM_CLOSE on its next pass; during a message box, the box
// closes and the program ends at once with code 128 + the signal.
int PlatformStopSignal();
