/*
 * Turns a pending OpenGL error, read through the current function table, into an exception.
 */
#include "ogl/OGL_Exceptions.h"

#include <string>

#include "ogl/OGL_Gl.h"

namespace ogl {

OpenglError_t::OpenglError_t(const char* sourceFile, unsigned line, std::uint32_t code)
    : glo::Exception_t(sourceFile, line, L"OpenGL error code: " + std::to_wstring(code)), m_code(code) {}

void ThrowOnGlError(const char* sourceFile, unsigned line) {
  // Reading the error also clears it, so it is reported only once.
  const GLenum code = Gl().GetError();
  if (code != GL_NO_ERROR) throw OpenglError_t(sourceFile, line, code);
}

}  // namespace ogl
