/*
 * Draws shapes, text, images and layers with cairo and pango, either on a private working surface
 * made from a DibSection_t or straight through a cairo context handed in. Set calls choose the
 * current brush, pen and font, which belong to the renderer or to small caches keyed by content.
 * Draw calls build a path, make the current object cairo's source, then stroke or fill. Drawing
 * marks the working surface dirty, and the target image receives its pixels only at Flush or on
 * destruction. Cairo failures are recorded as a status instead of being thrown.
 */
#include "gdi/GDI_GdiPlusRenderer.h"
#include "gdi/impl/GDI_Constants.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <tuple>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "gdi/GDI_BrushDescriptor.h"
#include "gdi/GDI_Callout.h"
#include "gdi/GDI_DashPattern.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Exception.h"
#include "gdi/GDI_Layer.h"
#include "gdi/GDI_PenDescriptor.h"
#include "gdi/impl/GDI_FontKey.h"
#include "gdi/impl/GDI_GdiPlusObjects.h"
#include "gdi/impl/GDI_Pixels.h"
#include "gdi/impl/GDI_Retry.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_MRUCache.h"
#include "glo/GLO_StringConv.h"

namespace gdi {
namespace {

// Entries per cache; brushes, fonts and pens each have a cache of their own.
constexpr std::size_t kCacheSize = 15;
// Cairo tolerance, in device pixels, for the polyline that DrawSmoothCurve hands back.
constexpr double kFlatness = 0.25;
constexpr std::uint32_t kUnderlay = 0x40000000u;  // black at alpha 64
constexpr std::uint32_t kHaloWhite = 0xFFFFFFFFu;

// Glow passes drawn by this renderer: levels 3 and 4 of the glow table.
constexpr GlowLevel_t kGlowPasses[] = {GetGlowLevel(3), GetGlowLevel(4)};

// Cache keys: everything the cached object is made from, never the address
// of a descriptor (a freed descriptor's address comes back for another one).
// Images are held by reference: they never change once a descriptor holds
// them, and the held reference keeps them, and so their identity, alive while
// cached. Floats enter as their bits, which orders every value.
struct BrushKey_t {
  std::uint32_t colour = 0;
  glo::SmartPtr_t<const DibSection_t> pattern;
  friend bool operator<(const BrushKey_t& a, const BrushKey_t& b) {
    return std::tuple(a.colour, a.pattern.Get()) < std::tuple(b.colour, b.pattern.Get());
  }
};

struct PenKey_t {
  std::uint32_t colour = 0;
  std::uint32_t width = 0;
  std::vector<std::uint32_t> dashes;
  glo::SmartPtr_t<const DibSection_t> texture;
  // The image address decides only between keys whose colour, width and dashes are equal. Two pens
  // with the same texture but different widths are separate entries, because the width is stored
  // in the cached pen.
  friend bool operator<(const PenKey_t& a, const PenKey_t& b) {
    return std::tie(a.colour, a.width, a.dashes) < std::tie(b.colour, b.width, b.dashes) ||
           (std::tie(a.colour, a.width, a.dashes) == std::tie(b.colour, b.width, b.dashes) &&
            a.texture.Get() < b.texture.Get());
  }
};

using impl::FontKey_t;

// As floats, a NaN would be unordered and break the strict ordering that the key comparison must
// provide; as bits it equals itself.
std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// The caches own their objects and delete them on eviction. The object in
// use is always its cache's most recent entry, so it is never the one evicted.
template <class Key, class Object>
class ObjectCache_t : public glo::MRUCache_t<Key, std::shared_ptr<Object>> {
 public:
  ObjectCache_t() : glo::MRUCache_t<Key, std::shared_ptr<Object>>(kCacheSize) {}
  // The maker runs only on a miss, and if it throws, nothing has been inserted. The returned
  // pointer is owned by the cache and stays good only while its entry is kept, so callers store it
  // as the current object and look it up again on the next Set call.
  Object* Get(const Key& key, const std::function<std::unique_ptr<Object>()>& make) {
    auto found = this->Find(key);
    if (found != this->End()) return found->second.value->get();
    std::shared_ptr<Object> made = make();
    return this->Insert(key, made)->second.value->get();
  }
};

bool Finite(double v) { return std::isfinite(v); }
bool Finite(const Point_t& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool Finite(const Rect_t& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
         std::isfinite(r.height);
}

void SetSourceColour(cairo_t* cr, const Color_t& c) {
  cairo_set_source_rgba(cr, c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0, c.GetA() / 255.0);
}

// Returns a new pattern that the caller owns. Beyond the rectangle the end colours continue, so a
// shape larger than the rectangle is still painted everywhere.
cairo_pattern_t* VerticalGradient(const Rect_t& rect, const Color_t& top, const Color_t& bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(rect.x, rect.y, rect.x, rect.y + rect.height);
  cairo_pattern_add_color_stop_rgba(p, 0, top.GetR() / 255.0, top.GetG() / 255.0,
                                    top.GetB() / 255.0, top.GetA() / 255.0);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.GetR() / 255.0, bottom.GetG() / 255.0,
                                    bottom.GetB() / 255.0, bottom.GetA() / 255.0);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  return p;
}

// The 8 x 8 hatch tiles: which pixels take the fore colour.
bool HatchBit(int style, int x, int y) {
  switch (style) {
    case 0: return y == 4;                          // horizontal
    case 1: return x == 4;                          // vertical
    case 2: return x == y;                          // forward diagonal
    case 3: return x == 7 - y;                      // backward diagonal
    case 4: return x == 4 || y == 4;                // cross
    case 5: return x == y || x == 7 - y;            // outlined diamond
    default: return false;
  }
}

// The point of the ellipse on the ray at angle a (radians, clockwise from +x)
// as the parameter of (rx cos t, ry sin t), continuous in a.
double EllipseParameter(double a, double rx, double ry) {
  // Example with rx 2, ry 1 and a = 45 degrees: atan2 gives 63.4, and (2 cos 63.4, sin 63.4) =
  // (0.89, 0.89) does lie on the 45 degree ray.
  double delta = std::atan2(rx * std::sin(a), ry * std::cos(a)) - a;
  // atan2 knows no whole turns, so the difference is brought back to within half a turn. At 405
  // degrees it is 63.4 - 405 = -341.6, which becomes 18.4, and the result is 423.4. Without this a
  // sweep across the atan2 seam would lose a turn.
  delta = std::remainder(delta, 2 * kPi);
  return a + delta;
}

}  // namespace

struct GdiPlusRenderer_t::Impl {
  // Target.
  DibSection_t* target = nullptr;
  // Null when drawing goes through a context handed in; Flush, the destructor and DrawApart use
  // that to tell the two cases apart.
  cairo_surface_t* surface = nullptr;  // own working surface on an image
  cairo_t* cr = nullptr;
  // Set by each painting step and cleared by Flush, which copies nothing while it is false.
  bool dirty = false;
  // The latest cairo failure, 0 while there has been none. A later success does not clear it.
  int lastStatus = 0;

  // Caches.
  ObjectCache_t<BrushKey_t, GdiPlusBrush_t> brushCache;
  ObjectCache_t<FontKey_t, GdiPlusFont_t> fontCache;
  ObjectCache_t<PenKey_t, GdiPlusPen_t> penCache;

  // Gradient pen members, read by the gradient glow slots.
  Rect_t gradientRect;
  // These members keep the values of the latest SetGradientPen even after another pen is chosen,
  // because the glow slots build fresh patterns from them with a different alpha.
  Color_t gradientTop;
  Color_t gradientBottom;

