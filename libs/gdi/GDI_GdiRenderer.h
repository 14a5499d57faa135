#pragma once
// The text-and-bitmap renderer: draws text (through Pango and FreeType into a
// coverage mask that we composite ourselves) and copies images into a memory
// image. It is the text engine of the anti-aliased renderer, which draws its
// geometry into the same pixels. Every other drawing slot raises
// glo::Assert_t named after this header.
//
// Text pixels follow the rules of the platform's classic text output: colour
// blended by coverage, alpha byte left 0. In key mode (SetTextAntiAlias) the
// whole image is first set to the key colour 0x000A0A0A, and after each text
// call the pixels text touched that are not the key colour and have alpha 0
// become opaque, so text ends up opaque on a transparent canvas while key
// pixels stay transparent and pixels drawn with alpha keep it.
//
// Fonts from descriptions are kept in a most-recently-used cache of 15, keyed
// by the description's content. Used by one thread at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gdi/GDI_RenderIntf.h"

namespace gdi {

class DibSection_t;
class GdiPlusFont_t;

// Pixel word of untouched pixels in key mode: blue, green, red 10, alpha 0.
inline constexpr std::uint32_t kTextKeyColour = 0x000A0A0Au;
inline constexpr std::uint32_t kAlphaMask = 0xFF000000u;

class GdiRenderer_t : public RenderIntf_t {
 public:
  // Draws into the image, which must outlive the renderer. `embedded` is set
  // by the anti-aliased renderer that uses this one as its text engine.
  explicit GdiRenderer_t(DibSection_t& target, bool embedded = false);
  ~GdiRenderer_t() override;
  GdiRenderer_t(const GdiRenderer_t&) = delete;
  GdiRenderer_t& operator=(const GdiRenderer_t&) = delete;

  using RenderIntf_t::DrawPolygon;
  using RenderIntf_t::FillPolygon;
  using RenderIntf_t::SetClipRegion;

  std::unique_ptr<LayerIntf_t> CreateLayer(const Size_t& size) override;
  void SetAntiAlias(bool on) override;
  bool GetAntiAlias() const override;
  void SetBlending(bool on) override;
  bool GetBlending() const override;
  void SetLineClipping(bool on) override;
  bool GetLineClipping() const override;
  void Clear(const Color_t& colour) override;

  void DrawLine(const Point_t& from, const Point_t& to) override;
  void DrawGlowLine(const Point_t& from, const Point_t& to) override;
  void DrawGradientGlowLine(const Point_t& from, const Point_t& to) override;
  void DrawGlowPolyline(const PointBuffer_t& points) override;
  void DrawDashedLine(const Point_t& from, const Point_t& to) override;
  void DrawDashedPolyline(const PointBuffer_t& points) override;
  void DrawDottedLine(const Point_t& from, const Point_t& to) override;
  void DrawDottedPolyline(const PointBuffer_t& points) override;
  void DrawPolyline(const PointBuffer_t& points) override;
  void DrawPolylines(const PointBufferList_t& lines) override;
  void DrawSmoothCurve(PointBuffer_t& points) override;

  void DrawEllipse(const Rect_t& bounds) override;
  void FillEllipse(const Rect_t& bounds) override;
  void DrawArc(const Point_t& centre, const Point_t& radii, float startAngle, float endAngle,
               bool clockwise) override;
  void DrawCircleArc(const Point_t& centre, float radius, float startAngle, float endAngle,
                     bool clockwise) override;
  void DrawCircle(const Point_t& centre, int radius) override;
  void DrawCircles(const PointBuffer_t& centres, int radius) override;
  void FillCircle(const Point_t& centre, int radius) override;
  void FillCircles(const PointBuffer_t& centres, int radius) override;

  void DrawPolygon(const PointBuffer_t& ring) override;
  void DrawPolygons(const PointBufferList_t& rings) override;
  void FillPolygon(const PointBuffer_t& ring) override;
  void FillPolygons(const PointBufferList_t& rings) override;
  void DrawPolygonSet(const PointBufferList_t& contours) override;
  void FillPolygonSet(const PointBufferList_t& contours) override;

  void DrawRectangle(const Rect_t& rect) override;
  void FillRectangle(const Rect_t& rect) override;
  void DrawRoundRect(const Rect_t& rect, int corner) override;
  void FillRoundRect(const Rect_t& rect, int corner, bool shade) override;

