// Builders for the GL call streams the scene should make, for comparison
// with what the recording stand-in saw. Values are given in double and
// rounded to float here, as GL would receive them.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "tests/scene/gl_recorder.h"

namespace plixtest {

using GlCalls = std::vector<GlCall>;

GlCall ClearCall();          // glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)
GlCall LoadIdentityCall();   // glLoadIdentity()
GlCall BindCall(int slot);   // glBindTexture(GL_TEXTURE_2D, name of that fake slot)
GlCall RotateCall(double degrees);  // glRotatef(degrees, 0, 0, 1)
GlCall ColorCall(double r, double g, double b, double a);  // glColor4f
GlCall ColorUbCall(int r, int g, int b, int a);            // glColor4ub

// The eleven calls of one textured quad from (x0, y0) to (x1, y1) at depth z.
GlCalls QuadCalls(double x0, double y0, double x1, double y1, double z);

// A full-size plate (-1..1 in x and y) at depth z.
GlCalls PlateCalls(double z);

void Append(GlCalls& to, const GlCalls& more);

// Succeeds when both streams hold the same calls; otherwise names the first
// difference.
::testing::AssertionResult SameCalls(const GlCalls& expected, const GlCalls& actual);

}  // namespace plixtest
