// The arrangement, written as a score: one table row per section of the
// demo, each naming its chords (one per second), drum groove, bass figure,
// arpeggio and melody. The composer below only reads these tables.
//
// Time: 12 rows per second, so a beat of the 120-BPM groove is 6 rows and
// an eighth note 3 rows. Step strings use one character per row (spaces are
// ignored and only group the beats); melodies use one token per eighth note.
#include "tools/song/score.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "tools/song/notation.h"
#include "tools/song/synth.h"

namespace plixsong {

namespace {

// ---------------------------------------------------------------- channels

enum Channel { kKickCh, kSnareCh, kHatCh, kBassCh, kPad1Ch, kPad2Ch, kPad3Ch, kLeadCh, kArpCh, kDoubleCh };

// Instrument numbers as the patterns name them, 1..9.
enum InstrumentNumber { kKick = 1, kSnare, kClosedHat, kOpenHat, kCrash, kBass, kPad, kLead, kBell };

// ------------------------------------------------------------------ drums
// x = hit, o = soft hit; hats: c = closed, o = open; . = nothing.

// Note volumes, 0..64.
constexpr int kKickLoud = 64, kKickSoft = 44;
constexpr int kSnareLoud = 52, kSnareSoft = 30;
constexpr int kClosedHatVolume = 34, kOpenHatVolume = 26, kCrashVolume = 44;

struct Groove {
    const char* kick;
    const char* snare;
    const char* hat;
};

const Groove kHatsOnly = {
    "",
    "",
    "c..c.. c..c.. c..c.. c..c..",
};
const Groove kFourFloor = {
    "x..... x..... x..... x.....",
    "",
    "c..o.. c..o.. c..o.. c..o..",
};
const Groove kSnareRoll = {
    "x..... x..... x..... x.....",
    "o..o.. o..o.. o.o.o. xxxxxx",
    "c..o.. c..o.. c..o.. c..o..",
};
const Groove kFull = {
    "x..... x..... x..... x.....",
    "...... x..... ...... x.....",
    "c..o.. c..o.. c..o.. c..oc.",
};
const Groove kHalfTime = {
    "x..... ...... ....x. ......",
    "...... ...... x..... ......",
    "o..c.. c..c.. o..c.. c..c..",
};
const Groove kDrive = {
    "x..... x..... x..... x.....",
    "...... x..... ...... x..o..",
    "c.co.c c.co.c c.co.c c.co.c",
};
const Groove kLastHit = {
    "x..... ...... ...... ...... ...... ...... ...... ...... ...... ...... "
    "...... ......",
    "",
    "",
};

// ------------------------------------------------------------------- bass
// R = root, O = root an octave up, 5 = fifth above the root, - = key off.

const char* const kBassOffbeat = "...R.. ...O..";
const char* const kBassDrive = "R..R.. O..R..";
const char* const kBassLong = "R..... 5.....";
const char* const kBassLastNote =
    "R..... ...... ...... ...... ...... ...... ...... ...... ...... ...... ...... ......";

// -------------------------------------------------------------- arpeggios
// One character per eighth note: 0..3 pick a note of the chord, . = rest.

const char* const kArpRising = "01230123";
const char* const kArpWave = "01232101";
const char* const kArpSparse = "0.2.1.3.";

// ----------------------------------------------------------------- melodies
// One token per eighth note: a note name, - = hold, . = release.
// Each line is one chord of two seconds.

const char* const kThemeA =
    "E5 - - D5 C5 - A4 -   "   // Am
    "C5 - - A4 F4 - A4 C5  "   // F
    "E5 - - G5 E5 - C5 -   "   // C
    "D5 - - - B4 - G4 .    "   // G
    "E5 - - D5 C5 - A4 C5  "   // Am
    "A5 - - G5 F5 - E5 -   "   // F
    "G5 - - E5 C5 - D5 E5  "   // C
    "D5 - - - - - . .      ";  // G

const char* const kThemeAOpening =
    "E5 - - D5 C5 - A4 -   "   // Am
    "C5 - - A4 F4 - A4 C5  ";  // F

const char* const kThemeATurn =
    "E5 - - G5 C6 - B5 -   "   // C
    "B4 - D5 - G5 - - -    "   // G
    "F5 - E5 D5            ";  // G (one second)

const char* const kThemeACadence =
    "C6 - A5 - F5 - A5 -   "   // F
    "B5 - G5 - D5 - B4 -   ";  // G

const char* const kThemeB =
    "A4 . C5 . E5 D5 - C5  "   // Am
    "A4 - - - . . F4 G4    "   // F
    "A4 . C5 . E5 G5 - E5  "   // C
    "D5 - - - B4 - G4 -    "   // G
    "A4 . C5 . E5 D5 - C5  "   // Am
    "A4 - - - . . C5 D5    "   // F
    "E5 . G5 . C6 B5 - G5  "   // C
    "A5 - - - G5 - D5 -    "   // G
    "F5 - - - E5 - D5 -    "   // Dm
    "E5 - - - G#4 - B4 -   ";  // E

const char* const kBellsFloat =
    "C6 - A5 - F5 - . .    "   // F
    "D6 - B5 - G5 - . .    "   // G
    "E6 - C6 - A5 - E5 -   "   // Am
    "A5 - - - . . . .      "   // Am
    "C6 - A5 - F5 - A5 -   "   // F
    "B5 - D6 - G6 - . .    "   // G
    "G#5 - B5 - E6 - . .   "   // E
    "E6 - - - . . . .      "   // E
    "A5 - C6 - F6 - . .    "   // F
    "G5 - B5 - D6 - . .    ";  // G

const char* const kBellsLift =
    "C6 - E6 - A6 - E6 -   "   // Am
    "C6 - - - A5 - - -     "   // Am
    "G#5 B5 E6 G#6         ";  // E (one second)

const char* const kLastNote = "A4 - - - - - - - - - - - - - - - - - - -";

// ---------------------------------------------------------------- sections

struct Section {
    const char* name;
    int start, end;              // s of song time
    const char* chords;          // one chord per second
    const Groove* drums;         // nullptr = no drums
    bool crash;                  // crash cymbal on the first row
    const char* bass;            // step string per second, or nullptr
    int bassVolume;              // 0..64
    int padVolume;               // 0..64, per voice; 0 = no pad
    const char* arp;             // step string per two seconds, or nullptr
    int arpVolume;               // 0..64
    std::vector<const char*> melody;  // phrases, played one after the other
    int melodyInstrument;        // kLead or kBell
    int melodyVolume;            // 0..64
    int doubleVolume;            // bells an octave above the melody, 0..64; 0 = none
    bool fadeOut;                // melodic channels fade from the second second on
};

// clang-format off
const Section kSections[] = {
    // name            start end  chords (one per second)
    // drums       crash  bass          vol  pad  arpeggio   vol  melody                               instrument vol double fade
    {"intro",            0,   1, "Am",
     nullptr,     false, nullptr,        0, 20, nullptr,      0, {},                                  kLead,  0,  0, false},
    {"build: arpeggio",  1,   5, "Am Am F F",
     nullptr,     false, nullptr,        0, 28, kArpRising,  20, {},                                  kLead,  0,  0, false},
    {"build: bass",      5,  10, "C C G G Am",
     &kHatsOnly,  false, kBassOffbeat,  40, 30, kArpRising,  24, {},                                  kLead,  0,  0, false},
    {"build: kick",     10,  13, "Am F F",
     &kFourFloor, false, kBassOffbeat,  46, 30, kArpWave,    26, {},                                  kLead,  0,  0, false},
    {"build: roll",     13,  15, "G G",
     &kSnareRoll, false, kBassOffbeat,  46, 32, kArpWave,    28, {},                                  kLead,  0,  0, false},
    {"plates",          15,  35, "Am Am F F C C G G Am Am F F C C G G Am Am F F",
     &kFull,      true,  kBassDrive,    53, 31, kArpWave,    22, {kThemeA, kThemeAOpening},           kLead, 48,  0, false},
    {"particles",       35,  55, "F F G G Am Am Am Am F F G G E E E E F F G G",
     &kHalfTime,  true,  kBassLong,     48, 36, kArpSparse,  20, {kBellsFloat},                       kBell, 52,  0, false},
    {"particles: lift", 55,  60, "Am Am Am Am E",
     &kSnareRoll, false, kBassOffbeat,  48, 36, kArpRising,  24, {kBellsLift},                        kBell, 52,  0, false},
    {"stars",           60,  80, "Am Am F F C C G G Am Am F F C C G G Dm Dm E E",
     &kFull,      true,  kBassDrive,    53, 29, kArpWave,    22, {kThemeB},                           kLead, 48,  0, false},
    {"plates again",    80, 105, "Am Am F F C C G G Am Am F F C C G G Am Am F F C C G G G",
     &kFull,      true,  kBassDrive,    53, 31, kArpWave,    22, {kThemeA, kThemeAOpening, kThemeATurn}, kLead, 48, 0, false},
    {"finale",         105, 125, "Am Am F F C C G G Am Am F F C C G G F F G G",
     &kDrive,     true,  kBassDrive,    55, 31, kArpWave,    22, {kThemeA, kThemeACadence},           kLead, 50, 24, false},
    {"ending",         125, 130, "Am Am Am Am Am",
     &kLastHit,   true,  kBassLastNote, 55, 36, nullptr,      0, {kLastNote},                         kLead, 50,  0, true},
};
// clang-format on

// ---------------------------------------------------------------- composer

constexpr int kTotalRows = kSongSeconds * kRowsPerSecond;

class Timeline {
public:
    Timeline() : cells_(static_cast<std::size_t>(kTotalRows) * kChannelCount) {}

