// The soundtrack: version check, output start-up, "Data/m1.xm", error texts.
#include "music/music.h"

#include "platform/win32.h"

FMUSIC_MODULE* song = nullptr;

namespace {

constexpr double kExpectedVersion = 3.2;       // the sound library interface the demo was built for
constexpr double kVersionTolerance = 0.001;    // newer by more than this is refused
constexpr int kMaxSoftwareChannels = 32;

// Message texts by error code 0..18; every other code is unknown.
const char* const kErrorTexts[] = {
    "No errors",
    "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.",
    "This command failed because FSOUND_Init was not called",
    "Error initializing output device.",
    "The output device is already in use and cannot be reused.",
    "Playing the sound failed.",
    "Soundcard does not support the features needed for this soundsystem (16bit stereo output)",
    "Error setting cooperative level for hardware.",
    "Error creating hardware sound buffer.",
    "File not found",
    "Unknown file format",
    "Error loading file",
    "Not enough memory ",
    "The version number of this file format is not supported",
    "Incorrect mixer selected",
    "An invalid parameter was passed to this function",
    "Tried to use an EAX command on a non EAX enabled channel or output.",
    "Tried to use an advanced EAX2 command on a non EAX2 enabled channel or output.",
    "Failed to allocate a new channel",
};
constexpr int kKnownCodes = sizeof(kErrorTexts) / sizeof(kErrorTexts[0]);

// One box for the sound library's last failure, then output goes down.
void ReportSoundFailure() {
    MessageBoxA(nullptr, SoundErrorText(FSOUND_GetError()), "Error!", MB_OK);
    FSOUND_Close();
}

}  // namespace

const char* SoundErrorText(int code) {
    const int index = code & 0x7F;  // only the low seven bits select a text
    return index < kKnownCodes ? kErrorTexts[index] : "Unknown error";
}

void StartMusic() {
    if (static_cast<double>(FSOUND_GetVersion()) - kExpectedVersion > kVersionTolerance) {
        MessageBoxA(nullptr, "Error : You are using the wrong DLL version!", "Error!!!", MB_OK);
        return;
    }
    if (!FSOUND_Init(kMixRate, kMaxSoftwareChannels, 0)) {
        ReportSoundFailure();
        return;
    }
    song = FMUSIC_LoadSong("Data/m1.xm");
    if (song == nullptr) {
        ReportSoundFailure();
        return;
    }
    FMUSIC_PlaySong(song);
}

void StopMusic() {
    FMUSIC_FreeSong(song);
    song = nullptr;
    FSOUND_Close();
}
