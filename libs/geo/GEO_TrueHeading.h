/*
 * Supplies the true-north kind of Heading_t, identified by kHeadingTrue and the narrow label
 * "true"; GetHeading computes the value.
 */
#pragma once
// Headings against true north.

#include "geo/GEO_Heading.h"

namespace geo {

class TrueHeading_t : public Heading_t {
 public:
  double GetHeading(const Vector_t& vector) const override;
  Headings_t GetKind() const override { return kHeadingTrue; }
  const std::wstring GetLabel() const override;
  std::string GetNarrowLabel() const override { return "true"; }
};

}  // namespace geo
