/*
 * Verifies that a scope guard puts the renderer's clip and translation back when an exception
 * unwinds the scope. Drawing afterwards shows the effect in the pixels.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "GDI_TestPixels.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "gdi/GDI_RenderStateSaver.h"
#include "glo/GLO_Exception.h"

namespace {

constexpr std::uint32_t kSaverInk = 0xFF000000u;
constexpr std::uint32_t kSaverPaper = 0xFFFFFFFFu;

TEST(RenderStateSaver, TheClipOfAScopeEndsWithItAlsoWhenTheScopeThrows) {
  gdi::DibSection_t image = gditest::Filled(10, 2, kSaverPaper);
  {
    gdi::GdiPlusRenderer_t r(image);
    r.SetSolidBrush(gdi::Color_t(kSaverInk));
    EXPECT_THROW(
        {
          const gdi::RenderStateSaver_t saved(r);
          r.SetClipRect(gdi::Rect_t(0, 0, 5, 2));
          r.Translate(3.0f, 0.0f);
          throw std::runtime_error("layer failed");
        },
        std::runtime_error);
    // With the clip still active only columns 0 to 4 could be inked, and a leftover translation
    // would leave columns 0 to 2 as paper.
    r.FillRectangle(gdi::Rect_t(0, 0, 10, 2));
    // Exactly one restore happened: the renderer holds no saved state now.
    EXPECT_THROW(r.RestoreState(), glo::Assert_t);
  }
  for (int x = 0; x < 10; ++x) EXPECT_EQ(image.GetPixel(x, 1), kSaverInk) << x;
}

}  // namespace
