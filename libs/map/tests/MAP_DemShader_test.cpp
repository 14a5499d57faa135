#include <gtest/gtest.h>

#include <vector>

#include "glo/GLO_Exception.h"
#include "map/render/MAP_DemShader.h"

namespace {

constexpr std::int32_t kMissing = INT32_MIN;

// Hands the shader blocks of one sample value each, and remembers what it
// was asked for.
struct GivenSlopes_t : map::SlopeGridReaderIntf_t {
  std::int32_t slopeX = 0, slopeY = 0, spacing = 256;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> asked;
  void ReadSlopeGrid(std::uint32_t columns, std::uint32_t rows, const geo::Box_t&, const map::DemMapChooser_t&,
                     const map::SlopeBlockSink_t& sink) override {
    asked.emplace_back(columns, rows);
    std::vector<std::int32_t> samples;
    for (std::uint32_t i = 0; i < columns * rows; ++i) samples.insert(samples.end(), {slopeX, slopeY, 0});
    sink(map::SlopeBlock_t{0, 0, columns, rows, spacing, samples.data()});
  }
};

std::uint32_t Alpha(const map::DemShader_t& shader, int x, int y) { return shader.GetBitmap().GetPixel(x, y) >> 24; }

TEST(DemShader, LightScalesAndShades) {
  std::int32_t light[3];
  map::DemShader_t::Light(light);
  EXPECT_EQ(std::vector<std::int32_t>(light, light + 3), (std::vector<std::int32_t>{-137, 137, 193}));
  EXPECT_EQ(map::DemShader_t::ZScale(24), 256);
  EXPECT_EQ(map::DemShader_t::ZScale(20), 1374);
  EXPECT_EQ(map::DemShader_t::ZScale(16), 2492);
  // A flat sample: n_z 256 stays (0, 0, 256), d = 193, shade 12.
  std::int32_t flat[3] = {0, 0, 256};
  map::DemShader_t::Normalise(flat);
  EXPECT_EQ(flat[2], 256);
  EXPECT_EQ(map::DemShader_t::Shade(0, 0, 256, 256), 12);
  // Facing the light is lighter than facing away; both within 0 to 96.
  const int toward = map::DemShader_t::Shade(400, 400, 256, 256);
  const int away = map::DemShader_t::Shade(-400, -400, 256, 256);
  EXPECT_LT(toward, 12);
  EXPECT_GT(away, 12);
  EXPECT_LE(away, 96);
  EXPECT_GE(toward, 0);
}

TEST(DemShader, StepsSizesAndRectangles) {
  EXPECT_THROW(map::DemShader_t(nullptr, nullptr, 5), glo::Assert_t);
  EXPECT_THROW(map::DemShader_t(nullptr, nullptr, -1), glo::Assert_t);
  struct Case_t {
    int kind;
    double scale;
    int x, y;
  };
  for (const Case_t& c : {Case_t{0, 1000, 1, 1}, Case_t{0, 20001, 2, 2}, Case_t{2, 30000, 2, 1},
                          Case_t{3, 10, 1, 2}, Case_t{4, 10, 2, 2}, Case_t{1, 30000, 1, 1}}) {
    map::DemShader_t shader(nullptr, nullptr, c.kind);
    shader.Resize(gdi::Size_t(16, 8), c.scale);
    EXPECT_EQ(shader.GetStepX(), c.x) << c.kind;
    EXPECT_EQ(shader.GetStepY(), c.y) << c.kind;
  }

  // A resize to the same size keeps the bitmap; another makes a new one.
  map::DemShader_t shader(nullptr, nullptr, 0);
  shader.Resize(gdi::Size_t(16.7f, 8.2f), 10);
  EXPECT_EQ(shader.GetBitmap().GetWidth(), 16);
  EXPECT_EQ(shader.GetBitmap().GetHeight(), 8);
  const std::uint32_t* pixels = shader.GetBitmap().GetPixels();
  shader.Resize(gdi::Size_t(16.7f, 8.2f), 10);
  EXPECT_EQ(shader.GetBitmap().GetPixels(), pixels);
  shader.Resize(gdi::Size_t(0, 8), 10);
  EXPECT_EQ(shader.GetBitmap().GetPixels(), pixels);

  // Too thin a rectangle is not shaded; one pixel with step 2 is one column.
  GivenSlopes_t slopes;
  map::DemShader_t coarse(nullptr, nullptr, 4, &slopes);
  coarse.Resize(gdi::Size_t(8, 8), 10);
  coarse.ShadeRect(gdi::Rect_t(0, 0, 0.5f, 8), geo::Box_t(), 24, {}, nullptr);
  EXPECT_TRUE(slopes.asked.empty());
  coarse.ShadeRect(gdi::Rect_t(0, 0, 1, 8), geo::Box_t(), 24, {}, nullptr);
  ASSERT_EQ(slopes.asked.size(), 1u);
  EXPECT_EQ(slopes.asked[0], std::make_pair(1u, 4u));
  // Each sample colours 2 x 2 black pixels.
  EXPECT_EQ(coarse.GetBitmap().GetPixel(0, 0), 12u << 24);
  EXPECT_EQ(coarse.GetBitmap().GetPixel(1, 7), 12u << 24);
  EXPECT_EQ(coarse.GetBitmap().GetPixel(2, 0), 0u);
}

TEST(DemShader, ClipRegionsMissingSlopesAndClearing) {
  GivenSlopes_t slopes;
  map::DemShader_t shader(nullptr, nullptr, 0, &slopes);
  shader.Resize(gdi::Size_t(20, 20), 10);
  // A triangle: pixels outside it keep alpha 0.
  const mat::Polygon_t triangle({{0, 0}, {20, 0}, {0, 20}}, false);
  shader.ShadeRect(gdi::Rect_t(0, 0, 20, 20), geo::Box_t(), 24, {}, &triangle);
  EXPECT_EQ(Alpha(shader, 2, 2), 12u);
  EXPECT_EQ(Alpha(shader, 17, 17), 0u);
  EXPECT_EQ(Alpha(shader, 12, 12), 0u);
  // A plain rectangle needs no per-pixel test: everything inside the bitmap.
  const mat::Polygon_t rect(mat::RectF_t{0, 0, 20, 20});
  shader.ShadeRect(gdi::Rect_t(0, 0, 20, 20), geo::Box_t(), 24, {}, &rect);
  EXPECT_EQ(Alpha(shader, 17, 17), 12u);
  // The origin moves the samples; every shading clears the bitmap first.
  shader.ShadeRect(gdi::Rect_t(10.7f, 5.2f, 4, 4), geo::Box_t(), 24, {}, nullptr);
  EXPECT_EQ(Alpha(shader, 2, 2), 0u);
  EXPECT_EQ(Alpha(shader, 10, 5), 12u);
  EXPECT_EQ(Alpha(shader, 13, 8), 12u);
  EXPECT_EQ(Alpha(shader, 14, 9), 0u);
  // Missing slopes leave their pixels clear.
  slopes.slopeX = kMissing;
  shader.ShadeRect(gdi::Rect_t(0, 0, 20, 20), geo::Box_t(), 24, {}, nullptr);
  EXPECT_EQ(Alpha(shader, 5, 5), 0u);
  // A block without samples is a failed check.
  EXPECT_THROW(shader.ShadeBlock(map::SlopeBlock_t{0, 0, 2, 2, 256, nullptr}), glo::Assert_t);
}

}  // namespace
