#pragma once
// Failures of the map layer and of the map engine while a product is opened.
// The product switchers catch them and fall back to the empty product.

#include <string>

#include "glo/GLO_Exception.h"

namespace mpl {

// The map engine could not read a map of the product.
class MdbException_t : public glo::Exception_t {
 public:
  MdbException_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::Exception_t(sourceFile, line, message) {}
};

// The map layer could not set up the product.
class MapException_t : public glo::Exception_t {
 public:
  MapException_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::Exception_t(sourceFile, line, message) {}
};

}  // namespace mpl
