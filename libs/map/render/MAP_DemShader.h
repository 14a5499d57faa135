#pragma once
// Relief shading of one tile: a black bitmap of the tile's size whose alpha
// grows where the terrain faces away from a fixed light from the north-west.
// The slopes come from the elevation data of the maps on screen, block by
// block; normalising and the dot product run in integer arithmetic, as the
// shading of the other renderers of the product family does, so that the
// pictures agree.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Types.h"
#include "geo/GEO_Box.h"
#include "mat/MAT_Polygon.h"

namespace mpl {
class Map_t;
}

namespace map {

class ProjectorIntf_t;

// One block of slope samples: three 32-bit integers per sample, row after
// row, of which the first two are the slopes x and y (-2^31: missing).
struct SlopeBlock_t {
  std::uint32_t firstColumn = 0;
  std::uint32_t firstRow = 0;
  std::uint32_t columns = 0;
  std::uint32_t rows = 0;
  // The horizontal spacing value of the samples.
  std::int32_t spacing = 0;
  const std::int32_t* samples = nullptr;
};

// Which map to read an elevation tile of that box from: first is true on
// the first call for a tile; null ends the search for the tile.
using DemMapChooser_t = std::function<const mpl::Map_t*(const geo::Box_t& tileBox, bool first)>;
using SlopeBlockSink_t = std::function<void(const SlopeBlock_t& block)>;

// Reads the grid of slope samples over a map area through the elevation
// tiles of the chosen maps, at the resolution selected in them.
class SlopeGridReaderIntf_t {
 public:
  virtual ~SlopeGridReaderIntf_t() = default;
  virtual void ReadSlopeGrid(std::uint32_t columns, std::uint32_t rows, const geo::Box_t& area,
                             const DemMapChooser_t& chooser, const SlopeBlockSink_t& sink) = 0;
};

// The maps on screen, in the order of the screen map cache.
class ShadedMapsIntf_t {
 public:
  virtual ~ShadedMapsIntf_t() = default;
  virtual std::vector<const mpl::Map_t*> GetMapsOnScreen() = 0;
};

class ScreenMapCache_t;

// The maps of a screen map cache, held or parked, in its order (a pending
// update of its map cache runs first). The shader skips closed maps.
class ScreenShadedMaps_t : public ShadedMapsIntf_t {
 public:
  // Not owned.
  explicit ScreenShadedMaps_t(ScreenMapCache_t* screenMaps) : m_screenMaps(screenMaps) {}
  std::vector<const mpl::Map_t*> GetMapsOnScreen() override;

 private:
  ScreenMapCache_t* m_screenMaps;
};

class DemShader_t {
 public:
  // Step kind 0 follows the scale; 1 to 4 fix the steps at 1 x 1, 2 x 1,
  // 1 x 2 and 2 x 2; any other is glo::Assert_t. The maps on screen, the
  // basemap and the grid reader are not owned; without a reader nothing is
  // read and the bitmap stays clear.
  DemShader_t(ShadedMapsIntf_t* screenMaps, const mpl::Map_t* map, int stepKind,
              SlopeGridReaderIntf_t* reader = nullptr);
  DemShader_t(const DemShader_t&) = delete;
  DemShader_t& operator=(const DemShader_t&) = delete;

  void Resize(const gdi::Size_t& size, double scale);
  // The area of the map box, from the shader's own map.
  void ShadeMap(const ProjectorIntf_t& projector, const geo::Box_t& box);
  // The whole screen, from every map on screen that has elevation data.
  void ShadeAllMaps(const ProjectorIntf_t& projector);
  // Shades the rectangle (canvas pixels) over the map area at the resolution;
  // pixels outside the clip polygon, when one is given, stay clear.
  void ShadeRect(const gdi::Rect_t& rect, const geo::Box_t& area, std::uint8_t resolution,
                 const DemMapChooser_t& chooser, const mat::Polygon_t* clip);
  // The shading of one block of samples.
  void ShadeBlock(const SlopeBlock_t& block);

  const gdi::DibSection_t& GetBitmap() const { return m_bitmap; }
  int GetStepX() const { return m_stepX; }
  int GetStepY() const { return m_stepY; }

  // The divisor of the vertical normal component at a resolution.
  static std::int32_t ZScale(std::uint8_t resolution);
  // Normalises to length 256 with the coarse integer rule of the shading.
  static void Normalise(std::int32_t v[3]);
  // The light, normalised.
  static void Light(std::int32_t out[3]);
  // The alpha of a sample of these slopes and spacing.
  static std::uint8_t Shade(std::int32_t slopeX, std::int32_t slopeY, std::int32_t spacing, std::int32_t zScale);

 private:
  ShadedMapsIntf_t* m_screenMaps;
  const mpl::Map_t* m_map;
  SlopeGridReaderIntf_t* m_reader;
  int m_stepX = 1;
  int m_stepY = 1;
  std::int32_t m_originX = 0;
  std::int32_t m_originY = 0;
  gdi::DibSection_t m_bitmap;
  std::int32_t m_zScale = 0;
  std::optional<mat::Polygon_t> m_clip;
  bool m_everyPixel = true;
  gdi::Size_t m_lastSize{0.0f, 0.0f};
  bool m_fixedStep = false;
};

}  // namespace map
