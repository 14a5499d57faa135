#pragma once
// The configuration record of the 3-D elevation work area and the
// post-processing of the vertices the engine computes from it.

#include <cstdint>

namespace mpl {

// What the 3-D map view asks for: count, grid size n (n x n vertices),
// detail, mode (0, 1 or 2) and the vertical exaggeration e.
struct Dem3dSettings_t {
  std::uint32_t count = 0;
  std::uint16_t gridSize = 0;
  std::uint8_t detail = 0;
  std::uint8_t mode = 0;
  double exaggeration = 0.0;
};

// The configuration record, its fields in the engine's order (pointers at
// their own width). The engine reads it as it is (MDB_pub_3d.h).
struct Dem3dConfig_t {
  std::uint32_t count;
  std::uint16_t vertexCount;  // n x n
  std::uint8_t detail;
  std::uint8_t state;  // 2 once filled
  std::int32_t lat, lon;
  std::uint32_t inverseScale;  // the integer part of 1 / s2
  std::uint8_t kind;           // 2
  std::uint8_t mode;           // 0, 1 or 2
  void (*postProcess)(float* vertices, std::uint32_t count, void* config);
  void* postProcessContext;  // the record itself
  std::uint8_t flag1, flag0;
  std::uint32_t marker;  // 0x80000000
  double scale;          // s1
  double exaggeration;   // e
};

// Fills the record for a position (map units), the two scale values and the
// settings. The record must stay where it is: it is its own callback context.
void FillDem3dConfig(Dem3dConfig_t& config, std::int32_t lat, std::int32_t lon, double s1, double s2,
                     const Dem3dSettings_t& settings);

// The configuration's vertex callback: over `count` (x, y, z) vertices, a z
// equal to the no-data value (-1070000 / the record's inverse scale, as a
// float) becomes 0 and any other z becomes z + z * e, in floats. A missing
// array or record is a failed check.
void Dem3dPostProcessVertices(float* vertices, std::uint32_t count, void* config);

}  // namespace mpl
