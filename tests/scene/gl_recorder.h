// A recording stand-in for the GL calls the scene makes.
//
// gl_recorder.cpp defines glClear, glLoadIdentity, glBindTexture,
// glColor4ub, glColor4f, glRotatef, glBegin, glEnd, glNormal3f,
// glTexCoord2f and glVertex3f; each call is appended to a list with the
// exact values GL would receive (floats stay floats, widened to double
// without change). Nothing is drawn.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace plixtest {

struct GlCall {
    std::string name;          // e.g. "glVertex3f"
    std::vector<double> args;  // argument values exactly as passed
};

// Equal when names match and every argument compares equal (so two
// infinities of the same sign match, and a NaN never does).
bool operator==(const GlCall& a, const GlCall& b);
bool operator!=(const GlCall& a, const GlCall& b);
std::ostream& operator<<(std::ostream& out, const GlCall& call);

// Every call recorded since the last ClearGlCalls, oldest first.
const std::vector<GlCall>& RecordedGlCalls();
void ClearGlCalls();

// While off, calls are dropped (for running many frames quickly). On at start.
void SetGlRecording(bool on);

}  // namespace plixtest
