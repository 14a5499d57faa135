/*
 * Builds stroke descriptions that own or share what they refer to: dash lengths go through one
 * copying helper, and an image becomes a padded texture held by a brush.
 */
#include "gdi/GDI_PenDescriptor.h"

#include "glo/GLO_Exception.h"

namespace gdi {

DibSection_t PadImageForPen(const DibSection_t& image) {
  const int h = image.GetHeight();
  // Two extra rows, then rounded up to even: 5 rows give 8, 4 rows give 6.
  DibSection_t padded(image.GetWidth(), (h + 2 + 1) / 2 * 2);
  if (image.HasPixels() && image.GetPixelCount() > 0) {
    padded.CopyRect(0, 0, image.GetWidth(), h, image, 0, 0);
  }
  return padded;
}

namespace {

std::vector<float> CopyDashes(const GdiPlusDashPattern_t& pattern) {
  if (pattern.count <= 0 || pattern.values == nullptr) return {};
  return std::vector<float>(pattern.values, pattern.values + pattern.count);
}

}  // namespace

PenDescriptor_t::PenDescriptor_t(const Color_t& colour, const GdiPlusDashPattern_t& dashes,
                                 float width)
    : m_colour(colour), m_width(width), m_dashes(CopyDashes(dashes)) {}

PenDescriptor_t::PenDescriptor_t(const BrushDescriptor_t& brush, float width) : m_width(width) {
  if (brush.HasPattern()) {
    m_texture.emplace(brush.GetSharedPattern());
  } else {
    m_colour = brush.GetColour();
  }
}

PenDescriptor_t::PenDescriptor_t(std::unique_ptr<DibSection_t> image) : m_colour(0u) {
  glo::Assert(image != nullptr, "GLO_AutoPtr", 138);
  // Taken from the unpadded height, so 5 rows give width 7 while the texture has 8 rows.
  m_width = float(image->GetHeight() + 2);
  m_texture.emplace(std::make_unique<DibSection_t>(PadImageForPen(*image)));
}

void PenDescriptor_t::SetDashKind(int kind) {
  switch (kind) {
    case 0: m_dashes.clear(); break;
    // The qualifier is needed: inside the class the member GetDashPattern hides the free function
    // of that name.
    case 1: m_dashes = CopyDashes(gdi::GetDashPattern()); break;
    case 2: m_dashes = CopyDashes(GetDotPattern()); break;
    case 3: m_dashes = CopyDashes(GetDashDotPattern()); break;
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
}

}  // namespace gdi
