/*
 * Checks how the font cache derives a font from the map font for a size code and kind, and how it
 * remembers character widths per font. A counting renderer notes each font set and each text
 * measured, so a cache hit shows as a count that doesn't grow. Product and map font changes then
 * show which cached values are dropped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MAP_DrawingTestSupport.h"
#include "gdi/pc/GDI_LogFont.h"
#include "glo/GLO_Exception.h"
#include "map/render/MAP_FontCache.h"
#include "map/style/MAP_MapFont.h"

namespace {

struct FontFixture : ::testing::Test, maptest::MapFontStore_t {
  maptest::Products_t products;
};

TEST_F(FontFixture, KindsAndSizeCodes) {
  map::FontCache_t cache(products.selection, *mapFont);
  // Kind 16 follows the size code, and codes 7 and -3 both give -11. In a LOGFONTW a negative
  // height is the character height, a positive one the cell height.
  const struct {
    int sizeCode, kind, height;
    bool underline;
  } cases[] = {{0, 0, -13, false}, {0, 4, -15, false}, {0, 6, -20, false}, {0, 15, -9, true},
               {0, 1, 15, false},  {0, 3, 12, false},  {0, 5, -10, false}, {2, 16, -9, false},
               {4, 16, -15, false}, {7, 16, -11, false}, {-3, 16, -11, false}};
  for (const auto& c : cases) {
    const LOGFONTW& font = cache.GetFont({c.sizeCode, c.kind});
    EXPECT_EQ(font.lfHeight, c.height) << c.kind << "/" << c.sizeCode;
    EXPECT_EQ(font.lfUnderline != 0, c.underline) << c.kind;
    EXPECT_EQ(font.lfWeight, gdi::kFontWeightNormal + 150);
  }
  // Equal addresses prove that both requests share one cached font.
  EXPECT_EQ(&cache.GetFont({0, 4}), &cache.GetFont({9, 4}));  // the size code matters for kind 16 only
  EXPECT_THROW(cache.GetFont({0, 17}), glo::Assert_t);
  EXPECT_THROW(cache.GetFont({0, -1}), glo::Assert_t);
}

TEST_F(FontFixture, MeasuresEachCharacterOnce) {
  map::FontCache_t cache(products.selection, *mapFont);
  maptest::CountingRenderer_t renderer;
  EXPECT_EQ(cache.MeasureText(L"", {0, 0}, renderer), gdi::Size_t());
  EXPECT_EQ(renderer.fontsSet, 0);
  EXPECT_TRUE(renderer.measured.empty());
  // Widths add up, 7 + 7 = 14, while the height stays 11; the repeated character is measured once.
  EXPECT_EQ(cache.MeasureText(L"oo", {0, 0}, renderer), gdi::Size_t(14, 11));
  EXPECT_EQ(renderer.measured, (std::vector<std::wstring>{L"o"}));
  EXPECT_EQ(renderer.fontsSet, 1);
  EXPECT_EQ(cache.MeasureText(L"ox", {0, 0}, renderer), gdi::Size_t(14, 11));
  EXPECT_EQ(renderer.measured, (std::vector<std::wstring>{L"o", L"x"}));
  EXPECT_EQ(cache.MeasureText(L"oxo", {0, 0}, renderer), gdi::Size_t(21, 11));
  EXPECT_EQ(renderer.measured.size(), 2u);
  // The font is set only when a character still has to be measured, so the last call added
  // nothing.
  EXPECT_EQ(renderer.fontsSet, 2);
  // Another font measures afresh.
  cache.MeasureText(L"o", {0, 1}, renderer);
  EXPECT_EQ(renderer.measured.size(), 3u);
}

TEST_F(FontFixture, ChangesDropWhatTheyInvalidate) {
  map::FontCache_t cache(products.selection, *mapFont);
  maptest::CountingRenderer_t renderer;
  cache.MeasureText(L"a", {0, 0}, renderer);
  cache.MeasureText(L"a", {2, 16}, renderer);
  ASSERT_EQ(renderer.measured.size(), 2u);
  // A product change forgets the sized fonts only.
  products.selection.Select(1);
  cache.MeasureText(L"a", {0, 0}, renderer);
  EXPECT_EQ(renderer.measured.size(), 2u);
  cache.MeasureText(L"a", {2, 16}, renderer);
  EXPECT_EQ(renderer.measured.size(), 3u);
  // A map font change rebuilds all.
  mapFont->Set(Font(-20));
  // Kind 0 takes the map font's height unchanged, and size code 4 of kind 16 grows with it, from
  // -15 to -24.
  EXPECT_EQ(cache.GetFont({0, 0}).lfHeight, -20);
  EXPECT_EQ(cache.GetFont({4, 16}).lfHeight, -24);
  cache.MeasureText(L"a", {0, 0}, renderer);
  EXPECT_EQ(renderer.measured.size(), 4u);
}

}  // namespace
