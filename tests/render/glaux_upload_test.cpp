// Bitmaps loaded by auxDIBImageLoadA and uploaded with the texture set's
// glTexImage2D call come back from real Mesa GL upright and in true colours.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "platform/glaux.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/files.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/picture_compare.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace plixtest;

// The same picture is written in each of these bitmap forms and must come back from GL identical.
// They differ in row order and in how colours are stored, which the loader has to even out before
// the upload.
enum class Layout { kBottomUp24, kTopDown24, kPalette8 };

const char* LayoutName(Layout layout) {
    switch (layout) {
        case Layout::kBottomUp24: return "BottomUp24";
        case Layout::kTopDown24: return "TopDown24";
        case Layout::kPalette8: return "Palette8";
    }
    return "?";
}

// GoogleTest finds this through the argument's namespace, so it has to stay beside Layout; failure
// messages then show the layout by name.
void PrintTo(Layout layout, std::ostream* out) { *out << LayoutName(layout); }

std::vector<std::uint8_t> Encode(const Picture& picture, Layout layout) {
    switch (layout) {
        case Layout::kBottomUp24: return EncodeBmp24(picture, false);
        case Layout::kTopDown24: return EncodeBmp24(picture, true);
        // Eight-bit pixels are palette indices, so a picture in this form can have at most 256
        // colours.
        case Layout::kPalette8: return EncodeBmp8(picture);
    }
    return {};
}

// The upload LoadTextureSet makes for one slot, into a new texture name.
GLuint Upload(const AUX_RGBImageRec& image) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Only level 0 is uploaded. GL's default minifying filter uses mipmaps, and with it the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Under the default alignment GL steps between rows by their length rounded up to 4, so
    // image.data must be padded the same way: 5 px are 15 bytes with a step of 16. The texture
    // stays bound afterwards.
    glTexImage2D(GL_TEXTURE_2D, 0, 3, image.sizeX, image.sizeY, 0, GL_RGB, GL_UNSIGNED_BYTE, image.data);
    return name;
}

// Writes picture as a bitmap, loads it with auxDIBImageLoadA and uploads it.
GLuint LoadAndUpload(const TempDir& dir, const Picture& picture, Layout layout) {
    const std::string path = dir.File("picture.bmp");
    WriteBytes(path, Encode(picture, layout));
    AUX_RGBImageRec* image = auxDIBImageLoadA(path.c_str());
    EXPECT_NE(image, nullptr);
    // EXPECT goes on after a failure, and ASSERT cannot be used in a function that returns a
    // value, so null is caught by hand. 0 is never a name glGenTextures hands out.
    if (image == nullptr) {
        return 0;
    }
    EXPECT_EQ(image->sizeX, picture.width);
    EXPECT_EQ(image->sizeY, picture.height);
    const GLuint name = Upload(*image);
    // glTexImage2D has copied the pixels by the time it returns, so the record can go.
    auxFreeImage(image);
    return name;
}

class UploadRoundTrip : public ::testing::TestWithParam<std::tuple<int, int, Layout>> {};

TEST_P(UploadRoundTrip, TextureHoldsThePictureUprightInTrueColours) {
    const auto [width, height, layout] = GetParam();
    OffscreenGl gl;
    ASSERT_EQ(gl.error(), "");
    GLint unpackAlignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    ASSERT_EQ(unpackAlignment, 4) << "the upload must run under GL's default unpacking";

    TempDir dir;
    const Picture picture = MarkedPicture(width, height);
    const GLuint name = LoadAndUpload(dir, picture, layout);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const Picture back = ReadTexture(name);
    EXPECT_TRUE(SamePicture(picture, back));
    // Comparing alone would not show where the mark is; this ties it to At(0, 0). The extra
    // parentheses keep the commas of Rgb from splitting the macro's arguments.
    EXPECT_EQ(back.At(0, 0), (Rgb{255, 255, 255})) << "the marked corner must be the top-left one";
}

// Widths 1, 3, 5 and 7 give rows of 3, 9, 15 and 21 bytes: not multiples of 4.
INSTANTIATE_TEST_SUITE_P(Sizes, UploadRoundTrip,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4, 5, 7), ::testing::Values(1, 3),
                                            ::testing::Values(Layout::kBottomUp24, Layout::kTopDown24,
                                                              Layout::kPalette8)),
                         [](const ::testing::TestParamInfo<UploadRoundTrip::ParamType>& info) {
                             return std::to_string(std::get<0>(info.param)) + "x" +
                                    std::to_string(std::get<1>(info.param)) + "_" +
                                    LayoutName(std::get<2>(info.param));
                         });

TEST(UploadChannels, PureRedGreenBlueStayApart) {
    OffscreenGl gl;
    ASSERT_EQ(gl.error(), "");
    TempDir dir;
    Picture picture;
    picture.width = 3;
    picture.height = 1;
    picture.pixels = {Rgb{255, 0, 0}, Rgb{0, 255, 0}, Rgb{0, 0, 255}};
    // 24-bit bitmaps store blue first while the upload says GL_RGB. Without a swap in between, the
    // red and blue pixels would change places and the green one would stay.
    const GLuint name = LoadAndUpload(dir, picture, Layout::kBottomUp24);
    EXPECT_TRUE(SamePicture(picture, ReadTexture(name)));
}

// Drawn the way the demo draws a textured quad, texture (0,0) at the lower
// left corner, the picture appears upright on screen.
TEST(UploadOnScreen, QuadShowsThePictureUpright) {
    OffscreenGl gl;
    ASSERT_EQ(gl.error(), "");
    TempDir dir;
    const Picture picture = MarkedPicture(4, 2);
    const GLuint name = LoadAndUpload(dir, picture, Layout::kBottomUp24);
    ASSERT_NE(name, 0u);
    // Nearest filtering so that each screen cell shows exactly one texel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The filter settings reach the right texture because LoadAndUpload left it bound.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glViewport(0, 0, gl.width(), gl.height());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    // The default texture environment multiplies texels by the current colour, so it has to be
    // white.
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    // No matrix is set here, so the corners from -1 to 1 rely on GL's initial identity matrices to
    // span the whole viewport.
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    glFinish();

    const Picture frame = gl.ReadFrame();
    const int cellWidth = gl.width() / picture.width;    // px of screen per texel
    const int cellHeight = gl.height() / picture.height;  // px of screen per texel
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Sampled at cell centres, away from edges where rounding could pick a neighbour: on a
            // 64 px wide surface a cell is 16 px and x = 1 is read at 24.
            EXPECT_EQ(frame.At(x * cellWidth + cellWidth / 2, y * cellHeight + cellHeight / 2), picture.At(x, y))
                << "texel (" << x << ", " << y << ") from the top-left";
        }
    }
    EXPECT_EQ(frame.At(0, 0), (Rgb{255, 255, 255})) << "the mark belongs in the screen's top-left corner";
}

}  // namespace
