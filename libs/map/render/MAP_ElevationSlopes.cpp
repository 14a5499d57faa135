/*
 * Turns map elevations into one block of slopes in stages: heights are fetched at coarse lattice
 * nodes, interpolated onto a grid one sample larger on every side, differenced, and handed to the
 * sink. A node without a height stays empty, and the gap travels on as NaN until it becomes the
 * missing-slope marker. The sink is called once for an accepted request and not at all when the
 * arguments are refused.
 */
#include "map/render/MAP_ElevationSlopes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "map/features/MAP_ElevationAt.h"

namespace map {

namespace {

// Written to both slope components where no height is known. Real slopes are clamped to plus or
// minus kMostSlope, so none can equal it.
constexpr std::int32_t kMissingSlope = std::numeric_limits<std::int32_t>::min();
// Metres of the earth's circumference per semicircle.
constexpr double kMetresPerSemicircle = 40075016.68557844 / 4294967296.0;
// The shading's integer normalisation squares a 32nd of each component in
// 32 bits: a kilometre per sample in millimetres keeps it exact.
constexpr long kMostSlope = 1000000;
// A grid larger than a few screens is no tile's.
constexpr std::uint32_t kMostSamples = 4096;

// Asks the chooser for one map after another until one has a height at the point; a null map ends
// the search. The box reaches one semicircle to each side, because a bare point would have no
// extent.
std::optional<double> HeightAt(const geo::Position_t& at, const DemMapChooser_t& chooser) {
  const std::int32_t lat = at.GetLatitude(), lon = at.GetLongitude();
  const geo::Box_t box(lat + 1, lat - 1, lon + 1, lon - 1);
  // The chooser is bounded by the maps it knows; the count only guards it.
  bool first = true;
  for (int tries = 0; tries < 64; ++tries, first = false) {
    const mpl::Map_t* map = chooser(box, first);
    if (!map) return std::nullopt;
    const glo::Optional_t<double> height = GetMapElevationAt(*map, at);
    if (height.IsSet()) return height.Get();
  }
  return std::nullopt;
}

}  // namespace

void MapSlopeGridReader_t::ReadSlopeGrid(std::uint32_t columns, std::uint32_t rows, const geo::Box_t& area,
                                         const DemMapChooser_t& chooser, const SlopeBlockSink_t& sink) {
  if (columns == 0 || rows == 0 || columns > kMostSamples || rows > kMostSamples || area.IsEmpty() || !chooser) return;
  const double north = area.GetNorth(), west = area.GetWest();
  const double latStep = double(area.Height()) / rows, lonStep = double(area.Width()) / columns;
  // Lattice nodes cover one sample beyond the grid on every side.
  const std::uint32_t nodeColumns = (columns + 1) / kLatticeStep + 2, nodeRows = (rows + 1) / kLatticeStep + 2;
  // With 256 rows there are 257 / 16 + 2 = 18 node rows, at samples -1, 15 and so on to 271, so
  // sample 256, the last one needed, lies between two nodes.
  std::vector<std::optional<double>> nodes(std::size_t(nodeColumns) * nodeRows);
  for (std::uint32_t r = 0; r < nodeRows; ++r) {
    for (std::uint32_t c = 0; c < nodeColumns; ++c) {
      const double sampleRow = double(r) * kLatticeStep - 1.0, sampleColumn = double(c) * kLatticeStep - 1.0;
      const double lat = north - (sampleRow + 0.5) * latStep;
      const double lon = west + (sampleColumn + 0.5) * lonStep;
      // The outer nodes may pass a pole, so latitude is held at 2^30 semicircles, which is 90
      // degrees. Longitude wraps through its low 32 bits instead: 2147483648 becomes -2147483648
      // across the date line.
      const geo::Position_t at(std::int32_t(std::llround(std::clamp(lat, -1073741824.0, 1073741824.0))),
                               std::int32_t(std::int64_t(std::llround(lon)) & 0xFFFFFFFF));
      nodes[std::size_t(r) * nodeColumns + c] = HeightAt(at, chooser);
    }
  }
  // Heights in decimetres at samples -1 .. columns, -1 .. rows.
  const std::uint32_t gridColumns = columns + 2, gridRows = rows + 2;
  std::vector<double> heights(std::size_t(gridColumns) * gridRows, std::nan(""));
  for (std::uint32_t y = 0; y < gridRows; ++y) {
    const double fy = double(y) / kLatticeStep;
    const std::uint32_t r = std::min<std::uint32_t>(std::uint32_t(fy), nodeRows - 2);
    const double ty = fy - r;
    for (std::uint32_t x = 0; x < gridColumns; ++x) {
      const double fx = double(x) / kLatticeStep;
      const std::uint32_t c = std::min<std::uint32_t>(std::uint32_t(fx), nodeColumns - 2);
      const double tx = fx - c;
      const auto& a = nodes[std::size_t(r) * nodeColumns + c];
      const auto& b = nodes[std::size_t(r) * nodeColumns + c + 1];
      const auto& d = nodes[std::size_t(r + 1) * nodeColumns + c];
      const auto& e = nodes[std::size_t(r + 1) * nodeColumns + c + 1];
      // One missing corner leaves the sample NaN, even where that corner's weight would be zero.
      if (!a || !b || !d || !e) continue;
      const double top = *a + (*b - *a) * tx, bottom = *d + (*e - *d) * tx;
      heights[std::size_t(y) * gridColumns + x] = 1000.0 * (top + (bottom - top) * ty);
    }
  }
  std::vector<std::int32_t> samples(std::size_t(columns) * rows * 3, 0);
  for (std::uint32_t y = 0; y < rows; ++y) {
    for (std::uint32_t x = 0; x < columns; ++x) {
      const auto h = [&](std::uint32_t gx, std::uint32_t gy) { return heights[std::size_t(gy) * gridColumns + gx]; };
      // Grid indexes are sample indexes plus one, so these are the neighbours of sample x, two
      // samples apart: heights of 5000 and 5300 give 150. Positive means rising eastwards here and
      // southwards in sy.
      const double sx = (h(x + 2, y + 1) - h(x, y + 1)) / 2.0;
      const double sy = (h(x + 1, y + 2) - h(x + 1, y)) / 2.0;
      std::int32_t* sample = &samples[(std::size_t(y) * columns + x) * 3];
      if (std::isnan(sx) || std::isnan(sy)) {
        sample[0] = sample[1] = kMissingSlope;
        continue;
      }
      sample[0] = std::int32_t(std::clamp(std::lround(sx), -kMostSlope, kMostSlope));
      sample[1] = std::int32_t(std::clamp(std::lround(sy), -kMostSlope, kMostSlope));
    }
  }
  SlopeBlock_t block;
  block.columns = columns;
  block.rows = rows;
  block.spacing = std::int32_t(std::clamp(std::round(latStep * kMetresPerSemicircle * 1000.0), 1.0, double(kMostSlope)));
  // The block only borrows the local vector, so the sink must use or copy the samples before it
  // returns.
  block.samples = samples.data();
  sink(block);
}

}  // namespace map
