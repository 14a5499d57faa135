#pragma once
// What the land and the marine feature renderers share: their canvases,
// caches and sources, the custom areas and lines, the background fill,
// bitmaps, ticks, light-sector arcs and point icons.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gdi/GDI_BrushDescriptor.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_PenDescriptor.h"
#include "gdi/GDI_RenderIntf.h"
#include "gdi/GDI_Types.h"
#include "map/features/MAP_FeatureRecords.h"
#include "map/geometry/MAP_MapLine.h"
#include "map/render/MAP_BrushCache.h"
#include "map/render/MAP_CustomStyles.h"
#include "map/render/MAP_Label.h"
#include "map/render/MAP_MdbRenderer.h"
#include "map/render/MAP_PenCache.h"
#include "mpl/MPL_Map.h"

namespace map {
class ProjectorIntf_t;
}

namespace map::impl {

// A pen or brush of one call, freed after drawing.
using OwnedPen_t = std::unique_ptr<gdi::PenDescriptor_t>;

// The contour classes a map holds, which decide the pens of its contours.
struct ContourClasses_t {
  bool minor = false, intermediate = false, major = false;
};

// The pen of a contour line (line categories 21 to 23), or nullopt for any
// other category. A coarser class is drawn unlabelled where the map also
// holds a finer one, so `label` may be cleared.
std::optional<std::int32_t> ContourPen(std::uint32_t category, const ContourClasses_t& classes, bool& label);

class MdbDrawing_t {
 public:
  MdbDrawing_t(tdb::ProductSelection_t& selection, Scale_t& scale, CanvasIntf_t& areaCanvas, CanvasIntf_t& lineCanvas,
               LabelOffersIntf_t& labels, const MdbSources_t& sources);
  ~MdbDrawing_t();

  ProjectorIntf_t& Projector() const { return *m_projector; }
  // The canvases' renderers, with the areas held back filled first so that
  // what is drawn next lies over them.
  gdi::RenderIntf_t& AreaRenderer();
  gdi::RenderIntf_t& LineRenderer();
  // Between the two, consecutive fills of one brush are held back and
  // filled as one shape (see MdbRenderer_t::BeginAreas).
  void BeginAreas();
  void EndAreas();
  PenCache_t& Pens() { return *m_pens; }
  BrushCache_t& Brushes() { return *m_brushes; }
  const CustomStylesIntf_t& Styles() const { return *m_styles; }
  const FeatureRecordsIntf_t& Records() const { return *m_records; }
  LabelOffersIntf_t& Labels() { return m_labels; }
  gdi::PointBufferList_t& Geometry() { return m_geometry; }
  bool Detailed() const;

  // The custom background brush (of 75/0, else 141/1, kept under 75/0), or
  // null when the types define neither.
  const gdi::BrushDescriptor_t* CustomBackgroundBrush();
  // Fills with blending off, restored also when the fill throws.
  void FillBackground(const mat::Polygon_t& polygon, const gdi::BrushDescriptor_t& brush);
  void FillBackground(const geo::Box_t& box, const gdi::BrushDescriptor_t& brush);
  void DrawImage(const gdi::DibSection_t& image, float x, float y, float width, float height, int canvas);

  // Projects a feature's outline into the geometry buffer.
  void Project(const std::vector<geo::Position_t>& points, const MDB_rect_type& bounds);
  // Draws the area when the custom types define it; false otherwise.
  bool DrawCustomArea(const mpl::Area_t& area, const mpl::Map_t& map, const mat::Polygon_t* clip);
  // The line's result when the custom types define it.
  std::optional<bool> DrawCustomLine(const mpl::Line_t& line, const LineRecord_t& record, const mpl::Map_t& map,
                                     const mat::Polygon_t* clip, int pass);
  // Fills the geometry buffer with the brush, outlines it when a pen is
  // given, and offers the area to the labels.
  void FillArea(const mpl::Area_t& area, const mpl::Map_t& map, const gdi::BrushDescriptor_t& brush,
                const gdi::PenDescriptor_t* outline, const mat::Polygon_t* clip);

  // Ticks along the segment with the current pen, only where the segment
  // crosses the line canvas.
  void DrawTicks(const gdi::Point_t& p0, const gdi::Point_t& p1, int side, float length);
  void DrawTicks(const gdi::PointBuffer_t& polyline, int side, float length);
  void DrawLightSector(const mpl::Point_t& point, const LightSector_t& sector, bool haloAlways);

  // A point's icon, drawn centred on it; the rectangle it took.
  struct Icon_t {
    gdi::Rect_t rect;
    IconChoice_t choice;
  };
  Icon_t DrawIcon(const mpl::Point_t& point, const mpl::Map_t& map, const PointRecord_t& record);
  void OfferPoint(const mpl::Point_t& point, const mpl::Map_t& map, const IconChoice_t& choice);

  // The solid pen of an explicit style: width 1, the map colour of the code
  // and the dash pattern of pattern codes 1 to 3.
  static OwnedPen_t StyledPen(std::uint8_t colourCode, std::uint8_t patternCode);

 private:
  // Fills the geometry buffer with the brush, at once or held back.
  void FillGeometry(const gdi::BrushDescriptor_t& brush);
  void FillHeldAreas();

  const gdi::BrushDescriptor_t& CustomBrush(std::uint16_t type, std::uint8_t subtype, const CustomAreaStyle_t& style);

  [[maybe_unused]] tdb::ProductSelection_t& m_selection;
  [[maybe_unused]] Scale_t& m_scale;
  ProjectorIntf_t* m_projector;
  CanvasIntf_t& m_areaCanvas;
  CanvasIntf_t& m_lineCanvas;
  LabelOffersIntf_t& m_labels;
  std::unique_ptr<PenCache_t> m_pens;
  std::unique_ptr<BrushCache_t> m_brushes;
  ImageList_t* m_icons;
  const TopmarkCache_t* m_topmarks;  // the thread's, on first use, when none was given
  gdi::PointBufferList_t m_geometry;
  std::unique_ptr<CustomStylesIntf_t> m_ownStyles;
  const CustomStylesIntf_t* m_styles;
  const FeatureRecordsIntf_t* m_records;
  std::int32_t m_iconSize;
  std::vector<MapLinePoint_t> m_points;
  bool m_holding = false;
  std::unique_ptr<gdi::BrushDescriptor_t> m_heldBrush;  // a copy: a brush may be the caller's own
  gdi::PointBufferList_t m_held;

 public:
  const TopmarkCache_t& Topmarks();
};

}  // namespace map::impl
