/*
 * Draws lines, curves, polygons, images and callouts on a 32-bit bitmap with the Anti-Grain
 * Geometry library. A drawing method typically empties one shared path, appends its figure and
 * calls Stroke or Fill, which pick the clipped, transformed, dashed or plain form of the path from
 * state flags. Strokes run through the outline renderer, fills and scaled images through the
 * scanline rasteriser; both end in one base renderer whose pixel format holds the clip mask. Pen,
 * brush, transform and clip stay in force from call to call. Text goes to a separate renderer on
 * the same canvas.
 */
#include "agg/AGG_Renderer.h"

#include <agg_arc.h>
#include <agg_basics.h>
#include <agg_conv_clip_polygon.h>
#include <agg_conv_clip_polyline.h>
#include <agg_conv_dash.h>
#include <agg_conv_segmentator.h>
#include <agg_conv_transform.h>
#include <agg_curves.h>
#include <agg_ellipse.h>
#include <agg_gamma_functions.h>
#include <agg_path_storage.h>
#include <agg_pattern_filters_rgba.h>
#include <agg_pixfmt_gray.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_outline_aa.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_outline_aa.h>
#include <agg_renderer_outline_image.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_rounded_rect.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "agg/impl/AGG_PixelFormat.h"
#include "gdi/GDI_BrushDescriptor.h"
#include "gdi/GDI_Callout.h"
#include "gdi/GDI_DashPattern.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_GdiRenderer.h"
#include "gdi/GDI_Layer.h"
#include "gdi/GDI_PenDescriptor.h"
#include "glo/GLO_Exception.h"

namespace agg {
namespace {

constexpr const char* kSource = "AGG_Renderer";
constexpr double kDegrees = 3.14159265358979323846 / 180.0;
// Lines are cut this far outside the canvas, so the cut ends and their round caps stay out of view
// for strokes up to about 40 pixels wide.
constexpr int kLineClipMargin = 20;
const rgba8 kUnderlay(0, 0, 0, 64);  // black at alpha 64 under shaded shapes

using PixFmt_t = impl::PixelFormat_t;
using BaseRen_t = renderer_base<PixFmt_t>;
using Transformed_t = conv_transform<path_storage>;
using Mask_t = std::vector<std::uint8_t>;

// The outline renderer told to leave out the pieces of a stroke that cannot
// reach the canvas: segments, caps and round joins whose pixels all lie
// beyond it. Map lines searched with a margin run far off the tile, and the
// outline renderer would otherwise step along every pixel of them only for
// the base renderer to drop each one. The rasteriser still sees every
// vertex, so its joins, caps and the covers of every piece that is drawn
// stay as they were; what is left out would have been clipped away.
class CullingOutlineRen_t : public renderer_outline_aa<BaseRen_t> {
 public:
  using Base_t = renderer_outline_aa<BaseRen_t>;
  CullingOutlineRen_t(BaseRen_t& ren, line_profile_aa& profile, int width, int height)
      : Base_t(ren, profile), m_width(width), m_height(height) {}

  // These methods hide the base class's rather than override them. They are reached because the
  // rasteriser is instantiated on this class; a call through a reference to the base would skip
  // the test.
  void line0(line_parameters& lp) {
    if (Reaches(lp.x1, lp.y1, lp.x2, lp.y2)) Base_t::line0(lp);
  }
  void line1(line_parameters& lp, int sx, int sy) {
    if (Reaches(lp.x1, lp.y1, lp.x2, lp.y2)) Base_t::line1(lp, sx, sy);
  }
  void line2(line_parameters& lp, int ex, int ey) {
    if (Reaches(lp.x1, lp.y1, lp.x2, lp.y2)) Base_t::line2(lp, ex, ey);
  }
  void line3(line_parameters& lp, int sx, int sy, int ex, int ey) {
    if (Reaches(lp.x1, lp.y1, lp.x2, lp.y2)) Base_t::line3(lp, sx, sy, ex, ey);
  }
  // Caps and round joins as the outline renderer draws them, row by row
  // over the disc, but a pixel on the wrong side of the cap's (or outside
  // the join's) bounding line gets cover 0 before its distance to the centre
  // is taken rather than after; the covers are the same.
  template <class Cmp>
  void semidot(Cmp cmp, int xc1, int yc1, int xc2, int yc2) {
    // The centre given twice makes a box of one point; the reach that Reaches adds covers the disc
    // around it.
    if (!Reaches(xc1, yc1, xc1, yc1)) return;
    // The comparison arrives as a function pointer. Wrapping the two known ones in lambdas gives
    // each its own SemidotRow, in which the test can be inlined into the pixel loop; any other
    // function goes to the base class.
    if (cmp == &cmp_dist_start) {
      Disc(xc1, yc1, [&](int x1, int y1, int x2) {
        SemidotRow([](int d) { return cmp_dist_start(d); }, xc1, yc1, xc2, yc2, x1, y1, x2);
      });
    } else if (cmp == &cmp_dist_end) {
      Disc(xc1, yc1, [&](int x1, int y1, int x2) {
        SemidotRow([](int d) { return cmp_dist_end(d); }, xc1, yc1, xc2, yc2, x1, y1, x2);
      });
    } else {
      Base_t::semidot(cmp, xc1, yc1, xc2, yc2);
    }
  }
  void pie(int xc, int yc, int x1, int y1, int x2, int y2) {
    if (!Reaches(xc, yc, xc, yc)) return;
    Disc(xc, yc, [&](int xh1, int yh1, int xh2) { PieRow(xc, yc, x1, y1, x2, y2, xh1, yh1, xh2); });
  }

 private:
  using Covers_t = cover_type[line_interpolator_aa_base<Base_t>::max_half_width * 2 + 4];

  // The rows of the disc of the line's radius round (xc, yc), in the order
  // and with the extents the outline renderer uses.
  template <class Row>
  void Disc(int xc, int yc, Row&& row) {
    // Rounds the half width up to whole pixels: 300 in 1/256 pixel gives (300 + 255) >> 8 = 2. A
    // zero width still gets radius 1.
    int r = ((subpixel_width() + line_subpixel_mask) >> line_subpixel_shift);
    if (r < 1) r = 1;
    ellipse_bresenham_interpolator ei(r, r);
    int dx = 0, dy = -r, dy0 = dy, dx0 = dx;
    const int x = xc >> line_subpixel_shift, y = yc >> line_subpixel_shift;
    do {
      dx += ei.dx();
      dy += ei.dy();
      // The interpolator can take several steps along one row. The row is handed out once dy moves
      // on, with the last dx reached on it, together with its mirror image on the other side of
      // the centre.
      if (dy != dy0) {
        row(x - dx0, y + dy0, x + dx0);
        row(x - dx0, y - dy0, x + dx0);
      }
      dx0 = dx;
      dy0 = dy;
      ++ei;
    } while (dy < 0);
    // The middle row has no mirror image and is drawn once, after the loop; drawn twice, a
    // translucent pen would blend there twice.
    row(x - dx0, y + dy0, x + dx0);
  }

  // Fills one row of covers from x1 to x2, both included, and blends it in one call. Pixels that
  // fail the side test or lie beyond the half width keep cover 0, so that each cover stays matched
  // with its pixel.
  template <class Cmp>
  void SemidotRow(Cmp cmp, int xc1, int yc1, int xc2, int yc2, int x1, int y1, int x2) {
    Covers_t covers;
    cover_type* p1 = covers;
    int x = x1 << line_subpixel_shift;
    int y = y1 << line_subpixel_shift;
    const int w = subpixel_width();
    // The interpolator takes the pixel's corner and adds the half pixel itself, so x and y move to
    // the pixel's centre only after it is built.
    distance_interpolator0 di(xc1, yc1, xc2, yc2, x, y);
    x += line_subpixel_scale / 2;
    y += line_subpixel_scale / 2;
    const int x0 = x1;
    int dx = x - xc1;
    const int dy = y - yc1;
    do {
      *p1 = 0;
      if (cmp(di.dist())) {
        const int d = int(fast_sqrt(unsigned(dx * dx + dy * dy)));
        // The profile is read only for distances within the half width.
        if (d <= w) *p1 = cover_type(cover(d));
      }
      ++p1;
      dx += line_subpixel_scale;
      di.inc_x();
    } while (++x1 <= x2);
    blend_solid_hspan(x0, y1, unsigned(p1 - covers), covers);
  }

