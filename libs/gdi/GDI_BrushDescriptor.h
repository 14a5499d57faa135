#pragma once
// An immutable description of a fill: a colour, or an image to tile.

#include <memory>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Types.h"
#include "glo/GLO_SmartPtr.h"

namespace gdi {

class BrushDescriptor_t : public glo::RefCounter_t {
 public:
  explicit BrushDescriptor_t(const Color_t& colour) : m_colour(colour) {}
  // Takes the image; the colour is 0. A null image makes a colour-0 brush
  // without pattern.
  explicit BrushDescriptor_t(std::unique_ptr<DibSection_t> pattern);
  // Shares an image that is no longer changed (see GetSharedPattern).
  explicit BrushDescriptor_t(glo::SmartPtr_t<const DibSection_t> pattern);

  bool HasPattern() const { return !m_pattern.IsNull(); }
  // glo::Assert_t when there is no pattern.
  const DibSection_t& GetPattern() const;
  // The pattern image, shared: it never changes once a descriptor holds it, so
  // pens made from this brush and renderer caches can keep it alive and use
  // its identity as a key.
  const glo::SmartPtr_t<const DibSection_t>& GetSharedPattern() const { return m_pattern; }
  const Color_t& GetColour() const { return m_colour; }

 private:
  glo::SmartPtr_t<const DibSection_t> m_pattern;
  Color_t m_colour;
};

}  // namespace gdi
