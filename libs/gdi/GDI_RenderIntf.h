#pragma once
// The one drawing interface of the program. Map tiles, overlays, labels,
// plots and symbols are drawn through it; the back ends (the cairo renderer
// here, the text-and-bitmap renderer and the anti-aliased renderer) draw into
// memory images on any thread.
//
// Coordinates are float pixels, x right, y down, unless a transform is set
// (Rotate, Scale, Translate). Angles are degrees. Arc angles count clockwise
// from straight up. Colours are 0xAARRGGBB.
//
// A renderer takes no locks and is used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "gdi/GDI_Types.h"
#include "gdi/pc/GDI_LogFont.h"

namespace gdi {

class BrushDescriptor_t;
class DibSection_t;
class LayerIntf_t;
class PenDescriptor_t;
class RenderIntf_t;

// A font by face name and size in points.
struct FontSpec_t {
  std::wstring face;
  float points = 10.0f;
};

// Glow lines are drawn in passes of growing opacity and shrinking width, by
// level: 0 (alpha 5, 15 px), 1 (10, 10), 2 (30, 5), 3 (100, 2), 4 and above
// (255, 1). The renderers draw levels 3 and 4, in that order.
struct GlowLevel_t {
  std::uint8_t alpha;
  float width;
};
constexpr GlowLevel_t GetGlowLevel(int level) {
  constexpr GlowLevel_t kLevels[] = {{5, 15}, {10, 10}, {30, 5}, {100, 2}, {255, 1}};
  return kLevels[level < 0 ? 0 : (level > 4 ? 4 : level)];
}

class LayerFactoryIntf_t {
 public:
  virtual ~LayerFactoryIntf_t() = default;
  // A new off-screen layer of that size, drawn by a renderer of the same kind.
  virtual std::unique_ptr<LayerIntf_t> CreateLayer(const Size_t& size) = 0;
};

// An off-screen drawing surface: an image with a renderer of its own.
class LayerIntf_t {
 public:
  virtual ~LayerIntf_t() = default;
  virtual RenderIntf_t& GetRenderer() = 0;
  virtual Size_t GetSize() const = 0;
};

namespace detail {
// A polygon set hands its contours over as a list of point lists: our own
// point buffer list or any list of contours of points with x and y, by value
// or as an owned pointer. The renderer reads it and lets it go.
template <class T>
concept PolygonSet = requires(const T& set) { set.ToPointBufferList(); };

template <class L, class F>
void WithContours(L&& list, F&& use) {
  using R = std::remove_cvref_t<L>;
  if constexpr (std::is_pointer_v<R>) {
    std::unique_ptr<std::remove_pointer_t<R>> owner(list);
    WithContours(*owner, use);
  } else if constexpr (std::is_same_v<R, PointBufferList_t>) {
    use(list);
  } else if constexpr (requires { *list; }) {
    WithContours(*list, use);
  } else {
    PointBufferList_t contours;
    contours.reserve(list.size());
    for (const auto& contour : list) {
      PointBuffer_t& points = contours.emplace_back();
      points.reserve(contour.size());
      for (const auto& p : contour) points.emplace_back(float(p.x), float(p.y));
    }
    use(contours);
  }
}
}  // namespace detail

class RenderIntf_t : public LayerFactoryIntf_t {
 public:
  // Modes.
  virtual void SetAntiAlias(bool on) = 0;
  virtual bool GetAntiAlias() const = 0;
  // On: blend the source over the destination by its alpha; off: copy.
  virtual void SetBlending(bool on) = 0;
  virtual bool GetBlending() const = 0;
  // Clip strokes to the target before rasterising.
  virtual void SetLineClipping(bool on) = 0;
  virtual bool GetLineClipping() const = 0;
  // Fills the whole target with the colour.
  virtual void Clear(const Color_t& colour) = 0;

