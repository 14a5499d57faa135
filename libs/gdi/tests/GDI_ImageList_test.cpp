/*
 * Checks an image list through three routes: metrics computed for added images, the fixed-size
 * cells they are placed in, and construction from registered resources. Images are synthesised
 * with known opaque pixels, so the expected rectangles and positions follow from their
 * coordinates.
 */
#include <gtest/gtest.h>

#include "GDI_TestPixels.h"
#include "gdi/GDI_Exception.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "gdi/GDI_ImageCodec.h"
#include "gdi/GDI_ImageList.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_CustomResource.h"

namespace {

using namespace gdi;

constexpr std::uint32_t kOpaque = 0xFF204080u;

// A transparent image with the listed pixels opaque.
DibSection_t WithOpaque(int w, int h, std::initializer_list<Point_t> points) {
  DibSection_t d(w, h);
  for (const auto& p : points) d.SetPixel(int(p.x), int(p.y), kOpaque);
  return d;
}

TEST(ImageList, MetricsOfSymbolImages) {
  struct Case {
    const char* name;
    DibSection_t image;
    Rect_t opaqueRect;
    Size_t opaqueSize;
    Point_t labelOffset;
  };
  DibSection_t full(16, 16);
  full.Fill(kOpaque);
  // The opaque rectangle is the bounding box of the opaque pixels: (13, 0) and (2, 12) span
  // columns 2 to 13 and rows 0 to 12, giving 12 x 13 at (2, 0).
  Case cases[] = {
      {"one pixel at (3, 4)", WithOpaque(10, 10, {{3, 4}}), Rect_t(3, 4, 1, 1), Size_t(4, 2), Point_t(2, -2)},
      {"transparent", DibSection_t(8, 8), Rect_t(), Size_t(), Point_t(2, -2)},
      {"opaque", std::move(full), Rect_t(0, 0, 16, 16), Size_t(16, 16), Point_t(9, -9)},
      // The top-right pixel of the ring j = 2 (column 13, row 0) stops the scan.
      {"near the top-right corner", WithOpaque(16, 16, {{13, 0}, {2, 12}}), Rect_t(2, 0, 12, 13),
       Size_t(12, 16), Point_t(7, -7)},
      // Ring j = 5 reaches it on its row: (12, 5) of a 16-wide image.
      {"on the ring's row", WithOpaque(16, 16, {{12, 5}}), Rect_t(12, 5, 1, 1), Size_t(10, 6),
       Point_t(4, -4)},
      // Wider than tall: the rings never leave the image.
      {"a flat strip", WithOpaque(20, 2, {{0, 1}}), Rect_t(0, 1, 1, 1), Size_t(20, 2), Point_t(2, -2)},
  };
  ImageList_t list(16, 16);
  for (const auto& c : cases) {
    list.Add(c.image);
    const std::size_t i = list.GetCount() - 1;
    EXPECT_EQ(list.GetOpaqueRect(i), c.opaqueRect) << c.name;
    EXPECT_EQ(list.GetOpaqueSize(i), c.opaqueSize) << c.name;
    EXPECT_EQ(list.GetLabelOffset(i), c.labelOffset) << c.name;
  }
  // The count is one past the last valid index.
  EXPECT_THROW(list.GetImage(list.GetCount()), glo::Assert_t);
}

TEST(ImageList, CellsHoldTheImageCentredAndScaledDownToFit) {
  ImageList_t list(8, 8);
  DibSection_t exact(8, 8), small(4, 2), large(32, 16);
  exact.Fill(0xFF010203u);
  small.Fill(kOpaque);
  large.Fill(kOpaque);
  list.Add(exact);
  list.Add(small);
  list.Add(large, Size_t(16, 16));

  EXPECT_EQ(list.GetCell(0).GetPixel(7, 7), 0xFF010203u);
  // 4 x 2 centred at ((8 - 4) / 2, (8 - 2) / 2) = (2, 3).
  const DibSection_t& cell = list.GetCell(1);
  EXPECT_EQ(cell.GetPixel(2, 3), kOpaque);
  // The last covered pixel is (2 + 4 - 1, 3 + 2 - 1) = (5, 4). The next two checks probe just left
  // of and just below the image.
  EXPECT_EQ(cell.GetPixel(5, 4), kOpaque);
  EXPECT_EQ(cell.GetPixel(1, 3), 0u);
  EXPECT_EQ(cell.GetPixel(2, 5), 0u);
  // 32 x 16 scaled to 8 x 4 and centred at (0, 2); the kept copy fits 16 x 16.
  EXPECT_EQ(list.GetCell(2).GetPixel(4, 3), kOpaque);
  // The scaled image covers rows 2 to 5, so row 0 stays transparent.
  EXPECT_EQ(list.GetCell(2).GetPixel(4, 0), 0u);
  EXPECT_EQ(list.GetImage(2).GetWidth(), 16);
  EXPECT_EQ(list.GetImage(2).GetHeight(), 8);
  EXPECT_EQ(list.GetImage(1).GetWidth(), 4);

  DibSection_t target(10, 10);
  GdiPlusRenderer_t r(target);
  // Drawing at (1, 1) moves the cell's first opaque pixel from (2, 3) to (3, 4), which is checked
  // after the flush. Index 3 is past the three images, so Draw reports false.
  EXPECT_TRUE(list.Draw(r, 1, 1, 1));
  EXPECT_FALSE(list.Draw(r, 3, 0, 0));
  r.Flush();
  EXPECT_EQ(target.GetPixel(3, 4), kOpaque);
}

TEST(ImageList, BuiltFromResourceImages) {
  // The table entry holds a pointer into these bytes, so both are static and the PNG is
  // initialised first.
  static const std::vector<std::uint8_t> png =
      EncodeImage(WithOpaque(8, 8, {{7, 0}}), ContainerFormat_t::kPng);
  static const win::CustomResourceEntry_t table[] = {{64101, L"PNG", png.data(), png.size()}};
  win::RegisterCustomResources(table, 1);
  // A repeated id yields an image for each mention. Below, one unregistered id makes the whole
  // construction throw although the other id is valid.
  ImageList_t list(8, 8, {64101, 64101});
  EXPECT_EQ(list.GetCount(), 2u);
  EXPECT_TRUE(list.HasSystemList());
  EXPECT_EQ(list.GetOpaqueRect(1), Rect_t(7, 0, 1, 1));
  EXPECT_THROW(ImageList_t(8, 8, {64101, 64199}), ImageLoadFailed_t);
}

}  // namespace
