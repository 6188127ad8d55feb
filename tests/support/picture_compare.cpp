// Picture conversion, comparison and PNG reading for the bitmap tests.
#include "tests/support/picture_compare.h"

#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace plixtest {

Picture PictureOfImage(const AUX_RGBImageRec& image) {
    const std::size_t rowBytes = (static_cast<std::size_t>(image.sizeX) * 3 + 3) & ~std::size_t{3};
    Picture picture;
    picture.width = image.sizeX;
    picture.height = image.sizeY;
    for (int y = 0; y < image.sizeY; ++y) {
        // The image data is taken as bottom row first with rows padded to 4 bytes, so the last
        // stored row becomes picture row 0; a width of 3 steps 12 bytes per row, not 9.
        const unsigned char* row = image.data + static_cast<std::size_t>(image.sizeY - 1 - y) * rowBytes;
        for (int x = 0; x < image.sizeX; ++x) {
            picture.pixels.push_back(Rgb{row[3 * x], row[3 * x + 1], row[3 * x + 2]});
        }
    }
    return picture;
}

::testing::AssertionResult SamePicture(const Picture& expected, const Picture& actual, int tolerance) {
    // Sizes are compared first because the loop below indexes both pictures by the expected size.
    if (expected.width != actual.width || expected.height != actual.height) {
        return ::testing::AssertionFailure() << "size " << actual.width << " x " << actual.height << ", expected "
                                             << expected.width << " x " << expected.height;
    }
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const Rgb want = expected.At(x, y);
            const Rgb got = actual.At(x, y);
            // The channels promote to int before subtraction, so differences can be negative; with
            // tolerance 3, 200 against 203 passes and 200 against 204 fails.
            if (std::abs(want.r - got.r) > tolerance || std::abs(want.g - got.g) > tolerance ||
                std::abs(want.b - got.b) > tolerance) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") from the top-left is (" << int(got.r) << ", "
                       << int(got.g) << ", " << int(got.b) << "), expected (" << int(want.r) << ", " << int(want.g)
                       << ", " << int(want.b) << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

double Psnr(const Picture& expected, const Picture& actual) {
    double squares = 0.0;
    // Pairs pixels by index without comparing sizes, so both pictures must have the same
    // dimensions; SamePicture can establish that first.
    for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
        const Rgb a = expected.pixels[i];
        const Rgb b = actual.pixels[i];
        for (const int d : {a.r - b.r, a.g - b.g, a.b - b.b}) {
            squares += static_cast<double>(d) * d;
        }
    }
    // Identical pictures have no error to divide by, so they rate as infinity.
    if (squares == 0.0) return std::numeric_limits<double>::infinity();
    const double meanSquare = squares / (3.0 * static_cast<double>(expected.pixels.size()));
    // If every channel is off by 1, the mean square is 1 and the result is about 48.13 dB.
    return 10.0 * std::log10(255.0 * 255.0 / meanSquare);
}

bool ReadPng(const std::string& path, Picture* picture, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *error = image.message;
        return false;
    }
    // The format is chosen between begin and finish because PNG_IMAGE_SIZE depends on it: RGB
    // gives 3 bytes per pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> data(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, so no padding has to be skipped below.
    if (!png_image_finish_read(&image, nullptr, data.data(), 0, nullptr)) {
        *error = image.message;
        png_image_free(&image);
        return false;
    }
    // Reached only on success, so a failed read leaves the caller's picture untouched.
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->pixels.clear();
    for (std::size_t i = 0; i + 2 < data.size(); i += 3) {
        picture->pixels.push_back(Rgb{data[i], data[i + 1], data[i + 2]});
    }
    return true;
}

}  // namespace plixtest