  // Works like SemidotRow, but with two bounding lines, from the centre to (xp1, yp1) and to (xp2,
  // yp2). Only pixels in the wedge where dist1() <= 0 and dist2() > 0 get a cover, which fills the
  // gap on the outside of a round join.
  void PieRow(int xc, int yc, int xp1, int yp1, int xp2, int yp2, int xh1, int yh1, int xh2) {
    Covers_t covers;
    cover_type* p1 = covers;
    int x = xh1 << line_subpixel_shift;
    int y = yh1 << line_subpixel_shift;
    const int w = subpixel_width();
    distance_interpolator00 di(xc, yc, xp1, yp1, xp2, yp2, x, y);
    x += line_subpixel_scale / 2;
    y += line_subpixel_scale / 2;
    const int xh0 = xh1;
    int dx = x - xc;
    const int dy = y - yc;
    do {
      *p1 = 0;
      if (di.dist1() <= 0 && di.dist2() > 0) {
        const int d = int(fast_sqrt(unsigned(dx * dx + dy * dy)));
        if (d <= w) *p1 = cover_type(cover(d));
      }
      ++p1;
      dx += line_subpixel_scale;
      di.inc_x();
    } while (++xh1 <= xh2);
    blend_solid_hspan(xh0, yh1, unsigned(p1 - covers), covers);
  }

  // A piece's pixels lie within its box (in 1/256 pixel) grown by the line's
  // half width plus the steps the line interpolators take beyond a
  // segment's ends (at most that half width again); the reach counted here
  // is twice that and a few pixels more.
  bool Reaches(int x1, int y1, int x2, int y2) const {
    // A half width of 384 in 1/256 pixel is 2 whole pixels, so the reach is 2 * 2 + 4 = 8, and a
    // piece that lies entirely left of -8 * 256 = -2048 is skipped. Only boxes are compared: a
    // slanting piece that passes a corner of the canvas may still be let through, which costs time
    // but changes no pixel.
    const long long reach =
        (((long long)subpixel_width() + line_subpixel_mask) >> line_subpixel_shift) * 2 + 4;
    const long long lo = -reach * line_subpixel_scale;
    const long long right = (m_width + reach) * line_subpixel_scale;
    const long long bottom = (m_height + reach) * line_subpixel_scale;
    return std::max(x1, x2) >= lo && std::max(y1, y2) >= lo && std::min(x1, x2) <= right &&
           std::min(y1, y2) <= bottom;
  }

  // 64 bits wide, so that the limits in 1/256 pixel cannot overflow for a large canvas.
  long long m_width, m_height;
};

using OutlineRen_t = CullingOutlineRen_t;
using OutlineRas_t = rasterizer_outline_aa<OutlineRen_t>;
rgba8 ToAgg(const gdi::Color_t& c) { return rgba8(c.GetR(), c.GetG(), c.GetB(), c.GetA()); }

bool Finite(const gdi::Point_t& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool Finite(const gdi::Rect_t& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// The bytes lie in memory as blue, green, red, alpha, while rgba8 takes red first.
[[gnu::always_inline]] inline rgba8 ReadPixel(const std::uint8_t* p) { return rgba8(p[2], p[1], p[0], p[3]); }

// A pattern image repeated from the canvas origin in both directions.
class PatternSpan_t {
 public:
  explicit PatternSpan_t(const Image_t& image) : m_image(image) {}
  void prepare() {}
  void generate(rgba8* span, int x, int y, unsigned len) {
    const int w = m_image.GetWidth(), h = m_image.GetHeight();
    // The remainder of a negative number is negative in C++, hence the second step: with h = 8 and
    // y = -3 it is -3, then 5, so the tiling goes on above and left of the origin. Width and
    // height must not be 0, which RenderFill makes sure of by testing IsEmpty.
    const int py = ((y % h) + h) % h;
    const std::uint8_t* row = m_image.GetFirstRow() + std::ptrdiff_t(py) * m_image.GetStride();
    int px = ((x % w) + w) % w;
    for (unsigned i = 0; i < len; ++i) {
      span[i] = ReadPixel(row + px * 4);
      if (++px == w) px = 0;
    }
  }

 private:
  // A reference, so the image has to outlive the span generator.
  const Image_t& m_image;
};

// An image placed unscaled with its top-left corner at (x, y); outside it
// transparent.
class PlacedImageSpan_t {
 public:
  PlacedImageSpan_t(const Image_t& image, int x, int y) : m_image(image), m_x(x), m_y(y) {}
  void prepare() {}
  void generate(rgba8* span, int x, int y, unsigned len) {
    const int v = y - m_y;
    for (unsigned i = 0; i < len; ++i) {
      // The area being filled can reach past the image: a rectangle placed at 10.6 has its image
      // placed at 10, so the last column filled may lie beyond the image's right edge and is read
      // as transparent.
      const int u = x + int(i) - m_x;
      span[i] = (u < 0 || v < 0 || u >= m_image.GetWidth() || v >= m_image.GetHeight())
                    ? rgba8(0, 0, 0, 0)
                    : ReadPixel(m_image.GetFirstRow() + std::ptrdiff_t(v) * m_image.GetStride() + u * 4);
    }
  }

 private:
  const Image_t& m_image;
  int m_x, m_y;
};

// The rows 0 .. height - 1 of an image pen's texture, read by the pattern
// line renderer.
class PenPatternSource_t {
 public:
  // The height may be less than the image's, never more, or pixel would read beyond the last row;
  // ImageStroke takes the smaller of the two.
  PenPatternSource_t(const Image_t& image, unsigned height) : m_image(image), m_height(height) {}
  unsigned width() const { return unsigned(m_image.GetWidth()); }
  unsigned height() const { return m_height; }
  rgba8 pixel(int x, int y) const {
    return ReadPixel(m_image.GetFirstRow() + std::ptrdiff_t(y) * m_image.GetStride() + x * 4);
  }

 private:
  const Image_t& m_image;
  unsigned m_height;
};

// A dash list from pairs (dash, gap); an odd count is a caller error.
template <class Dash>
void SetDashes(Dash& dash, const float* values, int count) {
  glo::Assert(count % 2 == 0, kSource, 150);
  // add_dash appends to the list, so the dashes of the previous pen have to go first.
  dash.remove_all_dashes();
  for (int i = 0; i + 1 < count; i += 2) dash.add_dash(values[i], values[i + 1]);
}

// Outside input reaches the rasterisers: the scanline rasteriser works in
// 24.8 fixed point, and the outline renderer multiplies segment extents in
// 1/16 pixel as 32-bit integers, so segments beyond about 2900 pixels
// overflow it and coordinates beyond a few million pixels (or endless ones)
// break both. Every figure is therefore bounded (non-finite values become
// finite) and cut to the canvas plus a margin first; strokes are also cut
// into pieces of at most kStrokePiece pixels (straight joins inside a
// straight segment change nothing). The cuts lie so far outside the canvas
// that nothing visible changes.
constexpr double kFarMargin = 4096.0;
constexpr double kStrokeMargin = 1024.0;
// 1024 pixels are 16384 units of 1/16 pixel, whose square, 2^28, fits a 32-bit integer. For 2900
// pixels the 46400 units square to about 2.15e9, just beyond the limit.
constexpr double kStrokePiece = 1024.0;
constexpr double kLargest = 1e15;
constexpr double kLargestRadius = 1e7;  // arcs and ellipses: AGG's step count stays bounded

// NaN is handled first because clamp would hand it back unchanged; an infinity ends at plus or
// minus 1e15.
double Bound(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -kLargest, kLargest); }

template <class VS>
class Bounded_t {
 public:
  explicit Bounded_t(VS& source) : m_source(source) {}
  void rewind(unsigned id) { m_source.rewind(id); }
  unsigned vertex(double* x, double* y) {
    const unsigned cmd = m_source.vertex(x, y);
    // Only vertex commands carry coordinates; stop and end-of-polygon commands pass through as
    // they are.
    if (is_vertex(cmd)) *x = Bound(*x), *y = Bound(*y);
    return cmd;
  }

 private:
  VS& m_source;
};

bool SaneRadius(double r) { return std::isfinite(r) && std::fabs(r) <= kLargestRadius; }

// A stroke source bounded, cut to the canvas plus the stroke margin and
// into pieces short enough for the outline renderer.
template <class VS>
struct SafeStroke_t {
  // Not copyable, because clipped refers to bounded and pieces refers to clipped: a copy's members
  // would still read from the original. For the same reason the members must stay in this order.
  SafeStroke_t(const SafeStroke_t&) = delete;
  Bounded_t<VS> bounded;
  conv_clip_polyline<Bounded_t<VS>> clipped;
  conv_segmentator<conv_clip_polyline<Bounded_t<VS>>> pieces;
  SafeStroke_t(VS& vs, int w, int h) : bounded(vs), clipped(bounded), pieces(clipped) {
    clipped.clip_box(-kStrokeMargin, -kStrokeMargin, w + kStrokeMargin, h + kStrokeMargin);
    // The segmentator counts length times this scale and cuts at each whole unit, so a segment of
    // 3000 pixels becomes pieces of 1024, 1024 and 952.
    pieces.approximation_scale(1.0 / kStrokePiece);
  }
};

// What SaveState keeps. Pens, brushes and the line clipping flag are not part of it, so changes to
// them outlast RestoreState.
struct SavedState_t {
  trans_affine transform;
  gdi::Rect_t clip;
  std::unique_ptr<Mask_t> mask;
};

}  // namespace

// All the state behind the renderer, kept out of the header together with the AGG types. The
// drawing methods share one path and one rasteriser, so each figure has to be finished before the
// next one is begun.
struct Renderer_t::Impl {
  gdi::DibSection_t& canvas;
  // Members are built in the order they are declared, and many take a reference to or a value from
  // an earlier one: pixfmt from buffer, base from pixfmt, outline from base, profile, W and H, and
  // the converters from path. Moving one above what it uses would hand it an object that does not
  // exist yet.
  int W, H;
  rendering_buffer buffer;
  PixFmt_t pixfmt{buffer};
  BaseRen_t base{pixfmt};
  rasterizer_scanline_aa<> ras;
  line_profile_aa profile;
  static constexpr std::size_t kKeptProfiles = 16;
  // Each profile is allocated on its own because the outline renderer keeps a pointer to the one
  // in use; its address has to hold while the vector grows or drops an entry.
  std::vector<std::pair<double, std::unique_ptr<line_profile_aa>>> profiles;
  OutlineRen_t outline{base, profile, W, H};
  OutlineRas_t outlineRas{outline};
  scanline_u8 sl;
  span_allocator<rgba8> spans;
  std::unique_ptr<gdi::GdiRenderer_t> text;
  path_storage path;
  conv_clip_polyline<path_storage> lineClipper{path};
  conv_clip_polygon<path_storage> polygonClipper{path};
  conv_dash<path_storage> dash{path};
  trans_affine transform;
  // Holds a pointer to transform, so changes made by Rotate, Scale, Translate and RestoreState
  // take effect here without any further step.
  Transformed_t transformed{path, transform};
  conv_dash<Transformed_t> transformedDash{transformed};

