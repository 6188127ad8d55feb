// The message text for each sound-library error code.
#include <gtest/gtest.h>

#include <string>

#include "music/music.h"

namespace {

// Pairs a code with the exact text SoundErrorText must return for it. The table of these pins
// codes 0 to 18, and the tests after it cover the rest of the int range by way of the low seven
// bits.
struct CodeText {
    int code;
    // Compared character by character, so the double space in text 1 and the trailing space in
    // text 12 count.
    const char* text;
};

// The library's error enumeration and the texts the user reads.
const CodeText kTable[] = {
    {0, "No errors"},
    {1, "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first."},
    {2, "This command failed because FSOUND_Init was not called"},
    {3, "Error initializing output device."},
    {4, "The output device is already in use and cannot be reused."},
    {5, "Playing the sound failed."},
    {6, "Soundcard does not support the features needed for this soundsystem (16bit stereo output)"},
    {7, "Error setting cooperative level for hardware."},
    {8, "Error creating hardware sound buffer."},
    {9, "File not found"},
    {10, "Unknown file format"},
    {11, "Error loading file"},
    {12, "Not enough memory "},
    {13, "The version number of this file format is not supported"},
    {14, "Incorrect mixer selected"},
    {15, "An invalid parameter was passed to this function"},
    {16, "Tried to use an EAX command on a non EAX enabled channel or output."},
    {17, "Tried to use an advanced EAX2 command on a non EAX2 enabled channel or output."},
    {18, "Failed to allocate a new channel"},
};

TEST(SoundErrorText, EveryKnownCodeHasItsText) {
    for (const CodeText& entry : kTable) {
        EXPECT_STREQ(SoundErrorText(entry.code), entry.text) << "code " << entry.code;
    }
}

TEST(SoundErrorText, CodesNineteenToHundredTwentySevenAreUnknown) {
    // Starts right after the table's last code, so a new table entry for 19 must move this start
    // too.
    for (int code = 19; code <= 127; ++code) {
        EXPECT_STREQ(SoundErrorText(code), "Unknown error") << "code " << code;
    }
}

TEST(SoundErrorText, OnlyTheLowSevenBitsSelectTheText) {
    // Each value has its low seven bits clear, so `high | low` leaves low intact: 0x80 | 9 is 137,
    // and 137 & 127 is 9 again.
    const int highBits[] = {0x80, 0x100, 0x7F80, 0x40000000, static_cast<int>(0x80000000u), -128};
    for (int high : highBits) {
        for (int low = 0; low <= 127; ++low) {
            const int code = high | low;
            // Both sides come from SoundErrorText, so this proves only that high bits change
            // nothing; the literal texts are pinned by the tests above.
            EXPECT_STREQ(SoundErrorText(code), SoundErrorText(low)) << "code " << code;
        }
    }
    EXPECT_STREQ(SoundErrorText(128 + 9), "File not found");
    EXPECT_STREQ(SoundErrorText(-1), "Unknown error");  // low seven bits 127
}

}  // namespace