  // The origin is truncated to whole pixels and is the top-left corner of the
  // text's line box; line breaks start new lines. Halo: three white copies at
  // (0, +1), (+1, +1), (+1, -1) first.
  void DrawText(const Point_t& origin, const std::wstring& text, bool halo) override;
  // The same, turned counter-clockwise about the origin by the angle (tenths
  // of a degree, truncated, as the font's escapement).
  void DrawRotatedText(const Point_t& origin, const std::wstring& text, float degrees,
                       bool halo) override;
  bool DrawCallout(const Point_t& anchor, const std::wstring& text, const Rect_t& bounds,
                   std::vector<Rect_t>& occupied, int gap, const Color_t& top,
                   const Color_t& bottom, const Color_t& frame, const Color_t& textColour,
                   const FontSpec_t& font, float cornerRadius, bool shade) override;
  Rect_t DrawCalloutFrame(const Point_t& anchor, const Size_t& textSize, const Rect_t& bounds,
                          std::vector<Rect_t>& occupied, int gap, const Color_t& top,
                          const Color_t& bottom, const Color_t& frame, float cornerRadius,
                          bool shade) override;

  // Images are copied, alpha included (no blending).
  void DrawImage(const Rect_t& dest, const DibSection_t& image) override;
  void DrawImage(const Point_t& dest, const DibSection_t& image) override;
  // Copies the image's pixels of the rectangle (floor(dest), ceil(source
  // size)) onto the same rectangle of the target; the source rectangle's own
  // position is not used. Parts outside either image are left out.
  void DrawBitmapPart(const Point_t& dest, const Rect_t& source, const DibSection_t& image) override;
  // Stretched (nearest pixel) into the rectangle, truncated to whole pixels.
  void DrawBitmap(const Rect_t& dest, const DibSection_t& image) override;
  void DrawBitmap(const Point_t& dest, const DibSection_t& image) override;

  // Nothing is saved: this renderer has no transform or clip.
  void SaveState() override;
  void RestoreState() override;
  void SetClipRect(const Rect_t& rect) override;
  void SetClipRegion(const PointBufferList_t& contours) override;

  void SetTextureBrush(const DibSection_t& image) override;
  void SetHatchBrush(int style, const Color_t& fore, const Color_t& back) override;
  void SetGradientBrush(const Rect_t& rect, const Color_t& top, const Color_t& bottom) override;
  // The text colour (alpha dropped).
  void SetSolidBrush(const Color_t& colour) override;
  // The descriptor's colour as text colour; a pattern brush raises
  // glo::Assert_t unless the renderer is embedded.
  void SetBrush(const BrushDescriptor_t& brush) override;

  void SetTexturePen(const DibSection_t& image, float width) override;
  void SetGradientPen(const Rect_t& rect, const Color_t& top, const Color_t& bottom,
                      float width) override;
  void SetSolidPen(const Color_t& colour, float width) override;
  void SetPen(const PenDescriptor_t& pen) override;

  // Cached by content (15 fonts). A face that cannot be made becomes
  // "Verdana"; when that fails too the previous font stays selected and
  // nothing is cached.
  void SetFont(const LOGFONTW& font) override;
  // Face (at most 31 characters) and points; not cached.
  void SetFont(const FontSpec_t& font) override;
  // The current font's size in points (from its cell height at 96 dpi).
  float GetFontSize() override;
  // The line box of the text in whole pixels: (0, 0) for empty text.
  Size_t MeasureText(const std::wstring& text) override;

  void DrawLayer(const LayerIntf_t& layer, const Point_t& dest) override;
  void DrawLayerPart(const Point_t& dest, const Rect_t& source, const LayerIntf_t& layer) override;
  void DrawLayer(const Rect_t& dest, const LayerIntf_t& layer) override;

  void Rotate(float degrees) override;
  void Scale(float sx, float sy) override;
  void Translate(float dx, float dy) override;
  Size_t GetDpi() override;  // 96 x 96
  // Key mode on: fonts made from now on are anti-aliased and every pixel of
  // the image becomes the key colour.
  void SetTextAntiAlias() override;

  // The font description in use.
  const LOGFONTW& GetLogFont() const;
  bool IsKeyMode() const;
  // Makes the fonts (tests replace it to see failures); nullptr = failed.
  using FontMaker_t = std::function<std::unique_ptr<GdiPlusFont_t>(const LOGFONTW&)>;
  void SetFontMaker(FontMaker_t maker);
  // Number of fonts held by the cache.
  std::size_t GetCachedFontCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};

}  // namespace gdi
