/*
 * Lays out text with Pango, has cairo draw it into a coverage mask and mixes one colour into the
 * target image by that mask; images are copied as whole pixel words. Public methods check and
 * truncate their coordinates, then mostly hand over to Impl, where Text calls Show once per pass
 * and Copy moves rows. Text and copies each end in a patch step that acts only in key mode.
 * SetTextAntiAlias starts that mode by filling the whole image, so it has to come before any
 * drawing that should last. Font setters switch only once the new font exists.
 */
#include "gdi/GDI_GdiRenderer.h"
#include "gdi/impl/GDI_Constants.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "gdi/GDI_BrushDescriptor.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Exception.h"
#include "gdi/GDI_Layer.h"
#include "gdi/impl/GDI_FontKey.h"
#include "gdi/impl/GDI_GdiPlusObjects.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_MRUCache.h"
#include "glo/GLO_StringConv.h"

namespace gdi {
namespace {

constexpr const char* kSource = "GDI_GdiRenderer";
constexpr std::size_t kFontCacheSize = 15;
constexpr std::uint32_t kWhite = 0x00FFFFFFu;

// Being noreturn, this lets slots with a return value, such as CreateLayer or GetBlending's
// neighbour GetAntiAlias, end in it without a return statement.
[[noreturn]] void Unsupported(unsigned line) { throw glo::Assert_t(kSource, line); }

// Rounds to the nearest whole number, halves away from zero for a positive divisor, and gives -1
// for a zero divisor. The product is taken in 64 bits so that it cannot overflow. For 10 points at
// 96 dpi: 960 / 72 is 13.33, computed as (960 + 36) / 72 = 13.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long p = (long long)a * b;
  return int(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

LOGFONTW DefaultLogFont() {
  LOGFONTW f{};
  f.lfHeight = MulDiv(10, kDpi, 72);  // positive: the cell height of a 10-point font
  f.lfWeight = kFontWeightNormal;
  f.lfCharSet = kDefaultCharset;
  f.lfQuality = kDefaultQuality;
  f.lfPitchAndFamily = kFamilySwiss;
  SetFaceName(f, L"Verdana");
  return f;
}

// Whether Pango finds a font for the description through fontconfig.
bool Loads(PangoContext* context, const GdiPlusFont_t& font) {
  // Pango hands back a new reference here. The font is loaded only to learn whether it can be, so
  // the reference is dropped again at once.
  PangoFont* loaded = pango_context_load_font(context, font.GetDescription());
  if (!loaded) return false;
  g_object_unref(loaded);
  return true;
}

std::uint32_t Blend(std::uint32_t dest, std::uint32_t rgb, unsigned cover) {
  // The colour bytes mix by coverage; the alpha byte ends 0, as the
  // platform's text output leaves it.
  const unsigned inv = 255 - cover;
  // Works on one colour byte in place. Adding 127 before the division rounds to nearest, so
  // coverage 255 gives exactly the new colour and coverage 0 would give the old one. Half coverage
  // 128 of 255 over 0 gives (32640 + 127) / 255 = 128.
  auto ch = [&](int shift) {
    const unsigned d = (dest >> shift) & 0xFF, s = (rgb >> shift) & 0xFF;
    return ((s * cover + d * inv + 127) / 255) << shift;
  };
  return ch(16) | ch(8) | ch(0);
}

// The same as the anti-aliased renderer lays an opaque colour with that
// coverage over its layer: the alpha byte grows with the coverage too, so
// text on a transparent or translucent layer shows where it is drawn.
std::uint32_t BlendOpaque(std::uint32_t dest, std::uint32_t rgb, unsigned cover) {
  const unsigned alpha = dest >> 24;
  // Blend leaves the top byte 0, so the new alpha can simply be OR-ed in. Coverage 128 over alpha
  // 0 gives 128; the same again over alpha 128 gives (32640 + 16256 + 127) / 255 = 192. Alpha
  // never shrinks, and 255 stays 255.
  return ((255 * cover + alpha * (255 - cover) + 127) / 255) << 24 | Blend(dest, rgb, cover);
}

}  // namespace

struct GdiRenderer_t::Impl {
  DibSection_t& target;
  bool embedded = false;
  bool keyMode = false;
  LOGFONTW description = DefaultLogFont();
  std::uint32_t textColour = 0;  // RGB
  // Holds the constructor's font and later the latest one made from a FontSpec_t; fonts from a
  // LOGFONTW belong to the cache instead.
  std::unique_ptr<GdiPlusFont_t> ownFont;
  // Not owned: points into ownFont or at a font the cache holds. It is set by the constructor and
  // must be pointed anew whenever its owner is replaced. Layout dereferences it without a check.
  GdiPlusFont_t* font = nullptr;
  glo::MRUCache_t<impl::FontKey_t, std::shared_ptr<GdiPlusFont_t>> fontCache{kFontCacheSize};
  // Go through Context() rather than reading this directly: it is null until a context has been
  // made, and ThreadTextContext is given the thread id along with it.
  PangoContext* pango = nullptr;
  std::thread::id pangoThread;
  FontMaker_t maker;

