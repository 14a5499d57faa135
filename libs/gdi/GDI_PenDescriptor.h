#pragma once
// An immutable description of a stroke: colour or texture, width, dashes.

#include <memory>
#include <optional>
#include <vector>

#include "gdi/GDI_BrushDescriptor.h"
#include "gdi/GDI_DashPattern.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Types.h"

namespace gdi {

class PenDescriptor_t : public glo::RefCounter_t {
 public:
  PenDescriptor_t(const Color_t& colour, float width) : m_colour(colour), m_width(width) {}
  // The dash lengths are copied: the descriptor never points into the caller's array.
  PenDescriptor_t(const Color_t& colour, const GdiPlusDashPattern_t& dashes, float width);
  // A pen that paints the brush's image along the stroke. The pen shares the
  // image, so it stays valid whatever becomes of the brush descriptor. A brush
  // without image gives a solid pen of the brush's colour.
  PenDescriptor_t(const BrushDescriptor_t& brush, float width);
  // Image pen: the image (H rows) is copied into a texture of the same width
  // and H + 2 rows rounded up to even, the picture in its top H rows; colour
  // 0, width H + 2. A null image raises glo::Assert_t.
  explicit PenDescriptor_t(std::unique_ptr<DibSection_t> image);

  // 0 solid, 1 dashes, 2 dots, 3 dash-dot; any other kind raises glo::Assert_t.
  void SetDashKind(int kind);

  bool HasTexture() const { return m_texture.has_value(); }
  // The texture brush; nullptr for a colour pen.
  const BrushDescriptor_t* GetTextureBrush() const { return m_texture ? &*m_texture : nullptr; }
  const Color_t& GetColour() const { return m_colour; }
  float GetWidth() const { return m_width; }
  GdiPlusDashPattern_t GetDashPattern() const {
    return GdiPlusDashPattern_t{m_dashes.data(), int(m_dashes.size())};
  }

 private:
  std::optional<BrushDescriptor_t> m_texture;
  Color_t m_colour{0xFF000000u};
  float m_width = 1.0f;
  std::vector<float> m_dashes;
};

// The texture of an image pen: same width, H + 2 rows rounded up to even, the
// image in the top H rows and transparent rows below.
DibSection_t PadImageForPen(const DibSection_t& image);

}  // namespace gdi
