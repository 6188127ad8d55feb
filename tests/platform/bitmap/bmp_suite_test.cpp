// The BMP suite (version 2.8): every good file decodes to the suite's own
// reference rendering; every bad file is refused or decoded within bounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/glaux.h"
#include "tests/platform/bitmap/reader.h"
#include "tests/support/corpus.h"
#include "tests/support/files.h"
#include "tests/support/picture_compare.h"

namespace {

using namespace plixtest;

const std::string kSuiteDir = plixtest::CorpusPath("bmp");

#define SKIP_WITHOUT_SUITE() PLIX_NEED_CORPUS("bmp")

const std::vector<std::string> kGoodFiles = {
    "pal1.bmp",       "pal1bg.bmp",      "pal1wb.bmp",         "pal4.bmp",       "pal4gs.bmp",     "pal4rle.bmp",
    "pal8-0.bmp",     "pal8.bmp",        "pal8gs.bmp",         "pal8nonsquare.bmp", "pal8os2.bmp", "pal8rle.bmp",
    "pal8topdown.bmp", "pal8v4.bmp",     "pal8v5.bmp",         "pal8w124.bmp",   "pal8w125.bmp",   "pal8w126.bmp",
    "rgb16-565.bmp",  "rgb16-565pal.bmp", "rgb16.bmp",         "rgb16bfdef.bmp", "rgb24.bmp",      "rgb24pal.bmp",
    "rgb32.bmp",      "rgb32bf.bmp",     "rgb32bfdef.bmp"};

const std::vector<std::string> kBadFiles = {
    "badbitcount.bmp", "badbitssize.bmp", "baddens1.bmp",   "baddens2.bmp",      "badfilesize.bmp",
    "badheadersize.bmp", "badpalettesize.bmp", "badplanes.bmp", "badrle.bmp",   "badrle4.bmp",
    "badrle4bis.bmp",  "badrle4ter.bmp",  "badrlebis.bmp",  "badrleter.bmp",     "badwidth.bmp",
    "pal8badindex.bmp", "reallybig.bmp",  "rgb16-880.bmp",  "rletopdown.bmp",    "shortfile.bmp"};

// Files accepted within one step per channel of the reference, and why:
// their channels have 5 or 6 bits, and widening those to 8 bits has no one
// right answer. The suite's renderings round v × 255 / 31; both readers
// repeat the top bits into the low ones. Both stay within one step of the exact value.
int ToleranceFor(const std::string& name) {
    static const std::set<std::string> kWidenedChannels = {"rgb16.bmp", "rgb16bfdef.bmp", "rgb16-565.bmp",
                                                           "rgb16-565pal.bmp"};
    return kWidenedChannels.count(name) != 0 ? 1 : 0;
}

// The reference renderings the suite's page shows for g/<name>: the PNG
// images in the same table row (a file may have two, "or"-ed).
std::vector<std::string> ReferencesFor(const std::string& name) {
    const std::string page = plixtest::ReadText(kSuiteDir + "/html/bmpsuite.html");
    std::vector<std::string> references;
    const std::size_t cell = page.find("<td>g/" + name + "</td>");
    if (cell == std::string::npos) {
        return references;
    }
    const std::size_t rowEnd = page.find("</tr>", cell);
    std::size_t at = cell;
    const std::string marker = "<img src=\"";
    while ((at = page.find(marker, at)) != std::string::npos && at < rowEnd) {
        at += marker.size();
        const std::string source = page.substr(at, page.find('"', at) - at);
        if (source.size() > 4 && source.compare(source.size() - 4, 4, ".png") == 0) {
            references.push_back(source);
        }
    }
    return references;
}

std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kSuiteDir + "/" + folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(BmpSuite, ListsCoverEveryFile) {
    SKIP_WITHOUT_SUITE();
    EXPECT_EQ(FilesIn("g"), std::set<std::string>(kGoodFiles.begin(), kGoodFiles.end()));
    EXPECT_EQ(FilesIn("b"), std::set<std::string>(kBadFiles.begin(), kBadFiles.end()));
}

class BmpSuiteGood : public ::testing::TestWithParam<std::string> {};

TEST_P(BmpSuiteGood, MatchesTheReferenceRendering) {
    SKIP_WITHOUT_SUITE();
    const std::string& name = GetParam();
    const std::vector<std::string> references = ReferencesFor(name);
    ASSERT_FALSE(references.empty()) << "no reference rendering on the suite's page";

    AUX_RGBImageRec* image = auxDIBImageLoadA((kSuiteDir + "/g/" + name).c_str());
    ASSERT_NE(image, nullptr);
    const Picture decoded = PictureOfImage(*image);
    auxFreeImage(image);

    // Where the page offers two renderings (pal8nonsquare: stretched for
    // viewers or as stored for editors) the one of the stored size counts.
    bool compared = false;
    for (const std::string& reference : references) {
        Picture expected;
        std::string error;
        ASSERT_TRUE(ReadPng(kSuiteDir + "/html/" + reference, &expected, &error)) << reference << ": " << error;
        if (expected.width == decoded.width && expected.height == decoded.height) {
            EXPECT_TRUE(SamePicture(expected, decoded, ToleranceFor(name))) << "against " << reference;
            compared = true;
        }
    }
    EXPECT_TRUE(compared) << "decoded size " << decoded.width << " x " << decoded.height
                          << " matches no reference rendering";
}

INSTANTIATE_TEST_SUITE_P(G, BmpSuiteGood, ::testing::ValuesIn(kGoodFiles),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.size() - 4);
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

class BmpSuiteBad : public ::testing::TestWithParam<std::string> {};

// Refused, or decoded into an image whose every byte can be read: under
// AddressSanitizer a short buffer fails here. Nothing absurd is allocated.
TEST_P(BmpSuiteBad, RefusedOrDecodedWithinBounds) {
    SKIP_WITHOUT_SUITE();
    const std::string& name = GetParam();
    AllocationWatch watch;
    AUX_RGBImageRec* image = auxDIBImageLoadA((kSuiteDir + "/b/" + name).c_str());
    EXPECT_LE(watch.largest(), 16u * 1024 * 1024) << "bytes requested at once";
    if (image == nullptr) {
        return;
    }
    ASSERT_GT(image->sizeX, 0);
    ASSERT_GT(image->sizeY, 0);
    ASSERT_LE(image->sizeX, 16384);
    ASSERT_LE(image->sizeY, 16384);
    const std::size_t rowBytes = (static_cast<std::size_t>(image->sizeX) * 3 + 3) & ~std::size_t{3};
    unsigned long padding = 0;
    for (int y = 0; y < image->sizeY; ++y) {
        for (std::size_t i = static_cast<std::size_t>(image->sizeX) * 3; i < rowBytes; ++i) {
            padding += image->data[static_cast<std::size_t>(y) * rowBytes + i];
        }
    }
    volatile unsigned long everyByte = 0;
    for (std::size_t i = 0; i < rowBytes * static_cast<std::size_t>(image->sizeY); ++i) {
        everyByte = everyByte + image->data[i];
    }
    EXPECT_EQ(padding, 0u) << "row padding must be zero bytes";
    auxFreeImage(image);
}

INSTANTIATE_TEST_SUITE_P(B, BmpSuiteBad, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.size() - 4);
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

TEST(BmpSuite, ReallyBigIsRefusedFromItsHeader) {
    SKIP_WITHOUT_SUITE();
    const std::string path = kSuiteDir + "/b/reallybig.bmp";
    AllocationWatch watch;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(auxDIBImageLoadA(path.c_str()), nullptr);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_LT(watch.largest(), 64u * 1024) << "bytes requested at once";
    EXPECT_EQ(message, "cannot load bitmap \"" + path + "\": picture too large: 3000000 x 2000000 pixels\n");
}

}  // namespace
