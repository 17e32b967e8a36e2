// OpenGL 1.1 in a browser: Emscripten's emulation of the fixed-function pipeline over WebGL,
// with the calls it gets wrong or lacks routed through the web platform (gl_fixes.cpp). The
// web build includes this header ahead of every source file, so the code above the platform
// makes the same calls as on the desktop and is compiled unchanged.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#ifdef __cplusplus
extern "C" {
#endif

// Masks (GL_ALPHA images) become white with that alpha, which the emulation's GL_MODULATE
// draws as OpenGL does (it multiplies an alpha texture's black colour in); an internal format
// given as a component count (1 … 4) becomes the format, as WebGL takes only that. Levels of a
// texture whose mipmaps are made automatically are made again after each change to level 0.
void webTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                   GLsizei height, GLint border, GLenum format, GLenum type, const void *pixels);
void webCopyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y,
                       GLsizei width, GLsizei height, GLint border);
void webCopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x,
                          GLint y, GLsizei width, GLsizei height);
// GL_GENERATE_MIPMAP, which WebGL lacks, kept per texture; GL_CLAMP as GL_CLAMP_TO_EDGE.
void webTexParameteri(GLenum target, GLenum name, GLint value);
void webTexParameterf(GLenum target, GLenum name, GLfloat value);
// The emulation warns and does nothing for glTexEnvf; its glTexEnvi works.
void webTexEnvf(GLenum target, GLenum name, GLfloat value);
void webTexEnvi(GLenum target, GLenum name, GLint value);
// One drawing buffer: the back buffer, which the browser shows after each frame and keeps.
void webDrawBuffer(GLenum mode);
void webReadBuffer(GLenum mode);
// WebGL reads pixels as RGBA only: RGB is read as that and packed as asked.
void webReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                   void *pixels);
// The extension string, with GL_EXT_compiled_vertex_array, which the platform implements.
const GLubyte *webGetString(GLenum name);
// Hints that WebGL does not know are ignored, as OpenGL lets hints be.
void webHint(GLenum target, GLenum mode);
void webClearDepth(GLclampd depth);
// The enable and texture groups of the attribute stack, which the emulation lacks, on the
// enables kept here (the emulation cannot say whether GL_TEXTURE_2D is on).
void webEnable(GLenum capability);
void webDisable(GLenum capability);
void webPushAttrib(GLbitfield mask);
void webPopAttrib(void);
// GLU's mipmaps: levels halved by averaging down to one pixel, after a box-filtered rescale
// to powers of two where the sides are not.
GLint webBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height,
                        GLenum format, GLenum type, const void *pixels);
// Immediate mode: the emulation keeps a colour given between glBegin and glEnd for the next
// vertex only (the others get none: black and clear), and lays each vertex's data out in the
// order of the calls. Inside glBegin, colour and texture coordinates are kept here and handed
// on with every vertex, in one order; colours rounded to 8 bits as OpenGL rounds them (the
// emulation would cut the fraction off).
void webBegin(GLenum mode);
void webEnd(void);
void webColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void webTexCoord2f(GLfloat s, GLfloat t);
void webVertex2f(GLfloat x, GLfloat y);
void webVertex3f(GLfloat x, GLfloat y, GLfloat z);
// GLU's viewing and perspective matrices, multiplied onto the current matrix as GLU does: the
// emulation's own replace the matrix, and its gluLookAt hands its arguments on in the wrong
// order.
void webLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY,
               GLdouble centreZ, GLdouble upX, GLdouble upY, GLdouble upZ);
void webPerspective(GLdouble fovY, GLdouble aspect, GLdouble zNear, GLdouble zFar);
// GL_EXT_compiled_vertex_array: locking is a hint; the emulation reads the arrays anew anyway.
void glLockArraysEXT(GLint first, GLsizei count);
void glUnlockArraysEXT(void);

#ifdef __cplusplus
}

// A new context starts from OpenGL's initial state (page.h's releaseCanvasContext makes the
// canvas's context so): what was kept of the old one goes.
void forgetGlState();
#endif

#define glTexImage2D webTexImage2D
#define glCopyTexImage2D webCopyTexImage2D
#define glCopyTexSubImage2D webCopyTexSubImage2D
#define glTexParameteri webTexParameteri
#define glTexParameterf webTexParameterf
#define glTexEnvf webTexEnvf
#define glTexEnvi webTexEnvi
#define glDrawBuffer webDrawBuffer
#define glReadBuffer webReadBuffer
#define glReadPixels webReadPixels
#define glGetString webGetString
#define glHint webHint
#define glClearDepth webClearDepth
#define glEnable webEnable
#define glDisable webDisable
#define glPushAttrib webPushAttrib
#define glPopAttrib webPopAttrib
#define gluBuild2DMipmaps webBuild2DMipmaps
#define gluLookAt webLookAt
#define glBegin webBegin
#define glEnd webEnd
#define glColor4f webColor4f
#define glTexCoord2f webTexCoord2f
#define glVertex2f webVertex2f
#define glVertex3f webVertex3f
#define gluPerspective webPerspective