  rgba8 penColour{0, 0, 0, 255};
  std::optional<Image_t> penImage;
  float penWidth = 1.0f;
  rgba8 brushColour{0, 0, 0, 255};
  std::optional<Image_t> brushImage;
  // The pixels that brushImage views while a hatch brush is set, so the tile has to live as long
  // as the brush.
  std::unique_ptr<gdi::DibSection_t> hatchTile;
  gdi::Rect_t clip;
  std::unique_ptr<Mask_t> mask;
  std::vector<SavedState_t> saved;

  // Set by Rotate, Scale and Translate even when the matrix stays the identity, as after
  // Rotate(0); only RestoreState works it out from the matrix.
  bool transformActive = false;
  bool dashed = false;
  bool imagePen = false;
  bool patternBrush = false;
  bool lineClipping = false;

  explicit Impl(gdi::DibSection_t& c)
      : canvas(c), W(c.GetWidth()), H(c.GetHeight()),
        buffer(reinterpret_cast<int8u*>(c.GetPixels()), unsigned(c.GetWidth()),
               unsigned(c.GetHeight()), c.GetWidth() * 4),
        clip(0, 0, float(c.GetWidth()), float(c.GetHeight())) {
    base.reset_clipping(true);  // (0, 0, W - 1, H - 1)
    // Raises the partial covers of whatever passes the scanline rasteriser, which includes fills,
    // image edges and clip masks: half cover counts as 0.5^0.4, about 0.76. Strokes use the line
    // profile, whose gamma changes nothing.
    ras.gamma(gamma_power(0.4));
    ras.clip_box(0, 0, W, H);
    lineClipper.clip_box(-kLineClipMargin, -kLineClipMargin, W + kLineClipMargin, H + kLineClipMargin);
    polygonClipper.clip_box(0, 0, W, H);
    // The gamma comes before the width, because width() computes the profile with the gamma table
    // set at that moment. The width matches penWidth's initial 1, so SetWidth(1) can return at
    // once.
    profile.gamma(gamma_none());
    profile.width(1.0);
    outline.color(penColour);
    outlineRas.round_cap(true);
    outlineRas.line_join(outline_round_join);
    text = std::make_unique<gdi::GdiRenderer_t>(canvas, true);
  }

  // Point lists: a list that starts where the path ends continues it.
  // Points with a non-finite coordinate are left out.
  void Add(const gdi::PointBuffer_t& points) {
    bool started = false;
    for (const gdi::Point_t& p : points) {
      if (!Finite(p)) continue;
      if (started) {
        path.line_to(p.x, p.y);
        continue;
      }
      started = true;
      double lx = 0, ly = 0;
      // The comparison is exact. Lists (0,0),(5,0) and (5,0),(5,5) become one line of three
      // vertices with a join at (5,0) instead of two lines with caps. After Close the last command
      // is no vertex, so the next ring starts anew even at the same point.
      const bool continues = path.total_vertices() > 0 && is_vertex(path.last_vertex(&lx, &ly)) &&
                             lx == double(p.x) && ly == double(p.y);
      if (!continues) path.move_to(p.x, p.y);
    }
  }

  void Close() {
    double x = 0, y = 0;
    // Does nothing on an empty path or one already closed, so a ring without usable points leaves
    // no stray command behind.
    if (path.total_vertices() > 0 && is_vertex(path.last_vertex(&x, &y))) path.close_polygon();
  }

  // Building a line profile costs about as much as stroking a short line,
  // and map lines switch between a few widths (casing, core) all the time,
  // so the profiles of recent widths are kept.
  void SetWidth(float width) {
    if (width == penWidth) return;
    penWidth = width;
    // Zero, negative, infinite and NaN widths all share the profile of width 0. NaN equals
    // nothing, so it passes the test above and ends up here as well.
    const double w = std::isfinite(width) && width > 0 ? width : 0.0;
    for (const auto& [known, made] : profiles) {
      if (known == w) {
        outline.profile(*made);
        return;
      }
    }
    // The first entry is the one made earliest, however recently it was used. The outline may
    // still point at it, but is given the new profile below before anything is drawn.
    if (profiles.size() >= kKeptProfiles) profiles.erase(profiles.begin());
    auto made = std::make_unique<line_profile_aa>();
    made->gamma(gamma_none());
    made->width(w);
    outline.profile(*made);
    profiles.emplace_back(w, std::move(made));
  }

