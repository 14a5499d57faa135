#pragma once
// The two ways a route calculation ends without its result; neither carries
// a text: the caller decides what the user sees.

#include "glo/GLO_Exception.h"

namespace art {

// The user cancelled a route calculation.
class RouteAborted_t : public glo::Exception_t {
 public:
  RouteAborted_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// A route calculation failed.
class RouteFailed_t : public glo::Exception_t {
 public:
  RouteFailed_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

}  // namespace art
