/*
 * Draws a rectangle in immediate mode with whatever texture, colour and model-view matrix are
 * current, so callers set those first.
 */
#include "scene/textured_quad.h"

#include "platform/gl.h"

void DrawTexturedQuad(double x0, double y0, double x1, double y1, double z) {
    const GLfloat left = static_cast<GLfloat>(x0);
    const GLfloat right = static_cast<GLfloat>(x1);
    const GLfloat bottom = static_cast<GLfloat>(y0);
    const GLfloat top = static_cast<GLfloat>(y1);
    const GLfloat depth = static_cast<GLfloat>(z);

    // The corners run counter-clockwise seen from +z, matching the normal; each texture coordinate
    // applies to the vertex after it.
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(left, bottom, depth);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(right, bottom, depth);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(right, top, depth);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(left, top, depth);
    glEnd();
}
