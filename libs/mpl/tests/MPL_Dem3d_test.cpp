// The configuration record of the 3-D elevation work area, the vertex
// post-processing and the elevation grid of a tile's vertices.

#include <gtest/gtest.h>

#include <vector>

#include "glo/GLO_Exception.h"
#include "mpl/MPL_Dem3d.h"

namespace {

TEST(Dem3d, TheConfigurationRecord) {
  mpl::Dem3dConfig_t c;
  mpl::FillDem3dConfig(c, 0x1000, -0x2000, 0.25, 0.004, {5, 17, 3, 2, 0.5});
  EXPECT_EQ(c.count, 5u);
  EXPECT_EQ(c.vertexCount, 289);
  EXPECT_EQ(c.detail, 3);
  EXPECT_EQ(c.state, 2);
  EXPECT_EQ(c.lat, 0x1000);
  EXPECT_EQ(c.lon, -0x2000);
  EXPECT_EQ(c.inverseScale, 250u);
  EXPECT_EQ(c.kind, 2);
  EXPECT_EQ(c.mode, 2);
  EXPECT_EQ(c.postProcess, &mpl::Dem3dPostProcessVertices);
  EXPECT_EQ(c.postProcessContext, &c);
  EXPECT_EQ(c.flag1, 1);
  EXPECT_EQ(c.flag0, 0);
  EXPECT_EQ(c.marker, 0x80000000u);
  EXPECT_EQ(c.scale, 0.25);
  EXPECT_EQ(c.exaggeration, 0.5);
  // A mode outside 0 to 2 is 0.
  mpl::FillDem3dConfig(c, 0, 0, 1, 1, {0, 2, 0, 3, 0});
  EXPECT_EQ(c.mode, 0);
}

TEST(Dem3d, VerticesLoseTheNoDataValueAndAreExaggerated) {
  mpl::Dem3dConfig_t c;
  mpl::FillDem3dConfig(c, 0, 0, 1, 1, {0, 2, 0, 0, 0.5});
  ASSERT_EQ(c.inverseScale, 1u);
  std::vector<float> v = {1, 2, -1070000, 3, 4, 100, 5, 6, -20, 7, 8, 0};
  c.postProcess(v.data(), 4, c.postProcessContext);
  EXPECT_EQ(v, (std::vector<float>{1, 2, 0, 3, 4, 150, 5, 6, -30, 7, 8, 0}));
  // The no-data value follows the scale word: at 2 it is -535000.
  mpl::FillDem3dConfig(c, 0, 0, 1, 0.5, {0, 2, 0, 0, 0});
  v = {0, 0, -535000, 0, 0, -1070000};
  mpl::Dem3dPostProcessVertices(v.data(), 2, &c);
  EXPECT_EQ(v[2], 0.0f);
  EXPECT_EQ(v[5], -1070000.0f);
  EXPECT_THROW(mpl::Dem3dPostProcessVertices(nullptr, 1, &c), glo::Assert_t);
  EXPECT_THROW(mpl::Dem3dPostProcessVertices(v.data(), 1, nullptr), glo::Assert_t);
}

TEST(Dem3d, ElevationGridsOfVertexArrays) {
  // Four vertices, z = 10, 20, 30, 40.
  const std::vector<float> v = {0, 0, 10, 1, 0, 20, 0, 1, 30, 1, 1, 40};
  struct Case {
    std::uint32_t lastRow, floats, columns;
    std::vector<float> values;
  };
  const Case cases[] = {
      {1, 12, 2, {10, 20, 30, 40}},
      {3, 12, 1, {10, 20, 30, 40}},
      {0, 12, 4, {10, 20, 30, 40}},
      {2, 12, 2, {10, 20, 30, 40, 0, 0}},  // a vertex count that is no multiple of the rows: the tail is 0
      {1, 11, 2, {10, 20, 30, 0}},         // nor a float count; the part of a vertex is no vertex
      {1, 7, 1, {10, 20}},
      {0, 3, 1, {10}},
      {5, 4, 0, {}},  // more rows than vertices
      {UINT32_MAX, 12, 0, {}},
      {0, 2, 0, {}},
  };
  for (const Case& c : cases) {
    const mpl::ElevationGrid_t grid = mpl::ElevationGridOfVertices(v.data(), c.lastRow, c.floats);
    EXPECT_EQ(grid.columns, c.columns) << c.lastRow << "/" << c.floats;
    EXPECT_EQ(grid.rows, c.values.empty() ? 0u : c.lastRow + 1) << c.lastRow << "/" << c.floats;
    EXPECT_EQ(grid.values, c.values) << c.lastRow << "/" << c.floats;
  }
}

}  // namespace
