#pragma once
// The image module's own failures. None carries more than where it was
// raised: the workers turn each kind into its message.

#include "glo/GLO_Exception.h"

namespace bio {

class Exception_t : public glo::Exception_t {
 public:
  Exception_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// The unit described a picture that cannot be laid out (orientation above 3).
class UnsupportedImage_t : public Exception_t {
 public:
  using Exception_t::Exception_t;
};

// A bitmap whose colour table does not fit its bit count.
class InvalidBitmap_t : public Exception_t {
 public:
  using Exception_t::Exception_t;
};

// A bitmap that does not fit the picture it is meant for.
class ImageMismatch_t : public Exception_t {
 public:
  using Exception_t::Exception_t;
};

}  // namespace bio
