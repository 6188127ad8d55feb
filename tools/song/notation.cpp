/*
 * Turns score text into numbers the composer can place in cells. Chords are spelled as note names
 * in a table, and FindChord passes each one through NoteNumber, so chords and melodies share one
 * numbering. Tokens does the splitting that comes before either lookup.
 */
#include "tools/song/notation.h"

#include <sstream>

namespace plixsong {

int NoteNumber(const std::string& name) {
    static const char* const kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    if (name.size() < 2) return 0;
    const char octaveChar = name.back();
    // Stopping at octave 7 keeps results within 96: B7 gives 12 * 7 + 11 + 1. The final 1 leaves 0
    // free to mean failure, so C0 is 1.
    if (octaveChar < '0' || octaveChar > '7') return 0;
    const std::string pitch = name.substr(0, name.size() - 1);
    for (int semitone = 0; semitone < 12; ++semitone) {
        if (pitch == kNames[semitone]) return 12 * (octaveChar - '0') + semitone + 1;
    }
    return 0;
}

namespace {

struct ChordSpelling {
    const char* name;
    const char* bassRoot;
    const char* pad[3];
    const char* arp[4];
};

// Pad voicings stay between G3 and F4 so chord changes move by small steps.
const ChordSpelling kChords[] = {
    {"Am", "A2", {"A3", "C4", "E4"}, {"A4", "C5", "E5", "A5"}},
    {"F", "F2", {"A3", "C4", "F4"}, {"F4", "A4", "C5", "F5"}},
    {"C", "C3", {"G3", "C4", "E4"}, {"E4", "G4", "C5", "E5"}},
    {"G", "G2", {"G3", "B3", "D4"}, {"G4", "B4", "D5", "G5"}},
    {"Dm", "D3", {"A3", "D4", "F4"}, {"D4", "F4", "A4", "D5"}},
    {"E", "E2", {"G#3", "B3", "E4"}, {"E4", "G#4", "B4", "E5"}},
};

}  // namespace

// The output is written only after a match, so an unknown name leaves chord as it was.
bool FindChord(const std::string& name, Chord& chord) {
    for (const ChordSpelling& s : kChords) {
        if (name != s.name) continue;
        chord.name = s.name;
        chord.bassRoot = NoteNumber(s.bassRoot);
        for (int i = 0; i < 3; ++i) chord.pad[i] = NoteNumber(s.pad[i]);
        for (int i = 0; i < 4; ++i) chord.arp[i] = NoteNumber(s.arp[i]);
        return true;
    }
    return false;
}

// Runs of whitespace count as one separator, so padded table rows yield no empty tokens.
std::vector<std::string> Tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    std::string token;
    while (in >> token) out.push_back(token);
    return out;
}

}  // namespace plixsong
