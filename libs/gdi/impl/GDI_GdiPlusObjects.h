#pragma once
// The cached drawing objects of the cairo renderer: images as premultiplied
// surfaces, brushes and pens as cairo patterns with their stroke settings,
// fonts as Pango descriptions.

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include <cairo.h>
#include <pango/pango.h>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Types.h"
#include "gdi/pc/GDI_LogFont.h"

namespace gdi {

// A premultiplied copy of an image.
class GdiPlusImage_t {
 public:
  explicit GdiPlusImage_t(const DibSection_t& image);
  ~GdiPlusImage_t();
  GdiPlusImage_t(const GdiPlusImage_t&) = delete;
  GdiPlusImage_t& operator=(const GdiPlusImage_t&) = delete;

  // Null when the surface could not be made.
  cairo_surface_t* GetSurface() const { return m_surface; }
  unsigned GetWidth() const { return m_width; }
  unsigned GetHeight() const { return m_height; }

 private:
  cairo_surface_t* m_surface = nullptr;
  unsigned m_width = 0;
  unsigned m_height = 0;
};

// A fill: solid colour, tiled image, gradient or hatch.
class GdiPlusBrush_t {
 public:
  explicit GdiPlusBrush_t(const Color_t& colour);
  // Tiles the image (repeated from the user-space origin).
  explicit GdiPlusBrush_t(std::unique_ptr<GdiPlusImage_t> image);
  // Takes a pattern reference. A device-aligned pattern repeats from the
  // target's origin whatever the transform (hatches).
  GdiPlusBrush_t(cairo_pattern_t* pattern, bool deviceAligned);
  ~GdiPlusBrush_t();
  GdiPlusBrush_t(const GdiPlusBrush_t&) = delete;
  GdiPlusBrush_t& operator=(const GdiPlusBrush_t&) = delete;

  cairo_pattern_t* GetPattern() const { return m_pattern; }
  bool IsDeviceAligned() const { return m_deviceAligned; }
  const GdiPlusImage_t* GetImage() const { return m_image.get(); }

 private:
  std::unique_ptr<GdiPlusImage_t> m_image;
  cairo_pattern_t* m_pattern = nullptr;
  bool m_deviceAligned = false;
};

// A stroke: the paint, the width, dashes in pen widths and the caps.
class GdiPlusPen_t {
 public:
  // Round caps and joins.
  GdiPlusPen_t(const Color_t& colour, float width);
  // Image pen: the image is padded to H + 2 rows rounded up to even and tiled
  // along the stroke; colour opaque black, width H + 2.
  explicit GdiPlusPen_t(const DibSection_t& image);
  ~GdiPlusPen_t();
  GdiPlusPen_t(const GdiPlusPen_t&) = delete;
  GdiPlusPen_t& operator=(const GdiPlusPen_t&) = delete;

  // Replaces the paint (takes the reference); texture height > 0 marks an
  // image paint that textured segments align along the stroke.
  void SetPaint(cairo_pattern_t* pattern, int textureHeight);
  void SetColour(const Color_t& colour);
  void SetWidth(float width) { m_width = width; }
  // Pattern entries are multiples of the width; empty: solid.
  void SetDashes(const float* values, int count);
  void ClearDashes() { m_dashes.clear(); }

  cairo_pattern_t* GetPaint() const { return m_paint; }
  bool IsTexture() const { return m_textureHeight > 0; }
  int GetTextureHeight() const { return m_textureHeight; }
  const Color_t& GetColour() const { return m_colour; }
  float GetWidth() const { return m_width; }
  const std::vector<double>& GetDashes() const { return m_dashes; }

 private:
  std::unique_ptr<GdiPlusBrush_t> m_brush;  // image pens own their texture
  Color_t m_colour;
  float m_width = 1.0f;
  cairo_pattern_t* m_paint = nullptr;
  int m_textureHeight = 0;
  std::vector<double> m_dashes;
};

// A font: Pango description plus the decorations Pango keeps as attributes.
class GdiPlusFont_t {
 public:
  // From a font description; an unknown face becomes "Verdana" (which
  // fontconfig maps to the system's sans-serif face). A positive height is a
  // cell height, measured through the context.
  GdiPlusFont_t(const LOGFONTW& font, PangoContext* context);
  // Face and size in points, regular; an unknown face becomes "Verdana".
  GdiPlusFont_t(const std::wstring& face, float points);
  ~GdiPlusFont_t();
  GdiPlusFont_t(const GdiPlusFont_t&) = delete;
  GdiPlusFont_t& operator=(const GdiPlusFont_t&) = delete;

  const PangoFontDescription* GetDescription() const { return m_description; }
  bool IsUnderlined() const { return m_underline; }
  bool IsStruckOut() const { return m_strikeOut; }
  // The em size in pixels at 96 dpi.
  double GetEmPixels() const { return m_emPixels; }

 private:
  PangoFontDescription* m_description = nullptr;
  bool m_underline = false;
  bool m_strikeOut = false;
  double m_emPixels = 14.0;
};

// Text settings of memory images: grey anti-aliasing (no sub-pixel order),
// slight hinting, unhinted metrics.
void SetTextFontOptions(PangoContext* context);

// The text context of the calling thread at 96 dpi: Pango's default font map
// belongs to a thread, so a renderer handed to another thread makes a new
// context there (the old one is released). `owner` records the thread.
PangoContext* ThreadTextContext(PangoContext*& context, std::thread::id& owner);

// A layout of the text in the font (underline and strike-out as attributes).
// Text that does not convert to UTF-8 is drawn with its bad parts replaced.
// The caller unrefs it.
PangoLayout* NewTextLayout(PangoContext* context, const GdiPlusFont_t& font, const std::wstring& text);

}  // namespace gdi
