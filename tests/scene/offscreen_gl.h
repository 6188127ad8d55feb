// A real Mesa GL context for pixel tests, with the demo's projection and
// render state and predictable textures.
//
// The fixture opens SDL's offscreen video driver, creates a 640 x 480
// window with a GL context (checking by drawing that the fixed-function
// pipeline answers), then runs the real SetProjection(640, 480) and
// PrepareRenderState(). PrepareRenderState's LoadTextureSet is the
// test-only one in offscreen_gl.cpp: it fills `textures` like the real one
// (glGenTextures, linear filters, RGB level 0) but uploads the fixture
// pictures below instead of reading bitmaps.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "tests/support/bmp_writer.h"

constexpr int kFrameWidth = 640;   // px
constexpr int kFrameHeight = 480;  // px

// Fixture pictures, 64 x 64 texels each: every slot is plain white except
// slot 5 (first caption), whose quarters are red at texture corner (0,0),
// green at (1,0), blue at (0,1) and white at (1,1).
constexpr int kQuarteredSlot = 5;

using plixtest::Rgb;

class OffscreenGlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The pixel at window position (x, y), px from the lower left.
    static Rgb ReadPixel(int x, int y);

    // Window position (px from the lower left, fractional) of view point
    // (x, y, z) after a rotation about the z axis by `degrees`, through the
    // projection the demo sets for 640 x 480.
    static void Project(double x, double y, double z, double degrees, double& wx, double& wy);

    // Clears the frame and resets the model-view matrix, as a frame starts.
    static void StartFrame();

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};