  // Fill.
  std::unique_ptr<GdiPlusBrush_t> ownBrush;
  // Points either at ownBrush or into brushCache. Whoever replaces ownBrush must set this pointer
  // again at once, or it would dangle; pen and font follow the same scheme.
  GdiPlusBrush_t* brush = nullptr;

  // Stroke.
  std::unique_ptr<GdiPlusPen_t> ownPen;
  GdiPlusPen_t* pen = nullptr;
  // Set while a dashed or dotted slot draws: overrides the pen's own dashes.
  const GdiPlusDashPattern_t* dashOverride = nullptr;

  // Text.
  std::unique_ptr<GdiPlusFont_t> ownFont;
  GdiPlusFont_t* font = nullptr;
  PangoContext* pango = nullptr;
  // Handed to ThreadTextContext together with the pango context on each use.
  std::thread::id pangoThread;

  // Saved states (cairo keeps transform, clip and modes).
  int saved = 0;

  std::function<void(int)> retryWait = impl::SleepMilliseconds;

  // Runs once the context exists. It gives brush, pen and font a default object each, so the draw
  // calls can follow these pointers without a null check.
  void Init() {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    ownBrush = std::make_unique<GdiPlusBrush_t>(Color_t(0u));
    brush = ownBrush.get();
    ownPen = std::make_unique<GdiPlusPen_t>(Color_t(0u), 1.0f);
    pen = ownPen.get();
    ownFont = std::make_unique<GdiPlusFont_t>(L"Verdana", 10.5f);
    font = ownFont.get();
  }

  // Lets go of the cached objects and the pango context only. The cairo context and surface are
  // plain pointers here, and the renderer's destructor releases them afterwards.
  ~Impl() {
    brushCache.Clear();
    fontCache.Clear();
    penCache.Clear();
    if (pango) g_object_unref(pango);
  }

  // Called after a drawing step. A cairo context that has failed ignores later drawing and keeps
  // its error, so asking once at the end of a step is enough.
  void Record() {
    const cairo_status_t s = cairo_status(cr);
    if (s != CAIRO_STATUS_SUCCESS) lastStatus = int(s);
  }

  void Touch() { dirty = true; }

  // Brushes.
  void ApplyBrush(const GdiPlusBrush_t& b) {
    cairo_pattern_t* p = b.GetPattern();
    // A pattern's matrix maps user space to pattern space, so giving it the current transform
    // makes the two transforms cancel out. It is set on each use because the transform may have
    // changed since the last one.
    if (b.IsDeviceAligned()) {
      // Pattern space is device space: hatches start at the target's origin.
      cairo_matrix_t ctm;
      cairo_get_matrix(cr, &ctm);
      cairo_pattern_set_matrix(p, &ctm);
    }
    cairo_set_source(cr, p);
  }

  void ReplaceOwnBrush(std::unique_ptr<GdiPlusBrush_t> b) {
    ownBrush = std::move(b);
    brush = ownBrush.get();
  }

  // Pens.
  void ApplyPen(const GdiPlusPen_t& p, double width, bool roundCaps) {
    cairo_pattern_t* paint = p.GetPaint();
    // TexturedSegment leaves its own matrix in the paint, which is the same pattern object.
    // Without the reset, an ellipse drawn after a line would show the texture turned and shifted
    // as for that line.
    if (p.IsTexture()) {
      cairo_matrix_t identity;
      cairo_matrix_init_identity(&identity);
      cairo_pattern_set_matrix(paint, &identity);
    }
    cairo_set_source(cr, paint);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, roundCaps ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, roundCaps ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    std::vector<double> pattern;
    // The override wins for the length of one WithDashes call; its entries are scaled by the pen
    // width just as the pen's own dashes are.
    if (dashOverride) {
      pattern.assign(dashOverride->values, dashOverride->values + dashOverride->count);
    } else {
      pattern = p.GetDashes();
    }
    SetDashes(pattern, width, roundCaps);
  }

  // Dash lengths are multiples of the pen width and are the painted lengths:
  // round caps are taken out of each dash and added to each gap, and the
  // pattern starts half a width late, so a dash of 6 at width 1 paints 6
  // pixels including its caps.
  void SetDashes(const std::vector<double>& pattern, double width, bool roundCaps) {
    // An empty pattern means a solid line. Dashes are part of the cairo state, so they must be
    // switched off here or those of the previous stroke would remain.
    if (pattern.empty() || width <= 0) {
      cairo_set_dash(cr, nullptr, 0, 0);
      return;
    }
    std::vector<double> d(pattern.size());
    double total = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      double v = pattern[i] * width;
      // Even entries are dashes, odd ones gaps. The pattern 6, 2, 2, 2 at width 1 becomes 5, 3, 1,
      // 3, and half a width of cap at both ends of each dash brings the painted lengths back to 6
      // and 2.
      if (roundCaps) v += (i % 2 == 0) ? -width : width;
      // A dash shorter than the pen width would become negative, which cairo rejects. At 0 it is
      // painted by its two caps alone, as a round dot.
      d[i] = std::max(0.0, v);
      total += d[i];
    }
    // Cairo puts the context into a lasting error when all dash lengths are 0, so such a pattern,
    // or one whose sum is not finite, is drawn solid.
    if (!(total > 0) || !Finite(total)) {
      cairo_set_dash(cr, nullptr, 0, 0);
      return;
    }
    // With 5, 3, 1, 3 the total is 12 and the offset 11.5. The line begins in the last half unit
    // of the final gap, the first dash starts at 0.5, and its cap reaches back exactly to the
    // line's start.
    const double offset = roundCaps ? std::fmod(total - width / 2, total) : 0.0;
    // fmod keeps the sign of a negative value, which occurs when the total is below half a width;
    // adding the total gives the same phase as a positive offset.
    cairo_set_dash(cr, d.data(), int(d.size()), offset < 0 ? offset + total : offset);
  }

  // Strokes the path the caller has built and uses it up, so a caller that still needs the path
  // must build it again.
  void StrokeWithPen() {
    ApplyPen(*pen, pen->GetWidth(), true);
    cairo_stroke(cr);
    Touch();
    Record();
  }

  // Uses up the current path, as StrokeWithPen does.
  void FillWithBrush(cairo_fill_rule_t rule) {
    ApplyBrush(*brush);
    cairo_set_fill_rule(cr, rule);
    cairo_fill(cr);
    Touch();
    Record();
  }

  // The 1-pixel outline of a filled polygon, painted with the fill brush.
  void OutlineWithBrush() {
    ApplyBrush(*brush);
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_stroke(cr);
    Touch();
    Record();
  }

  // Paths.
  bool AddPolyline(const PointBuffer_t& points, bool close) {
    cairo_new_path(cr);
    if (points.empty()) return false;
    cairo_move_to(cr, points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x, points[i].y);
    if (close) cairo_close_path(cr);
    return true;
  }

  // Adds to the current path instead of starting a new one, so several rings can be filled or
  // clipped together. The caller starts the path.
  void AddRing(const PointBuffer_t& ring) {
    if (ring.empty()) return;
    cairo_move_to(cr, ring[0].x, ring[0].y);
    for (std::size_t i = 1; i < ring.size(); ++i) cairo_line_to(cr, ring[i].x, ring[i].y);
    cairo_close_path(cr);
  }

