#pragma once
// The failures of the 3-D scene.

#include <cstdint>

#include "glo/GLO_Exception.h"

namespace ogl {

// An OpenGL call left an error: "OpenGL error code: " and the code.
class OpenglError_t : public glo::Exception_t {
 public:
  OpenglError_t(const char* sourceFile, unsigned line, std::uint32_t code);
  std::uint32_t GetCode() const { return m_code; }

 private:
  std::uint32_t m_code;
};

// A label job was cancelled.
class LabelsAborted_t : public glo::Exception_t {
 public:
  LabelsAborted_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// A document job was cancelled.
class VdbRenderAborted_t : public glo::Exception_t {
 public:
  VdbRenderAborted_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// Raises OpenglError_t with the source and line when an error is pending.
void ThrowOnGlError(const char* sourceFile, unsigned line);

}  // namespace ogl
