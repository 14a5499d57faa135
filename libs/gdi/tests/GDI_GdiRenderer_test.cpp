/*
 * Checks the plain GdiRenderer_t: what its text does to the alpha channel, how it picks and caches
 * fonts, how it copies bitmaps and which operations it refuses. Key mode, switched on by
 * SetTextAntiAlias, runs through several tests: untouched or transparent pixels carry a key colour
 * and text pixels are opaque, while without it text leaves alpha at zero. Each test draws into its
 * own small bitmap and reads the pixels or the renderer's state directly afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "gdi/GDI_BrushDescriptor.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_GdiRenderer.h"
#include "gdi/GDI_Layer.h"
#include "gdi/impl/GDI_GdiPlusObjects.h"
#include "glo/GLO_Exception.h"

namespace {

using gdi::Color_t;
using gdi::DibSection_t;
using gdi::GdiRenderer_t;
using gdi::Point_t;
using gdi::Rect_t;

constexpr std::uint32_t kBlack = 0xFF000000u;

// Builds a description from zeroed fields, so two calls with the same arguments give equal
// content; the cache tests depend on that. A positive height is a cell height, a negative one an
// em height.
LOGFONTW Font(int height, const std::wstring& face = L"DejaVu Sans") {
  LOGFONTW f{};
  f.lfHeight = height;
  f.lfWeight = gdi::kFontWeightNormal;
  gdi::SetFaceName(f, face);
  return f;
}

TEST(GdiRenderer, KeyModeTextIsOpaqueAndEverythingElseStaysKey) {
  DibSection_t canvas(60, 24);
  GdiRenderer_t r(canvas);
  r.SetTextAntiAlias();
  EXPECT_TRUE(r.IsKeyMode());
  // Nothing has been drawn yet: switching key mode on is enough to turn the canvas into key
  // colour.
  EXPECT_EQ(canvas.GetPixel(0, 0), gdi::kTextKeyColour);
  r.SetSolidBrush(Color_t(0x12000000u));  // the alpha of a text colour is dropped
  r.DrawText(Point_t(2, 2), L"Kiel", false);
  int ink = 0;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 60; ++x) {
      const std::uint32_t p = canvas.GetPixel(x, y);
      if (p == gdi::kTextKeyColour) continue;
      EXPECT_EQ(p >> 24, 255u) << x << "," << y;  // text pixels, fringes included, are opaque
      // Counts only full black, which also shows that the brush 0x12000000 was drawn as
      // 0xFF000000. Blended fringes pass the alpha check above but are not counted.
      if (p == kBlack) ++ink;
    }
  }
  EXPECT_GT(ink, 10);
}

TEST(GdiRenderer, WithoutKeyModeTextLeavesAlphaZero) {
  DibSection_t canvas(60, 24);
  // Opaque white, so each pixel the text writes differs from the ground at least in its alpha.
  canvas.Fill(0xFFFFFFFFu);
  GdiRenderer_t r(canvas);
  r.SetSolidBrush(Color_t(kBlack));
  r.DrawText(Point_t(2, 2), L"Kiel", false);
  int touched = 0;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 60; ++x) {
      const std::uint32_t p = canvas.GetPixel(x, y);
      if (p == 0xFFFFFFFFu) continue;
      ++touched;
      // Zero although the brush is opaque: anyone who reads this bitmap with its alpha sees the
      // text as transparent. Key mode exists beside this behaviour and gives opaque text.
      EXPECT_EQ(p >> 24, 0u);
    }
  }
  EXPECT_GT(touched, 10);
}

TEST(GdiRenderer, DefaultFontIsTenPointVerdanaMappedToAnInstalledFace) {
  DibSection_t canvas(4, 4);
  GdiRenderer_t r(canvas);
  // The description keeps the name that was asked for, whichever installed face does the drawing.
  EXPECT_EQ(gdi::GetFaceName(r.GetLogFont()), L"Verdana");
  EXPECT_EQ(r.GetLogFont().lfHeight, 13);  // the cell height of 10 points at 96 dpi
  // In points here, while lfHeight is in pixels: 10 * 96 / 72 is 13.3, hence the 13 above.
  EXPECT_FLOAT_EQ(r.GetFontSize(), 10.0f);
  EXPECT_EQ(r.GetDpi(), gdi::Size_t(96, 96));
  const gdi::Size_t size = r.MeasureText(L"Bremen");
  EXPECT_GT(size.width, 30);
  EXPECT_GT(size.height, 10);
  EXPECT_LT(size.height, 20);
  EXPECT_EQ(r.MeasureText(L""), gdi::Size_t(0, 0));
}

TEST(GdiRenderer, FontCacheHoldsFifteenAndFailedFontsAreNotKept) {
  DibSection_t canvas(4, 4);
  GdiRenderer_t r(canvas);
  // Heights 10 to 25 are sixteen different fonts, one more than the cache holds. The count stays
  // at 15, and the font set last is still the current one.
  for (int i = 0; i < 16; ++i) r.SetFont(Font(10 + i));
  EXPECT_EQ(r.GetCachedFontCount(), 15u);
  EXPECT_EQ(r.GetLogFont().lfHeight, 25);

  GdiRenderer_t fresh(canvas);
  bool failing = true;
  // The maker captures failing by reference, so changing the flag below alters what the same
  // renderer does on its next attempt.
  fresh.SetFontMaker([&](const LOGFONTW& f) -> std::unique_ptr<gdi::GdiPlusFont_t> {
    if (failing) return nullptr;
    return std::make_unique<gdi::GdiPlusFont_t>(f, nullptr);
  });
  const LOGFONTW wanted = Font(-20);
  fresh.SetFont(wanted);
  EXPECT_EQ(fresh.GetCachedFontCount(), 0u);  // nothing remembered
  EXPECT_EQ(fresh.GetLogFont().lfHeight, 13);  // the previous font stays
  failing = false;
  fresh.SetFont(wanted);  // tried again, now made
  EXPECT_EQ(fresh.GetCachedFontCount(), 1u);
  EXPECT_EQ(fresh.GetLogFont().lfHeight, -20);
}

TEST(GdiRenderer, EqualDescriptionsShareOneCachedFont) {
  DibSection_t canvas(4, 4);
  GdiRenderer_t r(canvas);
  // Two separate objects with the same content: the cache has to compare descriptions, not
  // addresses.
  const LOGFONTW a = Font(-12), b = Font(-12);
  r.SetFont(a);
  r.SetFont(b);
  EXPECT_EQ(r.GetCachedFontCount(), 1u);
}

TEST(GdiRenderer, BitmapPartCopiesFromTheDestinationPosition) {
  DibSection_t image(20, 20);
  // Each pixel carries its own position as y * 20 + x, for example 210 at (10, 10) and 232 at (12,
  // 11), so a copy from the wrong place cannot go unnoticed.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) image.SetPixel(x, y, 0xFF000000u | std::uint32_t(y * 20 + x));
  DibSection_t canvas(20, 20);
  GdiRenderer_t r(canvas);
  // The rectangle's corner (100, 50) lies outside the 20 x 20 image on purpose. Only its size
  // counts: 3 x 2 pixels are read from (10, 10), the place where they are also written.
  r.DrawBitmapPart(Point_t(10, 10), Rect_t(100, 50, 3, 2), image);
  EXPECT_EQ(canvas.GetPixel(10, 10), image.GetPixel(10, 10));
  EXPECT_EQ(canvas.GetPixel(12, 11), image.GetPixel(12, 11));
  // First pixel right of the copied part, and below it the first row under it: both keep the zero
  // of a new bitmap.
  EXPECT_EQ(canvas.GetPixel(13, 11), 0u);
  EXPECT_EQ(canvas.GetPixel(12, 12), 0u);
}

TEST(GdiRenderer, BitmapCopyInKeyModeTurnsTransparentPixelsIntoKey) {
  DibSection_t image(2, 1);
  // Alpha 0 with a red colour beneath: the colour must not reach the canvas, the key takes its
  // place.
  image.SetPixel(0, 0, 0x00FF0000u);
  image.SetPixel(1, 0, 0xFF00FF00u);
  DibSection_t canvas(4, 1);
  GdiRenderer_t r(canvas);
  r.SetTextAntiAlias();
  r.DrawBitmap(Point_t(1, 0), image);
  EXPECT_EQ(canvas.GetPixel(1, 0), gdi::kTextKeyColour);
  EXPECT_EQ(canvas.GetPixel(2, 0), 0xFF00FF00u);
}

TEST(GdiRenderer, GeometryIsNotOfferedAndPatternBrushesOnlyWhenEmbedded) {
  DibSection_t canvas(4, 4);
  GdiRenderer_t r(canvas);
  // Pairs a refused call with the source line that its assertion must report, so moving those
  // assertions in the renderer's source means changing these numbers.
  struct Case_t {
    std::function<void()> call;
    unsigned line;
  } cases[] = {
      {[&] { r.DrawLine(Point_t(), Point_t(1, 1)); }, 125},
      {[&] { r.FillRectangle(Rect_t(0, 0, 1, 1)); }, 401},
      {[&] { r.CreateLayer(gdi::Size_t(1, 1)); }, 766},
      {[&] { r.SetAntiAlias(true); }, 59},
      {[&] { r.Rotate(5); }, 722},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      // Reached only when the call did not throw.
      ADD_FAILURE() << c.line;
    } catch (const glo::Assert_t& e) {
      EXPECT_EQ(e.GetSourceFile(), "GDI_GdiRenderer");
      EXPECT_EQ(e.GetLine(), c.line);
    }
  }
  // Only switching it on is refused. Switching it off asks for nothing the renderer lacks.
  EXPECT_NO_THROW(r.SetAntiAlias(false));
  EXPECT_FALSE(r.GetBlending());

  const gdi::BrushDescriptor_t pattern(std::make_unique<DibSection_t>(2, 2));
  EXPECT_THROW(r.SetBrush(pattern), glo::Assert_t);
  // The second argument makes the renderer an embedded one, which accepts the same pattern brush
  // that was refused above.
  GdiRenderer_t embedded(canvas, true);
  EXPECT_NO_THROW(embedded.SetBrush(pattern));
}

}  // namespace
