#pragma once
// The anti-aliased renderer on cairo, with text through Pango and FreeType.
//
// Anti-aliasing is on from the start. Filled polygons get a 1-pixel outline
// in the fill brush. Pens, brushes and fonts made from descriptors are kept in
// most-recently-used caches of 15, keyed by the descriptor's content (images
// by a reference the cache holds), so an equal descriptor finds the same
// object and a freed one can never be mistaken for a new one at its address.
// Glow lines draw in two passes; halo text has a white three-offset halo.
//
// On an image the renderer draws into a premultiplied working copy and writes
// it back on Flush and when it is destroyed.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gdi/GDI_RenderIntf.h"

typedef struct _cairo cairo_t;

namespace gdi {

class DibSection_t;
class GdiPlusBrush_t;
class GdiPlusFont_t;
class GdiPlusPen_t;

class GdiPlusRenderer_t : public RenderIntf_t {
 public:
  // Draws into the image, which must outlive the renderer.
  explicit GdiPlusRenderer_t(DibSection_t& target);
  // Draws into a cairo context handed over by a window or printer; the
  // context stays the caller's.
  explicit GdiPlusRenderer_t(cairo_t* context);
  ~GdiPlusRenderer_t() override;
  GdiPlusRenderer_t(const GdiPlusRenderer_t&) = delete;
  GdiPlusRenderer_t& operator=(const GdiPlusRenderer_t&) = delete;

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

  void DrawText(const Point_t& origin, const std::wstring& text, bool halo) override;
  void DrawRotatedText(const Point_t& origin, const std::wstring& text, float degrees,
                       bool halo) override;
  bool DrawCallout(const Point_t& anchor, const std::wstring& text, const Rect_t& bounds,
                   std::vector<Rect_t>& occupied, int gap, const Color_t& top,
                   const Color_t& bottom, const Color_t& frame, const Color_t& textColour,
                   const FontSpec_t& font, float cornerRadius, bool shade) override;
  // Not offered by this renderer: an all-zero rectangle, nothing drawn.
  Rect_t DrawCalloutFrame(const Point_t& anchor, const Size_t& textSize, const Rect_t& bounds,
                          std::vector<Rect_t>& occupied, int gap, const Color_t& top,
                          const Color_t& bottom, const Color_t& frame, float cornerRadius,
                          bool shade) override;

  void DrawImage(const Rect_t& dest, const DibSection_t& image) override;
  void DrawImage(const Point_t& dest, const DibSection_t& image) override;
  void DrawBitmapPart(const Point_t& dest, const Rect_t& source, const DibSection_t& image) override;
  void DrawBitmap(const Rect_t& dest, const DibSection_t& image) override;
  void DrawBitmap(const Point_t& dest, const DibSection_t& image) override;

  void SaveState() override;
  // glo::Assert_t with nothing saved.
  void RestoreState() override;
  void SetClipRect(const Rect_t& rect) override;
  void SetClipRegion(const PointBufferList_t& contours) override;

  void SetTextureBrush(const DibSection_t& image) override;
  void SetHatchBrush(int style, const Color_t& fore, const Color_t& back) override;
  void SetGradientBrush(const Rect_t& rect, const Color_t& top, const Color_t& bottom) override;
  void SetSolidBrush(const Color_t& colour) override;
  void SetBrush(const BrushDescriptor_t& brush) override;

  void SetTexturePen(const DibSection_t& image, float width) override;
  void SetGradientPen(const Rect_t& rect, const Color_t& top, const Color_t& bottom,
                      float width) override;
  void SetSolidPen(const Color_t& colour, float width) override;
  void SetPen(const PenDescriptor_t& pen) override;

  void SetFont(const LOGFONTW& font) override;
  void SetFont(const FontSpec_t& font) override;
  // The current font's line height in pixels.
  float GetFontSize() override;
  Size_t MeasureText(const std::wstring& text) override;

  void DrawLayer(const LayerIntf_t& layer, const Point_t& dest) override;
  void DrawLayerPart(const Point_t& dest, const Rect_t& source, const LayerIntf_t& layer) override;
  void DrawLayer(const Rect_t& dest, const LayerIntf_t& layer) override;

  void Rotate(float degrees) override;
  void Scale(float sx, float sy) override;
  void Translate(float dx, float dy) override;
  // 96 x 96: memory images have the resolution of a standard screen.
  Size_t GetDpi() override;
  void SetTextAntiAlias() override;

  void Flush() override;
  // On an image, the parts on several threads, each with a context of its
  // own on the working copy.
  void DrawApart(std::size_t count, std::size_t threads,
                 const std::function<void(std::size_t, RenderIntf_t&)>& draw) override;

  // The platform status of the last failed call (0: none so far). Failed
  // drawing calls are recorded here and otherwise ignored.
  int GetLastStatus() const;
  // The objects now in use; equal descriptors give the same objects.
  const GdiPlusPen_t* GetCurrentPen() const;
  const GdiPlusBrush_t* GetCurrentBrush() const;
  const GdiPlusFont_t* GetCurrentFont() const;
  // The wait between image-draw attempts; tests replace it.
  void SetRetryWait(std::function<void(int milliseconds)> wait);

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};

}  // namespace gdi