  // Lines with the current pen.
  virtual void DrawLine(const Point_t& from, const Point_t& to) = 0;
  virtual void DrawGlowLine(const Point_t& from, const Point_t& to) = 0;
  virtual void DrawGradientGlowLine(const Point_t& from, const Point_t& to) = 0;
  virtual void DrawGlowPolyline(const PointBuffer_t& points) = 0;
  virtual void DrawDashedLine(const Point_t& from, const Point_t& to) = 0;
  virtual void DrawDashedPolyline(const PointBuffer_t& points) = 0;
  virtual void DrawDottedLine(const Point_t& from, const Point_t& to) = 0;
  virtual void DrawDottedPolyline(const PointBuffer_t& points) = 0;
  virtual void DrawPolyline(const PointBuffer_t& points) = 0;
  virtual void DrawPolylines(const PointBufferList_t& lines) = 0;
  // A smooth curve through the vertices; on return the buffer holds the
  // flattened curve.
  virtual void DrawSmoothCurve(PointBuffer_t& points) = 0;

  // Ellipses, arcs and circles.
  virtual void DrawEllipse(const Rect_t& bounds) = 0;
  virtual void FillEllipse(const Rect_t& bounds) = 0;
  // radii: x holds rx, y holds ry.
  virtual void DrawArc(const Point_t& centre, const Point_t& radii, float startAngle,
                       float endAngle, bool clockwise) = 0;
  virtual void DrawCircleArc(const Point_t& centre, float radius, float startAngle, float endAngle,
                             bool clockwise) = 0;
  virtual void DrawCircle(const Point_t& centre, int radius) = 0;
  virtual void DrawCircles(const PointBuffer_t& centres, int radius) = 0;
  virtual void FillCircle(const Point_t& centre, int radius) = 0;
  virtual void FillCircles(const PointBuffer_t& centres, int radius) = 0;

  // Polygons. Single rings fill with the alternate rule.
  virtual void DrawPolygon(const PointBuffer_t& ring) = 0;
  virtual void DrawPolygons(const PointBufferList_t& rings) = 0;
  virtual void FillPolygon(const PointBuffer_t& ring) = 0;
  virtual void FillPolygons(const PointBufferList_t& rings) = 0;
  // Polygon sets as their contour lists: outlines of every contour; a fill in
  // which the contours combine by exclusive-or, so inner contours cut holes.
  virtual void DrawPolygonSet(const PointBufferList_t& contours) = 0;
  virtual void FillPolygonSet(const PointBufferList_t& contours) = 0;
  // The same for a polygon set (mat::Polygon_t): read through its contour
  // list, which is released before returning; the set stays the caller's.
  template <detail::PolygonSet P>
  void DrawPolygon(const P& set) {
    detail::WithContours(set.ToPointBufferList(), [this](const PointBufferList_t& l) { DrawPolygonSet(l); });
  }
  template <detail::PolygonSet P>
  void FillPolygon(const P& set) {
    detail::WithContours(set.ToPointBufferList(), [this](const PointBufferList_t& l) { FillPolygonSet(l); });
  }

  // Rectangles.
  virtual void DrawRectangle(const Rect_t& rect) = 0;
  virtual void FillRectangle(const Rect_t& rect) = 0;
  // Corners are quarter circles of diameter `corner`.
  virtual void DrawRoundRect(const Rect_t& rect, int corner) = 0;
  // shade: a translucent underlay is laid below the fill.
  virtual void FillRoundRect(const Rect_t& rect, int corner, bool shade) = 0;

  // Text with its layout box's top-left at the origin, in the fill brush and
  // the current font; halo first draws a white halo.
  virtual void DrawText(const Point_t& origin, const std::wstring& text, bool halo) = 0;
  // Turned counter-clockwise by the angle about the origin.
  virtual void DrawRotatedText(const Point_t& origin, const std::wstring& text, float degrees,
                               bool halo) = 0;
  // A speech-balloon label for the anchor inside the bounds, clear of the
  // occupied rectangles (its own rectangle is appended); false when no place
  // was found.
  virtual bool DrawCallout(const Point_t& anchor, const std::wstring& text, const Rect_t& bounds,
                           std::vector<Rect_t>& occupied, int gap, const Color_t& top,
                           const Color_t& bottom, const Color_t& frame, const Color_t& textColour,
                           const FontSpec_t& font, float cornerRadius, bool shade) = 0;
  // The same placement and balloon without text; the balloon rectangle, or all
  // zero when no place was found.
  virtual Rect_t DrawCalloutFrame(const Point_t& anchor, const Size_t& textSize,
                                  const Rect_t& bounds, std::vector<Rect_t>& occupied, int gap,
                                  const Color_t& top, const Color_t& bottom, const Color_t& frame,
                                  float cornerRadius, bool shade) = 0;