  Impl(DibSection_t& t, bool e) : target(t), embedded(e) {}
  // Cached fonts were made with the context, so they are let go before Impl drops its own
  // reference to it.
  ~Impl() {
    fontCache.Clear();
    if (pango) g_object_unref(pango);
  }

  PangoContext* Context() {
    return ThreadTextContext(pango, pangoThread);
  }

  // A font for the description: the face asked for, else "Verdana"; nullptr
  // when neither can be made.
  std::unique_ptr<GdiPlusFont_t> MakeFont(const LOGFONTW& wanted) {
    // One try at one description. A font maker, when set, replaces the Pango path altogether,
    // including the check that the font loads. An exception derived from std::exception counts as
    // a failure just like nullptr, so the caller moves on to the fallback.
    auto attempt = [&](const LOGFONTW& lf) -> std::unique_ptr<GdiPlusFont_t> {
      try {
        if (maker) return maker(lf);
        auto made = std::make_unique<GdiPlusFont_t>(lf, Context());
        return Loads(Context(), *made) ? std::move(made) : nullptr;
      } catch (const std::exception&) {
        return nullptr;
      }
    };
    if (auto made = attempt(wanted)) return made;
    // Only the face changes; height, weight, escapement and quality stay as asked for. The caller
    // still records the description it wanted, so GetLogFont reports the requested face even when
    // Verdana is drawn.
    LOGFONTW fallback = wanted;
    SetFaceName(fallback, L"Verdana");
    return attempt(fallback);
  }

  // The caller owns the returned layout and must unref it, as Text and MeasureText do.
  PangoLayout* Layout(const std::wstring& text) { return NewTextLayout(Context(), *font, text); }

  // Bounding box of all the pixels that the passes of one text call may have changed, in target
  // coordinates. It lets halo and text share a single patch step.
  struct Touched_t {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 outside
    void Add(int ax0, int ay0, int ax1, int ay1) {
      // An empty box is replaced, not merged: merging with the initial (0, 0, 0, 0) would stretch
      // the area to the image's top-left corner and patch pixels that text never reached.
      if (x1 <= x0 || y1 <= y0) {
        x0 = ax0, y0 = ay0, x1 = ax1, y1 = ay1;
        return;
      }
      x0 = std::min(x0, ax0), y0 = std::min(y0, ay0), x1 = std::max(x1, ax1), y1 = std::max(y1, ay1);
    }
  };

