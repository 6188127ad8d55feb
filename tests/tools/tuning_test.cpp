// The synthesised instruments play in tune: a note written in a pattern
// sounds at its equal-tempered pitch (A-4 = 440 Hz) when libopenmpt plays it.
#include <gtest/gtest.h>

#include <cmath>
#include <libopenmpt/libopenmpt.hpp>
#include <vector>

#include "tools/song/notation.h"
#include "tools/song/synth.h"
#include "tools/song/xm_file.h"

namespace {

constexpr std::int32_t kRate = 44100;  // frames/s
constexpr double kPi = 3.14159265358979323846;

// A two-channel module that plays one note of one instrument.
std::vector<float> PlayOneNote(const plixsong::Instrument& instrument, int note) {
    plixsong::Module m;
    m.name = "tuning";
    m.channels = 2;
    m.speed = 6;
    m.bpm = 125;
    m.orders = {0};
    plixsong::Pattern p;
    p.rows = 64;  // 1.5 s at speed 6, 125 BPM is 12.5 rows; the note holds throughout
    p.cells.resize(static_cast<std::size_t>(p.rows * m.channels));
    p.cells[0].note = static_cast<std::uint8_t>(note);
    p.cells[0].instrument = 1;
    m.patterns = {p};
    m.instruments = {instrument};
    const std::vector<std::uint8_t> bytes = plixsong::EncodeXm(m);
    openmpt::module module(bytes);
    std::vector<float> mono(static_cast<std::size_t>(kRate) * 3 / 2);  // 1.5 s
    module.read(kRate, mono.size(), mono.data());
    return mono;
}

// Strength of frequency hz in the signal (Goertzel), over frames [from, end).
double Power(const std::vector<float>& x, std::size_t from, double hz) {
    const double c = 2.0 * std::cos(2.0 * kPi * hz / kRate);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = from; i < x.size(); ++i) {
        const double s = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// The centre of the sound's energy within 8 % (more than a semitone) either
// side of expected. Detuned voices (pad, lead) count at their average pitch.
double PitchNear(const std::vector<float>& x, double expected) {
    double weighted = 0.0, total = 0.0;
    for (double hz = expected * 0.92; hz <= expected * 1.08; hz += expected / 4000.0) {
        const double p = Power(x, 2205, hz);  // skip the first 50 ms of attack
        weighted += p * p * hz;
        total += p * p;
    }
    return weighted / total;
}

struct TuningCase {
    const char* instrument;
    plixsong::Instrument (*make)();
    const char* note;
};

void PrintTo(const TuningCase& c, std::ostream* out) { *out << c.instrument << " " << c.note; }

class Tuning : public ::testing::TestWithParam<TuningCase> {};

TEST_P(Tuning, NoteSoundsAtItsPitch) {
    const TuningCase& c = GetParam();
    const int note = plixsong::NoteNumber(c.note);
    ASSERT_GT(note, 0);
    // XM note 58 is A-4; equal temperament from there.
    const double expected = 440.0 * std::pow(2.0, (note - 58) / 12.0);
    const std::vector<float> sound = PlayOneNote(c.make(), note);
    const double heard = PitchNear(sound, expected);
    // Within a sixth of a semitone (about 1 %).
    EXPECT_NEAR(heard / expected, 1.0, 0.01) << c.instrument << " " << c.note << " sounds at " << heard
                                             << " Hz, expected " << expected << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Instruments, Tuning,
                         ::testing::Values(TuningCase{"bass", plixsong::MakeBass, "A2"},
                                           TuningCase{"bass", plixsong::MakeBass, "E2"},
                                           TuningCase{"pad", plixsong::MakePad, "C4"},
                                           TuningCase{"pad", plixsong::MakePad, "A3"},
                                           TuningCase{"lead", plixsong::MakeLead, "A4"},
                                           TuningCase{"lead", plixsong::MakeLead, "E5"},
                                           TuningCase{"bell", plixsong::MakeBell, "A5"},
                                           TuningCase{"bell", plixsong::MakeBell, "G#4"}),
                         [](const ::testing::TestParamInfo<TuningCase>& info) {
                             std::string name = std::string(info.param.instrument) + "_" + info.param.note;
                             for (char& ch : name) {
                                 if (ch == '#') ch = 's';
                             }
                             return name;
                         });

TEST(NoteNames, ReadAsXmNotes) {
    EXPECT_EQ(plixsong::NoteNumber("C4"), 49);
    EXPECT_EQ(plixsong::NoteNumber("A4"), 58);
    EXPECT_EQ(plixsong::NoteNumber("C#5"), 62);
    EXPECT_EQ(plixsong::NoteNumber("C0"), 1);
    EXPECT_EQ(plixsong::NoteNumber("B7"), 96);
    EXPECT_EQ(plixsong::NoteNumber("H4"), 0);
    EXPECT_EQ(plixsong::NoteNumber("C8"), 0);
    EXPECT_EQ(plixsong::NoteNumber("4"), 0);
    EXPECT_EQ(plixsong::NoteNumber(""), 0);
}

}  // namespace
