/*
 * Lays out, as plain data, the GL call streams a test expects and compares them with a recorded
 * one. The single-call builders and QuadCalls put names and arguments in the order the recorder's
 * entry points store them, Append chains the pieces into a longer stream, and SameCalls walks both
 * streams in step. Comparison is exact, so builders for calls that take floats first round their
 * inputs through AsGlFloat.
 */
#include "tests/scene/expected_calls.h"

#include "platform/gl.h"
#include "tests/scene/fake_texture_names.h"

namespace plixtest {

namespace {
// Rounds to float and widens back, as happens to a recorded argument: 7.49 has no exact float, so
// the unrounded double would not equal the recorded value.
double AsGlFloat(double value) {
    return static_cast<float>(value);
}
}  // namespace

GlCall ClearCall() {
    return {"glClear", {static_cast<double>(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)}};
}

GlCall LoadIdentityCall() {
    return {"glLoadIdentity", {}};
}

GlCall BindCall(int slot) {
    return {"glBindTexture", {static_cast<double>(GL_TEXTURE_2D),
                              static_cast<double>(kFakeTextureBase + slot)}};
}

GlCall RotateCall(double degrees) {
    return {"glRotatef", {AsGlFloat(degrees), 0.0, 0.0, 1.0}};
}

GlCall ColorCall(double r, double g, double b, double a) {
    return {"glColor4f", {AsGlFloat(r), AsGlFloat(g), AsGlFloat(b), AsGlFloat(a)}};
}

GlCall ColorUbCall(int r, int g, int b, int a) {
    return {"glColor4ub", {double(r), double(g), double(b), double(a)}};
}

GlCalls QuadCalls(double x0, double y0, double x1, double y1, double z) {
    const double l = AsGlFloat(x0), r = AsGlFloat(x1);
    const double b = AsGlFloat(y0), t = AsGlFloat(y1);
    const double d = AsGlFloat(z);
    // With x0 < x1 and y0 < y1 the corners run counter-clockwise from the lower left, each texture
    // coordinate set before its vertex.
    return {
        {"glBegin", {static_cast<double>(GL_QUADS)}},
        {"glNormal3f", {0.0, 0.0, 1.0}},
        {"glTexCoord2f", {0.0, 0.0}}, {"glVertex3f", {l, b, d}},
        {"glTexCoord2f", {1.0, 0.0}}, {"glVertex3f", {r, b, d}},
        {"glTexCoord2f", {1.0, 1.0}}, {"glVertex3f", {r, t, d}},
        {"glTexCoord2f", {0.0, 1.0}}, {"glVertex3f", {l, t, d}},
        {"glEnd", {}},
    };
}

GlCalls PlateCalls(double z) {
    return QuadCalls(-1.0, -1.0, 1.0, 1.0, z);
}

void Append(GlCalls& to, const GlCalls& more) {
    to.insert(to.end(), more.begin(), more.end());
}

::testing::AssertionResult SameCalls(const GlCalls& expected, const GlCalls& actual) {
    const std::size_t common = std::min(expected.size(), actual.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (expected[i] != actual[i]) {
            return ::testing::AssertionFailure()
                   << "call " << i << ": expected " << expected[i] << ", got " << actual[i];
        }
    }
    // Reached only when the first `common` calls match, so the longer stream has an entry at that
    // index: with 13 expected and 14 recorded, the extra is actual[13].
    if (expected.size() != actual.size()) {
        auto failure = ::testing::AssertionFailure();
        failure << "expected " << expected.size() << " calls, got " << actual.size();
        if (actual.size() > common) failure << "; first extra: " << actual[common];
        else failure << "; first missing: " << expected[common];
        return failure;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace plixtest
