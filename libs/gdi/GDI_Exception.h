#pragma once
// The failures of the drawing code.

#include <string>

#include "glo/GLO_Exception.h"

namespace gdi {

class Exception_t : public glo::Exception_t {
 public:
  Exception_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::Exception_t(sourceFile, line, message, std::string()) {}

 protected:
  using glo::Exception_t::SetDetail;
};

// A drawing call of the platform failed. The detail text is the decimal system
// error code: the thread's last error when none is given.
class RenderFailed_t : public Exception_t {
 public:
  RenderFailed_t(const char* sourceFile, unsigned line);
  RenderFailed_t(const char* sourceFile, unsigned line, unsigned errorCode);
  RenderFailed_t(const char* sourceFile, unsigned line, unsigned errorCode,
                 const std::wstring& message);
};

// A DIB section that cannot be made; the detail names the requested size.
class ResourcesUnavailable_t : public RenderFailed_t {
 public:
  ResourcesUnavailable_t(const char* sourceFile, unsigned line, long long width, long long height);
};

// A resource image that yields no picture; the detail names id and type.
class ImageLoadFailed_t : public Exception_t {
 public:
  ImageLoadFailed_t(const char* sourceFile, unsigned line, int resourceId,
                    const std::wstring& resourceType);
};

// An image file that cannot be opened.
class BadImageStream_t : public Exception_t {
 public:
  BadImageStream_t(const char* sourceFile, unsigned line, const std::wstring& path)
      : Exception_t(sourceFile, line, path), m_path(path) {}
  const std::wstring& GetPath() const { return m_path; }

 private:
  std::wstring m_path;
};

// Caught by some callers beside RenderFailed_t; nothing here raises it.
class InvalidImage_t : public Exception_t {
 public:
  using Exception_t::Exception_t;
};

}  // namespace gdi