  // Renders the layout's coverage turned counter-clockwise by `degrees`
  // about (x, y) into a mask and mixes the colour into the target by it.
  void Show(PangoLayout* layout, int x, int y, double degrees, std::uint32_t rgb, Touched_t& touched) {
    if (!target.HasPixels()) return;
    PangoRectangle ink{}, logical{};
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Both boxes count, since ink can reach outside the line box, as with slanted or overhanging
    // glyphs, and the line box can be wider than the ink.
    const double left = std::min(ink.x, logical.x), top = std::min(ink.y, logical.y);
    const double right = std::max(ink.x + ink.width, logical.x + logical.width);
    const double bottom = std::max(ink.y + ink.height, logical.y + logical.height);
    if (right <= left || bottom <= top) return;
    const double a = degrees * kPi / 180.0, c = std::cos(a), s = std::sin(a);
    // Layout point (u, v) lands at (u c + v s, v c - u s) from the origin.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    // The extremes of a turned rectangle lie at its corners, so four points are enough. At 90
    // degrees (u, v) goes to (v, -u): text that ran to the right now runs up the image.
    for (double u : {left, right}) {
      for (double v : {top, bottom}) {
        const double px = u * c + v * s, py = v * c - u * s;
        minX = std::min(minX, px), maxX = std::max(maxX, px);
        minY = std::min(minY, py), maxY = std::max(maxY, py);
      }
    }
    // Rounds outward and leaves two spare pixels on each side. An unturned box of 100 x 20 at the
    // origin gives ox = oy = -2, w = 104 and h = 24.
    const int ox = int(std::floor(minX)) - 2, oy = int(std::floor(minY)) - 2;
    const int w = int(std::ceil(maxX)) - ox + 2, h = int(std::ceil(maxY)) - oy + 2;
    // Only the part over the target is rendered.
    const int cx0 = std::max(0, x + ox), cy0 = std::max(0, y + oy);
    const int cx1 = std::min(target.GetWidth(), x + ox + w), cy1 = std::min(target.GetHeight(), y + oy + h);
    if (cx1 <= cx0 || cy1 <= cy0) return;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, cx1 - cx0, cy1 - cy0);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(mask);
      throw RenderFailed_t(__FILE__, __LINE__);
    }
    cairo_t* cr = cairo_create(mask);
    // Moves the layout origin to (x, y) as seen from the clipped mask's corner; the offset may be
    // negative when the text starts left of or above the target.
    cairo_translate(cr, x - cx0, y - cy0);
    // Cairo turns positive angles clockwise on an image whose y runs down, hence the minus sign
    // for a counter-clockwise turn. The corner formula above uses the same direction, and the two
    // must stay in step or the mask would cut the text.
    cairo_rotate(cr, -a);
    // The context takes over this cairo transform, and the layout must then be told to drop what
    // it had computed for the earlier one. Each pass has a new cairo context, so each pass repeats
    // this.
    pango_cairo_update_context(cr, Context());
    pango_layout_context_changed(layout);
    pango_cairo_show_layout(cr, layout);
    // The surface outlives the drawing context because mask keeps its own reference. Flushing
    // comes before the bytes are read, so that pending drawing is in them.
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    const unsigned char* bits = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    for (int v = cy0; v < cy1; ++v) {
      // Rows are stride bytes apart, which can be more than the mask's width because cairo pads
      // them.
      const unsigned char* row = bits + std::size_t(v - cy0) * std::size_t(stride);
      std::uint32_t* out = target.GetRow(v);
      for (int u = cx0; u < cx1; ++u) {
        const unsigned cover = row[u - cx0];
        // As the anti-aliased renderer's text engine outside key mode, the
        // text is part of a layer drawn over others; else it is the
        // platform's text output, which leaves alpha 0.
        if (cover) out[u] = embedded && !keyMode ? BlendOpaque(out[u], rgb, cover) : Blend(out[u], rgb, cover);
      }
    }
    cairo_surface_destroy(mask);
    touched.Add(cx0, cy0, cx1, cy1);
  }