  template <class VS>
  void ImageStroke(VS& vs) {
    const Image_t& image = *penImage;
    // An image pen of width 2 or less draws nothing; written as a negation, the test turns away
    // NaN too.
    if (image.IsEmpty() || !(penWidth > 2.0f)) return;
    // The number of texture rows used is the pen width less 2, rounded down, but no more than the
    // image has: width 6.5 with an image of 10 rows uses 4.
    const unsigned rows = std::min(unsigned(std::floor(penWidth - 2.0f)), unsigned(image.GetHeight()));
    if (rows == 0) return;
    PenPatternSource_t source(image, rows);
    pattern_filter_bilinear_rgba8 filter;
    line_image_pattern<pattern_filter_bilinear_rgba8> pattern(filter);
    pattern.create(source);
    renderer_outline_image<BaseRen_t, line_image_pattern<pattern_filter_bilinear_rgba8>> ren(base, pattern);
    ren.scale_x(1.0);
    rasterizer_outline_aa<decltype(ren)> r(ren);
    SafeStroke_t<VS> safe(vs, W, H);
    r.add_path(safe.pieces);
  }

  template <class VS>
  void OutlineStroke(VS& vs) {
    // Pens and Glow only change penColour; the renderer learns of it here, before each stroke.
    outline.color(penColour);
    SafeStroke_t<VS> safe(vs, W, H);
    outlineRas.add_path(safe.pieces);
  }

  // Fills likewise; cutting a polygon keeps its area inside the box.
  template <class VS>
  void Rasterise(VS& vs) {
    Bounded_t<VS> bounded(vs);
    conv_clip_polygon<Bounded_t<VS>> clipped(bounded);
    // This cut only keeps coordinates within what fixed point can hold. The visible limit is the
    // rasteriser's own clip box, which is applied afterwards.
    clipped.clip_box(-kFarMargin, -kFarMargin, W + kFarMargin, H + kFarMargin);
    ras.add_path(clipped);
  }

  // The stroke of the path as the state flags choose it.
  void Stroke() {
    // The line clipper reads the bare path, so it cannot be combined with a transform or with
    // dashes, and an image pen takes no dashes. The flags are set independently of each other, so
    // a forbidden mix is noticed only here, at the stroke.
    if ((lineClipping && (transformActive || dashed)) || (dashed && imagePen)) {
      throw glo::Assert_t(kSource, 1929);
    }
    path.rewind(0);
    if (imagePen && penImage) {
      if (lineClipping) ImageStroke(lineClipper);
      else if (transformActive) ImageStroke(transformed);
      else ImageStroke(path);
      return;
    }
    // transformedDash cuts dashes from the path after the transform, so dash lengths are canvas
    // pixels and do not grow with Scale.
    if (lineClipping) OutlineStroke(lineClipper);
    else if (transformActive && dashed) OutlineStroke(transformedDash);
    else if (dashed) OutlineStroke(dash);
    else if (transformActive) OutlineStroke(transformed);
    else OutlineStroke(path);
  }

  void RenderFill(bool plainColour, const rgba8& colour) {
    // A pattern brush whose image is empty falls back to the solid colour. PatternSpan_t depends
    // on this, since it divides by the image's width and height.
    if (!plainColour && patternBrush && brushImage && !brushImage->IsEmpty()) {
      PatternSpan_t gen(*brushImage);
      render_scanlines_aa(ras, sl, base, spans, gen);
    } else {
      render_scanlines_aa_solid(ras, sl, base, colour);
    }
  }

  void AddFillPath() {
    // add_path adds to the cells already collected, so without the reset the previous figure would
    // be filled again along with this one.
    ras.reset();
    if (lineClipping) Rasterise(polygonClipper);
    else if (transformActive) Rasterise(transformed);
    else Rasterise(path);
  }

  // The fill of the path as the state flags choose it.
  void Fill() {
    if (lineClipping && transformActive) throw glo::Assert_t(kSource, 1961);
    AddFillPath();
    RenderFill(false, brushColour);
  }

  // The shaded underlay: plain black at alpha 64 whatever the brush.
  void FillUnderlay() {
    if (lineClipping && transformActive) throw glo::Assert_t(kSource, 1961);
    AddFillPath();
    RenderFill(true, kUnderlay);
  }

  // Dashes in pixels for one call, always with the outline renderer.
  void StrokeDashed(const gdi::GdiPlusDashPattern_t& pattern) {
    outline.color(penColour);
    path.rewind(0);
    if (transformActive) {
      // A generator local to this call, so the dashes the pen has set in dash and transformedDash
      // are left alone. An image pen and line clipping are not considered here: the stroke is in
      // penColour.
      conv_dash<Transformed_t> d(transformed);
      SetDashes(d, pattern.values, pattern.count);
      SafeStroke_t<decltype(d)> safe(d, W, H);
      outlineRas.add_path(safe.pieces);
    } else {
      conv_dash<path_storage> d(path);
      SetDashes(d, pattern.values, pattern.count);
      SafeStroke_t<decltype(d)> safe(d, W, H);
      outlineRas.add_path(safe.pieces);
    }
  }

  // Two passes (glow levels 3 and 4) with the pen colour's alpha replaced.
  template <class AddFigure>
  void Glow(AddFigure&& add) {
    // The pen is changed in place, since Stroke reads its colour and width from the members, and
    // put back on both ways out: Stroke throws on a forbidden mix of flags, and the caller's pen
    // must survive that.
    const rgba8 colour = penColour;
    const float width = penWidth;
    try {
      for (int level : {3, 4}) {
        const gdi::GlowLevel_t pass = gdi::GetGlowLevel(level);
        penColour = rgba8(colour.r, colour.g, colour.b, pass.alpha);
        SetWidth(pass.width);
        // add builds the figure afresh for each pass, so it has to append the same vertices both
        // times.
        path.remove_all();
        add();
        Stroke();
      }
    } catch (...) {
      penColour = colour;
      SetWidth(width);
      throw;
    }
    penColour = colour;
    SetWidth(width);
  }

  // The figure's vertices appended to the path, as they come.
  template <class VS>
  void Append(VS& vs) {
    double x = 0, y = 0;
    vs.rewind(0);
    for (unsigned cmd = vs.vertex(&x, &y); !is_stop(cmd); cmd = vs.vertex(&x, &y)) {
      // A figure brings its own move_to, so several can share one path without lines between them.
      // The flags of the closing command are copied too, so a closed figure stays closed.
      if (is_move_to(cmd)) path.move_to(x, y);
      else if (is_vertex(cmd)) path.line_to(x, y);
      else if (is_end_poly(cmd)) path.end_poly(cmd & path_flags_mask);
    }
  }

  void AddRectangle(const gdi::Rect_t& r) {
    path.move_to(r.x, r.y);
    // Adding in double keeps large coordinates exact: as floats, 16777216 + 1 would give 16777216
    // again.
    path.line_to(double(r.x) + r.width, r.y);
    path.line_to(double(r.x) + r.width, double(r.y) + r.height);
    path.line_to(r.x, double(r.y) + r.height);
    path.close_polygon();
  }

  void AddEllipse(double cx, double cy, double rx, double ry) {
    // A figure with an endless or huge radius is left out of the path; others already in it are
    // still drawn.
    if (!SaneRadius(rx) || !SaneRadius(ry)) return;
    ellipse e(cx, cy, rx, ry);
    Append(e);
  }

  void SetMask(std::unique_ptr<Mask_t> m) {
    mask = std::move(m);
    // The pixel format gets a bare pointer into the vector, so mask and pointer must change
    // together; null means no mask. Moving the owning pointer does not move the bytes.
    pixfmt.SetMask(mask ? mask->data() : nullptr);
  }

  void SetClipBox(const gdi::Rect_t& r) {
    // The copy in clip is what SaveState stores, so that RestoreState can hand the box back here.
    clip = r;
    ras.clip_box(r.x, r.y, double(r.x) + r.width, double(r.y) + r.height);
  }

