#pragma once
// The slopes relief shading reads, from the elevation data of the maps:
// heights are read on a coarse lattice over the area (every 16th sample),
// filled in between by bilinear interpolation, and differenced into slopes
// per sample. The terrain the shading shows changes slowly against a
// sample, so the lattice keeps the reads few without a visible difference.

#include <cstdint>

#include "map/render/MAP_DemShader.h"

namespace map {

class MapSlopeGridReader_t : public SlopeGridReaderIntf_t {
 public:
  static constexpr std::uint32_t kLatticeStep = 16;
  // Slopes and spacing are in millimetres.
  void ReadSlopeGrid(std::uint32_t columns, std::uint32_t rows, const geo::Box_t& area,
                     const DemMapChooser_t& chooser, const SlopeBlockSink_t& sink) override;
};

}  // namespace map
