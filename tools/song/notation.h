// Reading the score's text: note names, chord names and the one-character
// step strings the section tables are written in.
#pragma once

#include <string>
#include <vector>

namespace plixsong {

// "C-4" style names without the dash: "A4", "C#5", "G#3" -> XM note 1..96
// (C-4 = 49). Answers 0 for anything else.
int NoteNumber(const std::string& name);

struct Chord {
    std::string name;  // "Am", "F", ...
    int bassRoot;      // XM note of the root in octave 2
    int pad[3];        // XM notes of the three pad voices
    int arp[4];        // XM notes the arpeggio picks from (index 0..3)
};

// The chord of that name; answers false when the table has no such chord.
bool FindChord(const std::string& name, Chord& chord);

// Splits on spaces.
std::vector<std::string> Tokens(const std::string& text);

}  // namespace plixsong
