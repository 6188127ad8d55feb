// A tiny XM song made in memory.
#include "tests/support/tiny_xm.h"

#include <string>

namespace plixtest {

namespace {

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void PutText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) out.push_back(i < text.size() ? text[i] : ' ');
}

void PutZeros(std::vector<std::uint8_t>& out, std::size_t count) { out.insert(out.end(), count, 0); }

}  // namespace

std::vector<std::uint8_t> TinyXm() {
    constexpr int kChannels = 2;
    constexpr int kRows = 16;
    constexpr int kSampleFrames = 32;
    std::vector<std::uint8_t> xm;

    // File header and order table.
    PutText(xm, "Extended Module: ", 17);
    PutText(xm, "plix tiny song", 20);
    xm.push_back(0x1A);
    PutText(xm, "plix test writer", 20);
    PutU16(xm, 0x0104);
    PutU32(xm, 276);       // header size
    PutU16(xm, 1);         // song length, orders
    PutU16(xm, 0);         // restart position
    PutU16(xm, kChannels);
    PutU16(xm, 1);         // patterns
    PutU16(xm, 1);         // instruments
    PutU16(xm, 1);         // linear frequency table
    PutU16(xm, 6);         // ticks per row
    PutU16(xm, 125);       // BPM
    PutZeros(xm, 256);     // order table: pattern 0

    // Pattern 0: C-4 on row 0 and G-4 on row 8 in channel 0, all else empty.
    std::vector<std::uint8_t> cells;
    for (int row = 0; row < kRows; ++row) {
        for (int channel = 0; channel < kChannels; ++channel) {
            if (channel == 0 && (row == 0 || row == 8)) {
                cells.push_back(0x80 | 0x01 | 0x02);       // note and instrument
                cells.push_back(row == 0 ? 49 : 56);       // C-4, G-4
                cells.push_back(1);
            } else {
                cells.push_back(0x80);
            }
        }
    }
    PutU32(xm, 9);
    xm.push_back(0);  // packing type
    PutU16(xm, kRows);
    PutU16(xm, static_cast<std::uint32_t>(cells.size()));
    xm.insert(xm.end(), cells.begin(), cells.end());

    // Instrument 1 with one sample.
    const std::size_t instrumentStart = xm.size();
    PutU32(xm, 263);
    PutText(xm, "square", 22);
    xm.push_back(0);  // type
    PutU16(xm, 1);    // samples
    PutU32(xm, 40);   // sample header size
    PutZeros(xm, 263 - (xm.size() - instrumentStart));  // map, envelopes, vibrato, fadeout: 0

    PutU32(xm, kSampleFrames);  // length, bytes (8-bit)
    PutU32(xm, 0);              // loop start
    PutU32(xm, kSampleFrames);  // loop length
    xm.push_back(48);           // volume
    xm.push_back(0);            // finetune
    xm.push_back(1);            // forward loop, 8-bit
    xm.push_back(48);           // panning, left of centre (0..255)
    xm.push_back(0);            // relative note
    xm.push_back(0);            // reserved
    PutText(xm, "square", 22);

    int previous = 0;
    for (int i = 0; i < kSampleFrames; ++i) {
        const int value = i < kSampleFrames / 2 ? 64 : -64;
        xm.push_back(static_cast<std::uint8_t>((value - previous) & 0xFF));  // deltas
        previous = value;
    }
    return xm;
}

}  // namespace plixtest
