#pragma once
// The feature renderer of marine charts: as the land renderer, and besides
// the colours and line patterns marine features carry in their own records,
// the marine forms of some categories, topmarks over navaid icons, the black
// halo of every light sector and the bearing wedges of directional lights.
// One per tile job, on its worker thread.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "map/render/MAP_MdbRenderer.h"
#include "mpl/MDB_pub_light.h"

namespace gdi {
class BrushDescriptor_t;
class PenDescriptor_t;
}  // namespace gdi

namespace map {

class MarineMdbRenderer_t {
 public:
  MarineMdbRenderer_t(tdb::ProductSelection_t& selection, Scale_t& scale, CanvasIntf_t& areaCanvas,
                      CanvasIntf_t& lineCanvas, LabelOffersIntf_t& labels, const MdbSources_t& sources = {});
  virtual ~MarineMdbRenderer_t();
  MarineMdbRenderer_t(const MarineMdbRenderer_t&) = delete;
  MarineMdbRenderer_t& operator=(const MarineMdbRenderer_t&) = delete;

  // The transparency value is the map's: 0, 1 or 2.
  void FillBackground(const geo::Box_t& box, int transparency);
  void FillBackground(const mat::Polygon_t& polygon, int transparency);
  void DrawImage(const gdi::DibSection_t& image, float x, float y, float width, float height, int canvas);
  // As the land renderer's: same-brush areas between the two fill as one.
  void BeginAreas();
  void EndAreas();
  void DrawArea(const mpl::Area_t& area, const mpl::Map_t& map, bool basemap, const mat::Polygon_t* clip);
  // Labels are offered only in pass 0 of the secondary display mode.
  bool DrawLine(const mpl::Line_t& line, const mpl::Map_t& map, const mat::Polygon_t* clip, int pass,
                bool secondaryMode, bool hasMinorContours, bool hasIntermediateContours, bool hasMajorContours);
  void DrawPoint(const mpl::Point_t& point, const mpl::Map_t& map);
  void DrawLightSector(const mpl::Point_t& point, const LightSector_t& sector);
  // A sector record of the marine search.
  void DrawLightSector(const mpl::Point_t& point, const MDB_light_sctr_type& sector);
  // The bearing wedge of a directional light; a point whose detail record
  // is not of kind 15 has none.
  void DrawDirectionalLight(const mpl::Point_t& point, const mpl::Map_t& map);

  // The pen of a colour code and pattern code: patterns 4 to 30 are line
  // pictures whose black takes the colour; the renderer keeps them.
  const gdi::PenDescriptor_t& StyledPen(std::uint8_t colourCode, std::uint8_t patternCode);
  // The picture of a line pattern code 4 to 30; 0 for the others.
  static int PatternResource(std::uint8_t patternCode);

 private:
  const gdi::BrushDescriptor_t& BackgroundBrush(int transparency);

  std::unique_ptr<impl::MdbDrawing_t> m_drawing;
  std::uint32_t m_mapKind;
  std::map<std::pair<std::uint8_t, std::uint8_t>, std::unique_ptr<gdi::PenDescriptor_t>> m_styledPens;
};

}  // namespace map
