#pragma once
// Test support of the user-data drawing: a renderer that records the calls
// the drawing makes (with the pen or brush in force) and draws them too, so
// tests can read the calls and probe the pixels; a canvas over it; and a
// projector whose screen points are easy to name.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "agg/AGG_Renderer.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Exception.h"
#include "geo/GEO_Position.h"
#include "map/geometry/MAP_CosProjector.h"
#include "map/render/MAP_CanvasIntf.h"

namespace maptest {

struct DrawCall_t {
  std::string op;
  std::uint32_t colour = 0;  // the pen's for lines, the brush's for fills and texts
  float width = 0.0f;        // the pen's
  gdi::Rect_t rect;
  gdi::Point_t point;
  std::size_t points = 0;  // points drawn, summed over the lists
  std::size_t lists = 0;
  std::wstring text;
  float degrees = 0.0f;
};

// Owns the target image, so that it exists before the renderer over it.
struct RecordedImage_t {
  std::unique_ptr<gdi::DibSection_t> owned;
};

class RecordingRenderer_t : private RecordedImage_t, public agg::Renderer_t {
 public:
  explicit RecordingRenderer_t(int width = 400, int height = 300)
      : RecordedImage_t{std::make_unique<gdi::DibSection_t>(width, height)},
        agg::Renderer_t(*owned),
        image(*owned) {
    SetTextAntiAlias();
  }
  gdi::DibSection_t& image;
  std::vector<DrawCall_t> calls;
  bool refuseStretchedImages = false;

  std::vector<DrawCall_t> Of(const std::string& op) const {
    std::vector<DrawCall_t> out;
    for (const auto& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }
  std::uint32_t PixelAt(int x, int y) const { return image.GetPixel(x, y); }

  void SetSolidPen(const gdi::Color_t& colour, float width) override {
    m_pen = colour.GetValue();
    m_width = width;
    agg::Renderer_t::SetSolidPen(colour, width);
  }
  void SetSolidBrush(const gdi::Color_t& colour) override {
    m_brush = colour.GetValue();
    agg::Renderer_t::SetSolidBrush(colour);
  }
  void DrawPolyline(const gdi::PointBuffer_t& line) override {
    Line("DrawPolyline", {line});
    agg::Renderer_t::DrawPolyline(line);
  }
  void DrawPolylines(const gdi::PointBufferList_t& lines) override {
    Line("DrawPolylines", lines);
    agg::Renderer_t::DrawPolylines(lines);
  }
  void DrawPolygons(const gdi::PointBufferList_t& rings) override {
    Line("DrawPolygons", rings);
    agg::Renderer_t::DrawPolygons(rings);
  }
  void FillPolygons(const gdi::PointBufferList_t& rings) override {
    Line("FillPolygons", rings);
    calls.back().colour = m_brush;
    agg::Renderer_t::FillPolygons(rings);
  }
  void FillEllipse(const gdi::Rect_t& bounds) override {
    Fill("FillEllipse").rect = bounds;
    agg::Renderer_t::FillEllipse(bounds);
  }
  void FillCircle(const gdi::Point_t& centre, int radius) override {
    DrawCall_t& c = Fill("FillCircle");
    c.point = centre;
    c.width = float(radius);
    agg::Renderer_t::FillCircle(centre, radius);
  }
  void FillRoundRect(const gdi::Rect_t& rect, int corner, bool shade) override {
    Fill("FillRoundRect").rect = rect;
    agg::Renderer_t::FillRoundRect(rect, corner, shade);
  }
  void DrawText(const gdi::Point_t& origin, const std::wstring& text, bool halo) override {
    DrawCall_t& c = Fill("DrawText");
    c.point = origin;
    c.text = text;
    agg::Renderer_t::DrawText(origin, text, halo);
  }
  void DrawImage(const gdi::Rect_t& dest, const gdi::DibSection_t& picture) override {
    if (refuseStretchedImages) throw gdi::InvalidImage_t(__FILE__, __LINE__, L"refused");
    Fill("DrawImageRect").rect = dest;
    agg::Renderer_t::DrawImage(dest, picture);
  }
  void DrawImage(const gdi::Point_t& dest, const gdi::DibSection_t& picture) override {
    DrawCall_t& c = Fill("DrawImagePoint");
    c.point = dest;
    c.rect = gdi::Rect_t(dest.x, dest.y, float(picture.GetWidth()), float(picture.GetHeight()));
    agg::Renderer_t::DrawImage(dest, picture);
  }
  void Translate(float dx, float dy) override {
    Fill("Translate").point = {dx, dy};
    agg::Renderer_t::Translate(dx, dy);
  }
  void Rotate(float degrees) override {
    Fill("Rotate").degrees = degrees;
    agg::Renderer_t::Rotate(degrees);
  }

 private:
  DrawCall_t& Fill(const char* op) {
    DrawCall_t c;
    c.op = op;
    c.colour = m_brush;
    calls.push_back(c);
    return calls.back();
  }
  void Line(const char* op, const gdi::PointBufferList_t& lines) {
    DrawCall_t c;
    c.op = op;
    c.colour = m_pen;
    c.width = m_width;
    c.lists = lines.size();
    for (const auto& l : lines) c.points += l.size();
    calls.push_back(c);
  }
  std::uint32_t m_pen = 0;
  float m_width = 0.0f;
  std::uint32_t m_brush = 0;
};

class RecordingCanvas_t : public map::CanvasIntf_t {
 public:
  explicit RecordingCanvas_t(gdi::RenderIntf_t& renderer) : m_renderer(renderer) {}
  bool NeedsRedraw() const override { return true; }
  gdi::RenderIntf_t& GetRenderer() override { return m_renderer; }
  const gdi::RenderIntf_t& GetRenderer() const override { return m_renderer; }
  void Invalidate() override {}
  gdi::Size_t GetSize() const override { return {400, 300}; }
  void SetDrawingRect(const gdi::Rect_t&) override {}
  gdi::Rect_t GetDrawingRect() const override { return {}; }

 private:
  gdi::RenderIntf_t& m_renderer;
};

// An unturned view about (0, 0) on a 400 x 300 screen (or the given one):
// a pixel is scale semicircles both ways, the centre at (w/2, h/2).
inline map::CosProjector_t ScreenProjector(double scale, float width = 400.0f, float height = 300.0f) {
  return map::CosProjector_t(scale, geo::Position_t(0, 0), gdi::Rect_t(0, 0, width, height), 0.0);
}

// The map position of a screen point of that view.
inline geo::Position_t At(const map::ProjectorIntf_t& projector, float x, float y) {
  return projector.ScreenToMap({x, y});
}

}  // namespace maptest
