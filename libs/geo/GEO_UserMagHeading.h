#pragma once
// Magnetic headings with a variation the user typed (degrees, east
// positive).

#include "geo/GEO_Heading.h"

namespace geo {

class UserMagHeading_t : public Heading_t {
 public:
  explicit UserMagHeading_t(double variation) : m_variation(variation) {}
  double GetHeading(const Vector_t& vector) const override;
  Headings_t GetKind() const override { return kHeadingUserMag; }
  const std::wstring GetLabel() const override;
  std::string GetNarrowLabel() const override { return "mag"; }
  double GetVariation() const { return m_variation; }
  // The program's heading follows the user's setting.
  void SetVariation(double variation) { m_variation = variation; }

 private:
  double m_variation;
};

}  // namespace geo