  void Text(const Point_t& origin, const std::wstring& text, bool halo, double degrees) {
    // A NaN or a value outside the range of int must not reach the casts below. The limit of 1e9
    // also leaves room for adding halo and box offsets without overflow.
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || std::fabs(origin.x) > 1e9 ||
        std::fabs(origin.y) > 1e9) {
      throw RenderFailed_t(kSource, 127);
    }
    const int x = int(origin.x), y = int(origin.y);
    PangoLayout* layout = Layout(text);
    Touched_t touched;
    try {
      if (halo) {
        static const int kOffsets[3][2] = {{0, 1}, {1, 1}, {1, -1}};
        // The halo goes first so that the text colour ends up on top of the white copies.
        for (const auto& o : kOffsets) Show(layout, x + o[0], y + o[1], degrees, kWhite, touched);
      }
      Show(layout, x, y, degrees, textColour, touched);
    } catch (...) {
      // The layout has to be released on this path too, since Show can throw when no mask can be
      // made.
      g_object_unref(layout);
      throw;
    }
    g_object_unref(layout);
    PatchAfterText(touched);
  }

  // Key mode: text pixels (not the key colour, alpha 0) become opaque. Only
  // the area text touched is visited; nothing else changed.
  void PatchAfterText(const Touched_t& t) {
    if (!keyMode) return;
    glo::Assert(target.HasPixels(), kSource, 545);
    for (int v = t.y0; v < t.y1; ++v) {
      std::uint32_t* row = target.GetRow(v);
      for (int u = t.x0; u < t.x1; ++u) {
        // Example: white at coverage 128 over the key colour gives 133 per byte, so 0x00858585
        // becomes 0xFF858585. Pixels inside the box that no glyph covered still hold the key
        // colour and are passed over.
        if (row[u] != kTextKeyColour && (row[u] & kAlphaMask) == 0) row[u] |= kAlphaMask;
      }
    }
  }

  // Key mode: transparent pixels a copy brought in become the key colour.
  void PatchAfterBitmap(int x0, int y0, int x1, int y1) {
    if (!keyMode) return;
    glo::Assert(target.HasPixels(), kSource, 577);
    for (int v = y0; v < y1; ++v) {
      std::uint32_t* row = target.GetRow(v);
      for (int u = x0; u < x1; ++u) {
        // Without this, a copied pixel such as 0x00FFFFFF would look like fresh text to
        // PatchAfterText, being neither key colour nor opaque, and would turn solid at the next
        // text call nearby. Pixels with an alpha of 1 or more keep their value.
        if ((row[u] & kAlphaMask) == 0) row[u] = kTextKeyColour;
      }
    }
  }

  // Copies image block (sx, sy, w, h) to (dx, dy), clipped to both images.
  void Copy(int dx, int dy, int w, int h, const DibSection_t& image, int sx, int sy) {
    if (!image.HasPixels() || !target.HasPixels()) return;
    // Clips in target coordinates against the target, the block and the image, in 64 bits so that
    // sums of large offsets cannot overflow. With dx = 5, sx = 0, w = 10, an image 8 wide and a
    // target 100 wide, columns 5 to 12 are written.
    long long x0 = std::max<long long>({0, dx, (long long)dx - sx});
    long long y0 = std::max<long long>({0, dy, (long long)dy - sy});
    long long x1 = std::min<long long>({target.GetWidth(), (long long)dx + w, (long long)dx - sx + image.GetWidth()});
    long long y1 = std::min<long long>({target.GetHeight(), (long long)dy + h, (long long)dy - sy + image.GetHeight()});
    if (x1 <= x0 || y1 <= y0) return;
    for (long long v = y0; v < y1; ++v) {
      // Maps the clipped start back into the image. For dx = 5 and sx = -3, x0 is 8 and the first
      // column read is 8 - 5 - 3 = 0.
      const std::uint32_t* from = image.GetRow(int(v - dy + sy)) + (x0 - dx + sx);
      std::copy(from, from + (x1 - x0), target.GetRow(int(v)) + x0);
    }
    PatchAfterBitmap(int(x0), int(y0), int(x1), int(y1));
  }
};

