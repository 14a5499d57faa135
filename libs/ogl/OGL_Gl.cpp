/*
 * Holds the table of OpenGL functions behind an atomic pointer, so that the scene's calls can be
 * redirected at run time.
 */
#include "ogl/OGL_Gl.h"

#include <GL/glu.h>

#include <atomic>

namespace ogl {

namespace {

// Filled by position: the order must match the fields of GlApi_t, since swapped entries of one
// type, such as glEnable and glDisable, would still compile.
const GlApi_t kRealGl = {
    glGetError,     glGenTextures,  glDeleteTextures, glBindTexture,      glTexImage2D,        glTexParameteri,
    glTexEnvi,      glTexCoordPointer, glVertexPointer, glEnableClientState, glDisableClientState, glDrawElements,
    glEnable,       glDisable,      glBlendFunc,      glAlphaFunc,        glMatrixMode,        glPolygonMode,
    glLineWidth,    glPointSize,    glColor4ub,       glPushMatrix,       glPopMatrix,         glTranslated,
    glRotated,      glScalef,       glLoadMatrixd,    glGetDoublev,       glGetFloatv,         gluProject,
};

std::atomic<const GlApi_t*> g_gl{&kRealGl};

}  // namespace

const GlApi_t& Gl() { return *g_gl.load(std::memory_order_acquire); }

const GlApi_t& RealGl() { return kRealGl; }

// The release store pairs with the acquire load in Gl().
void SetGl(const GlApi_t* api) { g_gl.store(api ? api : &kRealGl, std::memory_order_release); }

}  // namespace ogl
