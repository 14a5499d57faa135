#pragma once
// What every found place shares before its kind is known: the failure of
// reading one back, and the identity of a name.

#include <cstdint>
#include <string>

#include "glo/GLO_Exception.h"

namespace fnd {

// A stored find could not be read back (a value missing or of the wrong
// kind, or its map product no longer installed).
class InvalidResult_t : public glo::Exception_t {
 public:
  InvalidResult_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// A 32-bit identity of a name: the 16-bit sum of each code unit times its
// place (from 1), the 8-bit plain sum and the length's low byte, all
// wrapping.
std::uint32_t GetNameChecksum(const std::wstring& name);

}  // namespace fnd
