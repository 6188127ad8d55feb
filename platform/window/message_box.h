// Message boxes for every backend of the platform's own window systems.
// MessageBoxA (message_box.cpp) decodes the box once into a BoxRequest,
// writes its line (PlatformWriteBoxLine), lets a configured answerer
// (tests, the capture) answer it instead of a person, and otherwise hands
// it to the backend, which only shows the buttons and says which was
// pressed (PlatformShowBox). A box that cannot be shown gets one line,
// "plix: the message box could not be shown: REASON", and answers 0.
#pragma once

#include <string>

enum class BoxButtons {
    Ok,     // OK alone
    YesNo,  // Yes (the default, Return) and No (Escape)
};

enum class BoxIcon { Plain, Error, Warning, Question };  // Plain: none, or an information sign

// One box, as MessageBoxA's arguments say.
struct BoxRequest {
    std::string caption;
    std::string text;
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::Plain;
};

// Pressed buttons, counted from the left.
constexpr int kFirstButton = 0;         // OK or Yes
constexpr int kSecondButton = 1;        // No
constexpr int kClosedWithoutButton = -1;

// The backend's part: shows `box` and waits for a button. True with
// `*pressed` set (kFirstButton, kSecondButton or kClosedWithoutButton);
// false with `*reason` set when the box could not be shown.
bool PlatformShowBox(const BoxRequest& box, int* pressed, std::string* reason);

// Writes a message box's line, "caption: text", where the backend keeps
// such lines.
void PlatformWriteBoxLine(const BoxRequest& box);