  bool AddEllipse(const Rect_t& r) {
    cairo_new_path(cr);
    // A width or height of 0 would make the scale below impossible to invert and leave the context
    // in a lasting error. The negated comparisons turn away NaN as well.
    if (!Finite(r) || !(r.width > 0) || !(r.height > 0)) return false;
    // The path is a unit circle under a stretched transform. Restoring brings back the old
    // transform but keeps the path, so a later stroke has the same pen width all round instead of
    // a stretched one.
    cairo_save(cr);
    cairo_translate(cr, r.x + r.width / 2.0, r.y + r.height / 2.0);
    cairo_scale(cr, r.width / 2.0, r.height / 2.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
    return true;
  }

  // An elliptical arc on the box's ellipse from the platform angle `start`
  // (degrees clockwise from +x) sweeping `sweep` degrees (clockwise when
  // positive), angles taken as rays from the centre.
  bool AddArc(double cx, double cy, double rx, double ry, double start, double sweep,
              bool newPath) {
    // Without a new path, cairo first draws a straight line from the current point to the start of
    // the arc. AddRoundRect gets its four sides that way.
    if (newPath) cairo_new_path(cr);
    if (!Finite(cx) || !Finite(cy) || !Finite(start) || !Finite(sweep) || !(rx > 0) || !(ry > 0)) {
      return false;
    }
    // More than one turn would only cover the same ellipse again.
    sweep = std::clamp(sweep, -360.0, 360.0);
    const double a0 = start / kDegreesPerRadian;
    const double a1 = (start + sweep) / kDegreesPerRadian;
    const double t0 = EllipseParameter(a0, rx, ry);
    const double t1 = EllipseParameter(a1, rx, ry);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // Cairo's two arc calls add whole turns until the end lies on the proper side of the start, so
    // the call must match the sign of the sweep.
    if (sweep >= 0) {
      cairo_arc(cr, 0, 0, 1, t0, t1);
    } else {
      cairo_arc_negative(cr, 0, 0, 1, t0, t1);
    }
    cairo_restore(cr);
    return true;
  }

  // The corner value is the size of the arc's box, so 10 gives a radius of 5. The arcs run
  // clockwise from the left end of the top-left corner, at 180, 270, 0 and 90 degrees, and closing
  // the path draws the left side.
  void AddRoundRect(const Rect_t& r, int corner) {
    cairo_new_path(cr);
    if (corner <= 0) {
      cairo_rectangle(cr, r.x, r.y, r.width, r.height);
      return;
    }
    const double d = corner, h = d / 2.0;
    AddArc(r.x + h, r.y + h, h, h, 180, 90, false);
    AddArc(r.Right() - h, r.y + h, h, h, 270, 90, false);
    AddArc(r.Right() - h, r.Bottom() - h, h, h, 0, 90, false);
    AddArc(r.x + h, r.Bottom() - h, h, h, 90, 90, false);
    cairo_close_path(cr);
  }

  // Lines.
  template <class Draw>
  void WithDashes(const GdiPlusDashPattern_t& pattern, Draw draw) {
    dashOverride = &pattern;
    // The override must also be taken back when drawing throws; otherwise all later strokes would
    // be dashed with this pattern.
    try {
      draw();
    } catch (...) {
      dashOverride = nullptr;
      throw;
    }
    dashOverride = nullptr;
  }

  // Draws one straight piece with the texture turned to run along it, starting at the first point.
  // Caps are butt and dashes are off, so with a texture pen the dashed and dotted slots give a
  // solid line.
  void TexturedSegment(const Point_t& from, const Point_t& to) {
    const double angle = std::atan2(double(to.y) - from.y, double(to.x) - from.x);
    const double h = pen->GetTextureHeight();
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, from.x, from.y);
    cairo_matrix_rotate(&m, angle);
    // Moves the texture across the line. With h = 10 the shift is 1 - 4 = -3, so texture row 3
    // falls on the line, and the stroke below is at most 8 wide.
    cairo_matrix_translate(&m, 0, 1 - (h - 2) / 2);
    // The matrix built so far maps texture to user space, while cairo wants the opposite
    // direction. A NaN coordinate makes the matrix NaN, the inversion fails, and the segment is
    // left out.
    if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return;
    cairo_pattern_t* paint = pen->GetPaint();
    cairo_pattern_set_matrix(paint, &m);
    cairo_set_source(cr, paint);
    cairo_set_line_width(cr, std::min<double>(h - 2, pen->GetWidth()));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_new_path(cr);
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    cairo_stroke(cr);
    Touch();
    Record();
  }

  void Line(const Point_t& from, const Point_t& to) {
    if (pen->IsTexture()) {
      TexturedSegment(from, to);
      return;
    }
    cairo_new_path(cr);
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    StrokeWithPen();
  }

  void Polyline(const PointBuffer_t& points) {
    if (points.empty()) return;
    if (pen->IsTexture()) {
      // Each piece needs its own texture direction, so the pieces are separate strokes without
      // joins. A single point draws nothing.
      for (std::size_t i = 1; i < points.size(); ++i) TexturedSegment(points[i - 1], points[i]);
      return;
    }
    AddPolyline(points, false);
    StrokeWithPen();
  }

  // A temporary solid stroke of the given paint and width.
  void StrokePass(cairo_pattern_t* paint, double width) {
    cairo_set_source(cr, paint);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_stroke_preserve(cr);
    Touch();
    Record();
  }

  // Strokes the same path once for each glow pass. The path comes as a function because it is
  // cleared after each pass and has to be built again for the next.
  void GradientGlow(const std::function<void()>& addPath) {
    for (const auto& pass : kGlowPasses) {
      const Color_t top(gradientTop, pass.alpha);
      const Color_t bottom(gradientBottom, pass.alpha);
      cairo_pattern_t* paint = top == bottom
                                   ? cairo_pattern_create_rgba(top.GetR() / 255.0, top.GetG() / 255.0,
                                                               top.GetB() / 255.0, top.GetA() / 255.0)
                                   : VerticalGradient(gradientRect, top, bottom);
      addPath();
      StrokePass(paint, pass.width);
      cairo_new_path(cr);
      cairo_pattern_destroy(paint);
    }
  }

  // Text.
  PangoContext* Context() {
    ThreadTextContext(pango, pangoThread);
    // Brings the text context in line with the current transform and surface, so it is repeated on
    // each fetch and not just when the context is made.
    pango_cairo_update_context(cr, pango);
    return pango;
  }

  // The caller owns the layout and must unreference it.
  PangoLayout* Layout(const std::wstring& text) { return NewTextLayout(Context(), *font, text); }

  // (x, y) is the top-left corner of the text's layout box, not its baseline.
  void Text(double x, double y, const std::wstring& text, bool halo) {
    if (!Finite(x) || !Finite(y)) return;
    PangoLayout* layout = Layout(text);
    cairo_new_path(cr);
    if (halo) {
      SetSourceColour(cr, Color_t(kHaloWhite));
      // Three white copies, shifted by one unit diagonally to the lower left, upper right and
      // lower right, lie under the text. The shifts are in user space, so they turn with rotated
      // text.
      static const int kOffsets[3][2] = {{-1, 1}, {1, -1}, {1, 1}};
      for (const auto& o : kOffsets) {
        cairo_move_to(cr, x + o[0], y + o[1]);
        pango_cairo_show_layout(cr, layout);
      }
    }
    // Has to follow the halo, which has made white the current source.
    ApplyBrush(*brush);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_new_path(cr);
    g_object_unref(layout);
    Touch();
    Record();
  }

