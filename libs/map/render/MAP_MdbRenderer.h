#pragma once
// Draws the single features of a land map product onto the two canvases of
// a tile: area fills, line pens with their casings and ticks, point icons,
// the sectors of navigation lights, the product's background and ready-made
// bitmaps. Each feature's look comes from the product's custom draw types
// when they define its type, otherwise from its category; after drawing, the
// feature is offered to the labels. One per tile job, on its worker thread.

#include <cstdint>
#include <memory>
#include <optional>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Types.h"
#include "geo/GEO_Box.h"
#include "mpl/MDB_pub_light.h"

namespace mat {
class Polygon_t;
}
namespace mpl {
class Map_t;
struct Area_t;
struct Line_t;
struct Point_t;
}  // namespace mpl
namespace tdb {
class ProductSelection_t;
}

namespace map {

class CanvasIntf_t;
class CustomStylesIntf_t;
class FeatureRecordsIntf_t;
class ImageList_t;
class LabelOffersIntf_t;
class Scale_t;
class TopmarkCache_t;

namespace impl {
class MdbDrawing_t;
}

// Where a renderer takes what it reads besides the map; each null one is the
// program's own: the product family's custom draw types, the access layer's
// feature records, the thread's icon list and topmark cache, the "IconSize"
// display setting.
struct MdbSources_t {
  const CustomStylesIntf_t* styles = nullptr;
  const FeatureRecordsIntf_t* records = nullptr;
  ImageList_t* icons = nullptr;
  const TopmarkCache_t* topmarks = nullptr;
  std::optional<std::int32_t> iconSize;
};

// A light sector: bearings in tenths of a degree, the colour kind (0 none)
// and the range.
struct LightSector_t {
  std::uint16_t startBearing = 0;
  std::uint16_t endBearing = 0;
  std::uint8_t colourKind = 0;
  std::uint8_t range = 0;
};

class MdbRenderer_t {
 public:
  // Everything passed outlives the renderer.
  MdbRenderer_t(tdb::ProductSelection_t& selection, Scale_t& scale, CanvasIntf_t& areaCanvas, CanvasIntf_t& lineCanvas,
                LabelOffersIntf_t& labels, const MdbSources_t& sources = {});
  virtual ~MdbRenderer_t();
  MdbRenderer_t(const MdbRenderer_t&) = delete;
  MdbRenderer_t& operator=(const MdbRenderer_t&) = delete;

  // The background inside the box, or inside a polygon in canvas pixels;
  // the fill replaces the pixels, alpha included.
  void FillBackground(const geo::Box_t& box);
  void FillBackground(const mat::Polygon_t& polygon);
  // Canvas 1 is the area canvas, 0 the line canvas; a negative width or
  // height follows from the other by the bitmap's aspect.
  void DrawImage(const gdi::DibSection_t& image, float x, float y, float width, float height, int canvas);
  // Between these two, areas drawn one after another with the same brush
  // fill as one shape: where they abut (a sea cut into bins) the shared edge
  // is not anti-aliased twice, which let the colour under show through as a
  // seam. Any other drawing, and EndAreas, puts the areas on the canvas;
  // outside the two each area is on the canvas when DrawArea returns.
  void BeginAreas();
  void EndAreas();
  // The clip polygon is handed unchanged to the labels.
  void DrawArea(const mpl::Area_t& area, const mpl::Map_t& map, bool basemap, const mat::Polygon_t* clip);
  // True when the line wants a second pass.
  bool DrawLine(const mpl::Line_t& line, const mpl::Map_t& map, const mat::Polygon_t* clip, int pass,
                bool hasMinorContours, bool hasIntermediateContours, bool hasMajorContours);
  void DrawPoint(const mpl::Point_t& point, const mpl::Map_t& map);
  void DrawLightSector(const mpl::Point_t& point, const LightSector_t& sector);

 private:
  std::unique_ptr<impl::MdbDrawing_t> m_drawing;
};

}  // namespace map
