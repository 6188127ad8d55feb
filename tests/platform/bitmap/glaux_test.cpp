// auxDIBImageLoadA on crafted files: refusals and their messages, absurd
// declared sizes, RLE8 codes, and 16/32-bit bitfields in any contiguous masks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/glaux.h"
#include "tests/platform/bitmap/reader.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/files.h"
#include "tests/support/picture_compare.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace plixtest;

// Loads path, capturing what the loader writes to stderr.
AUX_RGBImageRec* LoadCapturing(const std::string& path, std::string* message) {
    ::testing::internal::CaptureStderr();
    // The capture has to start before the load and be collected right after it, so the message
    // holds only what was written during this one call.
    AUX_RGBImageRec* image = auxDIBImageLoadA(path.c_str());
    *message = ::testing::internal::GetCapturedStderr();
    return image;
}

struct Refusal {
    const char* name;
    std::vector<std::uint8_t> bytes;  // file contents; written unless the file is to be absent, a folder or a FIFO
    enum Kind { kFile, kAbsent, kFolder, kFifo } kind;
    const char* reason;  // the reason the message must give
};

// Found by gtest through argument-dependent lookup. Without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const Refusal& value, std::ostream* out) { *out << value.name; }

class LoaderRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(LoaderRefusal, AnswersNoneAndNamesFileAndReasonOnOneLine) {
    const Refusal& refusal = GetParam();
    TempDir dir;
    const std::string path = dir.File("picture.bmp");
    // kAbsent matches none of these branches, so nothing exists at path when the load runs.
    if (refusal.kind == Refusal::kFile) {
        WriteBytes(path, refusal.bytes);
    } else if (refusal.kind == Refusal::kFolder) {
        std::filesystem::create_directory(path);
    } else if (refusal.kind == Refusal::kFifo) {
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);  // nobody writes: the load must not wait
    }
    std::string message;
    EXPECT_EQ(LoadCapturing(path, &message), nullptr);
    // The whole text is compared, so a second line, a missing newline or a message printed twice
    // fails as well.
    EXPECT_EQ(message, "cannot load bitmap \"" + path + "\": " + refusal.reason + "\n");
}

// Takes its own copy, so the caller's bytes stay whole. The size must not exceed the current one,
// because resize would then append zeros instead of cutting.
std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Exactly 26 bytes with no pixels after them, which is why both the file size and the pixel offset
// say 26. Width and height are unsigned 16-bit fields, low byte first, so 65535 is the largest
// side it can declare.
std::vector<std::uint8_t> Os2Header(std::uint16_t width, std::uint16_t height) {
    // 14-byte file header, then the 12-byte OS/2 1.x header, 24 bits per pixel.
    return {'B', 'M', 26, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 12, 0, 0, 0,
            static_cast<std::uint8_t>(width & 0xFF), static_cast<std::uint8_t>(width >> 8),
            static_cast<std::uint8_t>(height & 0xFF), static_cast<std::uint8_t>(height >> 8), 1, 0, 24, 0};
}

