// Every committed bitmap loads through auxDIBImageLoadA, the loader the
// demo uses for its texture slots, with the size its slot expects and
// pixel data GL can take as it is.
#include <gtest/gtest.h>

#include <string>

#include "platform/glaux.h"
#include "tests/tools/data_files.h"

namespace {

using plixtest::ExpectedBitmap;

class BitmapLoad : public ::testing::TestWithParam<ExpectedBitmap> {};

TEST_P(BitmapLoad, LoadsWithItsSize) {
    const std::string path = plixtest::DataPath(GetParam().file);
    AUX_RGBImageRec* image = auxDIBImageLoadA(path.c_str());
    ASSERT_NE(image, nullptr) << path;
    EXPECT_EQ(image->sizeX, GetParam().width);
    EXPECT_EQ(image->sizeY, GetParam().height);
    ASSERT_NE(image->data, nullptr);
    // The picture is not all black: the loader delivered the drawing.
    const std::size_t bytes = static_cast<std::size_t>(image->sizeX) * image->sizeY * 3;
    unsigned brightest = 0;
    for (std::size_t i = 0; i < bytes; ++i) brightest = std::max<unsigned>(brightest, image->data[i]);
    EXPECT_GE(brightest, 200u);
    auxFreeImage(image);
}

// The demo loads its files by relative path from the working directory,
// which is where the tests run.
TEST_P(BitmapLoad, LoadsByTheDemosRelativePath) {
    const std::string path = std::string("Data/") + GetParam().file;
    AUX_RGBImageRec* image = auxDIBImageLoadA(path.c_str());
    ASSERT_NE(image, nullptr) << path << " from the project folder";
    EXPECT_EQ(image->sizeX, GetParam().width);
    auxFreeImage(image);
}

INSTANTIATE_TEST_SUITE_P(Data, BitmapLoad, ::testing::ValuesIn(plixtest::kBitmaps),
                         [](const ::testing::TestParamInfo<ExpectedBitmap>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