    Cell& At(int row, int channel) { return cells_[static_cast<std::size_t>(row) * kChannelCount + channel]; }

    void Note(int row, int channel, int note, int instrument, int volume) {
        Cell& c = At(row, channel);
        c.note = static_cast<std::uint8_t>(note);
        c.instrument = static_cast<std::uint8_t>(instrument);
        c.volume = static_cast<std::uint8_t>(0x10 + volume);
    }

    void KeyOff(int row, int channel) {
        Cell& c = At(row, channel);
        c = Cell{};
        c.note = 97;
    }

    const std::vector<Cell>& Cells() const { return cells_; }

private:
    std::vector<Cell> cells_;
};

std::string WithoutSpaces(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p != ' ') out += *p;
    }
    return out;
}

bool Fail(const Section& s, const std::string& what) {
    std::fprintf(stderr, "plix-make-song: section \"%s\": %s\n", s.name, what.c_str());
    return false;
}

bool WriteDrums(Timeline& t, const Section& s, int first, int rows) {
    if (s.drums == nullptr) return true;
    const std::string kick = WithoutSpaces(s.drums->kick);
    const std::string snare = WithoutSpaces(s.drums->snare);
    const std::string hat = WithoutSpaces(s.drums->hat);
    for (int i = 0; i < rows; ++i) {
        const int row = first + i;
        if (!kick.empty()) {
            const char k = kick[static_cast<std::size_t>(i) % kick.size()];
            if (k == 'x') t.Note(row, kKickCh, NoteNumber("C4"), kKick, kKickLoud);
            if (k == 'o') t.Note(row, kKickCh, NoteNumber("C4"), kKick, kKickSoft);
        }
        if (!snare.empty()) {
            const char c = snare[static_cast<std::size_t>(i) % snare.size()];
            if (c == 'x') t.Note(row, kSnareCh, NoteNumber("C4"), kSnare, kSnareLoud);
            if (c == 'o') t.Note(row, kSnareCh, NoteNumber("C4"), kSnare, kSnareSoft);
        }
        if (!hat.empty()) {
            const char c = hat[static_cast<std::size_t>(i) % hat.size()];
            if (c == 'c') t.Note(row, kHatCh, NoteNumber("C4"), kClosedHat, kClosedHatVolume);
            if (c == 'o') t.Note(row, kHatCh, NoteNumber("C4"), kOpenHat, kOpenHatVolume);
        }
    }
    if (s.crash) t.Note(first, kHatCh, NoteNumber("C4"), kCrash, kCrashVolume);
    return true;
}

