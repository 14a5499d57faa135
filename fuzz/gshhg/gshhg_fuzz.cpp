// Builds a small binned file from the bytes (as the netCDF arrays would give
// them), checks it as the reader does and traces every bin's water and
// lines: every outcome is pieces or GshhgError_t, never a read past the
// arrays or a walk that does not end.
#include <cstdint>
#include <cstring>

#include "DemoGeometry.h"
#include "GshhgFile.h"

namespace {

struct FuzzBytes_t {
  const std::uint8_t* p;
  std::size_t left;
  template <class T>
  T Take() {
    T v{};
    const std::size_t n = std::min(sizeof v, left);
    std::memcpy(&v, p, n);
    p += n;
    left -= n;
    return v;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzBytes_t in{data, size};
  demomap::GshhgFile_t f;
  f.binSizeMinutes = 60;
  f.binsPerRow = 1 + in.Take<std::uint8_t>() % 3;
  f.binsPerColumn = 1 + in.Take<std::uint8_t>() % 3;
  f.bins.resize(std::size_t(f.binsPerRow) * std::size_t(f.binsPerColumn));
  const std::size_t segments = in.Take<std::uint8_t>() % 16;
  const std::size_t points = in.Take<std::uint8_t>() % 64;
  for (demomap::Bin_t& b : f.bins) {
    b.firstSegment = in.Take<std::uint8_t>();
    b.segments = in.Take<std::uint8_t>() % 8;
    b.cornerLevels = in.Take<std::uint16_t>();
  }
  f.segments.resize(segments);
  for (demomap::Segment_t& s : f.segments) {
    s.firstPoint = in.Take<std::uint8_t>();
    s.points = in.Take<std::uint8_t>() % 32;
    const std::uint8_t flags = in.Take<std::uint8_t>();
    s.level = flags & 7;
    s.closed = (flags & 8) != 0;
  }
  f.lon.resize(points);
  f.lat.resize(points);
  for (std::size_t i = 0; i < points; ++i) {
    // Mostly edge values, so segments meet the bin's edges.
    const std::uint8_t kind = in.Take<std::uint8_t>();
    f.lon[i] = (kind & 3) == 0 ? 0 : (kind & 3) == 1 ? 65535 : in.Take<std::uint16_t>();
    f.lat[i] = (kind & 12) == 0 ? 0 : (kind & 12) == 4 ? 65535 : in.Take<std::uint16_t>();
  }
  try {
    demomap::ValidateGshhg(f, "fuzz");
    for (std::size_t b = 0; b < f.bins.size(); ++b) {
      try {
        (void)demomap::BinWater(f, b);
        (void)demomap::WalkedCornerLevels(f, b);
        (void)demomap::BinLines(f, b, [](int) { return true; });
      } catch (const demomap::GshhgError_t&) {
      }
    }
  } catch (const demomap::GshhgError_t&) {
  }
  return 0;
}
