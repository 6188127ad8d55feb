// The committed bitmaps, read with a small header parser of the test's own:
// uncompressed 24-bit Windows bitmaps of the sizes the demo's slots need,
// light drawn on black.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/tools/data_files.h"

namespace {

using plixtest::ExpectedBitmap;

struct Pixel {
    int r, g, b;
};

// A parsed BITMAPFILEHEADER + BITMAPINFOHEADER file; ok false when the
// bytes are not such a file.
struct Bmp {
    bool ok = false;
    std::string problem;
    int width = 0, height = 0, bits = 0, compression = -1;
    std::vector<Pixel> pixels;  // row 0 = top of the picture
};

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

Bmp Parse(const std::vector<std::uint8_t>& b) {
    Bmp out;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
        out.problem = "no BM header";
        return out;
    }
    if (U32(b, 2) != b.size()) {
        out.problem = "declared file size differs from the real size";
        return out;
    }
    const std::uint32_t offset = U32(b, 10);
    if (U32(b, 14) != 40) {
        out.problem = "not a BITMAPINFOHEADER";
        return out;
    }
    out.width = static_cast<std::int32_t>(U32(b, 18));
    out.height = static_cast<std::int32_t>(U32(b, 22));
    out.bits = b[28] | (b[29] << 8);
    out.compression = static_cast<int>(U32(b, 30));
    if (out.width <= 0 || out.height <= 0 || out.bits != 24 || out.compression != 0) {
        out.problem = "not a bottom-up uncompressed 24-bit bitmap";
        return out;
    }
    const std::size_t rowBytes = (static_cast<std::size_t>(out.width) * 3 + 3) / 4 * 4;
    if (offset + rowBytes * out.height != b.size()) {
        out.problem = "pixel data does not fill the file exactly";
        return out;
    }
    for (int y = 0; y < out.height; ++y) {
        const std::size_t row = offset + rowBytes * static_cast<std::size_t>(out.height - 1 - y);
        for (int x = 0; x < out.width; ++x) {
            const std::size_t p = row + static_cast<std::size_t>(x) * 3;
            out.pixels.push_back({b[p + 2], b[p + 1], b[p]});
        }
    }
    out.ok = true;
    return out;
}

bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

class BitmapFile : public ::testing::TestWithParam<ExpectedBitmap> {
protected:
    void SetUp() override {
        bmp_ = Parse(plixtest::ReadBytes(plixtest::DataPath(GetParam().file)));
        ASSERT_TRUE(bmp_.ok) << GetParam().file << ": " << bmp_.problem;
    }
    const Pixel& At(int x, int y) const { return bmp_.pixels[static_cast<std::size_t>(y * bmp_.width + x)]; }
    Bmp bmp_;
};

TEST_P(BitmapFile, IsA24BitBitmapOfItsSlotsSize) {
    EXPECT_EQ(bmp_.width, GetParam().width);
    EXPECT_EQ(bmp_.height, GetParam().height);
    EXPECT_TRUE(PowerOfTwo(bmp_.width) && PowerOfTwo(bmp_.height)) << "GL 1.1 textures need powers of two";
}

// Additive blending shows black as transparent: the picture's border must
// be (nearly) black so the quad's square outline never shows.
TEST_P(BitmapFile, BorderIsDark) {
    int brightest = 0;
    for (int i = 0; i < bmp_.width; ++i) {
        for (const Pixel& p : {At(i, 0), At(i, bmp_.height - 1), At(0, i), At(bmp_.width - 1, i)}) {
            brightest = std::max({brightest, p.r, p.g, p.b});
        }
    }
    EXPECT_LE(brightest, 16) << GetParam().role;
}

// There is something to see: a fair share of clearly lit pixels.
TEST_P(BitmapFile, HasVisibleLight) {
    std::size_t lit = 0;
    for (const Pixel& p : bmp_.pixels) {
        if (std::max({p.r, p.g, p.b}) >= 128) ++lit;
    }
    EXPECT_GE(lit * 50, bmp_.pixels.size()) << GetParam().role << ": fewer than 2 % of the pixels are lit";
}

INSTANTIATE_TEST_SUITE_P(Data, BitmapFile, ::testing::ValuesIn(plixtest::kBitmaps),
                         [](const ::testing::TestParamInfo<ExpectedBitmap>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

// Star and particle glows are white in the middle (the sprite's own colour
// tints them) and fade evenly outwards.
TEST(SpriteGlows, AreWhiteAndRound) {
    for (const char* file : {"g2.bmp", "g5.bmp"}) {
        SCOPED_TRACE(file);
        const Bmp bmp = Parse(plixtest::ReadBytes(plixtest::DataPath(file)));
        ASSERT_TRUE(bmp.ok) << bmp.problem;
        const int n = bmp.width;
        auto at = [&](int x, int y) { return bmp.pixels[static_cast<std::size_t>(y * n + x)]; };
        const Pixel centre = at(n / 2, n / 2);
        EXPECT_GE(centre.r, 230);
        EXPECT_EQ(centre.r, centre.g);
        EXPECT_EQ(centre.g, centre.b);
        // Same brightness a quarter of the size away in all four directions,
        // and darker than the centre.
        const int q = n / 4;
        const int left = at(n / 2 - q, n / 2).r;  // sample centres are symmetric about n/2 - 0.5
        EXPECT_NEAR(at(n / 2 + q - 1, n / 2).r, left, 1);
        EXPECT_NEAR(at(n / 2 - 1, n / 2 - q).r, at(n / 2 - 1, n / 2 + q - 1).r, 1);
        EXPECT_LT(left, centre.r);
    }
}

// The two frames of the blinking picture differ, or nothing would blink.
TEST(BlinkingPicture, FramesDiffer) {
    const Bmp a = Parse(plixtest::ReadBytes(plixtest::DataPath("g8.bmp")));
    const Bmp b = Parse(plixtest::ReadBytes(plixtest::DataPath("g9.bmp")));
    ASSERT_TRUE(a.ok && b.ok);
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    std::size_t different = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        if (std::abs(a.pixels[i].g - b.pixels[i].g) > 64) ++different;
    }
    EXPECT_GE(different * 20, a.pixels.size()) << "fewer than 5 % of the pixels change between the frames";
}

}  // namespace