bool WriteHarmony(Timeline& t, const Section& s, const std::vector<Chord>& chords, int first) {
    const std::string bass = s.bass ? WithoutSpaces(s.bass) : std::string();
    const std::string arp = s.arp ? WithoutSpaces(s.arp) : std::string();
    for (std::size_t second = 0; second < chords.size(); ++second) {
        const Chord& chord = chords[second];
        const int top = first + static_cast<int>(second) * kRowsPerSecond;
        const bool changed = second == 0 || chords[second - 1].name != chord.name;
        if (s.padVolume > 0 && changed) {
            for (int v = 0; v < 3; ++v) t.Note(top, kPad1Ch + v, chord.pad[v], kPad, s.padVolume);
        }
        for (int i = 0; i < kRowsPerSecond; ++i) {
            const int step = static_cast<int>(second) * kRowsPerSecond + i;  // rows from the section start
            if (!bass.empty()) {
                const char b = bass[static_cast<std::size_t>(step) % bass.size()];
                if (b == 'R') t.Note(top + i, kBassCh, chord.bassRoot, kBass, s.bassVolume);
                if (b == 'O') t.Note(top + i, kBassCh, chord.bassRoot + 12, kBass, s.bassVolume);
                if (b == '5') t.Note(top + i, kBassCh, chord.bassRoot + 7, kBass, s.bassVolume);
                if (b == '-') t.KeyOff(top + i, kBassCh);
            }
            if (!arp.empty() && step % 3 == 0) {
                const char a = arp[static_cast<std::size_t>(step / 3) % arp.size()];
                if (a >= '0' && a <= '3') t.Note(top + i, kArpCh, chord.arp[a - '0'], kBell, s.arpVolume);
            }
        }
    }
    return true;
}

