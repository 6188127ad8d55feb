// An in-memory FastTracker 2 module (XM 1.04) and its writer. The writer
// follows the layout of the format: the 336-byte header with the order
// table, every pattern packed cell by cell, then each instrument with its
// 263-byte header, one 40-byte sample header and 16-bit delta sample data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plixsong {

struct Cell {
    std::uint8_t note = 0;        // 0 none, 1..96 = C-0..B-7, 97 key off
    std::uint8_t instrument = 0;  // 0 none, 1..number of instruments
    std::uint8_t volume = 0;      // volume column: 0 none, 0x10..0x50 set volume 0..64, other XM commands
    std::uint8_t effect = 0;      // effect type 0x00..0x21
    std::uint8_t param = 0;       // effect parameter
};

struct Pattern {
    int rows = 0;             // 1..256
    std::vector<Cell> cells;  // rows x channels, row by row
};

struct EnvelopePoint {
    std::uint16_t tick;   // ticks from the note start, strictly increasing
    std::uint16_t value;  // 0..64
};

struct Instrument {
    std::string name;                    // up to 22 characters
    std::vector<std::int16_t> pcm;       // one 16-bit mono sample, plain PCM (the writer encodes deltas)
    std::uint32_t loopStart = 0;         // frames
    std::uint32_t loopLength = 0;        // frames; 0 = one-shot
    std::uint8_t defaultVolume = 64;     // 0..64
    std::int8_t finetune = 0;            // 1/128 semitone, a multiple of 8
    std::int8_t relativeNote = 0;        // semitones added to the played note
    std::uint8_t panning = 128;          // 0 left .. 255 right, 128 centre
    std::vector<EnvelopePoint> volumeEnvelope;  // 0 or 2..12 points
    int sustainPoint = -1;               // index into volumeEnvelope, -1 = none
    std::uint16_t fadeout = 0;           // 0..0xFFF per tick after key off
    std::uint8_t vibratoDepth = 0;       // auto-vibrato 0..15
    std::uint8_t vibratoRate = 0;        // 0..63
    std::uint8_t vibratoSweep = 0;       // ticks to full depth
};

struct Module {
    std::string name;             // up to 20 characters
    int channels = 0;             // even, 2..32
    int speed = 6;                // ticks per row, 1..31
    int bpm = 125;                // 32..255
    int restartPosition = 0;      // order index, < order count
    std::vector<std::uint8_t> orders;  // pattern index per position
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
};

// The whole file as bytes.
std::vector<std::uint8_t> EncodeXm(const Module& module);

// Writes the file; answers false (after a message on stderr) on failure.
bool WriteXm(const Module& module, const std::string& path);

}  // namespace plixsong
