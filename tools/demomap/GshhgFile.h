#pragma once
// The binned shoreline and border files of GSHHG (Debian's gmt-gshhg-*): the
// world cut into square bins, each with the segments of the polygons (or
// border lines) that cross it, every point an unsigned 16-bit offset from
// the bin's south-west corner in 1/65535 of the bin size.
//
// What the files say about themselves, as read here:
// - bins run row by row from the north, columns eastward from 0 degrees;
// - a shoreline segment's word holds its point count (bits 9 and up), its
//   level (bits 6-8: 1 land, 2 lake, 3 island in a lake, 4 pond; 6 marks the
//   second Antarctic outline, the grounding line), and the sides where it
//   leaves and enters the bin (bits 3-5 and 0-2; 4 for a closed segment);
// - a bin's corner levels are four 3-bit fields (see CornerLevel); the file
//   keeps a second set for the grounding-line outline;
// - segments flagged as Antarctic belong to the ice-front outline, the one
//   used here (with the first set of corner levels).
// Every index and count is checked against the arrays before use.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace demomap {

class GshhgError_t : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Segment_t {
  std::uint32_t firstPoint = 0;
  std::uint32_t points = 0;
  int level = 0;
  bool closed = false;
  bool antarctic = false;  // of the ice-front outline
  std::int32_t polygon = -1;
};

struct Bin_t {
  std::uint32_t firstSegment = 0;
  std::uint32_t segments = 0;
  std::uint16_t cornerLevels = 0;
};

struct GshhgFile_t {
  int binSizeMinutes = 0;
  int binsPerRow = 0;     // in 360 degrees of longitude
  int binsPerColumn = 0;  // in 180 degrees of latitude
  std::vector<Bin_t> bins;
  std::vector<Segment_t> segments;
  std::vector<std::uint16_t> lon, lat;  // per point
  // Shorelines only: per polygon its parent (-1 for none) and area in km^2.
  std::vector<std::int32_t> parents;
  std::vector<double> areas;
  // The counts the file states.
  int statedBins = 0, statedSegments = 0, statedPoints = 0;

  double BinSize() const { return binSizeMinutes / 60.0; }
  // South-west corner of a bin in degrees; longitudes 0 .. 360.
  double BinSouth(std::size_t bin) const;
  double BinWest(std::size_t bin) const;
  // The level at a corner: 0 south-west, 1 south-east, 2 north-east, 3 north-west.
  static int CornerLevel(std::uint16_t levels, int corner);
};

// Checks every bin's segments and every segment's points against the
// arrays (done by the readers); GshhgError_t naming the first fault.
void ValidateGshhg(const GshhgFile_t& file, const std::string& name);

// Reads a shoreline file ("binned_GSHHS_*.nc"); GshhgError_t with the file's
// name when it cannot be read or its arrays do not agree.
GshhgFile_t ReadShorelines(const std::string& path);
// Reads a border file ("binned_border_*.nc"): segments are open lines.
GshhgFile_t ReadBorders(const std::string& path);

}  // namespace demomap
