/*
 * Implements the GL entry points as thin wrappers that hand their name and arguments to Record,
 * which appends them to one list unless recording is off. A test clears the list, runs the drawing
 * code, then reads the list back. The list and the switch are shared by the whole process, so what
 * one test leaves in them the next one sees.
 */
#include "tests/scene/gl_recorder.h"

#include <initializer_list>
#include <iomanip>

#include "platform/gl.h"

namespace plixtest {

namespace {
std::vector<GlCall> calls;
bool recording = true;

// Takes the arguments as a list so that a call made while recording is off
// allocates nothing (whole-demo runs make millions of them).
void Record(const char* name, std::initializer_list<double> args) {
    if (!recording) return;
    calls.push_back(GlCall{name, std::vector<double>(args)});
}
}  // namespace

bool operator==(const GlCall& a, const GlCall& b) {
    // Vector equality compares lengths too, so calls with the same name but different argument
    // counts differ.
    return a.name == b.name && a.args == b.args;
}

bool operator!=(const GlCall& a, const GlCall& b) {
    return !(a == b);
}

std::ostream& operator<<(std::ostream& out, const GlCall& call) {
    out << call.name << "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        // Nine significant digits tell any two different floats apart, so even a last-bit mismatch
        // prints as two different numbers.
        out << (i ? ", " : "") << std::setprecision(9) << call.args[i];
    }
    return out << ")";
}

// Hands out the live list, not a copy: later GL calls and ClearGlCalls change it and can
// invalidate iterators into it.
const std::vector<GlCall>& RecordedGlCalls() {
    return calls;
}

void ClearGlCalls() {
    calls.clear();
}

// Switching off keeps the calls already in the list.
void SetGlRecording(bool on) {
    recording = on;
}

}  // namespace plixtest

// The GL entry points, with the prototypes of <GL/gl.h>.

void GLAPIENTRY glClear(GLbitfield mask) {
    plixtest::Record("glClear", {static_cast<double>(mask)});
}

void GLAPIENTRY glLoadIdentity() {
    plixtest::Record("glLoadIdentity", {});
}

void GLAPIENTRY glBindTexture(GLenum target, GLuint texture) {
    plixtest::Record("glBindTexture", {static_cast<double>(target), static_cast<double>(texture)});
}

void GLAPIENTRY glColor4ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha) {
    plixtest::Record("glColor4ub", {static_cast<double>(red), static_cast<double>(green),
                          static_cast<double>(blue), static_cast<double>(alpha)});
}

void GLAPIENTRY glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    // GLfloat widens to double exactly, so the braces take it without a cast; integer arguments
    // need one, as braces reject that conversion as narrowing.
    plixtest::Record("glColor4f", {red, green, blue, alpha});
}

void GLAPIENTRY glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    plixtest::Record("glRotatef", {angle, x, y, z});
}

void GLAPIENTRY glBegin(GLenum mode) {
    plixtest::Record("glBegin", {static_cast<double>(mode)});
}

void GLAPIENTRY glEnd() {
    plixtest::Record("glEnd", {});
}

void GLAPIENTRY glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz) {
    plixtest::Record("glNormal3f", {nx, ny, nz});
}

void GLAPIENTRY glTexCoord2f(GLfloat s, GLfloat t) {
    plixtest::Record("glTexCoord2f", {s, t});
}

void GLAPIENTRY glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    plixtest::Record("glVertex3f", {x, y, z});
}