  // Turns the contours into a mask of one byte per canvas pixel: 255 inside, 0 outside and values
  // between along the edges. Without usable contours the mask stays 0 throughout. The new mask
  // replaces an earlier one and is not combined with it. The shared path is used for this and left
  // empty.
  void ClipRegion(const gdi::PointBufferList_t& contours) {
    auto made = std::make_unique<Mask_t>(std::size_t(W) * std::size_t(H), std::uint8_t(0));
    path.remove_all();
    for (const auto& contour : contours) {
      if (contour.empty()) continue;
      path.move_to(contour[0].x, contour[0].y);
      for (std::size_t i = 1; i < contour.size(); ++i) path.line_to(contour[i].x, contour[i].y);
      path.close_polygon();
    }
    if (W > 0 && H > 0 && path.total_vertices() > 0) {
      // With one byte per pixel, the distance between rows is simply W.
      rendering_buffer maskBuffer(made->data(), unsigned(W), unsigned(H), W);
      pixfmt_gray8 maskFormat(maskBuffer);
      renderer_base<pixfmt_gray8> maskBase(maskFormat);
      ras.reset();
      if (transformActive) Rasterise(transformed);
      else Rasterise(path);
      render_scanlines_aa_solid(ras, sl, maskBase, gray8(255));
    }
    path.remove_all();
    // The rasteriser's previous clip box was still in force while the mask was drawn, so the
    // region has been cut to it. From here on the mask does the clipping, and the box opens to the
    // whole canvas.
    ras.clip_box(0, 0, W, H);
    SetMask(std::move(made));
  }

