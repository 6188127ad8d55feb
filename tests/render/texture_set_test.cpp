// LoadTextureSet against real files and real Mesa GL: the slot table, the
// upload, and the exit with code 1 when a bitmap cannot be loaded.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "render/texture_set.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/files.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/picture_compare.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace plixtest;

using ::testing::AllOf;
using ::testing::HasSubstr;

// The picture written for slot k: k + 1 px wide (odd widths included), a
// height of 1 to 3 px, colours of its own. Its size tells the slots apart.
Picture SlotPicture(int slot) { return MarkedPicture(slot + 1, 1 + slot % 3, slot); }

std::string SlotFile(int slot) { return "Data/g" + std::to_string(slot + 1) + ".bmp"; }

// Writes Data/g1.bmp ... Data/g11.bmp under dir, except the slot named by
// missing (-1 for none); the slot named by broken gets bytes that are no bitmap.
void WriteDataFolder(const TempDir& dir, int missing, int broken = -1) {
    std::filesystem::create_directory(dir.File("Data"));
    for (int slot = 0; slot < kTextureCount; ++slot) {
        if (slot == broken) {
            WriteBytes(dir.File(SlotFile(slot)), {'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'});
        } else if (slot != missing) {
            WriteBytes(dir.File(SlotFile(slot)), EncodeBmp24(SlotPicture(slot)));
        }
    }
}

// Prints the size of each slot's level 0 as GL holds it when the process
// exits, one "slot k: W x H" line per slot on stderr.
void ReportSlotsAtExit() {
    for (int slot = 0; slot < kTextureCount; ++slot) {
        int width = 0;
        int height = 0;
        TextureSize(textures[slot], &width, &height);
        std::fprintf(stderr, "slot %d: %d x %d\n", slot, width, height);
    }
}

// The report ReportSlotsAtExit gives when slots before firstUnloaded were uploaded.
std::string ExpectedReport(int firstUnloaded) {
    std::string report;
    for (int slot = 0; slot < kTextureCount; ++slot) {
        const Picture picture = SlotPicture(slot);
        const bool loaded = slot < firstUnloaded;
        report += "slot " + std::to_string(slot) + ": " + std::to_string(loaded ? picture.width : 0) + " x " +
                  std::to_string(loaded ? picture.height : 0) + "\n";
    }
    return report;
}

// In a death-test child: enter dir, make a GL context, arrange the exit
// report, and run LoadTextureSet.
void LoadTextureSetIn(const std::string& dir) {
    if (chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "chdir failed\n");
        std::exit(99);
    }
    static OffscreenGl* gl = new OffscreenGl;  // lives until the exit report has run
    if (!gl->error().empty()) {
        std::fprintf(stderr, "%s\n", gl->error().c_str());
        std::exit(98);
    }
    std::atexit(ReportSlotsAtExit);
    LoadTextureSet();
    std::exit(0);
}

TEST(TextureSet, FillsElevenSlotsInFileOrder) {
    TempDir dir;
    WriteDataFolder(dir, -1);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    OffscreenGl gl;
    ASSERT_EQ(gl.error(), "");
    LoadTextureSet();
    std::filesystem::current_path(before);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    std::set<GLuint> names(textures, textures + kTextureCount);
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kTextureCount)) << "eleven distinct names";
    for (int slot = 0; slot < kTextureCount; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        ASSERT_TRUE(glIsTexture(textures[slot]));
        EXPECT_TRUE(SamePicture(SlotPicture(slot), ReadTexture(textures[slot])));
        GLint magFilter = 0;
        GLint minFilter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        EXPECT_EQ(magFilter, GL_LINEAR);
        EXPECT_EQ(minFilter, GL_LINEAR);
    }
}

struct FailingSlot {
    const char* name;
    int missing;  // slot whose file is absent, or -1
    int broken;   // slot whose file is not a bitmap, or -1
    const char* reason;
};

void PrintTo(const FailingSlot& value, std::ostream* out) { *out << value.name; }

class TextureSetFailure : public ::testing::TestWithParam<FailingSlot> {};

TEST_P(TextureSetFailure, ExitsWithCode1AfterTheEarlierSlots) {
    const FailingSlot& failing = GetParam();
    const int failingSlot = failing.missing >= 0 ? failing.missing : failing.broken;
    TempDir dir;
    WriteDataFolder(dir, failing.missing, failing.broken);
    const std::string message = "cannot load bitmap \"" + SlotFile(failingSlot) + "\": " + failing.reason;
    EXPECT_EXIT(LoadTextureSetIn(dir.path()), ::testing::ExitedWithCode(1),
                AllOf(HasSubstr(message), HasSubstr(ExpectedReport(failingSlot))));
}

INSTANTIATE_TEST_SUITE_P(Slots, TextureSetFailure,
                         ::testing::Values(FailingSlot{"FirstMissing", 0, -1, "No such file or directory"},
                                           FailingSlot{"SeventhMissing", 6, -1, "No such file or directory"},
                                           FailingSlot{"LastMissing", 10, -1, "No such file or directory"},
                                           FailingSlot{"ThirdBroken", -1, 2, "not a Windows bitmap"}),
                         [](const ::testing::TestParamInfo<FailingSlot>& info) { return info.param.name; });

TEST(TextureSet, WithoutDataFolderExitsWithCode1) {
    TempDir dir;
    EXPECT_EXIT(LoadTextureSetIn(dir.path()), ::testing::ExitedWithCode(1),
                AllOf(HasSubstr("cannot load bitmap \"Data/g1.bmp\": No such file or directory\n"),
                      HasSubstr(ExpectedReport(0))));
}

}  // namespace