  Size_t Measure(const std::wstring& text) {
    if (text.empty()) return Size_t(0, 0);
    PangoLayout* layout = Layout(text);
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    // Measured like the platform's default string format: a sixth of an em
    // of room at each end of the line.
    const double pad = font->GetEmPixels() / 6.0;
    return Size_t(float(double(logical.width) / PANGO_SCALE + 2 * pad),
                  float(double(logical.height) / PANGO_SCALE));
  }

  // Images.
  void PaintImage(const DibSection_t& image, const std::function<void(cairo_surface_t*)>& paint) {
    if (!image.HasPixels() || image.GetWidth() <= 0 || image.GetHeight() <= 0) return;
    impl::RetryWithBackoff(
        [&]() {
          if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
            // The context itself has failed; that does not pass with waiting.
            Record();
            return true;
          }
          cairo_surface_t* source = impl::CreateSurfaceFromDib(image);
          const cairo_status_t status = cairo_surface_status(source);
          if (status != CAIRO_STATUS_SUCCESS) {
            lastStatus = int(status);
            // A failed creation still returns a surface object that has to be released. It must
            // not reach the drawing function, since using it as a source would put the context
            // itself into error.
            cairo_surface_destroy(source);
            return false;
          }
          paint(source);
          cairo_surface_destroy(source);
          Touch();
          Record();
          return true;
        },
        retryWait);
  }

  void ImageAt(double x, double y, const DibSection_t& image) {
    if (!Finite(x) || !Finite(y)) return;
    PaintImage(image, [&](cairo_surface_t* source) {
      cairo_new_path(cr);
      cairo_set_source_surface(cr, source, x, y);
      // One image pixel covers one user unit, so the current transform still scales or turns the
      // image.
      cairo_rectangle(cr, x, y, image.GetWidth(), image.GetHeight());
      cairo_fill(cr);
    });
  }

  void ImageInto(const Rect_t& dest, const DibSection_t& image) {
    // A size of 0 would give a scale that cannot be inverted. A negative size is let through and
    // mirrors the image: a width of -10 covers the 10 units left of dest.x.
    if (!Finite(dest) || dest.width == 0 || dest.height == 0) return;
    PaintImage(image, [&](cairo_surface_t* source) {
      cairo_save(cr);
      cairo_new_path(cr);
      cairo_translate(cr, dest.x, dest.y);
      cairo_scale(cr, dest.width / image.GetWidth(), dest.height / image.GetHeight());
      cairo_set_source_surface(cr, source, 0, 0);
      cairo_pattern_t* p = cairo_get_source(cr);
      cairo_pattern_set_filter(p, CAIRO_FILTER_GOOD);
      // Smoothing reads pixels just beyond the image's edge. Repeating the border pixels there
      // keeps the edges from fading into transparency.
      cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
      cairo_rectangle(cr, 0, 0, image.GetWidth(), image.GetHeight());
      cairo_fill(cr);
      cairo_restore(cr);
    });
  }

  void ImagePart(const Point_t& dest, const Rect_t& source, const DibSection_t& image) {
    if (!Finite(dest) || !Finite(source)) return;
    PaintImage(image, [&](cairo_surface_t* surface) {
      cairo_new_path(cr);
      // Shifts the whole image so that the wanted part lands on dest: with source.x = 30 and
      // dest.x = 100 the image starts at 70. The rectangle then cuts out the part, and anything
      // beyond the image reads as transparent.
      cairo_set_source_surface(cr, surface, dest.x - source.x, dest.y - source.y);
      cairo_rectangle(cr, dest.x, dest.y, source.width, source.height);
      cairo_fill(cr);
    });
  }
};

// Keeps the address of the target, which must outlive the renderer because Flush and the
// destructor write into it.
GdiPlusRenderer_t::GdiPlusRenderer_t(DibSection_t& target) : m(std::make_unique<Impl>()) {
  glo::Assert(target.HasPixels() || target.GetPixelCount() == 0, __FILE__, __LINE__);
  m->target = &target;
  m->surface = impl::CreateSurfaceFromDib(target);
  if (cairo_surface_status(m->surface) != CAIRO_STATUS_SUCCESS) {
    // A constructor that throws gets no destructor call, so the surface has to be released here.
    cairo_surface_destroy(m->surface);
    throw ResourcesUnavailable_t(__FILE__, __LINE__, target.GetWidth(), target.GetHeight());
  }
  m->cr = cairo_create(m->surface);
  m->Init();
}

GdiPlusRenderer_t::GdiPlusRenderer_t(cairo_t* context) : m(std::make_unique<Impl>()) {
  glo::Assert(context != nullptr, "GLO_AutoPtr", 151);
  // Takes a reference of its own and saves the state before Init changes antialiasing and
  // operator, so the destructor can hand the context back as it was.
  m->cr = cairo_reference(context);
  cairo_save(m->cr);
  m->Init();
}

GdiPlusRenderer_t::~GdiPlusRenderer_t() {
  try {
    // Comes first, while surface and target are still at hand, so that the last drawing reaches
    // the image.
    Flush();
  } catch (...) {
    // Destructors never throw; the image keeps what was written back before.
  }
  const bool external = m->surface == nullptr;
  if (external) {
    // Undoes the SaveState calls left open, then the constructor's own save. The order matters
    // because cairo's states form a stack. A private context needs none of this, as its states go
    // with it.
    for (; m->saved > 0; --m->saved) cairo_restore(m->cr);
    cairo_restore(m->cr);
  }
  cairo_t* cr = m->cr;
  cairo_surface_t* surface = m->surface;
  // The context and surface pointers are copied out first because this frees the struct that holds
  // them. Brushes, fonts and the pango context thus go before the cairo context does.
  m.reset();
  cairo_destroy(cr);
  if (surface) cairo_surface_destroy(surface);
}

std::unique_ptr<LayerIntf_t> GdiPlusRenderer_t::CreateLayer(const Size_t& size) {
  return std::make_unique<Layer_t>(size, 0);
}