  void CopyImage(const Image_t& image, int x, int y) {
    // The part of the image that falls on the canvas, computed in 64 bits because x plus the width
    // may exceed an int. An image 100 wide at x = -30 gives x0 = 0 and x1 = 70: 70 pixels a row,
    // read from 30 * 4 = 120 bytes into the row.
    const long long x0 = std::max<long long>(0, x), y0 = std::max<long long>(0, y);
    const long long x1 = std::min<long long>(W, (long long)x + image.GetWidth());
    const long long y1 = std::min<long long>(H, (long long)y + image.GetHeight());
    // Without this test a negative difference would become a huge count. Rows need none, as the
    // loop below does not run when y0 >= y1.
    if (x0 >= x1) return;
    const std::size_t count = std::size_t(x1 - x0);
    for (long long v = y0; v < y1; ++v) {
      const std::uint8_t* from = image.GetFirstRow() + std::ptrdiff_t(v - y) * image.GetStride() + (x0 - x) * 4;
      // Writes to the canvas rows directly, past the base renderer and the mask, so this method is
      // only for use without a mask; DrawImage tests that before calling.
      std::uint8_t* to = pixfmt.row_ptr(int(v)) + x0 * 4;
      // Tiles are mostly opaque: a run of opaque pixels replaces what lies
      // below in one copy, the same bytes the pixel rule would write. A
      // shading's flat ground is clear, which the rule leaves as it is.
      std::size_t i = 0;
      // Each turn takes a run of opaque pixels, a run of clear ones or a single translucent pixel,
      // so i always moves on. Alphas 255, 255, 0, 128 give one copy of two pixels, one skip and
      // one blend.
      while (i < count) {
        std::size_t run = i;
        while (run < count && from[run * 4 + 3] == 255) ++run;
        if (run > i) {
          // memmove, unlike memcpy, allows source and target to overlap, as they can when the
          // image views the canvas itself.
          std::memmove(to + i * 4, from + i * 4, (run - i) * 4);
          i = run;
          continue;
        }
        while (run < count && from[run * 4 + 3] == 0) ++run;
        if (run > i) {
          i = run;
          continue;
        }
        PixFmt_t::BlendAt(to + i * 4, ReadPixel(from + i * 4), 255, true);
        ++i;
      }
    }
  }
};

// Impl keeps a reference to the canvas and a pointer to its pixels, so the canvas has to outlive
// the renderer with its pixel memory in place.
Renderer_t::Renderer_t(gdi::DibSection_t& canvas) : m(std::make_unique<Impl>(canvas)) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which only this source
// has.
Renderer_t::~Renderer_t() = default;

std::unique_ptr<gdi::RenderIntf_t> MakeRenderer(gdi::DibSection_t& canvas) {
  return std::make_unique<Renderer_t>(canvas);
}

std::unique_ptr<gdi::LayerIntf_t> Renderer_t::CreateLayer(const gdi::Size_t& size) {
  return std::make_unique<gdi::Layer_t>(size, 1);
}

// Anti-aliasing and blending are part of how this renderer draws: the setters ignore their
// argument and the getters answer true.
void Renderer_t::SetAntiAlias(bool) {}
bool Renderer_t::GetAntiAlias() const { return true; }
void Renderer_t::SetBlending(bool) {}
bool Renderer_t::GetBlending() const { return true; }
// Only sets the flag; a clash with a transform or dashes shows up at the next stroke or fill.
void Renderer_t::SetLineClipping(bool on) { m->lineClipping = on; }
bool Renderer_t::GetLineClipping() const { return m->lineClipping; }
// Fills the canvas directly, so neither the clip box nor the mask limits it.
void Renderer_t::Clear(const gdi::Color_t& colour) { m->canvas.Fill(colour.GetValue()); }

void Renderer_t::DrawLine(const gdi::Point_t& from, const gdi::Point_t& to) {
  m->path.remove_all();
  m->path.move_to(from.x, from.y);
  m->path.line_to(to.x, to.y);
  m->Stroke();
}

void Renderer_t::DrawGlowLine(const gdi::Point_t& from, const gdi::Point_t& to) {
  m->Glow([&] {
    // The half pixel puts a vertical line at x = 10 on 10.5, the middle of pixel column 10. Only x
    // is moved, and the glow polyline takes its points as they are.
    m->path.move_to(from.x + 0.5, from.y);
    m->path.line_to(to.x + 0.5, to.y);
  });
}

// Drawn like the glow line: this renderer's gradient pen is the solid first
// colour, so both passes are in that colour.
void Renderer_t::DrawGradientGlowLine(const gdi::Point_t& from, const gdi::Point_t& to) {
  DrawGlowLine(from, to);
}

void Renderer_t::DrawGlowPolyline(const gdi::PointBuffer_t& points) {
  m->Glow([&] { m->Add(points); });
}

void Renderer_t::DrawDashedLine(const gdi::Point_t& from, const gdi::Point_t& to) {
  DrawDashedPolyline({from, to});
}

void Renderer_t::DrawDashedPolyline(const gdi::PointBuffer_t& points) {
  m->path.remove_all();
  m->Add(points);
  // The pattern comes from gdi and applies to this call alone, whatever dashes the pen has. The
  // dotted variant below differs only in the pattern.
  m->StrokeDashed(gdi::GetDashPattern());
}

void Renderer_t::DrawDottedLine(const gdi::Point_t& from, const gdi::Point_t& to) {
  DrawDottedPolyline({from, to});
}

void Renderer_t::DrawDottedPolyline(const gdi::PointBuffer_t& points) {
  m->path.remove_all();
  m->Add(points);
  m->StrokeDashed(gdi::GetDotPattern());
}

void Renderer_t::DrawPolyline(const gdi::PointBuffer_t& points) {
  m->path.remove_all();
  m->Add(points);
  m->Stroke();
}

void Renderer_t::DrawPolylines(const gdi::PointBufferList_t& lines) {
  m->path.remove_all();
  for (const auto& line : lines) m->Add(line);
  // One stroke for all lines; a line that begins exactly where the one before it ended is joined
  // to it by Add.
  m->Stroke();
}

// A smooth curve through the points: cubic pieces between neighbouring
// points whose control points sit at the x midpoints on the line through
// each inner point with the slope of its neighbours' chord (a vertical chord
// keeps the point's y); the end points are their own control points. The
// curve is flattened, stroked, and handed back in `points`.
void Renderer_t::DrawSmoothCurve(gdi::PointBuffer_t& points) {
  const std::size_t n = points.size();
  // Fewer than two points draw nothing and stay as they are.
  if (n < 2) return;
  // Gives the control point of point i on the side of its neighbour other. For (0,0), (10,10),
  // (20,40) the slope at the middle point is 40 / 20 = 2: towards the first point x is 5 and y is
  // 10 + 2 * (5 - 10) = 0, towards the last x is 15 and y is 20.
  auto control = [&](std::size_t i, std::size_t other) {
    const gdi::Point_t& p = points[i];
    if (i == 0 || i + 1 == n) return p;
    const double chord = double(points[i + 1].x) - points[i - 1].x;
    const double slope = chord == 0 ? 0.0 : (double(points[i + 1].y) - points[i - 1].y) / chord;
    const double x = (double(p.x) + points[other].x) / 2;
    return gdi::Point_t(float(x), float(p.y + slope * (x - p.x)));
  };
  gdi::PointBuffer_t flat;
  // Each piece below leaves out its first vertex, so the very first point of the curve has to be
  // put in here.
  flat.push_back(points[0]);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const gdi::Point_t c1 = control(i, i + 1), c2 = control(i + 1, i);
    curve4_div curve(points[i].x, points[i].y, c1.x, c1.y, c2.x, c2.y, points[i + 1].x, points[i + 1].y);
    curve.rewind(0);
    double x = 0, y = 0;
    bool first = true;
    for (unsigned cmd = curve.vertex(&x, &y); !is_stop(cmd); cmd = curve.vertex(&x, &y)) {
      if (first) {  // the piece's start is the previous piece's end
        first = false;
        continue;
      }
      flat.emplace_back(float(x), float(y));
    }
  }
  m->path.remove_all();
  m->path.move_to(flat[0].x, flat[0].y);
  for (std::size_t i = 1; i < flat.size(); ++i) m->path.line_to(flat[i].x, flat[i].y);
  m->Stroke();
  // Only now may points be overwritten, because control reads the original points for every piece.
  points = std::move(flat);
}

void Renderer_t::DrawEllipse(const gdi::Rect_t& b) {
  m->path.remove_all();
  // The box becomes centre and radii: x 10, y 20, width 100, height 40 give centre (60, 40) and
  // radii 50 and 20.
  m->AddEllipse(b.x + b.width / 2.0, b.y + b.height / 2.0, b.width / 2.0, b.height / 2.0);
  m->Stroke();
}

void Renderer_t::FillEllipse(const gdi::Rect_t& b) {
  m->path.remove_all();
  m->AddEllipse(b.x + b.width / 2.0, b.y + b.height / 2.0, b.width / 2.0, b.height / 2.0);
  m->Fill();
}

// 0 degrees points up and angles grow clockwise on the screen.
void Renderer_t::DrawArc(const gdi::Point_t& centre, const gdi::Point_t& radii, float startAngle,
                         float endAngle, bool clockwise) {
  // Tested before the path is touched, since arc derives its number of steps from the radius and
  // the angles.
  if (!std::isfinite(startAngle) || !std::isfinite(endAngle) || !SaneRadius(radii.x) ||
      !SaneRadius(radii.y)) {
    return;
  }
  m->path.remove_all();
  // AGG measures angles in radians from the positive x axis, and with y pointing down they grow
  // clockwise on the screen. Subtracting 90 degrees turns 0 into up and 90 into right.
  arc a(centre.x, centre.y, radii.x, radii.y, (startAngle - 90.0) * kDegrees,
        (endAngle - 90.0) * kDegrees, clockwise);
  m->Append(a);
  m->Stroke();
}

void Renderer_t::DrawCircleArc(const gdi::Point_t& centre, float radius, float startAngle,
                               float endAngle, bool clockwise) {
  DrawArc(centre, gdi::Point_t(radius, radius), startAngle, endAngle, clockwise);
}

void Renderer_t::DrawCircle(const gdi::Point_t& centre, int radius) {
  DrawCircles({centre}, radius);
}

void Renderer_t::DrawCircles(const gdi::PointBuffer_t& centres, int radius) {
  m->path.remove_all();
  // Every ellipse starts with its own move_to, so no lines run between the circles, and a single
  // stroke draws them all.
  for (const auto& c : centres) m->AddEllipse(c.x, c.y, radius, radius);
  m->Stroke();
}

void Renderer_t::FillCircle(const gdi::Point_t& centre, int radius) { FillCircles({centre}, radius); }

void Renderer_t::FillCircles(const gdi::PointBuffer_t& centres, int radius) {
  m->path.remove_all();
  for (const auto& c : centres) m->AddEllipse(c.x, c.y, radius, radius);
  m->Fill();
}

void Renderer_t::DrawPolygon(const gdi::PointBuffer_t& ring) { DrawPolygons({ring}); }

void Renderer_t::DrawPolygons(const gdi::PointBufferList_t& rings) {
  m->path.remove_all();
  for (const auto& ring : rings) {
    m->Add(ring);
    // Closing each ring before the next is added keeps Add from continuing the old ring.
    m->Close();
  }
  m->Stroke();
}

void Renderer_t::FillPolygon(const gdi::PointBuffer_t& ring) { FillPolygons({ring}); }

// All rings together with the non-zero rule: a ring wound against its
// outer ring cuts a hole.
void Renderer_t::FillPolygons(const gdi::PointBufferList_t& rings) {
  m->path.remove_all();
  for (const auto& ring : rings) {
    m->Add(ring);
    m->Close();
  }
  m->Fill();
}

void Renderer_t::DrawPolygonSet(const gdi::PointBufferList_t& contours) { DrawPolygons(contours); }
void Renderer_t::FillPolygonSet(const gdi::PointBufferList_t& contours) { FillPolygons(contours); }

void Renderer_t::DrawRectangle(const gdi::Rect_t& rect) {
  m->path.remove_all();
  m->AddRectangle(rect);
  m->Stroke();
}

void Renderer_t::FillRectangle(const gdi::Rect_t& rect) {
  m->path.remove_all();
  m->AddRectangle(rect);
  m->Fill();
}

void Renderer_t::DrawRoundRect(const gdi::Rect_t& rect, int corner) {
  m->path.remove_all();
  rounded_rect r(rect.x, rect.y, double(rect.x) + rect.width, double(rect.y) + rect.height, corner);
  // Shrinks corners that do not fit: in a box of 20 x 10 a corner of 8 is scaled by 10 / 16 and
  // becomes 5.
  r.normalize_radius();
  m->Append(r);
  m->Stroke();
}

void Renderer_t::FillRoundRect(const gdi::Rect_t& rect, int corner, bool shade) {
  m->path.remove_all();
  rounded_rect r(rect.x, rect.y, double(rect.x) + rect.width, double(rect.y) + rect.height, corner);
  r.normalize_radius();
  m->Append(r);
  // The underlay comes first, so the brush lies over it. Filling leaves the path as it is, and so
  // the second fill can use the same outline.
  if (shade) m->FillUnderlay();
  m->Fill();
}

void Renderer_t::DrawText(const gdi::Point_t& origin, const std::wstring& text, bool halo) {
  m->text->DrawText(origin, text, halo);
}

void Renderer_t::DrawRotatedText(const gdi::Point_t& origin, const std::wstring& text, float degrees,
                                 bool halo) {
  m->text->DrawRotatedText(origin, text, degrees, halo);
}

bool Renderer_t::DrawCallout(const gdi::Point_t& anchor, const std::wstring& text,
                             const gdi::Rect_t& bounds, std::vector<gdi::Rect_t>& occupied, int gap,
                             const gdi::Color_t& top, const gdi::Color_t& bottom,
                             const gdi::Color_t& frame, const gdi::Color_t& textColour,
                             const gdi::FontSpec_t& font, float cornerRadius, bool shade) {
  // The font is set first because the measured size decides how large the box becomes. Font, pen
  // and brush stay changed after the call.
  SetFont(font);
  const gdi::Size_t size = MeasureText(text);
  const gdi::Rect_t box =
      DrawCalloutFrame(anchor, size, bounds, occupied, gap, top, bottom, frame, cornerRadius, shade);
  constexpr float kEpsilon = 1.1920929e-7f;
  // DrawCalloutFrame returns a default rectangle when it finds no place. A box that is not larger
  // than the epsilon both ways, NaN included, gets no text and counts as not drawn.
  if (!(box.width > kEpsilon) || !(box.height > kEpsilon)) return false;
  // Set after the frame, which has put its own fill colour in the brush. This call also passes the
  // colour on to the text renderer.
  SetSolidBrush(textColour);
  // Centres the text: a box 80 wide at x = 100 with text 60 wide starts the text at (80 - 60) / 2
  // + 100 = 110.
  DrawText(gdi::Point_t((box.width - size.width) / 2 + box.x, (box.height - size.height) / 2 + box.y),
           text, false);
  return true;
}

gdi::Rect_t Renderer_t::DrawCalloutFrame(const gdi::Point_t& anchor, const gdi::Size_t& textSize,
                                         const gdi::Rect_t& bounds, std::vector<gdi::Rect_t>& occupied,
                                         int gap, const gdi::Color_t& top, const gdi::Color_t& bottom,
                                         const gdi::Color_t& frame, float cornerRadius, bool shade) {
  gdi::CalloutPlacement_t place;
  // Without a free place nothing is drawn and no box is added to occupied.
  if (!gdi::FindCalloutPlacement(anchor, textSize, bounds, occupied, gap, place)) return gdi::Rect_t();
  const auto outline = gdi::BuildCalloutOutline(place, anchor, cornerRadius);
  m->path.remove_all();
  // Only the first vertex of the whole outline is a move_to. Points and arcs then follow with
  // line_to, so they form one contour that can be both filled and framed.
  bool first = true;
  for (const auto& item : outline) {
    if (item.kind == gdi::CalloutPathItem_t::kPoint) {
      if (first) m->path.move_to(item.point.x, item.point.y);
      else m->path.line_to(item.point.x, item.point.y);
    } else if (SaneRadius(item.radius)) {
      // Clockwise on the screen is the direction of growing angles.
      arc a(item.centre.x, item.centre.y, item.radius, item.radius, item.startAngle, item.endAngle, true);
      // The item's angles go to arc unchanged, without the turn and the conversion from degrees
      // that DrawArc makes.
      a.rewind(0);
      double x = 0, y = 0;
      for (unsigned cmd = a.vertex(&x, &y); !is_stop(cmd); cmd = a.vertex(&x, &y)) {
        if (first) m->path.move_to(x, y);
        else m->path.line_to(x, y);
        first = false;
      }
    }
    first = false;
  }
  m->Close();
  if (shade) m->FillUnderlay();
  SetGradientBrush(bounds, top, bottom);
  SetSolidPen(frame, 1.0f);
  // The fill goes before the stroke, or it would cover the inner half of the frame.
  m->Fill();
  m->Stroke();
  // Recorded so that later callouts given the same list can keep clear of this one.
  occupied.push_back(place.box);
  return place.box;
}

void Renderer_t::DrawImage(const gdi::Rect_t& dest, const gdi::DibSection_t& image) {
  DrawImage(dest, Image_t(image));
}

void Renderer_t::DrawImage(const gdi::Point_t& dest, const gdi::DibSection_t& image) {
  DrawImage(dest, Image_t(image));
}

void Renderer_t::DrawBitmapPart(const gdi::Point_t& dest, const gdi::Rect_t& source,
                                const gdi::DibSection_t& image) {
  if (!Finite(source) || !image.HasPixels()) return;
  // The part of the source rectangle that lies inside the image.
  const double x0 = std::clamp(std::floor(double(source.x)), 0.0, double(image.GetWidth()));
  const double y0 = std::clamp(std::floor(double(source.y)), 0.0, double(image.GetHeight()));
  // The edges are rounded outwards, so pixels touched only in part are included: x = 1.2 with
  // width 3 covers columns 1 to 4, from floor(1.2) = 1 up to ceil(4.2) = 5. With x0 as the lower
  // limit the width cannot become negative.
  const double x1 = std::clamp(std::ceil(double(source.x) + source.width), x0, double(image.GetWidth()));
  const double y1 = std::clamp(std::ceil(double(source.y) + source.height), y0, double(image.GetHeight()));
  const Image_t part(image, int(x0), int(y0), int(x1 - x0), int(y1 - y0));
  DrawImage(dest, part);
}

void Renderer_t::DrawBitmap(const gdi::Rect_t& dest, const gdi::DibSection_t& image) { DrawImage(dest, image); }
void Renderer_t::DrawBitmap(const gdi::Point_t& dest, const gdi::DibSection_t& image) { DrawImage(dest, image); }

void Renderer_t::DrawImage(const gdi::Point_t& dest, const Image_t& image) {
  // The limit of 1e9 keeps the conversion to int below within range.
  if (image.IsEmpty() || !Finite(dest) || std::fabs(dest.x) > 1e9 || std::fabs(dest.y) > 1e9) return;
  // The other overload hands unscaled images back here only when no transform is active, so the
  // two cannot call each other without end.
  if (m->transformActive) {
    DrawImage(gdi::Rect_t(dest.x, dest.y, float(image.GetWidth()), float(image.GetHeight())), image);
    return;
  }
  // Cuts towards zero, so an unscaled image lies on whole pixels: 10.7 becomes 10 and -0.5 becomes
  // 0.
  const int x = int(dest.x), y = int(dest.y);
  if (!m->mask) {
    m->CopyImage(image, x, y);
    return;
  }
  // With a mask the image is drawn as the filling of its rectangle, because that way leads through
  // the base renderer and so through the mask.
  m->path.remove_all();
  m->AddRectangle(gdi::Rect_t(dest.x, dest.y, float(image.GetWidth()), float(image.GetHeight())));
  m->ras.reset();
  m->Rasterise(m->path);
  PlacedImageSpan_t gen(image, x, y);
  render_scanlines_aa(m->ras, m->sl, m->base, m->spans, gen);
}

void Renderer_t::DrawImage(const gdi::Rect_t& dest, const Image_t& image) {
  if (image.IsEmpty() || !Finite(dest) || dest.width == 0 || dest.height == 0) return;
  // An image at its own size needs no filtering and goes the quicker way, unless a transform or a
  // mask requires the rasteriser.
  if (!m->transformActive && !m->mask && dest.width == float(image.GetWidth()) &&
      dest.height == float(image.GetHeight())) {
    DrawImage(gdi::Point_t(dest.x, dest.y), image);
    return;
  }
  // Image to canvas, then inverted: canvas pixels to image samples.
  trans_affine toCanvas = trans_affine_scaling(double(dest.width) / image.GetWidth(),
                                               double(dest.height) / image.GetHeight()) *
                          trans_affine_translation(dest.x, dest.y);
  // The order matters: first the image is scaled into dest, then dest goes through the transform
  // in force.
  if (m->transformActive) toCanvas *= m->transform;
  // A matrix that flattens the image to a line or a point has no inverse, and nothing would be
  // seen of it.
  if (std::fabs(toCanvas.determinant()) < 1e-12) return;
  trans_affine toImage = toCanvas;
  // The span generator asks for each canvas pixel which sample belongs there. An image 100 wide
  // drawn 200 wide has scale 2, so the pixel 50 to the right of dest.x reads near column 25.
  toImage.invert();
  span_interpolator_linear<> interpolator(toImage);
  rendering_buffer source(const_cast<int8u*>(image.GetFirstRow()), unsigned(image.GetWidth()),
                          unsigned(image.GetHeight()), image.GetStride());
  pixfmt_bgra32 sourceFormat(source);
  span_image_filter_rgba_bilinear_clip<pixfmt_bgra32, span_interpolator_linear<>> gen(
      sourceFormat, rgba8(0, 0, 0, 0), interpolator);
  m->path.remove_all();
  m->AddRectangle(dest);
  m->ras.reset();
  // The rectangle has to pass the same transform that went into toCanvas, or the filled area and
  // the samples would not match.
  if (m->transformActive) m->Rasterise(m->transformed);
  else m->Rasterise(m->path);
  render_scanlines_aa(m->ras, m->sl, m->base, m->spans, gen);
}

void Renderer_t::SaveState() {
  // The mask is copied, since the current one stays in use after the state is saved.
  m->saved.push_back(SavedState_t{m->transform, m->clip,
                                  m->mask ? std::make_unique<Mask_t>(*m->mask) : nullptr});
}

// Without a matching SaveState nothing happens.
void Renderer_t::RestoreState() {
  if (m->saved.empty()) return;
  SavedState_t state = std::move(m->saved.back());
  m->saved.pop_back();
  m->transform = state.transform;
  // Worked out anew, so restoring an untransformed state allows line clipping and plain image
  // copies again.
  m->transformActive = !m->transform.is_identity(1e-14);
  m->SetClipBox(state.clip);
  // A state saved without a mask brings null back, which ends the masking.
  m->SetMask(std::move(state.mask));
}

void Renderer_t::SetClipRect(const gdi::Rect_t& rect) {
  // A rectangle with an endless or NaN figure is ignored and the previous clip stays.
  if (!Finite(rect)) return;
  if (!m->transformActive) {
    // An upright rectangle needs only the rasteriser's clip box, so a mask from an earlier region
    // is dropped. Under a transform the rectangle may be turned, which a box cannot express, so
    // the mask is used instead.
    m->SetMask(nullptr);
    m->SetClipBox(rect);
    return;
  }
  // The region maps the corners through the transform itself.
  SetClipRegion(gdi::PointBufferList_t{{gdi::Point_t(rect.x, rect.y), gdi::Point_t(rect.Right(), rect.y),
                                        gdi::Point_t(rect.Right(), rect.Bottom()),
                                        gdi::Point_t(rect.x, rect.Bottom())}});
}

void Renderer_t::SetClipRegion(const gdi::PointBufferList_t& contours) { m->ClipRegion(contours); }

void Renderer_t::SetTextureBrush(const gdi::DibSection_t& image) {
  // Only a view is stored, here as in SetBrush, SetTexturePen and SetPen: the image's pixels have
  // to stay alive and in place for as long as the brush or pen is in use.
  m->brushImage.emplace(image);
  m->patternBrush = true;
}

void Renderer_t::SetHatchBrush(int style, const gdi::Color_t& fore, const gdi::Color_t& back) {
  glo::Assert(style >= 0 && style <= 5, kSource, 376);
  // One tile is made on first use and repainted for every later hatch brush.
  if (!m->hatchTile) m->hatchTile = std::make_unique<gdi::DibSection_t>(8, 8);
  gdi::DibSection_t& tile = *m->hatchTile;
  glo::Assert(tile.GetWidth() == 8 && tile.GetHeight() == 8, kSource, 326);
  tile.Fill(back.GetValue());
  const std::uint32_t f = fore.GetValue();
  for (int i = 0; i < 8; ++i) {
    // Styles 0 and 1 draw a line across the middle of the tile, horizontal or vertical, 2 and 3
    // the falling or rising diagonal, 4 both middle lines and 5 both diagonals. PatternSpan_t
    // repeats the tile, which makes the lines continuous.
    switch (style) {
      case 0: tile.SetPixel(i, 4, f); break;
      case 1: tile.SetPixel(4, i, f); break;
      case 2: tile.SetPixel(i, i, f); break;
      case 3: tile.SetPixel(i, 7 - i, f); break;
      case 4: tile.SetPixel(i, 4, f), tile.SetPixel(4, i, f); break;
      case 5:
        tile.SetPixel(i, i, f);
        // Uses 8 - i instead of 7 - i, so that both diagonals meet in one pixel, at (4, 4) and,
        // across the tile's edge, at (0, 0). For i = 0 the row would be 8, outside the tile; (0,
        // 0) is already set by the first diagonal.
        if (i >= 1) tile.SetPixel(i, 8 - i, f);
        break;
    }
  }
  m->brushImage.emplace(tile);
  m->patternBrush = true;
}

// This renderer draws no gradients: the brush is the first colour.
void Renderer_t::SetGradientBrush(const gdi::Rect_t&, const gdi::Color_t& top, const gdi::Color_t&) {
  // The text renderer is not told of this colour, unlike in SetSolidBrush and SetBrush.
  m->brushColour = ToAgg(top);
  m->patternBrush = false;
}

void Renderer_t::SetSolidBrush(const gdi::Color_t& colour) {
  m->brushColour = ToAgg(colour);
  m->patternBrush = false;
  m->text->SetSolidBrush(colour);
}

void Renderer_t::SetBrush(const gdi::BrushDescriptor_t& brush) {
  if (brush.HasPattern()) {
    m->brushImage.emplace(brush.GetPattern());
    m->patternBrush = true;
  } else {
    m->brushColour = ToAgg(brush.GetColour());
    m->patternBrush = false;
  }
  m->text->SetBrush(brush);
}

void Renderer_t::SetTexturePen(const gdi::DibSection_t& image, float) {
  m->penImage.emplace(image);
  m->imagePen = true;
  m->dashed = false;
}

void Renderer_t::SetGradientPen(const gdi::Rect_t&, const gdi::Color_t& top, const gdi::Color_t&,
                                float width) {
  SetSolidPen(top, width);
}

void Renderer_t::SetSolidPen(const gdi::Color_t& colour, float width) {
  m->penColour = ToAgg(colour);
  m->SetWidth(width);
  m->penImage.reset();
  m->imagePen = false;
  m->dashed = false;
}

void Renderer_t::SetPen(const gdi::PenDescriptor_t& pen) {
  m->SetWidth(pen.GetWidth());
  // Image and dashes of the old pen are cleared first; the branches below set only what the new
  // pen has. A texture brush without a pattern counts as a plain colour.
  m->penImage.reset();
  m->imagePen = false;
  m->dashed = false;
  if (const gdi::BrushDescriptor_t* texture = pen.GetTextureBrush()) {
    if (texture->HasPattern()) {
      m->penImage.emplace(texture->GetPattern());
      m->imagePen = true;
    } else {
      m->penColour = ToAgg(texture->GetColour());
    }
  } else {
    m->penColour = ToAgg(pen.GetColour());
  }
  const gdi::GdiPlusDashPattern_t dashes = pen.GetDashPattern();
  if (dashes.count > 0) {
    // Both generators get the dashes, because the transform may be switched on or off after the
    // pen is set and Stroke chooses between them only then.
    SetDashes(m->dash, dashes.values, dashes.count);
    SetDashes(m->transformedDash, dashes.values, dashes.count);
    m->dashed = true;
  }
}

void Renderer_t::SetFont(const LOGFONTW& font) { m->text->SetFont(font); }
void Renderer_t::SetFont(const gdi::FontSpec_t& font) { m->text->SetFont(font); }
float Renderer_t::GetFontSize() { return m->text->GetFontSize(); }
gdi::Size_t Renderer_t::MeasureText(const std::wstring& text) { return m->text->MeasureText(text); }

void Renderer_t::DrawLayer(const gdi::LayerIntf_t& layer, const gdi::Point_t& dest) {
  DrawImage(dest, Image_t(gdi::GetLayerImage(layer, kSource, 2695)));
}

void Renderer_t::DrawLayerPart(const gdi::Point_t& dest, const gdi::Rect_t& source,
                               const gdi::LayerIntf_t& layer) {
  DrawBitmapPart(dest, source, gdi::GetLayerImage(layer, kSource, 2675));
}

void Renderer_t::DrawLayer(const gdi::Rect_t& dest, const gdi::LayerIntf_t& layer) {
  DrawImage(dest, Image_t(gdi::GetLayerImage(layer, kSource, 2655)));
}

// Each call applies its matrix before the transform in force.
void Renderer_t::Rotate(float degrees) {
  if (!std::isfinite(degrees)) return;
  // A non-finite argument has returned above, because a single NaN in the matrix would spoil every
  // later call until a saved state is restored.
  m->transform.premultiply(trans_affine_rotation(degrees * kDegrees));
  m->transformActive = true;
}

void Renderer_t::Scale(float sx, float sy) {
  if (!std::isfinite(sx) || !std::isfinite(sy)) return;
  // The latest call acts on the coordinates first: after Translate(10, 0) and Scale(2, 2) the
  // point (1, 0) is scaled to (2, 0) and then moved to (12, 0).
  m->transform.premultiply(trans_affine_scaling(sx, sy));
  m->transformActive = true;
}

void Renderer_t::Translate(float dx, float dy) {
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  m->transform.premultiply(trans_affine_translation(dx, dy));
  m->transformActive = true;
}

gdi::Size_t Renderer_t::GetDpi() { return m->text->GetDpi(); }
void Renderer_t::SetTextAntiAlias() { m->text->SetTextAntiAlias(); }

// The text renderer belongs to this object, so the reference ends with it.
gdi::GdiRenderer_t& Renderer_t::GetTextRenderer() { return *m->text; }
bool Renderer_t::HasTransform() const { return m->transformActive; }
bool Renderer_t::HasClipMask() const { return m->mask != nullptr; }

}  // namespace agg
