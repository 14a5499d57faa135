/*
 * Turns images, colours and font descriptions into cairo and Pango objects, each released by the
 * destructor of the class that holds it. An image becomes a surface, a brush wraps that surface in
 * a repeating pattern, and an image pen takes a second reference to its brush's pattern as its
 * paint. Input that cannot be used is mostly replaced by something drawable: a transparent fill, a
 * solid line, a fallback face or a size within limits. For text, ThreadTextContext supplies the
 * context in which NewTextLayout combines a font with a string.
 */
#include "gdi/impl/GDI_GdiPlusObjects.h"
#include "gdi/impl/GDI_Constants.h"

#include <algorithm>
#include <cmath>

#include <pango/pangocairo.h>

#include "gdi/GDI_PenDescriptor.h"
#include "gdi/impl/GDI_FontConfig.h"
#include "gdi/impl/GDI_Pixels.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"

namespace gdi {
namespace {

// Sizes come from settings and files; Pango keeps them as int in 1/1024 pixel.
constexpr double kMaxEmPixels = 4096.0;
constexpr const wchar_t* kFallbackFace = L"Verdana";

// The components stay straight, not premultiplied, because cairo multiplies by alpha itself. The
// caller owns the returned reference.
cairo_pattern_t* SolidPattern(const Color_t& c) {
  return cairo_pattern_create_rgba(c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0,
                                   c.GetA() / 255.0);
}

std::wstring UsableFace(const std::wstring& face) {
  return impl::FaceExists(face) ? face : std::wstring(kFallbackFace);
}

}  // namespace

// cairo reports failure through an error surface, not a null pointer, so the status decides. The
// error surface is released and stored as null, while width and height still give the source
// image's size.
GdiPlusImage_t::GdiPlusImage_t(const DibSection_t& image)
    : m_width(unsigned(image.GetWidth())), m_height(unsigned(image.GetHeight())) {
  cairo_surface_t* surface = impl::CreateSurfaceFromDib(image);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    surface = nullptr;
  }
  m_surface = surface;
}

GdiPlusImage_t::~GdiPlusImage_t() {
  if (m_surface) cairo_surface_destroy(m_surface);
}

GdiPlusBrush_t::GdiPlusBrush_t(const Color_t& colour) : m_pattern(SolidPattern(colour)) {}

GdiPlusBrush_t::GdiPlusBrush_t(std::unique_ptr<GdiPlusImage_t> image) : m_image(std::move(image)) {
  glo::Assert(m_image != nullptr, "GLO_AutoPtr", 138);
  // The pattern holds its own reference to the surface. Without a surface the brush becomes fully
  // transparent, so GetPattern still returns a pattern that can be set as a source.
  if (m_image->GetSurface()) {
    m_pattern = cairo_pattern_create_for_surface(m_image->GetSurface());
    cairo_pattern_set_extend(m_pattern, CAIRO_EXTEND_REPEAT);
  } else {
    m_pattern = cairo_pattern_create_rgba(0, 0, 0, 0);
  }
}

GdiPlusBrush_t::GdiPlusBrush_t(cairo_pattern_t* pattern, bool deviceAligned)
    : m_pattern(pattern), m_deviceAligned(deviceAligned) {
  glo::Assert(m_pattern != nullptr, "GLO_AutoPtr", 151);
}

GdiPlusBrush_t::~GdiPlusBrush_t() {
  if (m_pattern) cairo_pattern_destroy(m_pattern);
}

GdiPlusPen_t::GdiPlusPen_t(const Color_t& colour, float width)
    : m_colour(colour), m_width(width), m_paint(SolidPattern(colour)) {}

// The stroke width comes from the unpadded image and the texture height from the padded one, so
// they can differ by a row: a 5-row image gives width 7 and texture height 8.
GdiPlusPen_t::GdiPlusPen_t(const DibSection_t& image) : m_colour(0xFF000000u) {
  DibSection_t padded = PadImageForPen(image);
  m_brush = std::make_unique<GdiPlusBrush_t>(std::make_unique<GdiPlusImage_t>(padded));
  m_width = float(image.GetHeight() + 2);
  // The brush and m_paint each own one reference, so the destructor and SetPaint can release
  // m_paint without taking the pattaway from the brush.
  m_paint = cairo_pattern_reference(m_brush->GetPattern());
  m_textureHeight = padded.GetHeight();
}

GdiPlusPen_t::~GdiPlusPen_t() {
  if (m_paint) cairo_pattern_destroy(m_paint);
}

// The old paint is released before the new one is stored, so handing in the pen's current paint
// needs an extra reference taken beforehand. An image pen's brush stays alive even after its paint
// is replaced.
void GdiPlusPen_t::SetPaint(cairo_pattern_t* pattern, int textureHeight) {
  if (m_paint) cairo_pattern_destroy(m_paint);
  m_paint = pattern;
  m_textureHeight = textureHeight;
}

void GdiPlusPen_t::SetColour(const Color_t& colour) {
  m_colour = colour;
  // Texture height 0 makes IsTexture false, so an image pen turns into a plain one; width and
  // dashes are kept.
  SetPaint(SolidPattern(colour), 0);
}