GdiRenderer_t::GdiRenderer_t(DibSection_t& target, bool embedded)
    : m(std::make_unique<Impl>(target, embedded)) {
  // No font maker can be set yet, so this goes through Pango. Throwing when it fails guarantees
  // that every constructed renderer has a font to draw and measure with.
  m->ownFont = m->MakeFont(m->description);
  if (!m->ownFont) throw RenderFailed_t(__FILE__, __LINE__);
  m->font = m->ownFont.get();
}

GdiRenderer_t::~GdiRenderer_t() = default;

std::unique_ptr<LayerIntf_t> GdiRenderer_t::CreateLayer(const Size_t&) { Unsupported(766); }
// Switching off is accepted quietly, as there is nothing to switch; only a request to switch on
// raises. SetBlending and SetLineClipping do the same.
void GdiRenderer_t::SetAntiAlias(bool on) {
  if (on) Unsupported(59);
}
bool GdiRenderer_t::GetAntiAlias() const { Unsupported(47); }
void GdiRenderer_t::SetBlending(bool on) {
  if (on) Unsupported(81);
}
bool GdiRenderer_t::GetBlending() const { return false; }
void GdiRenderer_t::SetLineClipping(bool on) {
  if (on) Unsupported(103);
}
bool GdiRenderer_t::GetLineClipping() const { return false; }
void GdiRenderer_t::Clear(const Color_t&) { Unsupported(114); }
void GdiRenderer_t::DrawLine(const Point_t&, const Point_t&) { Unsupported(125); }
void GdiRenderer_t::DrawGlowLine(const Point_t&, const Point_t&) { Unsupported(136); }
void GdiRenderer_t::DrawGradientGlowLine(const Point_t&, const Point_t&) { Unsupported(147); }
void GdiRenderer_t::DrawGlowPolyline(const PointBuffer_t&) { Unsupported(157); }
void GdiRenderer_t::DrawDashedLine(const Point_t&, const Point_t&) { Unsupported(168); }
void GdiRenderer_t::DrawDashedPolyline(const PointBuffer_t&) { Unsupported(178); }
void GdiRenderer_t::DrawDottedLine(const Point_t&, const Point_t&) { Unsupported(189); }
void GdiRenderer_t::DrawDottedPolyline(const PointBuffer_t&) { Unsupported(199); }
void GdiRenderer_t::DrawPolyline(const PointBuffer_t&) { Unsupported(209); }
void GdiRenderer_t::DrawPolylines(const PointBufferList_t&) { Unsupported(219); }
void GdiRenderer_t::DrawSmoothCurve(PointBuffer_t&) { Unsupported(229); }
void GdiRenderer_t::DrawEllipse(const Rect_t&) { Unsupported(239); }
void GdiRenderer_t::FillEllipse(const Rect_t&) { Unsupported(249); }
void GdiRenderer_t::DrawArc(const Point_t&, const Point_t&, float, float, bool) { Unsupported(277); }
void GdiRenderer_t::DrawCircleArc(const Point_t&, float, float, float, bool) { Unsupported(263); }
void GdiRenderer_t::DrawCircle(const Point_t&, int) { Unsupported(288); }
void GdiRenderer_t::DrawCircles(const PointBuffer_t&, int) { Unsupported(299); }
void GdiRenderer_t::FillCircle(const Point_t&, int) { Unsupported(310); }
void GdiRenderer_t::FillCircles(const PointBuffer_t&, int) { Unsupported(321); }
void GdiRenderer_t::DrawPolygon(const PointBuffer_t&) { Unsupported(331); }
void GdiRenderer_t::DrawPolygons(const PointBufferList_t&) { Unsupported(341); }
void GdiRenderer_t::FillPolygon(const PointBuffer_t&) { Unsupported(351); }
void GdiRenderer_t::FillPolygons(const PointBufferList_t&) { Unsupported(361); }
void GdiRenderer_t::DrawPolygonSet(const PointBufferList_t&) { Unsupported(371); }
void GdiRenderer_t::FillPolygonSet(const PointBufferList_t&) { Unsupported(381); }
void GdiRenderer_t::DrawRectangle(const Rect_t&) { Unsupported(391); }
void GdiRenderer_t::FillRectangle(const Rect_t&) { Unsupported(401); }
void GdiRenderer_t::DrawRoundRect(const Rect_t&, int) { Unsupported(412); }
void GdiRenderer_t::FillRoundRect(const Rect_t&, int, bool) { Unsupported(424); }

