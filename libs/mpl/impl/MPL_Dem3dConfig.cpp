/*
 * Fills the engine's 3D config from position, scales and settings, and supplies the callback that
 * adjusts vertex heights by that same config.
 */
#include "mpl/MPL_Dem3dConfig.h"

#include <cmath>
#include <cstdint>

#include "glo/GLO_Exception.h"

namespace mpl {

void FillDem3dConfig(Dem3dConfig_t& c, std::int32_t lat, std::int32_t lon, double s1, double s2,
                     const Dem3dSettings_t& settings) {
  c = Dem3dConfig_t{};
  c.count = settings.count;
  c.vertexCount = static_cast<std::uint16_t>(settings.gridSize * settings.gridSize);
  c.detail = settings.detail;
  c.lat = lat;
  c.lon = lon;
  // A scale too small to invert is no scale at all.
  const double inverse = s2 != 0.0 ? std::trunc(1.0 / s2) : 0.0;
  // An s2 of 0.25 gives 4 and one of 2 truncates to 0. A negative or oversized inverse also
  // becomes 0, since casting it would be undefined.
  c.inverseScale = inverse >= 0.0 && inverse <= 4294967295.0 ? static_cast<std::uint32_t>(inverse) : 0;
  c.kind = 2;
  c.mode = settings.mode <= 2 ? settings.mode : 0;
  c.postProcess = Dem3dPostProcessVertices;
  // The config holds its own address: a copy made elsewhere would still hand the callback this
  // one.
  c.postProcessContext = &c;
  c.flag1 = 1;
  c.flag0 = 0;
  c.marker = 0x80000000u;
  c.scale = s1;
  c.exaggeration = settings.exaggeration;
  c.state = 2;
}

void Dem3dPostProcessVertices(float* vertices, std::uint32_t count, void* config) {
  glo::Assert(vertices != nullptr, __FILE__, __LINE__);
  glo::Assert(config != nullptr, __FILE__, __LINE__);
  const auto& c = *static_cast<const Dem3dConfig_t*>(config);
  // Without a scale nothing can carry the no-data value.
  const bool haveNoData = c.inverseScale != 0;
  const float noData = haveNoData ? static_cast<float>(-1070000.0 / c.inverseScale) : 0.0f;
  const float e = static_cast<float>(c.exaggeration);
  for (std::uint32_t i = 0; i < count; ++i) {
    float& z = vertices[3 * i + 2];
    // Exaggeration is added on top of the height: 0 keeps 100 as it is, 0.5 makes it 150.
    z = haveNoData && z == noData ? 0.0f : z + z * e;
  }
}

}  // namespace mpl
