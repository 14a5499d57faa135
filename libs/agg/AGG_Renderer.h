#pragma once
// The anti-aliased renderer on Anti-Grain Geometry: draws into a 32-bit
// straight-alpha image (which must outlive it) for map tiles, layers and
// image lists, on any thread, one thread at a time.
//
// Fills go through the scanline rasteriser (non-zero rule, coverage gamma
// 0.4); strokes through the outline renderer (round caps and joins, the pen
// width). Dash lengths are pixels. A clip rectangle limits fills and scaled
// images only; a clip region (a coverage mask) limits everything but text.
// SaveState keeps the transform, the clip rectangle and the mask; pens and
// brushes are not saved. Hatch brushes use the renderer's own 8 x 8 tiles
// (style 5: the diagonals (i, i) and (j, 8 - j)), repeated from the image
// origin. Text is drawn by the embedded text renderer into the same pixels
// and ignores the transform and the clip.

#include <memory>
#include <string>
#include <vector>

#include "agg/AGG_Image.h"
#include "gdi/GDI_RenderIntf.h"

namespace gdi {
class DibSection_t;
class GdiRenderer_t;
}  // namespace gdi

namespace agg {

class Renderer_t : public gdi::RenderIntf_t {
 public:
  explicit Renderer_t(gdi::DibSection_t& canvas);
  ~Renderer_t() override;
  Renderer_t(const Renderer_t&) = delete;
  Renderer_t& operator=(const Renderer_t&) = delete;

  using RenderIntf_t::DrawPolygon;
  using RenderIntf_t::FillPolygon;
  using RenderIntf_t::SetClipRegion;
  using gdi::RenderIntf_t::DrawImage;

  std::unique_ptr<gdi::LayerIntf_t> CreateLayer(const gdi::Size_t& size) override;
  void SetAntiAlias(bool on) override;
  bool GetAntiAlias() const override;
  void SetBlending(bool on) override;
  bool GetBlending() const override;
  void SetLineClipping(bool on) override;
  bool GetLineClipping() const override;
  void Clear(const gdi::Color_t& colour) override;

  void DrawLine(const gdi::Point_t& from, const gdi::Point_t& to) override;
  void DrawGlowLine(const gdi::Point_t& from, const gdi::Point_t& to) override;
  void DrawGradientGlowLine(const gdi::Point_t& from, const gdi::Point_t& to) override;
  void DrawGlowPolyline(const gdi::PointBuffer_t& points) override;
  void DrawDashedLine(const gdi::Point_t& from, const gdi::Point_t& to) override;
  void DrawDashedPolyline(const gdi::PointBuffer_t& points) override;
  void DrawDottedLine(const gdi::Point_t& from, const gdi::Point_t& to) override;
  void DrawDottedPolyline(const gdi::PointBuffer_t& points) override;
  void DrawPolyline(const gdi::PointBuffer_t& points) override;
  void DrawPolylines(const gdi::PointBufferList_t& lines) override;
  void DrawSmoothCurve(gdi::PointBuffer_t& points) override;

  void DrawEllipse(const gdi::Rect_t& bounds) override;
  void FillEllipse(const gdi::Rect_t& bounds) override;
  void DrawArc(const gdi::Point_t& centre, const gdi::Point_t& radii, float startAngle, float endAngle,
               bool clockwise) override;
  void DrawCircleArc(const gdi::Point_t& centre, float radius, float startAngle, float endAngle,
                     bool clockwise) override;
  void DrawCircle(const gdi::Point_t& centre, int radius) override;
  void DrawCircles(const gdi::PointBuffer_t& centres, int radius) override;
  void FillCircle(const gdi::Point_t& centre, int radius) override;
  void FillCircles(const gdi::PointBuffer_t& centres, int radius) override;

  void DrawPolygon(const gdi::PointBuffer_t& ring) override;
  void DrawPolygons(const gdi::PointBufferList_t& rings) override;
  void FillPolygon(const gdi::PointBuffer_t& ring) override;
  void FillPolygons(const gdi::PointBufferList_t& rings) override;
  void DrawPolygonSet(const gdi::PointBufferList_t& contours) override;
  void FillPolygonSet(const gdi::PointBufferList_t& contours) override;