  // Images.
  virtual void DrawImage(const Rect_t& dest, const DibSection_t& image) = 0;
  virtual void DrawImage(const Point_t& dest, const DibSection_t& image) = 0;
  // Part of the image, unscaled, in pixels.
  virtual void DrawBitmapPart(const Point_t& dest, const Rect_t& source,
                              const DibSection_t& image) = 0;
  virtual void DrawBitmap(const Rect_t& dest, const DibSection_t& image) = 0;
  virtual void DrawBitmap(const Point_t& dest, const DibSection_t& image) = 0;

  // State: transform, clip and modes.
  virtual void SaveState() = 0;
  virtual void RestoreState() = 0;
  virtual void SetClipRect(const Rect_t& rect) = 0;
  // The clip becomes the area of the contours (exclusive-or).
  virtual void SetClipRegion(const PointBufferList_t& contours) = 0;
  template <detail::PolygonSet P>
  void SetClipRegion(const P& set) {
    detail::WithContours(set.ToPointBufferList(), [this](const PointBufferList_t& l) { SetClipRegion(l); });
  }

  // Brushes (fill and text).
  virtual void SetTextureBrush(const DibSection_t& image) = 0;
  // Styles 0 horizontal, 1 vertical, 2 forward diagonal, 3 backward diagonal,
  // 4 cross, 5 outlined diamond.
  virtual void SetHatchBrush(int style, const Color_t& fore, const Color_t& back) = 0;
  virtual void SetGradientBrush(const Rect_t& rect, const Color_t& top, const Color_t& bottom) = 0;
  virtual void SetSolidBrush(const Color_t& colour) = 0;
  virtual void SetBrush(const BrushDescriptor_t& brush) = 0;

  // Pens.
  virtual void SetTexturePen(const DibSection_t& image, float width) = 0;
  virtual void SetGradientPen(const Rect_t& rect, const Color_t& top, const Color_t& bottom,
                              float width) = 0;
  virtual void SetSolidPen(const Color_t& colour, float width) = 0;
  virtual void SetPen(const PenDescriptor_t& pen) = 0;

  // Fonts and text measures.
  virtual void SetFont(const LOGFONTW& font) = 0;
  // An unknown face falls back to "Verdana".
  virtual void SetFont(const FontSpec_t& font) = 0;
  virtual float GetFontSize() = 0;
  virtual Size_t MeasureText(const std::wstring& text) = 0;

  // Layers made by CreateLayer.
  virtual void DrawLayer(const LayerIntf_t& layer, const Point_t& dest) = 0;
  virtual void DrawLayerPart(const Point_t& dest, const Rect_t& source,
                             const LayerIntf_t& layer) = 0;
  virtual void DrawLayer(const Rect_t& dest, const LayerIntf_t& layer) = 0;

  // Transform: each call is applied before the transform in force.
  virtual void Rotate(float degrees) = 0;
  virtual void Scale(float sx, float sy) = 0;
  virtual void Translate(float dx, float dy) = 0;

  virtual Size_t GetDpi() = 0;
  virtual void SetTextAntiAlias() = 0;

  // Calls draw(i, part) for each of `count` parts that paint pixels none of
  // the others paints (bands of columns, say), so the order of the parts
  // changes nothing. A back end that can draw on several threads at once
  // runs them on up to `threads`, each thread with a renderer of its own on
  // this target, starting with this one's transform and modes and no clip;
  // the others call them one after another with this renderer. A part leaves
  // the renderer's state as it found it.
  virtual void DrawApart(std::size_t count, std::size_t threads,
                         const std::function<void(std::size_t, RenderIntf_t&)>& draw) {
    static_cast<void>(threads);
    for (std::size_t i = 0; i < count; ++i) draw(i, *this);
  }

  // Brings the target image up to date with everything drawn so far. Back ends
  // that draw straight into the target image have nothing to do; the cairo
  // renderer keeps a premultiplied working copy and writes it back here (and
  // when it is destroyed).
  virtual void Flush() {}
};

}  // namespace gdi
