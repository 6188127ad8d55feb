// Walks the declared sizes of an XM file without decoding anything.
#include "sound/xm_check.h"

#include <cctype>

namespace {

constexpr char kSignature[] = "extended module:";  // compared case-insensitively
constexpr std::size_t kSignatureLength = sizeof(kSignature) - 1;
constexpr std::size_t kFileHeaderBytes = 80;    // up to the order table
constexpr std::size_t kSampleHeaderBytes = 40;  // fixed in every XM player
constexpr std::uint8_t kAdpcmMarker = 0xAD;     // ModPlug 4-bit ADPCM sample data

std::uint32_t ReadU16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }

std::uint32_t ReadU32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Bytes of sample data that a 40-byte sample header announces.
std::uint64_t SampleDataBytes(const std::uint8_t* header) {
    const std::uint64_t length = ReadU32(header);  // bytes
    if (header[17] == kAdpcmMarker) {
        return 16 + (length + 1) / 2;  // 16-byte delta table, then 4 bits per frame
    }
    return length;
}

}  // namespace

bool XmHasSignature(const std::uint8_t* data, std::size_t size) {
    if (size < kSignatureLength) return false;
    for (std::size_t i = 0; i < kSignatureLength; ++i) {
        if (std::tolower(data[i]) != kSignature[i]) return false;
    }
    return true;
}

bool XmDeclaredSizesFit(const std::uint8_t* data, std::size_t size) {
    if (size < kFileHeaderBytes) return false;
    if (ReadU16(data + 58) != 0x0104) return true;  // older layouts: left to the player

    const std::uint32_t patterns = ReadU16(data + 70);
    const std::uint32_t instruments = ReadU16(data + 72);
    std::uint64_t pos = 60 + static_cast<std::uint64_t>(ReadU32(data + 60));  // first pattern

    for (std::uint32_t p = 0; p < patterns; ++p) {
        if (pos + 9 > size) return false;
        const std::uint64_t headerBytes = ReadU32(data + pos);
        const std::uint64_t packedBytes = ReadU16(data + pos + 7);
        pos += headerBytes + packedBytes;
        if (pos > size) return false;
    }

    for (std::uint32_t i = 0; i < instruments; ++i) {
        if (pos + 4 > size) return false;
        const std::uint64_t headerBytes = ReadU32(data + pos);
        if (pos + headerBytes > size) return false;
        const std::uint32_t samples = headerBytes >= 29 ? ReadU16(data + pos + 27) : 0;
        pos += headerBytes;

        const std::uint64_t firstSampleHeader = pos;
        pos += static_cast<std::uint64_t>(samples) * kSampleHeaderBytes;
        if (pos > size) return false;
        for (std::uint32_t s = 0; s < samples; ++s) {
            pos += SampleDataBytes(data + firstSampleHeader + s * kSampleHeaderBytes);
        }
        if (pos > size) return false;
    }
    return true;
}
