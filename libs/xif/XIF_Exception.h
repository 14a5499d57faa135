#pragma once
// The failures of reading a photo's geotag. The photo import skips a photo
// for which any of them is raised and goes on with the next.

#include "glo/GLO_Exception.h"

namespace xif {

// The photo cannot be found or opened as an image.
class UnknownImage_t : public glo::Exception_t {
 public:
  UnknownImage_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// The photo has no EXIF data.
class NoExifData_t : public glo::Exception_t {
 public:
  NoExifData_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// A GPS tag has the wrong number of components.
class InvalidExifData_t : public glo::Exception_t {
 public:
  InvalidExifData_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// The Exif library failed while reading the photo's metadata.
class ExivError_t : public glo::Exception_t {
 public:
  ExivError_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

}  // namespace xif
