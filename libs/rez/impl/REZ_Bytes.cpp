/*
 * Converts optional decimals to and from single-precision fields, with 1e25 marking an absent
 * value.
 */
#include "rez/impl/REZ_Bytes.h"

#include <cmath>
#include <limits>

namespace rez::impl {

float ToSingle(const glo::Optional_t<double>& value) {
  if (!value.IsSet()) return kNoValue;
  const double v = value.Get();
  // Tested before the cast, because converting a double beyond float's range is undefined.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return kNoValue;
  return static_cast<float>(v);
}

glo::Optional_t<double> FromSingle(float value) {
  if (value == kNoValue || !std::isfinite(value)) return {};
  return static_cast<double>(value);
}

}  // namespace rez::impl
