// Every case of the recorded scene tests ends by putting the scene back as
// a fresh process has it (random seed 0, every star and particle zero), so
// that each case sees the same state whatever ran before it.
#include <gtest/gtest.h>

#include "scene/scene_testing.h"

namespace {

class ResetSceneAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { ResetSceneForTesting(); }
};

// gtest_main runs the cases; this joins before it starts them.
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetSceneAfterEachTest);
    return true;
}();

}  // namespace