void GdiRenderer_t::DrawText(const Point_t& origin, const std::wstring& text, bool halo) {
  // Escapement is in tenths of a degree, so a font with 900 draws plain text turned by 90 degrees.
  m->Text(origin, text, halo, m->description.lfEscapement / 10.0);
}

void GdiRenderer_t::DrawRotatedText(const Point_t& origin, const std::wstring& text, float degrees,
                                    bool halo) {
  if (!std::isfinite(degrees)) throw RenderFailed_t(kSource, 127);
  // The given angle replaces the font's escapement and is not added to it. Example: 370.26 becomes
  // 10.26, then 102 tenths, so 10.2 degrees. The finite check comes first because fmod of infinity
  // is NaN.
  const double tenths = std::trunc(std::fmod(double(degrees), 360.0) * 10.0);
  m->Text(origin, text, halo, tenths / 10.0);
}

bool GdiRenderer_t::DrawCallout(const Point_t&, const std::wstring&, const Rect_t&,
                                std::vector<Rect_t>&, int, const Color_t&, const Color_t&,
                                const Color_t&, const Color_t&, const FontSpec_t&, float, bool) {
  Unsupported(465);
}

Rect_t GdiRenderer_t::DrawCalloutFrame(const Point_t&, const Size_t&, const Rect_t&,
                                       std::vector<Rect_t>&, int, const Color_t&, const Color_t&,
                                       const Color_t&, float, bool) {
  Unsupported(484);
}

void GdiRenderer_t::DrawImage(const Rect_t& dest, const DibSection_t& image) { DrawBitmap(dest, image); }
void GdiRenderer_t::DrawImage(const Point_t& dest, const DibSection_t& image) { DrawBitmap(dest, image); }

void GdiRenderer_t::DrawBitmapPart(const Point_t& dest, const Rect_t& source, const DibSection_t& image) {
  if (!std::isfinite(dest.x) || !std::isfinite(dest.y) || !std::isfinite(source.width) ||
      !std::isfinite(source.height) || std::fabs(dest.x) > 1e9 || std::fabs(dest.y) > 1e9 ||
      std::fabs(source.width) > 1e9 || std::fabs(source.height) > 1e9) {
    // Bad coordinates are ignored here, whereas the DrawBitmap overloads throw for them.
    return;
  }
  // Rounds down, not toward zero as the DrawBitmap overloads do: -0.5 becomes -1 here and 0 there.
  const int x = int(std::floor(dest.x)), y = int(std::floor(dest.y));
  const int w = int(std::ceil(source.width)), h = int(std::ceil(source.height));
  if (w <= 0 || h <= 0) return;
  // The same rectangle of the image as of the target; no key patch.
  const bool key = m->keyMode;
  // Copy patches whenever key mode is on, so the flag is lowered for this one call and then put
  // back. Copied transparent pixels therefore keep their own colour bytes.
  m->keyMode = false;
  m->Copy(x, y, w, h, image, x, y);
  m->keyMode = key;
}