// The old pattern is cleared first, so each early return leaves the pen solid.
void GdiPlusPen_t::SetDashes(const float* values, int count) {
  m_dashes.clear();
  if (values == nullptr || count <= 0) return;
  double total = 0;
  for (int i = 0; i < count; ++i) {
    // A negative or endless entry would put cairo into a lasting error
    // state; such a pattern draws solid instead.
    if (!std::isfinite(values[i]) || values[i] < 0) return;
    total += values[i];
  }
  // cairo also rejects a pattern whose entries are all zero.
  if (total <= 0) return;
  m_dashes.assign(values, values + count);
  // An odd list is doubled to give whole dash and gap pairs: 3 1 2 becomes 3 1 2 3 1 2, where the
  // 3 is a dash the first time and a gap the second.
  if (m_dashes.size() % 2 == 1) m_dashes.insert(m_dashes.end(), values, values + count);
}

GdiPlusFont_t::GdiPlusFont_t(const LOGFONTW& font, PangoContext* context)
    : m_underline(font.lfUnderline != 0), m_strikeOut(font.lfStrikeOut != 0) {
  m_description = pango_font_description_new();
  pango_font_description_set_family(m_description, glo::ToUtf8(UsableFace(GetFaceName(font))).c_str());
  // Weight 0 means "don't care" in a LOGFONT and becomes normal, 400. Others are clamped to the
  // 100 to 1000 that Pango accepts.
  int weight = font.lfWeight == 0 ? 400 : font.lfWeight;
  if (weight < 100) weight = 100;
  if (weight > 1000) weight = 1000;
  pango_font_description_set_weight(m_description, PangoWeight(weight));
  pango_font_description_set_style(m_description,
                                   font.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  double em = 14.0;  // height 0: the default size, 10.5 points
  if (font.lfHeight < 0) {
    // Converting before negating keeps the smallest 32-bit height from overflowing.
    em = -double(font.lfHeight);
  } else if (font.lfHeight > 0) {
    // A cell height: the em that gives that ascent plus descent.
    const double cell = font.lfHeight;
    em = cell;
    if (context) {
      // The font is measured with its em set to the cell height, then scaled in proportion. For a
      // cell of 20 whose ascent plus descent measures 24, the em is 20 * 20 / 24, about 16.7.
      // Without a context or usable metrics the cell height itself serves as the em.
      pango_font_description_set_absolute_size(m_description, cell * PANGO_SCALE);
      if (PangoFontMetrics* m = pango_context_get_metrics(context, m_description, nullptr)) {
        const double extent =
            double(pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) /
            PANGO_SCALE;
        if (extent > 0) em = cell * cell / extent;
        pango_font_metrics_unref(m);
      }
    }
  }
  if (!(em >= 1.0)) em = 1.0;
  if (em > kMaxEmPixels) em = kMaxEmPixels;
  m_emPixels = em;
  pango_font_description_set_absolute_size(m_description, em * PANGO_SCALE);
}

GdiPlusFont_t::GdiPlusFont_t(const std::wstring& face, float points) {
  m_description = pango_font_description_new();
  pango_font_description_set_family(m_description, glo::ToUtf8(UsableFace(face)).c_str());
  pango_font_description_set_weight(m_description, PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(m_description, PANGO_STYLE_NORMAL);
  // A size that is zero, negative or not finite becomes 10.5 points, which at 96 dpi is 10.5 * 96
  // / 72 = 14 pixels, the same default as for height 0 above.
  double p = std::isfinite(points) && points > 0 ? points : 10.5;
  m_emPixels = std::min(p * kDpi / 72.0, kMaxEmPixels);
  pango_font_description_set_absolute_size(m_description, m_emPixels * PANGO_SCALE);
}

GdiPlusFont_t::~GdiPlusFont_t() {
  if (m_description) pango_font_description_free(m_description);
}

void SetTextFontOptions(PangoContext* context) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
}

// Both references belong to the caller and change together, so they must be kept as a pair. The
// font options are applied again on each call, also to a context that is reused.
PangoContext* ThreadTextContext(PangoContext*& context, std::thread::id& owner) {
  const auto here = std::this_thread::get_id();
  if (!context || owner != here) {
    if (context) g_object_unref(context);
    context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    pango_cairo_context_set_resolution(context, kDpi);
    owner = here;
  }
  SetTextFontOptions(context);
  return context;
}

// The layout copies the font description, so the font need not outlive it.
PangoLayout* NewTextLayout(PangoContext* context, const GdiPlusFont_t& font, const std::wstring& text) {
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, font.GetDescription());
  std::string utf8;
  try {
    utf8 = glo::ToUtf8(text);
  } catch (const glo::Exception_t&) {
    // A conversion that throws leaves the text empty; the caller still gets a layout.
    utf8.clear();
  }
  // Given an explicit length, the check also fails on an embedded NUL, which is then replaced like
  // any other bad byte.
  if (!g_utf8_validate(utf8.data(), gssize(utf8.size()), nullptr)) {
    gchar* valid = g_utf8_make_valid(utf8.data(), gssize(utf8.size()));
    utf8 = valid;
    g_free(valid);
  }
  pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
  if (font.IsUnderlined() || font.IsStruckOut()) {
    PangoAttrList* attrs = pango_attr_list_new();
    // New attributes cover the whole text by default, and the list takes ownership of them. The
    // layout keeps its own reference to the list, so ours is dropped below.
    if (font.IsUnderlined()) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.IsStruckOut()) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  return layout;
}

}  // namespace gdi
