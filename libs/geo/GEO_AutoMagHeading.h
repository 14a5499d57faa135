#pragma once
// Magnetic headings with the variation of the built-in declination grid.

#include "geo/GEO_Heading.h"

namespace geo {

class AutoMagHeading_t : public Heading_t {
 public:
  double GetHeading(const Vector_t& vector) const override;
  Headings_t GetKind() const override { return kHeadingAutoMag; }
  const std::wstring GetLabel() const override;
  std::string GetNarrowLabel() const override { return "mag"; }
};

}  // namespace geo