void GdiPlusRenderer_t::SetAntiAlias(bool on) {
  cairo_set_antialias(m->cr, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

bool GdiPlusRenderer_t::GetAntiAlias() const {
  return cairo_get_antialias(m->cr) != CAIRO_ANTIALIAS_NONE;
}

void GdiPlusRenderer_t::SetBlending(bool on) {
  // With blending off, drawing replaces the pixels, alpha included, so a translucent colour leaves
  // a translucent pixel.
  cairo_set_operator(m->cr, on ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_SOURCE);
}

bool GdiPlusRenderer_t::GetBlending() const {
  return cairo_get_operator(m->cr) == CAIRO_OPERATOR_OVER;
}

// The setting is ignored, and the getter below reports true whatever was asked for.
void GdiPlusRenderer_t::SetLineClipping(bool) {}

bool GdiPlusRenderer_t::GetLineClipping() const { return true; }

void GdiPlusRenderer_t::Clear(const Color_t& colour) {
  cairo_t* cr = m->cr;
  cairo_save(cr);
  // Clip and transform are dropped only between save and restore, so the whole surface gets the
  // colour and the caller's state comes back unchanged.
  cairo_reset_clip(cr);
  cairo_identity_matrix(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  SetSourceColour(cr, colour);
  cairo_paint(cr);
  cairo_restore(cr);
  m->Touch();
  m->Record();
}

void GdiPlusRenderer_t::DrawLine(const Point_t& from, const Point_t& to) { m->Line(from, to); }

void GdiPlusRenderer_t::DrawGlowLine(const Point_t& from, const Point_t& to) {
  for (const auto& pass : kGlowPasses) {
    // Takes the colour of the current pen and the alpha and width of the pass. The gradient
    // variants use the colours remembered by SetGradientPen instead.
    const Color_t c(m->pen->GetColour(), pass.alpha);
    cairo_pattern_t* paint =
        cairo_pattern_create_rgba(c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0, c.GetA() / 255.0);
    cairo_new_path(m->cr);
    cairo_move_to(m->cr, from.x, from.y);
    cairo_line_to(m->cr, to.x, to.y);
    m->StrokePass(paint, pass.width);
    cairo_new_path(m->cr);
    // Cairo's source holds its own reference, so the pattern can be let go here although it is
    // still set.
    cairo_pattern_destroy(paint);
  }
}

void GdiPlusRenderer_t::DrawGradientGlowLine(const Point_t& from, const Point_t& to) {
  m->GradientGlow([&]() {
    cairo_new_path(m->cr);
    cairo_move_to(m->cr, from.x, from.y);
    cairo_line_to(m->cr, to.x, to.y);
  });
}

void GdiPlusRenderer_t::DrawGlowPolyline(const PointBuffer_t& points) {
  if (points.empty()) return;
  m->GradientGlow([&]() { m->AddPolyline(points, false); });
}

// The dashed and dotted slots dash whatever pen is current for the one call
// (dash lengths in pen widths) and leave the pen's own dashes alone.
void GdiPlusRenderer_t::DrawDashedLine(const Point_t& from, const Point_t& to) {
  m->WithDashes(GetDashPattern(), [&] { m->Line(from, to); });
}

void GdiPlusRenderer_t::DrawDashedPolyline(const PointBuffer_t& points) {
  m->WithDashes(GetDashPattern(), [&] { m->Polyline(points); });
}

void GdiPlusRenderer_t::DrawDottedLine(const Point_t& from, const Point_t& to) {
  m->WithDashes(GetDotPattern(), [&] { m->Line(from, to); });
}

void GdiPlusRenderer_t::DrawDottedPolyline(const PointBuffer_t& points) {
  m->WithDashes(GetDotPattern(), [&] { m->Polyline(points); });
}

void GdiPlusRenderer_t::DrawPolyline(const PointBuffer_t& points) { m->Polyline(points); }

void GdiPlusRenderer_t::DrawPolylines(const PointBufferList_t& lines) {
  for (const auto& line : lines) DrawPolyline(line);
}

// Draws a curve through the points and replaces them with the polyline it was flattened to, so the
// caller gets back a different number of points. Fewer than two points are left as they are and
// draw nothing.
void GdiPlusRenderer_t::DrawSmoothCurve(PointBuffer_t& points) {
  const std::size_t n = points.size();
  if (n < 2) return;
  // Control points of vertex i lie on the line through it parallel to the
  // chord of its neighbours, at the x halfway to the neighbour on that side.
  auto control = [&](std::size_t i, std::size_t neighbour) {
    const Point_t& p = points[i];
    const Point_t& prev = points[i - 1];
    const Point_t& next = points[i + 1];
    const float x = (p.x + points[neighbour].x) / 2;
    // Neighbours with the same x have no finite slope, so the tangent is taken as horizontal.
    if (next.x == prev.x) return Point_t(x, p.y);
    const float slope = (next.y - prev.y) / (next.x - prev.x);
    // For neighbours (0, 0) and (20, 40) around (10, 10) the slope is 2, so the left control point
    // is (5, 0) and the right one (15, 20). Both lie on one line through the vertex, which makes
    // the curve pass it without a kink.
    return Point_t(x, p.y + slope * (x - p.x));
  };
  std::vector<Point_t> bezier;
  bezier.reserve(3 * (n - 1) + 1);
  bezier.push_back(points[0]);
  // The first and last vertices have a neighbour on one side only, so their control point is the
  // middle of the end segment. With two points both controls coincide there and the curve is a
  // straight line.
  bezier.push_back(Point_t((points[0].x + points[1].x) / 2, (points[0].y + points[1].y) / 2));
  for (std::size_t i = 1; i + 1 < n; ++i) {
    bezier.push_back(control(i, i - 1));
    bezier.push_back(points[i]);
    bezier.push_back(control(i, i + 1));
  }
  bezier.push_back(Point_t((points[n - 2].x + points[n - 1].x) / 2, (points[n - 2].y + points[n - 1].y) / 2));
  bezier.push_back(points[n - 1]);

  cairo_t* cr = m->cr;
  cairo_new_path(cr);
  cairo_move_to(cr, bezier[0].x, bezier[0].y);
  // After the start point the list holds groups of two controls and an end point: 3 points give 7
  // entries and two curves, starting at i = 1 and 4.
  for (std::size_t i = 1; i + 2 < bezier.size(); i += 3) {
    cairo_curve_to(cr, bezier[i].x, bezier[i].y, bezier[i + 1].x, bezier[i + 1].y, bezier[i + 2].x,
                   bezier[i + 2].y);
  }
  const double tolerance = cairo_get_tolerance(cr);
  // Set only for the copy and put back after it, because the tolerance also governs how finely
  // cairo draws curves later. The copy leaves the current path in place for the stroke below.
  cairo_set_tolerance(cr, kFlatness);
  cairo_path_t* flat = cairo_copy_path_flat(cr);
  cairo_set_tolerance(cr, tolerance);
  PointBuffer_t flattened;
  if (flat->status == CAIRO_STATUS_SUCCESS) {
    // Each element is a header followed by its points, and the header's length counts itself, so
    // the point is at i + 1. Closing elements have no point and are passed over.
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
      const cairo_path_data_t& d = flat->data[i];
      if ((d.header.type == CAIRO_PATH_MOVE_TO || d.header.type == CAIRO_PATH_LINE_TO) &&
          d.header.length >= 2) {
        double x = flat->data[i + 1].point.x, y = flat->data[i + 1].point.y;
        flattened.emplace_back(float(x), float(y));
      }
    }
  }
  cairo_path_destroy(flat);
  m->StrokeWithPen();
  // Comes last because the curve was built from the old points. If the copy failed, the caller's
  // list ends up empty.
  points = std::move(flattened);
}

void GdiPlusRenderer_t::DrawEllipse(const Rect_t& bounds) {
  if (m->AddEllipse(bounds)) m->StrokeWithPen();
}

void GdiPlusRenderer_t::FillEllipse(const Rect_t& bounds) {
  if (m->AddEllipse(bounds)) m->FillWithBrush(CAIRO_FILL_RULE_WINDING);
}

void GdiPlusRenderer_t::DrawArc(const Point_t& centre, const Point_t& radii, float startAngle,
                                float endAngle, bool clockwise) {
  // Angle 0 is straight up and angles grow clockwise: the platform angle is
  // a - 90. Without the clockwise flag the sweep is start - end.
  const double sweep = clockwise ? double(endAngle) - startAngle : double(startAngle) - endAngle;
  // From 0 to 90 clockwise becomes a platform start of -90 and a sweep of 90: the quarter from the
  // top to the right.
  if (m->AddArc(centre.x, centre.y, radii.x, radii.y, double(startAngle) - 90, sweep, true)) {
    m->StrokeWithPen();
  }
}

void GdiPlusRenderer_t::DrawCircleArc(const Point_t& centre, float radius, float startAngle,
                                      float endAngle, bool clockwise) {
  DrawArc(centre, Point_t(radius, radius), startAngle, endAngle, clockwise);
}

void GdiPlusRenderer_t::DrawCircle(const Point_t& centre, int radius) {
  const float r = float(radius);
  // Centre (20, 20) and radius 5 give the box (15, 15, 10, 10). A radius of 0 or less gives a box
  // that AddEllipse turns away, so nothing is drawn.
  DrawEllipse(Rect_t(centre.x - r, centre.y - r, 2 * r, 2 * r));
}

void GdiPlusRenderer_t::DrawCircles(const PointBuffer_t& centres, int radius) {
  for (const auto& c : centres) DrawCircle(c, radius);
}

void GdiPlusRenderer_t::FillCircle(const Point_t& centre, int radius) {
  const float r = float(radius);
  FillEllipse(Rect_t(centre.x - r, centre.y - r, 2 * r, 2 * r));
}

void GdiPlusRenderer_t::FillCircles(const PointBuffer_t& centres, int radius) {
  for (const auto& c : centres) FillCircle(c, radius);
}

void GdiPlusRenderer_t::DrawPolygon(const PointBuffer_t& ring) {
  if (m->AddPolyline(ring, true)) m->StrokeWithPen();
}

void GdiPlusRenderer_t::DrawPolygons(const PointBufferList_t& rings) {
  for (const auto& ring : rings) DrawPolygon(ring);
}

void GdiPlusRenderer_t::FillPolygon(const PointBuffer_t& ring) {
  if (!m->AddPolyline(ring, true)) return;
  m->ApplyBrush(*m->brush);
  cairo_set_fill_rule(m->cr, CAIRO_FILL_RULE_EVEN_ODD);
  // The path is kept because OutlineWithBrush strokes it next, which extends the polygon by half a
  // unit all round.
  cairo_fill_preserve(m->cr);
  m->OutlineWithBrush();
}

void GdiPlusRenderer_t::FillPolygons(const PointBufferList_t& rings) {
  for (const auto& ring : rings) FillPolygon(ring);
}

void GdiPlusRenderer_t::DrawPolygonSet(const PointBufferList_t& contours) {
  DrawPolygons(contours);
}

void GdiPlusRenderer_t::FillPolygonSet(const PointBufferList_t& contours) {
  if (contours.empty()) return;
  // A single contour goes through FillPolygon and so also gets the outline in the brush; several
  // contours are only filled.
  if (contours.size() == 1) {
    FillPolygon(contours[0]);
    return;
  }
  // Even-odd over all contours is their exclusive-or: holes stay open.
  cairo_new_path(m->cr);
  for (const auto& ring : contours) m->AddRing(ring);
  m->FillWithBrush(CAIRO_FILL_RULE_EVEN_ODD);
}

void GdiPlusRenderer_t::DrawRectangle(const Rect_t& rect) {
  cairo_new_path(m->cr);
  cairo_rectangle(m->cr, rect.x, rect.y, rect.width, rect.height);
  m->StrokeWithPen();
}

void GdiPlusRenderer_t::FillRectangle(const Rect_t& rect) {
  cairo_new_path(m->cr);
  cairo_rectangle(m->cr, rect.x, rect.y, rect.width, rect.height);
  m->FillWithBrush(CAIRO_FILL_RULE_WINDING);
}

void GdiPlusRenderer_t::DrawRoundRect(const Rect_t& rect, int corner) {
  m->AddRoundRect(rect, corner);
  m->StrokeWithPen();
}

void GdiPlusRenderer_t::FillRoundRect(const Rect_t& rect, int corner, bool shade) {
  m->AddRoundRect(rect, corner);
  if (shade) {
    // The shade is translucent black under the brush and shows through where the brush is not
    // opaque. The path is kept so that both fills cover the same shape.
    SetSourceColour(m->cr, Color_t(kUnderlay));
    cairo_set_fill_rule(m->cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill_preserve(m->cr);
  }
  m->FillWithBrush(CAIRO_FILL_RULE_WINDING);
}

void GdiPlusRenderer_t::DrawText(const Point_t& origin, const std::wstring& text, bool halo) {
  m->Text(origin.x, origin.y, text, halo);
}

void GdiPlusRenderer_t::DrawRotatedText(const Point_t& origin, const std::wstring& text,
                                        float degrees, bool halo) {
  if (!Finite(origin) || !Finite(degrees)) return;
  cairo_save(m->cr);
  cairo_translate(m->cr, origin.x, origin.y);
  // Cairo's positive angles turn clockwise on the screen, so the sign is changed: 90 degrees makes
  // the text run upwards. Text is then drawn at (0, 0), since the origin has moved to its corner.
  cairo_rotate(m->cr, -double(degrees) / kDegreesPerRadian);
  m->Text(0, 0, text, halo);
  cairo_restore(m->cr);
}

bool GdiPlusRenderer_t::DrawCallout(const Point_t& anchor, const std::wstring& text,
                                    const Rect_t& bounds, std::vector<Rect_t>& occupied, int gap,
                                    const Color_t& top, const Color_t& bottom, const Color_t& frame,
                                    const Color_t& textColour, const FontSpec_t& fontSpec,
                                    float cornerRadius, bool shade) {
  // The font must be set before measuring, as the placement depends on the text's size. When no
  // place is found the new font stays current, but nothing is drawn and the list is unchanged.
  SetFont(fontSpec);
  const Size_t size = MeasureText(text);
  CalloutPlacement_t place;
  if (!FindCalloutPlacement(anchor, size, bounds, occupied, gap, place)) return false;

  // The corner argument is the corner arcs' box size, as for round rectangles.
  const auto outline = BuildCalloutOutline(place, anchor, cornerRadius / 2);
  cairo_t* cr = m->cr;
  // Builds the outline anew on each call, since filling the shade uses up the path. The items'
  // angles follow cairo's convention, and cairo joins points and arcs with straight lines.
  auto addOutline = [&]() {
    cairo_new_path(cr);
    bool first = true;
    for (const auto& item : outline) {
      if (item.kind == CalloutPathItem_t::kPoint) {
        if (first) cairo_move_to(cr, item.point.x, item.point.y);
        else cairo_line_to(cr, item.point.x, item.point.y);
      } else {
        if (first) cairo_new_sub_path(cr);
        cairo_arc(cr, item.centre.x, item.centre.y, item.radius, item.startAngle, item.endAngle);
      }
      first = false;
    }
    cairo_close_path(cr);
  };
  if (shade) {
    addOutline();
    SetSourceColour(cr, Color_t(kUnderlay));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
  }
  // The gradient spans the bounds and not the balloon, so a balloon's colours depend on how high
  // it sits in them. Brush, pen and font are not put back afterwards.
  SetGradientBrush(bounds, top, bottom);
  SetSolidPen(frame, 1.0f);
  addOutline();
  m->ApplyBrush(*m->brush);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_fill_preserve(cr);
  m->StrokeWithPen();

  // Later callouts given the same list keep clear of this balloon. Only the box is entered, not
  // the pointer.
  occupied.push_back(place.box);
  SetSolidBrush(textColour);
  const float cx = place.box.x + place.box.width / 2, cy = place.box.y + place.box.height / 2;
  // The box is the measured text plus 4 on every side, so centring puts the text 4 units inside
  // its top-left corner.
  DrawText(Point_t(cx - size.width / 2, cy - size.height / 2), text, false);
  return true;
}

Rect_t GdiPlusRenderer_t::DrawCalloutFrame(const Point_t&, const Size_t&, const Rect_t&,
                                           std::vector<Rect_t>&, int, const Color_t&,
                                           const Color_t&, const Color_t&, float, bool) {
  return Rect_t();
}

void GdiPlusRenderer_t::DrawImage(const Rect_t& dest, const DibSection_t& image) {
  m->ImageInto(dest, image);
}

void GdiPlusRenderer_t::DrawImage(const Point_t& dest, const DibSection_t& image) {
  m->ImageAt(dest.x, dest.y, image);
}

void GdiPlusRenderer_t::DrawBitmapPart(const Point_t& dest, const Rect_t& source,
                                       const DibSection_t& image) {
  m->ImagePart(dest, source, image);
}

void GdiPlusRenderer_t::DrawBitmap(const Rect_t& dest, const DibSection_t& image) {
  m->ImageInto(dest, image);
}

void GdiPlusRenderer_t::DrawBitmap(const Point_t& dest, const DibSection_t& image) {
  m->ImageAt(dest.x, dest.y, image);
}

// Covers transform, clip, antialiasing and operator. The current brush, pen and font are members
// of the renderer and are not saved.
void GdiPlusRenderer_t::SaveState() {
  cairo_save(m->cr);
  ++m->saved;
}

void GdiPlusRenderer_t::RestoreState() {
  // One restore too many would put a private context into error, and on a context handed in it
  // would undo the constructor's own save.
  glo::Assert(m->saved > 0, __FILE__, __LINE__);
  cairo_restore(m->cr);
  --m->saved;
}

void GdiPlusRenderer_t::SetClipRect(const Rect_t& rect) {
  cairo_t* cr = m->cr;
  // cairo_clip can only narrow the present clip, so it is reset first: each call replaces the clip
  // instead of cutting it down further. The rectangle is taken in the current transform.
  cairo_reset_clip(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
  cairo_clip(cr);
}

void GdiPlusRenderer_t::SetClipRegion(const PointBufferList_t& contours) {
  cairo_t* cr = m->cr;
  cairo_reset_clip(cr);
  cairo_new_path(cr);
  for (const auto& ring : contours) m->AddRing(ring);
  // Contours inside others become holes, as in FillPolygonSet. An empty list leaves an empty path,
  // and clipping to that hides everything drawn afterwards.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
}

void GdiPlusRenderer_t::SetTextureBrush(const DibSection_t& image) {
  m->ReplaceOwnBrush(std::make_unique<GdiPlusBrush_t>(std::make_unique<GdiPlusImage_t>(image)));
}

void GdiPlusRenderer_t::SetHatchBrush(int style, const Color_t& fore, const Color_t& back) {
  glo::Assert(style >= 0 && style <= 5, __FILE__, __LINE__);
  DibSection_t tile(8, 8);
  for (int y = 0; y < 8; ++y) {
    // Styles 4 and 5 combine two of the simpler ones; style 4 sets row 4 and column 4, which is 15
    // of the 64 pixels.
    for (int x = 0; x < 8; ++x) tile.SetPixel(x, y, HatchBit(style, x, y) ? fore.GetValue() : back.GetValue());
  }
  GdiPlusImage_t image(tile);
  glo::Assert(image.GetSurface() != nullptr, "GLO_AutoPtr", 151);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image.GetSurface());
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  // Pixels are taken as they are, so the hatch lines are not blurred.
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  m->ReplaceOwnBrush(std::make_unique<GdiPlusBrush_t>(pattern, true));
}

void GdiPlusRenderer_t::SetGradientBrush(const Rect_t& rect, const Color_t& top,
                                         const Color_t& bottom) {
  if (top == bottom) {
    SetSolidBrush(top);
    return;
  }
  m->ReplaceOwnBrush(std::make_unique<GdiPlusBrush_t>(VerticalGradient(rect, top, bottom), false));
}

void GdiPlusRenderer_t::SetSolidBrush(const Color_t& colour) {
  m->ReplaceOwnBrush(std::make_unique<GdiPlusBrush_t>(colour));
}

void GdiPlusRenderer_t::SetBrush(const BrushDescriptor_t& descriptor) {
  // The colour is left at 0 for a patterned brush, so descriptors that share an image but differ
  // in their unused colour find the same entry.
  BrushKey_t key{descriptor.HasPattern() ? 0u : descriptor.GetColour().GetValue(),
                 descriptor.GetSharedPattern()};
  m->brush = m->brushCache.Get(key, [&]() {
    return descriptor.HasPattern()
               ? std::make_unique<GdiPlusBrush_t>(std::make_unique<GdiPlusImage_t>(descriptor.GetPattern()))
               : std::make_unique<GdiPlusBrush_t>(descriptor.GetColour());
  });
}

void GdiPlusRenderer_t::SetTexturePen(const DibSection_t& image, float width) {
  GdiPlusBrush_t texture(std::make_unique<GdiPlusImage_t>(image));
  // The extra reference keeps the pattern alive after the local brush is destroyed at the end of
  // this function.
  m->ownPen->SetPaint(cairo_pattern_reference(texture.GetPattern()), image.GetHeight());
  m->ownPen->SetWidth(width);
  m->pen = m->ownPen.get();
}

void GdiPlusRenderer_t::SetGradientPen(const Rect_t& rect, const Color_t& top,
                                       const Color_t& bottom, float width) {
  // Kept beside the finished pattern because the glow slots need the separate colours and the
  // rectangle to build their own.
  m->gradientRect = rect;
  m->gradientTop = top;
  m->gradientBottom = bottom;
  m->ownPen->SetPaint(VerticalGradient(rect, top, bottom), 0);
  m->ownPen->SetWidth(width);
  m->pen = m->ownPen.get();
}

void GdiPlusRenderer_t::SetSolidPen(const Color_t& colour, float width) {
  m->ownPen->SetColour(colour);
  m->ownPen->SetWidth(width);
  m->pen = m->ownPen.get();
}

void GdiPlusRenderer_t::SetPen(const PenDescriptor_t& descriptor) {
  const auto dashes = descriptor.GetDashPattern();
  PenKey_t key;
  key.width = Bits(descriptor.GetWidth());
  if (const BrushDescriptor_t* texture = descriptor.GetTextureBrush()) {
    // A texture brush without image cannot be made into a pen.
    glo::Assert(texture->HasPattern(), __FILE__, __LINE__);
    key.texture = texture->GetSharedPattern();
  } else {
    key.colour = descriptor.GetColour().GetValue();
    // Dashes are part of the key only for coloured pens; a texture pen is identified by its image
    // and width.
    for (int i = 0; i < dashes.count; ++i) key.dashes.push_back(Bits(dashes.values[i]));
  }
  m->pen = m->penCache.Get(key, [&]() {
    std::unique_ptr<GdiPlusPen_t> made;
    if (!key.texture.IsNull()) {
      made = std::make_unique<GdiPlusPen_t>(key.texture.GetRef());
    } else {
      made = std::make_unique<GdiPlusPen_t>(descriptor.GetColour(), 1.0f);
      made->SetDashes(dashes.values, dashes.count);
    }
    made->SetWidth(descriptor.GetWidth());
    return made;
  });
}

void GdiPlusRenderer_t::SetFont(const LOGFONTW& font) {
  // Found by content through the cache. The overload below builds a new font on each call and does
  // not touch the cache.
  m->font = m->fontCache.Get(FontKey_t(font),
                             [&]() { return std::make_unique<GdiPlusFont_t>(font, m->Context()); });
}

void GdiPlusRenderer_t::SetFont(const FontSpec_t& font) {
  m->ownFont = std::make_unique<GdiPlusFont_t>(font.face, font.points);
  m->font = m->ownFont.get();
}

float GdiPlusRenderer_t::GetFontSize() {
  PangoFontMetrics* metrics = pango_context_get_metrics(m->Context(), m->font->GetDescription(), nullptr);
  if (!metrics) return float(m->font->GetEmPixels());
  // Ascent plus descent, converted from pango units to pixels. This is the height of a line,
  // whereas the fallback above is the em size.
  const float height =
      float(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) /
      PANGO_SCALE;
  pango_font_metrics_unref(metrics);
  return height;
}

Size_t GdiPlusRenderer_t::MeasureText(const std::wstring& text) { return m->Measure(text); }

void GdiPlusRenderer_t::DrawLayer(const LayerIntf_t& layer, const Point_t& dest) {
  const DibSection_t& image = GetLayerImage(layer, __FILE__, __LINE__);
  // Whole coordinates keep the layer's pixels on the grid, so it is not smoothed when the
  // transform is plain. Cutting goes towards zero: 10.7 becomes 10 and -0.5 becomes 0.
  m->ImageAt(std::trunc(dest.x), std::trunc(dest.y), image);
}

void GdiPlusRenderer_t::DrawLayerPart(const Point_t& dest, const Rect_t& source,
                                      const LayerIntf_t& layer) {
  m->ImagePart(dest, source, GetLayerImage(layer, __FILE__, __LINE__));
}

void GdiPlusRenderer_t::DrawLayer(const Rect_t& dest, const LayerIntf_t& layer) {
  DrawImage(dest, GetLayerImage(layer, __FILE__, __LINE__));
}

void GdiPlusRenderer_t::Rotate(float degrees) {
  if (!Finite(degrees)) {
    // A value that is not finite would leave the context in a lasting error, so it is recorded
    // here and the transform stays as it was.
    m->lastStatus = int(CAIRO_STATUS_INVALID_MATRIX);
    return;
  }
  cairo_rotate(m->cr, double(degrees) / kDegreesPerRadian);
}

void GdiPlusRenderer_t::Scale(float sx, float sy) {
  // A scale that cannot be undone would leave cairo failing every later call.
  if (!Finite(sx) || !Finite(sy) || sx == 0 || sy == 0) {
    m->lastStatus = int(CAIRO_STATUS_INVALID_MATRIX);
    return;
  }
  cairo_scale(m->cr, sx, sy);
}

void GdiPlusRenderer_t::Translate(float dx, float dy) {
  if (!Finite(dx) || !Finite(dy)) {
    m->lastStatus = int(CAIRO_STATUS_INVALID_MATRIX);
    return;
  }
  cairo_translate(m->cr, dx, dy);
}

Size_t GdiPlusRenderer_t::GetDpi() { return Size_t(float(kDpi), float(kDpi)); }

// Text on memory images is always drawn with grey anti-aliasing (there is no
// sub-pixel order to use), so turning it on, here or by a turned transform,
// changes nothing.
void GdiPlusRenderer_t::SetTextAntiAlias() {}

void GdiPlusRenderer_t::Flush() {
  // A context handed in has no surface here, so there is nothing to copy: its drawing has already
  // gone to its own destination.
  if (!m->surface || !m->target || !m->dirty) return;
  impl::CopySurfaceToDib(m->surface, *m->target);
  // Cleared after the copy, so if copying throws the drawing still counts as not written back.
  m->dirty = false;
}

// Spreads the calls for 0 to count - 1 over several threads that paint into the same pixels. Calls
// must paint areas that do not overlap. Each thread has a renderer with its own default brush, pen
// and font, which serves several indexes in turn, so a call must set what it uses.
void GdiPlusRenderer_t::DrawApart(std::size_t count, std::size_t threads,
                                  const std::function<void(std::size_t, RenderIntf_t&)>& draw) {
  threads = std::min(threads, count);
  // A window's or printer's context is drawn through as it is.
  if (m->surface == nullptr || threads < 2) {
    RenderIntf_t::DrawApart(count, 1, draw);
    return;
  }
  // Finishes any pending drawing before the pixels are used directly.
  cairo_surface_flush(m->surface);
  cairo_matrix_t matrix;
  cairo_get_matrix(m->cr, &matrix);
  const cairo_antialias_t antialias = cairo_get_antialias(m->cr);
  const cairo_operator_t op = cairo_get_operator(m->cr);
  unsigned char* const data = cairo_image_surface_get_data(m->surface);
  const cairo_format_t format = cairo_image_surface_get_format(m->surface);
  const int width = cairo_image_surface_get_width(m->surface);
  const int height = cairo_image_surface_get_height(m->surface);
  const int stride = cairo_image_surface_get_stride(m->surface);
  // Each thread's surface is the whole working copy, so each part lies on
  // the pixel grid exactly as on this renderer; the parts' pixels are apart.
  std::atomic<std::size_t> next{0};
  std::mutex failed;
  std::exception_ptr error;
  int status = 0;
  const auto work = [&] {
    cairo_surface_t* surface = cairo_image_surface_create_for_data(data, format, width, height, stride);
    cairo_t* cr = cairo_create(surface);
    try {
      GdiPlusRenderer_t part(cr);
      // Set after the renderer is made, because its constructor sets antialiasing and operator to
      // their defaults.
      cairo_set_matrix(cr, &matrix);
      cairo_set_antialias(cr, antialias);
      cairo_set_operator(cr, op);
      // The atomic counter gives each index to one thread only, and a quick thread simply takes
      // more of them.
      for (std::size_t i; (i = next++) < count;) draw(i, part);
      if (part.m->lastStatus != 0) {
        const std::lock_guard<std::mutex> lock(failed);
        status = part.m->lastStatus;
      }
    } catch (...) {
      const std::lock_guard<std::mutex> lock(failed);
      if (!error) error = std::current_exception();
      // Stops the other threads from taking further indexes; calls already running finish. The
      // first exception is the one kept.
      next = count;
    }
    // The part renderer has been destroyed by now, at the end of the try block, so its restore
    // calls ran on a live context.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  };
  std::vector<std::thread> workers;
  // The calling thread does a share of its own, so 4 threads for 3 indexes are cut to 3 and two
  // are started.
  workers.reserve(threads - 1);
  for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(work);
  work();
  for (std::thread& w : workers) w.join();
  // The pixels were changed through other surfaces, and cairo must be told before this one is used
  // again.
  cairo_surface_mark_dirty(m->surface);
  m->Touch();
  if (status != 0) m->lastStatus = status;
  // Rethrown only after the joins and the bookkeeping, so no thread still uses the local variables
  // and Flush still writes back what was drawn.
  if (error) std::rethrow_exception(error);
}

int GdiPlusRenderer_t::GetLastStatus() const { return m->lastStatus; }
// The renderer or its cache keeps ownership of these objects, and a later Set call may change or
// free them.
const GdiPlusPen_t* GdiPlusRenderer_t::GetCurrentPen() const { return m->pen; }
const GdiPlusBrush_t* GdiPlusRenderer_t::GetCurrentBrush() const { return m->brush; }
const GdiPlusFont_t* GdiPlusRenderer_t::GetCurrentFont() const { return m->font; }

void GdiPlusRenderer_t::SetRetryWait(std::function<void(int)> wait) {
  // An empty function brings back the default sleep, so PaintImage has a wait it can call.
  m->retryWait = wait ? std::move(wait) : std::function<void(int)>(impl::SleepMilliseconds);
}

}  // namespace gdi
