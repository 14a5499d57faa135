#pragma once
// The failures of the image container.

#include <string>

#include "glo/GLO_Exception.h"

namespace dsk {

// No room on the image or the medium.
class DiskFull_t : public glo::Exception_t {
 public:
  DiskFull_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::Exception_t(sourceFile, line, message) {}
};

// The image would exceed the container's limit of 2^23 sectors of 512 bytes.
class ExceededMaxDiskSize_t : public glo::Exception_t {
 public:
  ExceededMaxDiskSize_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// The medium does not hold a valid image (damaged or truncated), or a read
// of the container failed.
class BadStream_t : public glo::Exception_t {
 public:
  BadStream_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::Exception_t(sourceFile, line, message) {}
};

}  // namespace dsk