bool WriteMelody(Timeline& t, const Section& s, int first, int rows) {
    std::vector<std::string> tokens;
    for (const char* phrase : s.melody) {
        for (const std::string& token : Tokens(phrase)) tokens.push_back(token);
    }
    if (tokens.empty()) return true;
    bool sounding = false;
    for (int step = 0; step * 3 < rows; ++step) {
        const std::string& token = tokens[static_cast<std::size_t>(step) % tokens.size()];
        const int row = first + step * 3;
        if (token == "-") continue;
        if (token == ".") {
            if (sounding) {
                t.KeyOff(row, kLeadCh);
                if (s.doubleVolume > 0) t.KeyOff(row, kDoubleCh);
            }
            sounding = false;
            continue;
        }
        const int note = NoteNumber(token);
        if (note == 0 || note + 12 > 96) return Fail(s, "cannot read melody note \"" + token + "\"");
        t.Note(row, kLeadCh, note, s.melodyInstrument, s.melodyVolume);
        if (s.doubleVolume > 0) t.Note(row, kDoubleCh, note + 12, kBell, s.doubleVolume);
        sounding = true;
    }
    return true;
}

// Releases whatever a channel still plays when the new section leaves it out.
void ReleaseUnused(Timeline& t, const Section& s, int first) {
    if (s.bass == nullptr) t.KeyOff(first, kBassCh);
    if (s.padVolume == 0) {
        for (int v = 0; v < 3; ++v) t.KeyOff(first, kPad1Ch + v);
    }
    if (s.melody.empty()) t.KeyOff(first, kLeadCh);
    if (s.doubleVolume == 0) t.KeyOff(first, kDoubleCh);
}

// Fine volume slide down by 1 on every row after the first second.
void FadeOut(Timeline& t, int first, int rows) {
    const int channels[] = {kBassCh, kPad1Ch, kPad2Ch, kPad3Ch, kLeadCh};
    for (int i = kRowsPerSecond; i < rows; ++i) {
        for (int channel : channels) {
            Cell& c = t.At(first + i, channel);
            if (c.volume == 0) c.volume = 0x81;
        }
    }
}

bool WriteSection(Timeline& t, const Section& s) {
    const int first = s.start * kRowsPerSecond;
    const int rows = (s.end - s.start) * kRowsPerSecond;
    if (s.start < 0 || s.end > kSongSeconds || rows <= 0) return Fail(s, "times outside the song");

    std::vector<Chord> chords;
    for (const std::string& name : Tokens(s.chords)) {
        Chord chord;
        if (!FindChord(name, chord)) return Fail(s, "unknown chord \"" + name + "\"");
        chords.push_back(chord);
    }
    if (static_cast<int>(chords.size()) != s.end - s.start) return Fail(s, "needs one chord per second");

    ReleaseUnused(t, s, first);
    if (!WriteDrums(t, s, first, rows) || !WriteHarmony(t, s, chords, first) || !WriteMelody(t, s, first, rows)) {
        return false;
    }
    if (s.fadeOut) FadeOut(t, first, rows);
    return true;
}

}  // namespace

bool ComposeSong(Module& out) {
    Timeline timeline;
    int covered = 0;  // s: sections must follow each other without gaps
    for (const Section& s : kSections) {
        if (s.start != covered) return Fail(s, "does not start where the previous section ends");
        if (!WriteSection(timeline, s)) return false;
        covered = s.end;
    }
    if (covered != kSongSeconds) {
        std::fprintf(stderr, "plix-make-song: the sections end at %d s, not %d s\n", covered, kSongSeconds);
        return false;
    }

    out = Module{};
    out.name = "Plix Demo";
    out.channels = kChannelCount;
    out.speed = kSpeed;
    out.bpm = kBpm;
    out.restartPosition = kRestartOrder;
    // Each instrument goes to the place its number names (numbers count
    // from 1), whatever the order of this list.
    const struct {
        InstrumentNumber number;
        Instrument (*make)();
    } kInstruments[] = {{kKick, MakeKick}, {kSnare, MakeSnare}, {kClosedHat, MakeClosedHat},
                        {kOpenHat, MakeOpenHat}, {kCrash, MakeCrash}, {kBass, MakeBass},
                        {kPad, MakePad}, {kLead, MakeLead}, {kBell, MakeBell}};
    out.instruments.resize(std::size(kInstruments));
    for (const auto& instrument : kInstruments) out.instruments[instrument.number - 1] = instrument.make();

    const std::vector<Cell>& cells = timeline.Cells();
    for (int p = 0; p * kRowsPerPattern < kTotalRows; ++p) {
        Pattern pattern;
        pattern.rows = kRowsPerPattern;
        const std::size_t begin = static_cast<std::size_t>(p) * kRowsPerPattern * kChannelCount;
        pattern.cells.assign(cells.begin() + static_cast<long>(begin),
                             cells.begin() + static_cast<long>(begin + kRowsPerPattern * kChannelCount));
        out.patterns.push_back(pattern);
        out.orders.push_back(static_cast<std::uint8_t>(p));
    }
    return true;
}

}  // namespace plixsong