void GdiRenderer_t::DrawBitmap(const Rect_t& dest, const DibSection_t& image) {
  // Comes before the coordinate check, so an image without pixels draws nothing even for a
  // rectangle that would otherwise throw.
  if (!image.HasPixels() || !m->target.HasPixels()) return;
  if (!std::isfinite(dest.x) || !std::isfinite(dest.y) || !std::isfinite(dest.width) ||
      !std::isfinite(dest.height) || std::fabs(dest.x) > 1e9 || std::fabs(dest.y) > 1e9 ||
      std::fabs(dest.width) > 1e9 || std::fabs(dest.height) > 1e9) {
    throw RenderFailed_t(kSource, 225);
  }
  const long long x = (long long)dest.x, y = (long long)dest.y;
  const long long w = (long long)dest.width, h = (long long)dest.height;
  if (w <= 0 || h <= 0) return;
  const long long x0 = std::max(0LL, x), y0 = std::max(0LL, y);
  const long long x1 = std::min<long long>(m->target.GetWidth(), x + w);
  const long long y1 = std::min<long long>(m->target.GetHeight(), y + h);
  if (x1 <= x0 || y1 <= y0) return;
  for (long long v = y0; v < y1; ++v) {
    // Source positions count from the unclipped corner, so an image partly off the target keeps
    // its scale. With 4 source pixels stretched to 8, offset 5 reads pixel 5 * 4 / 8 = 2. The
    // offset is below the size, so the index stays inside the image.
    const std::uint32_t* from = image.GetRow(int((v - y) * image.GetHeight() / h));
    std::uint32_t* out = m->target.GetRow(int(v));
    for (long long u = x0; u < x1; ++u) out[u] = from[(u - x) * image.GetWidth() / w];
  }
  m->PatchAfterBitmap(int(x0), int(y0), int(x1), int(y1));
}

void GdiRenderer_t::DrawBitmap(const Point_t& dest, const DibSection_t& image) {
  if (!std::isfinite(dest.x) || !std::isfinite(dest.y) || std::fabs(dest.x) > 1e9 ||
      std::fabs(dest.y) > 1e9) {
    throw RenderFailed_t(kSource, 192);
  }
  m->Copy(int(dest.x), int(dest.y), image.GetWidth(), image.GetHeight(), image, 0, 0);
}

void GdiRenderer_t::SaveState() {}
void GdiRenderer_t::RestoreState() {}
void GdiRenderer_t::SetClipRect(const Rect_t&) { Unsupported(567); }
void GdiRenderer_t::SetClipRegion(const PointBufferList_t&) { Unsupported(557); }
void GdiRenderer_t::SetTextureBrush(const DibSection_t&) { Unsupported(615); }
void GdiRenderer_t::SetHatchBrush(int, const Color_t&, const Color_t&) { Unsupported(605); }
void GdiRenderer_t::SetGradientBrush(const Rect_t&, const Color_t&, const Color_t&) { Unsupported(593); }

void GdiRenderer_t::SetSolidBrush(const Color_t& colour) {
  // Text strength comes from coverage alone, so a translucent colour draws as strongly as an
  // opaque one.
  m->textColour = colour.GetValue() & 0x00FFFFFFu;
}

void GdiRenderer_t::SetBrush(const BrushDescriptor_t& brush) {
  // An embedded renderer may be given a pattern brush, but text then uses just the brush's plain
  // colour.
  glo::Assert(!brush.HasPattern() || m->embedded, kSource, 287);
  m->textColour = brush.GetColour().GetValue() & 0x00FFFFFFu;
}

void GdiRenderer_t::SetTexturePen(const DibSection_t&, float) { Unsupported(660); }
void GdiRenderer_t::SetGradientPen(const Rect_t&, const Color_t&, const Color_t&, float) { Unsupported(649); }
void GdiRenderer_t::SetSolidPen(const Color_t&, float) { Unsupported(636); }
void GdiRenderer_t::SetPen(const PenDescriptor_t&) { Unsupported(625); }

void GdiRenderer_t::SetFont(const LOGFONTW& font) {
  LOGFONTW wanted = font;
  // Changed before the key is built, so that the cache looks up the anti-aliased font and not one
  // kept under the quality passed in.
  if (m->keyMode) wanted.lfQuality = kAntialiasedQuality;
  const impl::FontKey_t key(wanted);
  auto found = m->fontCache.Find(key);
  if (found == m->fontCache.End()) {
    std::shared_ptr<GdiPlusFont_t> made = m->MakeFont(wanted);
    // A font that could not be made is not remembered: the next call tries
    // again, and the previous font stays in use.
    if (!made) return;
    found = m->fontCache.Insert(key, made);
  }
  // Set only after success, so that description and font change together. Insert may push out the
  // font in use, which is why the pointer is set right after it with nothing drawn in between.
  m->description = wanted;
  m->font = found->second.value->get();
}

