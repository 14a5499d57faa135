/*
 * Builds the drawing exceptions, whose detail text carries an error code, a requested size, or a
 * resource's id and type.
 */
#include "gdi/GDI_Exception.h"

#include "glo/GLO_StringConv.h"
#include "win/WIN_Error.h"

namespace gdi {

// The last error is read as a constructor argument, so before the base class and its strings are
// built and could change it.
RenderFailed_t::RenderFailed_t(const char* sourceFile, unsigned line)
    : RenderFailed_t(sourceFile, line, win::GetLastError()) {}

RenderFailed_t::RenderFailed_t(const char* sourceFile, unsigned line, unsigned errorCode)
    : Exception_t(sourceFile, line) {
  SetDetail(std::to_string(errorCode));
}

RenderFailed_t::RenderFailed_t(const char* sourceFile, unsigned line, unsigned errorCode,
                               const std::wstring& message)
    : Exception_t(sourceFile, line, message) {
  SetDetail(std::to_string(errorCode));
}

ResourcesUnavailable_t::ResourcesUnavailable_t(const char* sourceFile, unsigned line,
                                               long long width, long long height)
    : RenderFailed_t(sourceFile, line, 0) {
  // Replaces the detail "0" that the base constructor has just set from the error code passed to
  // it.
  SetDetail("Width " + std::to_string(width) + ", Height " + std::to_string(height));
}

ImageLoadFailed_t::ImageLoadFailed_t(const char* sourceFile, unsigned line, int resourceId,
                                     const std::wstring& resourceType)
    : Exception_t(sourceFile, line) {
  SetDetail("ResourceId: " + std::to_string(resourceId) +
            ", ResourceType: " + glo::ToUtf8(resourceType));
}

}  // namespace gdi
