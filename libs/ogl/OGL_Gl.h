#pragma once
// The OpenGL and GLU entry points the scene uses, as one table. Every call
// of the scene goes through the current table: the real library's by
// default; tests install their own to record calls or inject errors.

#include <GL/gl.h>

namespace ogl {

struct GlApi_t {
  GLenum (*GetError)();
  void (*GenTextures)(GLsizei n, GLuint* names);
  void (*DeleteTextures)(GLsizei n, const GLuint* names);
  void (*BindTexture)(GLenum target, GLuint name);
  void (*TexImage2D)(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                     GLenum format, GLenum type, const void* pixels);
  void (*TexParameteri)(GLenum target, GLenum name, GLint value);
  void (*TexEnvi)(GLenum target, GLenum name, GLint value);
  void (*TexCoordPointer)(GLint size, GLenum type, GLsizei stride, const void* pointer);
  void (*VertexPointer)(GLint size, GLenum type, GLsizei stride, const void* pointer);
  void (*EnableClientState)(GLenum array);
  void (*DisableClientState)(GLenum array);
  void (*DrawElements)(GLenum mode, GLsizei count, GLenum type, const void* indices);
  void (*Enable)(GLenum capability);
  void (*Disable)(GLenum capability);
  void (*BlendFunc)(GLenum source, GLenum destination);
  void (*AlphaFunc)(GLenum function, GLclampf reference);
  void (*MatrixMode)(GLenum mode);
  void (*PolygonMode)(GLenum face, GLenum mode);
  void (*LineWidth)(GLfloat width);
  void (*PointSize)(GLfloat size);
  void (*Color4ub)(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha);
  void (*PushMatrix)();
  void (*PopMatrix)();
  void (*Translated)(GLdouble x, GLdouble y, GLdouble z);
  void (*Rotated)(GLdouble angle, GLdouble x, GLdouble y, GLdouble z);
  void (*Scalef)(GLfloat x, GLfloat y, GLfloat z);
  void (*LoadMatrixd)(const GLdouble* matrix);
  void (*GetDoublev)(GLenum name, GLdouble* values);
  void (*GetFloatv)(GLenum name, GLfloat* values);
  GLint (*Project)(GLdouble objX, GLdouble objY, GLdouble objZ, const GLdouble* model, const GLdouble* projection,
                   const GLint* viewport, GLdouble* winX, GLdouble* winY, GLdouble* winZ);
};

// The table in use.
const GlApi_t& Gl();
// The real library's table.
const GlApi_t& RealGl();
// Installs a table (null: the real one again). The table must outlive its
// use; set it only while no scene object draws.
void SetGl(const GlApi_t* api);

}  // namespace ogl
