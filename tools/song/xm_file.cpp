/*
 * Serialises a module into one growing byte buffer and saves that buffer to disk. EncodeXm writes
 * the fixed header and order table, then hands the same buffer to the pattern and instrument
 * writers, so the order of calls is the file layout. Nothing is validated on the way: counts and
 * field ranges must already fit the limits noted in the header. WriteXm encodes everything in
 * memory before it opens the output.
 */
#include "tools/song/xm_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plixsong {

namespace {

// Append-only little-endian writer. Values wider than their field lose their high bits silently,
// because U8 masks and the wider writers build on it: U16(0x0104) emits 04 then 01.
class Bytes {
public:
    void U8(unsigned v) { out_.push_back(static_cast<std::uint8_t>(v & 0xFF)); }
    void U16(unsigned v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    // Fixed-length text, padded with spaces.
    void Text(const std::string& s, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) U8(i < s.size() ? static_cast<unsigned char>(s[i]) : ' ');
    }
    void Zeros(std::size_t n) { out_.insert(out_.end(), n, 0); }
    std::vector<std::uint8_t>& Data() { return out_; }

private:
    std::vector<std::uint8_t> out_;
};

// Cells are packed into a separate buffer first because the header, which comes before them, must
// hold their packed size.
void WritePattern(Bytes& b, const Pattern& p) {
    Bytes packed;
    for (const Cell& c : p.cells) {
        // The high bit marks a packed cell; notes stop at 97, so a plain note byte never has it
        // set. Zero fields are dropped: an empty cell is the single byte 0x80, while note 49 with
        // instrument 1 becomes 83 31 01 in hex.
        unsigned flags = 0x80;
        if (c.note) flags |= 0x01;
        if (c.instrument) flags |= 0x02;
        if (c.volume) flags |= 0x04;
        if (c.effect) flags |= 0x08;
        if (c.param) flags |= 0x10;
        packed.U8(flags);
        if (c.note) packed.U8(c.note);
        if (c.instrument) packed.U8(c.instrument);
        if (c.volume) packed.U8(c.volume);
        if (c.effect) packed.U8(c.effect);
        if (c.param) packed.U8(c.param);
    }
    b.U32(9);  // pattern header length
    b.U8(0);   // packing type
    b.U16(static_cast<unsigned>(p.rows));
    b.U16(static_cast<unsigned>(packed.Data().size()));
    b.Data().insert(b.Data().end(), packed.Data().begin(), packed.Data().end());
}

void WriteInstrument(Bytes& b, const Instrument& in) {
    b.U32(263);  // instrument header size
    b.Text(in.name, 22);
    b.U8(0);     // type
    b.U16(1);    // one sample
    b.U32(40);   // sample header size
    b.Zeros(96); // note-to-sample map: every note plays sample 0
    // The table always takes 12 slots of 4 bytes, so unused ones are zeroed to keep later fields
    // at their offsets.
    for (std::size_t i = 0; i < 12; ++i) {
        if (i < in.volumeEnvelope.size()) {
            b.U16(in.volumeEnvelope[i].tick);
            b.U16(in.volumeEnvelope[i].value);
        } else {
            b.U32(0);
        }
    }
    b.Zeros(48);  // panning envelope: unused
    const bool envelope = in.volumeEnvelope.size() >= 2;
    b.U8(envelope ? static_cast<unsigned>(in.volumeEnvelope.size()) : 0);
    b.U8(0);                                                        // panning points
    b.U8(in.sustainPoint >= 0 ? static_cast<unsigned>(in.sustainPoint) : 0);
    b.U8(0);                                                        // volume loop start
    b.U8(0);                                                        // volume loop end
    b.Zeros(3);                                                     // panning sustain / loop
    // Bit 0 enables the envelope, bit 1 its sustain point. A missing sustain point is also stored
    // as index 0 above, so only this bit tells the two apart.
    b.U8((envelope ? 1u : 0u) | (envelope && in.sustainPoint >= 0 ? 2u : 0u));
    b.U8(0);                                                        // panning envelope off
    b.U8(0);                                                        // auto-vibrato: sine
    b.U8(in.vibratoSweep);
    b.U8(in.vibratoDepth);
    b.U8(in.vibratoRate);
    b.U16(in.fadeout);
    b.Zeros(22);  // reserved

    const std::uint32_t frames = static_cast<std::uint32_t>(in.pcm.size());
    b.U32(frames * 2);            // length in bytes
    b.U32(in.loopStart * 2);      // loop start in bytes
    b.U32(in.loopLength * 2);     // loop length in bytes
    b.U8(in.defaultVolume);
    b.U8(static_cast<std::uint8_t>(in.finetune));
    b.U8((in.loopLength > 0 ? 1u : 0u) | 0x10u);  // forward loop or none; 16-bit
    b.U8(in.panning);
    b.U8(static_cast<std::uint8_t>(in.relativeNote));
    b.U8(0);                      // reserved
    b.Text(in.name, 22);

    // Each sample is stored as its difference from the one before, modulo 65536, so large jumps
    // still decode exactly: 30000 then -30000 stores 30000 and 5536, and 30000 + 5536 wraps back
    // to -30000.
    std::uint16_t previous = 0;
    for (std::int16_t v : in.pcm) {
        const std::uint16_t current = static_cast<std::uint16_t>(v);
        b.U16(static_cast<std::uint16_t>(current - previous));
        previous = current;
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeXm(const Module& m) {
    Bytes b;
    b.Text("Extended Module: ", 17);
    b.Text(m.name, 20);
    b.U8(0x1A);
    b.Text("plix-make-song", 20);
    b.U16(0x0104);
    // Header size counted from this field itself: 4 bytes here, eight 16-bit fields and 256 order
    // bytes.
    b.U32(276);
    b.U16(static_cast<unsigned>(m.orders.size()));
    b.U16(static_cast<unsigned>(m.restartPosition));
    b.U16(static_cast<unsigned>(m.channels));
    b.U16(static_cast<unsigned>(m.patterns.size()));
    b.U16(static_cast<unsigned>(m.instruments.size()));
    b.U16(1);  // linear frequency table
    b.U16(static_cast<unsigned>(m.speed));
    b.U16(static_cast<unsigned>(m.bpm));
    for (std::size_t i = 0; i < 256; ++i) b.U8(i < m.orders.size() ? m.orders[i] : 0);
    for (const Pattern& p : m.patterns) WritePattern(b, p);
    for (const Instrument& in : m.instruments) WriteInstrument(b, in);
    return b.Data();
}

bool WriteXm(const Module& module, const std::string& path) {
    const std::vector<std::uint8_t> bytes = EncodeXm(module);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "plix-make-song: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered data may only reach the disk on close, so its result counts as well. Closing is a
    // separate statement so that it also happens after a short write.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "plix-make-song: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace plixsong