void GdiRenderer_t::SetFont(const FontSpec_t& spec) {
  // Starts from the current description, so weight, escapement and quality carry over, including
  // the quality set by SetTextAntiAlias.
  LOGFONTW wanted = m->description;
  SetFaceName(wanted, spec.face);
  const double points = std::isfinite(spec.points) ? spec.points : 10.0;
  // Truncates, so 10 points give 13 pixels and 12 give 16. The clamp keeps huge sizes within reach
  // of the cast.
  wanted.lfHeight = int(std::clamp(points * kDpi / 72.0, -4096.0, 4096.0));
  std::unique_ptr<GdiPlusFont_t> made = m->MakeFont(wanted);
  if (!made) return;
  m->description = wanted;
  // This frees the previous own font, which the font pointer may still refer to until the next
  // line.
  m->ownFont = std::move(made);
  m->font = m->ownFont.get();
}

float GdiRenderer_t::GetFontSize() {
  // Gives whole points, so sizes do not always come back as set: 10.5 points are stored as 14
  // pixels and read as 11. The height's sign is dropped because negative heights are possible.
  return float(MulDiv(std::abs(m->description.lfHeight), 72, kDpi));
}

Size_t GdiRenderer_t::MeasureText(const std::wstring& text) {
  // Pango gives even an empty layout the height of a line, so empty text is answered before one is
  // made.
  if (text.empty()) return Size_t(0, 0);
  PangoLayout* layout = m->Layout(text);
  PangoRectangle logical{};
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  return Size_t(float(logical.x + logical.width), float(logical.y + logical.height));
}

void GdiRenderer_t::DrawLayer(const LayerIntf_t& layer, const Point_t& dest) {
  DrawBitmap(dest, GetLayerImage(layer, kSource, 447));
}

void GdiRenderer_t::DrawLayerPart(const Point_t& dest, const Rect_t& source, const LayerIntf_t& layer) {
  DrawBitmapPart(dest, source, GetLayerImage(layer, kSource, 411));
}

void GdiRenderer_t::DrawLayer(const Rect_t& dest, const LayerIntf_t& layer) {
  DrawBitmap(dest, GetLayerImage(layer, kSource, 429));
}

void GdiRenderer_t::Rotate(float) { Unsupported(722); }
void GdiRenderer_t::Scale(float, float) { Unsupported(733); }
void GdiRenderer_t::Translate(float, float) { Unsupported(744); }
Size_t GdiRenderer_t::GetDpi() { return Size_t(float(kDpi), float(kDpi)); }

void GdiRenderer_t::SetTextAntiAlias() {
  // Changes the description only; the selected font object stays as it was made until the next
  // SetFont.
  m->description.lfQuality = kAntialiasedQuality;
  if (m->target.HasPixels()) {
    // Stays on for the renderer's life, apart from the pause in DrawBitmapPart. An image without
    // pixels never enters key mode.
    m->keyMode = true;
    m->target.Fill(kTextKeyColour);
  }
}

const LOGFONTW& GdiRenderer_t::GetLogFont() const { return m->description; }
bool GdiRenderer_t::IsKeyMode() const { return m->keyMode; }
// Fonts already selected or cached stay as they are; the maker is asked only when a new font is
// needed. An empty function brings the Pango path back.
void GdiRenderer_t::SetFontMaker(FontMaker_t maker) { m->maker = std::move(maker); }
std::size_t GdiRenderer_t::GetCachedFontCount() const { return m->fontCache.Size(); }

}  // namespace gdi
