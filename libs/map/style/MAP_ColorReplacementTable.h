#pragma once
// The colours that replace the marker colours of navigation-aid icon
// templates: three by colour code, four by colour-pattern code. Process-wide,
// built on first use, read-only afterwards.

#include <array>
#include <cstdint>

#include "gdi/GDI_Types.h"

namespace map {

class ColorReplacementTable_t {
 public:
  using Colors_t = std::array<gdi::Color_t, 3>;
  using PatternColors_t = std::array<gdi::Color_t, 4>;

  static ColorReplacementTable_t& Instance();

  // A code the table lacks raises glo::Exception_t; the references stay valid
  // until the program ends.
  const Colors_t& GetColors(std::uint8_t code) const;
  const PatternColors_t& GetPatternColors(std::uint8_t code) const;
};

}  // namespace map