// The text case has 19 bytes, enough to fill a 14-byte file header, so it is turned down for its
// first letters and not for its length. EndsInHeader keeps 20 bytes, 6 of them past the file
// header. TinyInfoHeader keeps 22, which still holds width and height but loses the planes and bit
// count.
INSTANTIATE_TEST_SUITE_P(
    Files, LoaderRefusal,
    ::testing::Values(
        Refusal{"Absent", {}, Refusal::kAbsent, "No such file or directory"},
        Refusal{"Folder", {}, Refusal::kFolder, "not a regular file"},
        Refusal{"FifoWithNoWriter", {}, Refusal::kFifo, "not a regular file"},
        Refusal{"Empty", {}, Refusal::kFile, "not a Windows bitmap (no \"BM\" header)"},
        Refusal{"Text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!', '!', '!', '!', '!'},
                Refusal::kFile, "not a Windows bitmap (no \"BM\" header)"},
        Refusal{"EndsInHeader", Truncated(EncodeBmp24(MarkedPicture(3, 3)), 20), Refusal::kFile,
                "file ends inside the bitmap header"},
        Refusal{"TinyInfoHeader", Truncated(Os2Header(2, 2), 22), Refusal::kFile, "file ends inside the bitmap header"},
        Refusal{"ZeroWidth", EncodeHeaderOnly(0, 5, 24, 0), Refusal::kFile, "bad picture size 0 x 5"},
        Refusal{"ZeroHeight", EncodeHeaderOnly(5, 0, 24, 0), Refusal::kFile, "bad picture size 5 x 0"},
        Refusal{"NegativeWidth", EncodeHeaderOnly(-5, 5, 24, 0), Refusal::kFile, "bad picture size -5 x 5"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// A row of 5 pixels takes 15 bytes, padded to 16, so 4 rows take 64. Cutting 25 leaves 39: two
// full rows and 7 bytes of the third. Only the start of the message is checked, which leaves the
// wording of the reason open.
TEST(LoaderRefusal, PixelRowsCutShortAreRefused) {
    TempDir dir;
    const std::string path = dir.File("cut.bmp");
    const std::vector<std::uint8_t> whole = EncodeBmp24(MarkedPicture(5, 4));
    WriteBytes(path, Truncated(whole, whole.size() - 25));
    std::string message;
    EXPECT_EQ(LoadCapturing(path, &message), nullptr);
    EXPECT_EQ(message.rfind("cannot load bitmap \"" + path + "\": ", 0), 0u) << message;
}

struct HugeHeader {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

void PrintTo(const HugeHeader& value, std::ostream* out) { *out << value.name; }

class HugeDeclaredSize : public ::testing::TestWithParam<HugeHeader> {};

// A header declaring a giant picture is refused from the header alone:
// nothing near the declared size is ever requested from the allocator.
TEST_P(HugeDeclaredSize, RefusedWithoutAllocatingIt) {
    TempDir dir;
    const std::string path = dir.File("huge.bmp");
    WriteBytes(path, GetParam().bytes);
    std::string message;
    // Started after the file is written, so the set-up does not count. It keeps the largest single
    // request, not a sum.
    AllocationWatch watch;
    EXPECT_EQ(LoadCapturing(path, &message), nullptr);
    EXPECT_LT(watch.largest(), 64u * 1024) << "bytes requested at once";
    EXPECT_NE(message.find("picture too large"), std::string::npos) << message;
}

// The limits are tried from just outside: 16385 is one more than the widest side accepted below.
// 8193 x 8193 has both sides within that limit, so it must be refused for its 67125249 pixels.
// INT32_MIN has no positive counterpart in 32 bits, so simply negating a top-down height would
// overflow there.
INSTANTIATE_TEST_SUITE_P(
    Headers, HugeDeclaredSize,
    ::testing::Values(HugeHeader{"Square100000", EncodeHeaderOnly(100000, 100000, 24, 0)},
                      HugeHeader{"TopDown100000", EncodeHeaderOnly(100000, -100000, 24, 0)},
                      HugeHeader{"Rle8_100000", EncodeHeaderOnly(100000, 100000, 8, 1)},
                      HugeHeader{"Bitfields100000", EncodeHeaderOnly(100000, 100000, 32, 3)},
                      HugeHeader{"OneTooWide", EncodeHeaderOnly(16385, 1, 24, 0)},
                      HugeHeader{"OneTooHigh", EncodeHeaderOnly(1, 16385, 24, 0)},
                      HugeHeader{"TooManyPixels", EncodeHeaderOnly(8193, 8193, 8, 1)},
                      HugeHeader{"MostNegativeHeight", EncodeHeaderOnly(1, INT32_MIN, 24, 0)},
                      HugeHeader{"Os2_65535", Os2Header(65535, 65535)}),
    [](const ::testing::TestParamInfo<HugeHeader>& info) { return info.param.name; });

TEST(LoaderLimits, WidestAcceptedPictureLoads) {
    TempDir dir;
    const std::string path = dir.File("wide.bmp");
    Picture picture;
    picture.width = 16384;
    picture.height = 2;
    // Red and green together hold the pixel's index, which stays below 32768, so no two pixels
    // share a colour and a misplaced one shows. Index 16389, the sixth pixel of the second row,
    // becomes red 5, green 64, blue 1.
    for (int i = 0; i < picture.width * picture.height; ++i) {
        picture.pixels.push_back(Rgb{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8),
                                     static_cast<std::uint8_t>(i / picture.width)});
    }
    WriteBytes(path, EncodeBmp24(picture));
    AUX_RGBImageRec* image = auxDIBImageLoadA(path.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(SamePicture(picture, PictureOfImage(*image)));
    auxFreeImage(image);
}

// ---- RLE8 ----

// A 4 x 3 picture drawn with a run, a padded literal stretch, a row end, a
// delta that skips a row and a pixel, a run and the picture's end. Pixels no
// code reaches take palette colour 0.
const std::vector<Rgb> kRlePalette = {{200, 100, 50}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
// In pairs: 1 1 draws one pixel of colour 1; 0 3 announces three literal indices, 2 3 2, and a
// zero that keeps the byte count even; 0 0 ends the bottom row. 0 2 1 1 moves one right and one
// up, from the start of the middle row to the second pixel of the top row. 3 3 fills the rest of
// that row and 0 1 ends the picture.
const std::vector<std::uint8_t> kRleCodes = {1, 1,  0, 3, 2, 3, 2, 0,  0, 0,  0, 2, 1, 1,  3, 3,  0, 1};

TEST(LoaderRle8, CodesDrawThePicture) {
    TempDir dir;
    const std::string path = dir.File("rle.bmp");
    WriteBytes(path, EncodeRle8Bmp(4, 3, kRlePalette, kRleCodes));
    AUX_RGBImageRec* image = auxDIBImageLoadA(path.c_str());
    ASSERT_NE(image, nullptr);
    // The pixels are taken out before the image is freed, as it must not be read afterwards.
    const Picture decoded = PictureOfImage(*image);
    auxFreeImage(image);
    const Rgb o = kRlePalette[0], r = kRlePalette[1], g = kRlePalette[2], b = kRlePalette[3];
    Picture expected;
    expected.width = 4;
    expected.height = 3;
    expected.pixels = {o, b, b, b,   // top row: from the delta's pixel on, the run of 3
                       o, o, o, o,   // skipped by the delta
                       r, g, b, g};  // bottom row: a run of 1, literal 2 3 2
    EXPECT_TRUE(SamePicture(expected, decoded));
}

TEST(LoaderRle8, CodesCutShortAreRefused) {
    TempDir dir;
    const std::string path = dir.File("cut.bmp");
    // What remains stops right after the delta, between two codes. The refusal therefore has to
    // come from the missing end code, not from a code read halfway.
    const std::vector<std::uint8_t> cut(kRleCodes.begin(), kRleCodes.end() - 4);  // the top row's run and the end
    WriteBytes(path, EncodeRle8Bmp(4, 3, kRlePalette, cut));
    std::string message;
    EXPECT_EQ(LoadCapturing(path, &message), nullptr);
    EXPECT_EQ(message.rfind("cannot load bitmap \"" + path + "\": ", 0), 0u) << message;
}

// ---- 16/32-bit bitfields ----

struct Bitfields {
    const char* name;
    int bitCount;                         // 16 or 32
    // A mask of 0 means the format lacks that channel, which must then decode to 0.
    std::array<std::uint32_t, 3> masks;  // red, green, blue
    bool topDown;
};

void PrintTo(const Bitfields& value, std::ostream* out) { *out << value.name; }

// Each format is paired with each width.
class BitfieldsDecode : public ::testing::TestWithParam<std::tuple<Bitfields, int>> {};

// Exact colour of a channel: its value scaled from the mask's range to 0..255.
double ExactChannel(std::uint32_t pixel, std::uint32_t mask) {
    // Without this return the search for the lowest set bit would never end properly, since a zero
    // mask has none.
    if (mask == 0) {
        return 0;
    }
    unsigned shift = 0;
    while (((mask >> shift) & 1u) == 0) {
        ++shift;
    }
    // With the mask's bits in one unbroken run, the shifted mask is also the channel's largest
    // value. For mask 0x07E0 the shift is 5 and the range 63, so pixel 0x0400 holds 32 and gives
    // about 129.5.
    const double range = static_cast<double>(mask >> shift);
    return static_cast<double>((pixel & mask) >> shift) * 255.0 / range;
}

// Every channel lands within one 8-bit step of its exact colour (exactly on
// it for 8-bit channels), with the picture upright.
TEST_P(BitfieldsDecode, ChannelsFollowTheMasks) {
    const auto& [format, width] = GetParam();
    const int height = 3;
    std::vector<std::uint32_t> values;
    // A fixed seed per width makes every run use the same pixels. The unsigned arithmetic below
    // wraps by design.
    std::uint32_t state = 12345u + static_cast<std::uint32_t>(width);
    for (int i = 0; i < width * height; ++i) {
        state = state * 1664525u + 1013904223u;
        // A 16-bit pixel takes the upper half of the state, because the low bits of such a
        // generator repeat after short periods.
        values.push_back(format.bitCount == 16 ? state >> 16 : state);
    }
    TempDir dir;
    const std::string path = dir.File("bitfields.bmp");
    WriteBytes(path, EncodeBitfieldsBmp(width, height, format.topDown, format.bitCount, format.masks, values));
    AUX_RGBImageRec* image = auxDIBImageLoadA(path.c_str());
    ASSERT_NE(image, nullptr);
    const Picture picture = PictureOfImage(*image);
    auxFreeImage(image);
    // Checked with ASSERT because the loops below index the picture by these sizes.
    ASSERT_EQ(picture.width, width);
    ASSERT_EQ(picture.height, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Values are counted from the top-left for both row orders, so a picture decoded
            // upside down fails here.
            const std::uint32_t pixel = values[static_cast<std::size_t>(y * width + x)];
            const Rgb got = picture.At(x, y);
            const std::uint8_t channels[3] = {got.r, got.g, got.b};
            for (int c = 0; c < 3; ++c) {
                // Less than one step admits both rounding and repeating the top bits: a 5-bit 3 is
                // exactly 24.68, and either 25 or 24 passes. For an 8-bit channel the exact colour
                // is a whole number, so only equality passes.
                EXPECT_LT(std::fabs(channels[c] - ExactChannel(pixel, format.masks[c])), 1.0)
                    << "channel " << c << " of pixel (" << x << ", " << y << ") from the top-left";
            }
        }
    }
}

// At 16 bits the odd widths give rows of 2, 6 and 10 bytes, each needing 2 bytes of padding to
// reach a multiple of four. The 32-bit rows need none.
INSTANTIATE_TEST_SUITE_P(
    Masks, BitfieldsDecode,
    ::testing::Combine(
        ::testing::Values(
            // Byte channels at unusual places, green straddling two bytes.
            Bitfields{"Shifted888", 32, {0xFF000000u, 0x00000FF0u, 0x00FF0000u}, false},
            Bitfields{"Shifted888TopDown", 32, {0xFF000000u, 0x00000FF0u, 0x00FF0000u}, true},
            Bitfields{"Ten10_10", 32, {0x3FF00000u, 0x000FFC00u, 0x000003FFu}, false},
            Bitfields{"NoBlue", 32, {0x00FF0000u, 0x0000FF00u, 0u}, false},
            Bitfields{"Rgb565", 16, {0xF800u, 0x07E0u, 0x001Fu}, false},
            Bitfields{"Odd466", 16, {0x000Fu, 0x03F0u, 0xFC00u}, true}),
        ::testing::Values(1, 3, 5)),
    [](const ::testing::TestParamInfo<BitfieldsDecode::ParamType>& info) {
        // The width is part of the name because gtest requires unique names, such as Rgb565_w3.
        return std::string(std::get<0>(info.param).name) + "_w" + std::to_string(std::get<1>(info.param));
    });

struct BadBitfields {
    const char* name;
    int bitCount;
    std::array<std::uint32_t, 3> masks;
    std::size_t cut;  // bytes removed from the end of the file
};

void PrintTo(const BadBitfields& value, std::ostream* out) { *out << value.name; }

class BitfieldsRefusal : public ::testing::TestWithParam<BadBitfields> {};

TEST_P(BitfieldsRefusal, AnswersNone) {
    const BadBitfields& bad = GetParam();
    // The pixel values do not matter here; only the masks or the file's length make a case bad.
    const std::vector<std::uint32_t> values(5 * 3, 0x12345678u);
    std::vector<std::uint8_t> bytes = EncodeBitfieldsBmp(5, 3, false, bad.bitCount, bad.masks, values);
    bytes.resize(bytes.size() - bad.cut);
    TempDir dir;
    const std::string path = dir.File("bad.bmp");
    WriteBytes(path, bytes);
    std::string message;
    EXPECT_EQ(LoadCapturing(path, &message), nullptr);
    // Only the path is required, as the cases fail for different reasons.
    EXPECT_NE(message.find(path), std::string::npos);
}

// SplitMask has a gap inside its red mask, and MaskPastThePixel puts red above bit 15 of a 16-bit
// pixel. The 32-bit rows take 3 x 20 = 60 bytes: cutting 7 leaves the last row with 13, while
// cutting 66 removes every pixel and 6 bytes before them.
INSTANTIATE_TEST_SUITE_P(
    Files, BitfieldsRefusal,
    ::testing::Values(BadBitfields{"SplitMask", 32, {0x00FF00FFu, 0x0000FF00u, 0xFF000000u}, 0},
                      BadBitfields{"MaskPastThePixel", 16, {0x001F0000u, 0x07E0u, 0x001Fu}, 0},
                      BadBitfields{"RowsCutShort", 32, {0xFF000000u, 0x00000FF0u, 0x00FF0000u}, 7},
                      BadBitfields{"MasksCut", 32, {0xFF000000u, 0x00000FF0u, 0x00FF0000u}, 5 * 3 * 4 + 6}),
    [](const ::testing::TestParamInfo<BadBitfields>& info) { return info.param.name; });

}  // namespace