  void DrawRectangle(const gdi::Rect_t& rect) override;
  void FillRectangle(const gdi::Rect_t& rect) override;
  void DrawRoundRect(const gdi::Rect_t& rect, int corner) override;
  void FillRoundRect(const gdi::Rect_t& rect, int corner, bool shade) override;

  void DrawText(const gdi::Point_t& origin, const std::wstring& text, bool halo) override;
  void DrawRotatedText(const gdi::Point_t& origin, const std::wstring& text, float degrees,
                       bool halo) override;
  bool DrawCallout(const gdi::Point_t& anchor, const std::wstring& text, const gdi::Rect_t& bounds,
                   std::vector<gdi::Rect_t>& occupied, int gap, const gdi::Color_t& top,
                   const gdi::Color_t& bottom, const gdi::Color_t& frame, const gdi::Color_t& textColour,
                   const gdi::FontSpec_t& font, float cornerRadius, bool shade) override;
  gdi::Rect_t DrawCalloutFrame(const gdi::Point_t& anchor, const gdi::Size_t& textSize, const gdi::Rect_t& bounds,
                          std::vector<gdi::Rect_t>& occupied, int gap, const gdi::Color_t& top,
                          const gdi::Color_t& bottom, const gdi::Color_t& frame, float cornerRadius,
                          bool shade) override;

  void DrawImage(const gdi::Rect_t& dest, const gdi::DibSection_t& image) override;
  void DrawImage(const gdi::Point_t& dest, const gdi::DibSection_t& image) override;
  void DrawBitmapPart(const gdi::Point_t& dest, const gdi::Rect_t& source, const gdi::DibSection_t& image) override;
  void DrawBitmap(const gdi::Rect_t& dest, const gdi::DibSection_t& image) override;
  void DrawBitmap(const gdi::Point_t& dest, const gdi::DibSection_t& image) override;

  void SaveState() override;
  void RestoreState() override;
  void SetClipRect(const gdi::Rect_t& rect) override;
  void SetClipRegion(const gdi::PointBufferList_t& contours) override;

  void SetTextureBrush(const gdi::DibSection_t& image) override;
  void SetHatchBrush(int style, const gdi::Color_t& fore, const gdi::Color_t& back) override;
  void SetGradientBrush(const gdi::Rect_t& rect, const gdi::Color_t& top, const gdi::Color_t& bottom) override;
  void SetSolidBrush(const gdi::Color_t& colour) override;
  void SetBrush(const gdi::BrushDescriptor_t& brush) override;

  void SetTexturePen(const gdi::DibSection_t& image, float width) override;
  void SetGradientPen(const gdi::Rect_t& rect, const gdi::Color_t& top, const gdi::Color_t& bottom,
                      float width) override;
  void SetSolidPen(const gdi::Color_t& colour, float width) override;
  void SetPen(const gdi::PenDescriptor_t& pen) override;

  void SetFont(const LOGFONTW& font) override;
  void SetFont(const gdi::FontSpec_t& font) override;
  float GetFontSize() override;
  gdi::Size_t MeasureText(const std::wstring& text) override;

  void DrawLayer(const gdi::LayerIntf_t& layer, const gdi::Point_t& dest) override;
  void DrawLayerPart(const gdi::Point_t& dest, const gdi::Rect_t& source, const gdi::LayerIntf_t& layer) override;
  void DrawLayer(const gdi::Rect_t& dest, const gdi::LayerIntf_t& layer) override;

  void Rotate(float degrees) override;
  void Scale(float sx, float sy) override;
  void Translate(float dx, float dy) override;
  gdi::Size_t GetDpi() override;  // 96 x 96
  void SetTextAntiAlias() override;


  // Images through the pixel format: scaled ones with a bilinear filter.
  virtual void DrawImage(const gdi::Rect_t& dest, const Image_t& image);
  virtual void DrawImage(const gdi::Point_t& dest, const Image_t& image);

  // The embedded text renderer.
  gdi::GdiRenderer_t& GetTextRenderer();
  bool HasTransform() const;
  bool HasClipMask() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};

// A renderer for gdi::Layer_t.
std::unique_ptr<gdi::RenderIntf_t> MakeRenderer(gdi::DibSection_t& canvas);

}  // namespace agg
