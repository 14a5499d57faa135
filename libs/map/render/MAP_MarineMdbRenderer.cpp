/*
 * Turns marine map records into brushes, pens and drawing calls on a shared MdbDrawing_t, which
 * projects, fills and takes the label offers. For areas and lines a custom style ends the call
 * first, then a style carried in the record decides, and last the type and subtype are looked up
 * as a category that the tables here map to brush and pen ids. Some of these ids also depend on
 * the map's product code or on the basemap flag. Pens built from colour and pattern codes are
 * cached for the life of the renderer.
 */
#include "map/render/MAP_MarineMdbRenderer.h"
#include "mpl/MDB_pub_light.h"

#include <cmath>
#include <numbers>

#include "gdi/GDI_RenderIntf.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_Clipping.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/render/MAP_LabelOffers.h"
#include "map/render/MAP_MapColourTables.h"
#include "map/render/MAP_TopmarkCache.h"
#include "map/render/impl/MAP_MapPictures.h"
#include "map/render/impl/MAP_MdbDrawing.h"
#include "map/style/MAP_CategoryTables.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductSelection.h"

namespace map {

namespace {

// These product codes move several categories to other ids: area category 2 takes brush 42 instead
// of 1, and line category 24 takes pen 90 instead of 2.
bool IsSpecialProduct(std::uint16_t productCode) { return productCode == 29 || productCode == 31; }

// The brush of a marine colour class. Class 31 names a brush the brush
// table does not have; it is drawn empty like the other classes without a
// fill, so that one such area cannot fail its tile.
std::int32_t ColourClassBrush(std::int32_t colourClass) {
  // Classes 1 to 14 map in step to brushes 51 to 64, so class 3 gives 53. Classes 15 to 22 share
  // brush 50, just below that run.
  if (colourClass >= 1 && colourClass <= 14) return 50 + colourClass;
  if (colourClass >= 15 && colourClass <= 22) return 50;
  switch (colourClass) {
    case 23: case 24: case 25: case 30: case 32: case 33: return 49;
    case 27: return 65;
    case 28: case 29: return 48;
    case 34: return 67;
    case 35: case 36: case 37: case 38: return 49;
    default: return 0;  // 0, 26, 31, 39 and above, and anything negative
  }
}

// Table rows that give a single number rely on these defaults: {7} means brush 7, no outline and
// no fill flag.
struct MarineAreaBrush_t {
  std::int32_t brush = 1;
  std::int32_t outline = -1;  // pen id, -1 none
  bool fillFlag = false;
};

// Maps an area category to its brush. The subtype decides in categories 32 to 37; the basemap flag
// matters in 1 and in 11 to 21.
MarineAreaBrush_t MarineCategoryBrush(std::uint32_t category, std::uint8_t subtype, bool basemap, bool special) {
  switch (category) {
    case 1: return {basemap ? 38 : 6};
    case 2: return {special ? 42 : 1};
    case 3: return {21};
    case 4: return {special ? 19 : 18};
    case 5: case 6: case 7: case 8: case 9: return {7};
    case 10: return {8};
    case 11: case 12: case 13: return {basemap ? 13 : 12};
    case 14: case 15: case 16: case 17: case 18: case 19: case 20: case 21:
      // The special product is tested before the basemap flag, so it gets brush 34 on a basemap
      // too.
      if (special) return {34};
      return {basemap ? 13 : 12};
    // This row and category 32 subtype 6 are the only ones that name an outline pen.
    case 22: return {0, 6};
    case 24: return {20};
    case 25: return {9};
    case 26: return {11};
    case 27: return {10};
    case 28: return {4};
    case 29: return {special ? 68 : 5};
    case 30: return {3};
    case 31: return {2};
    case 32:
      switch (subtype) {
        case 1: return {special ? 35 : 37};
        case 2: return {special ? 36 : 38};
        case 3: return {41};
        case 5: return {40};
        case 6: return {0, 92, true};
        default: return {1};
      }
    case 33:
      if (special) {
        if (subtype == 1) return {28};
        // Subtypes 2 to 6 give brushes 29 to 33; subtype 4 gives 29 + 2 = 31.
        if (subtype >= 2 && subtype <= 6) return {29 + (subtype - 2)};
        return {1};
      }
      // For the other products subtypes 1 to 6 give brushes 22 to 27; subtype 0 and those above 6
      // get brush 1.
      if (subtype >= 1 && subtype <= 6) return {21 + subtype};
      return {1};
    case 34: return {subtype == 8 || subtype == 9 ? 15 : 0};
    case 35: return {subtype == 3 || subtype == 8 ? 15 : 0};
    case 36:
      if (subtype == 1 || subtype == 18) return {41};
      if (subtype == 2 || subtype == 17) return {43};
      return {subtype == 10 ? 44 : 0};
    case 37:
      switch (subtype) {
        case 1: return {14};
        case 2: return {16};
        case 3: return {17};
        default: return {1};
      }
    // Category 0, category 23 and everything above 37 have no row and end here.
    default: return {1};
  }
}

// A casing of 0 means none, so pen 0 cannot serve as a casing. With label false the line is drawn
// but its label is not offered.
struct MarineLinePens_t {
  std::int32_t casing = 0;
  std::int32_t pen = 1;
  bool fineOnly = false;
  bool label = true;
};

// Each row gives the casing first and the line's own pen second: category 4 is drawn with pen 17
// in pass 0 and pen 16 in the others. Where the third value is true, as in category 1, the casing
// is used at fine scales only.
MarineLinePens_t MarineLinePens(std::uint32_t category, std::uint8_t s, std::uint16_t styleWord, bool special) {
  switch (category) {
    case 1: return {26, 25, true};
    case 2: return {24, 23, true};
    case 3: return {20, 19, true};
    case 4: return {17, 16};
    case 5: return {4, 3};
    case 6: return {8, 7};
    case 7: return {10, 9};
    case 8: return {32, 31, true};
    case 9: return {0, 13};
    case 10: return {0, 27};
    case 11: return {12, 11};
    case 13: return {0, 1};
    case 15: return {0, 28};
    case 16: case 20: return {0, 15};
    case 18: return {0, 35};
    case 19: return {0, 21};
    case 24: return {0, special ? 90 : 2};
    case 25: return {0, special ? 89 : 2};
    case 26: return {0, special ? 88 : 2};
    case 27: return {0, 39};
    case 29: return {0, 1};
    case 31: return {0, 42};
    case 32:
      switch (s) {
        case 0: return {0, 50};
        case 1: return {0, 51};
        case 2: return {0, 53};
        case 3: return {0, 54};
        case 4: return {0, 55};
        case 5: return {0, 52};
        case 6: return {57, 56};
        case 7: return {0, 58};
        case 8: return {0, 59};
        // The only lines of the table that are drawn without offering a label.
        case 9: case 10: return {0, 46, false, false};
        default: return {0, 43};
      }
    case 33:
      if (s <= 3) return {0, 60};
      if (s == 4 || s == 5) return {0, 61};
      // The rows above took 0 to 5, so the offset cannot be negative here: subtype 7 gives 62 + 1
      // = 63.
      if (s <= 8) return {0, 62 + (s - 6)};
      return {0, 43};
    case 34:
      switch (s) {
        case 1: return {0, 65};
        case 2: return {0, 66};
        case 4: return {0, 67};
        case 5: return {0, 68};
        case 6: return {0, 69};
        case 7: return {0, 70};
        case 8: case 9: return {0, 71};
        case 10: return {0, 56};
        case 0: case 3: case 11: case 12: return {0, 50};
        default: return {0, 43};
      }
    case 35: return {0, 70};
    case 36:
      switch (s) {
        case 0: return {0, 51};
        case 1: return {0, 1};
        // Subtypes 2 to 5 give pens 72 to 75.
        case 2: case 3: case 4: case 5: return {0, 72 + (s - 2)};
        case 8: return {0, 76};
        case 10: return {0, 78};
        case 11: return {0, 77};
        case 12: return {0, 79};
        case 13: return {0, 80};
        case 15: return {0, 81};
        case 17: return {0, 82};
        case 18: return {0, 53};
        case 6: case 7: case 9: case 14: case 16: return {0, 50};
        default: return {0, 43};
      }
    case 37:
      // Subtypes 1 to 4 give pens 83 to 86; subtype 3 gives 85.
      if (s >= 1 && s <= 4) return {0, 83 + (s - 1)};
      if (s == 7) return {0, 87};
      if (s == 0 || s == 5 || s == 6) return {0, 50};
      return {0, 1};
    default: {
      (void)styleWord;
      return {0, 1};
    }
  }
}

}  // namespace

// The map kind is read from the selected product once, here, and decides the ordinary background
// brush for the life of the renderer.
MarineMdbRenderer_t::MarineMdbRenderer_t(tdb::ProductSelection_t& selection, Scale_t& scale, CanvasIntf_t& areaCanvas,
                                         CanvasIntf_t& lineCanvas, LabelOffersIntf_t& labels,
                                         const MdbSources_t& sources)
    : m_drawing(std::make_unique<impl::MdbDrawing_t>(selection, scale, areaCanvas, lineCanvas, labels, sources)),
      m_mapKind(selection.GetProduct().GetMapKind()) {}

// Defined here, where the types held by the unique_ptr members are complete; the header only
// declares the pen type.
MarineMdbRenderer_t::~MarineMdbRenderer_t() = default;

void MarineMdbRenderer_t::BeginAreas() { m_drawing->BeginAreas(); }
void MarineMdbRenderer_t::EndAreas() { m_drawing->EndAreas(); }

// A custom brush replaces the background for all transparency values. Without one, any value other
// than 0 and 1 counts as 2 and goes by the map kind: brush 45 for kind 0, 35 for the others.
const gdi::BrushDescriptor_t& MarineMdbRenderer_t::BackgroundBrush(int transparency) {
  if (const gdi::BrushDescriptor_t* custom = m_drawing->CustomBackgroundBrush()) return *custom;
  if (transparency == 0) return m_drawing->Brushes().GetBrush(0);
  if (transparency == 1) return m_drawing->Brushes().GetBrush(13);
  return m_drawing->Brushes().GetBrush(m_mapKind == 0 ? 45 : 35);
}

void MarineMdbRenderer_t::FillBackground(const geo::Box_t& box, int transparency) {
  m_drawing->FillBackground(box, BackgroundBrush(transparency));
}

void MarineMdbRenderer_t::FillBackground(const mat::Polygon_t& polygon, int transparency) {
  m_drawing->FillBackground(polygon, BackgroundBrush(transparency));
}

void MarineMdbRenderer_t::DrawImage(const gdi::DibSection_t& image, float x, float y, float width, float height,
                                    int canvas) {
  m_drawing->DrawImage(image, x, y, width, height, canvas);
}

// The tests stand in order of precedence and each returns when it applies, so an area is filled by
// one rule only: custom style, fill kind 5 with the record's own colour, colour class, category.
void MarineMdbRenderer_t::DrawArea(const mpl::Area_t& area, const mpl::Map_t& map, bool basemap,
                                   const mat::Polygon_t* clip) {
  if (m_drawing->DrawCustomArea(area, map, clip)) return;
  const AreaRecord_t record = m_drawing->Records().ReadArea(map, area);
  if (record.fillKind == 5) {
    const gdi::BrushDescriptor_t brush(GetMapColour(record.colourCode));
    m_drawing->FillArea(area, map, brush, nullptr, clip);
    return;
  }
  // A class that is present settles the brush even when its value is 0: that gives brush 0 and
  // does not go on to the category.
  if (record.colourClass) {
    m_drawing->FillArea(area, map, m_drawing->Brushes().GetBrush(ColourClassBrush(*record.colourClass)), nullptr, clip);
    return;
  }
  const std::uint32_t category = LookupCategory(GetAreaCategoryTable(), area.type, area.subtype);
  // The product code is asked of the map, not of the selection, so each map is drawn by the rules
  // of its own product.
  const bool special = IsSpecialProduct(m_drawing->Records().GetProductCode(map));
  const MarineAreaBrush_t choice = MarineCategoryBrush(category, area.subtype, basemap, special);
  // The fill flag of category 32 subtype 6 is the back end's business; the
  // anti-aliased renderer fills alike either way.
  const gdi::PenDescriptor_t* outline = choice.outline >= 0 ? &m_drawing->Pens().GetPen(choice.outline) : nullptr;
  m_drawing->FillArea(area, map, m_drawing->Brushes().GetBrush(choice.brush), outline, clip);
}

int MarineMdbRenderer_t::PatternResource(std::uint8_t patternCode) {
  static const int kResources[] = {26443, 26442, 26458, 26461, 26458, 26448, 26449, 26451, 26456,
                                   26450, 26453, 26454, 26455, 26459, 26460, 26475, 26467, 26462,
                                   26464, 26471, 26470, 26452, 26463, 26466, 26472, 26474, 26473};
  // The table begins at code 4 and has 27 entries, so code 6 reads entry 2 and code 30 the last,
  // entry 26. The test keeps the index inside; widening it needs as many more entries.
  if (patternCode < 4 || patternCode > 30) return 0;
  return kResources[patternCode - 4];
}

// Builds a pen at the first request for a colour and pattern and returns the stored one after
// that. Entries are never removed, so the reference stays valid as long as the renderer lives.
const gdi::PenDescriptor_t& MarineMdbRenderer_t::StyledPen(std::uint8_t colourCode, std::uint8_t patternCode) {
  const int resource = PatternResource(patternCode);
  // Patterns above 30 draw solid, as the patterns without a picture.
  const std::uint8_t key = resource != 0 || patternCode <= 3 ? patternCode : 0;
  // Codes 0 to 3 keep a key of their own, while codes 31 and 200 both become key 0 and share one
  // pen for each colour.
  auto found = m_styledPens.find({colourCode, key});
  if (found != m_styledPens.end()) return *found->second;
  std::unique_ptr<gdi::PenDescriptor_t> pen;
  if (resource != 0) {
    std::unique_ptr<gdi::DibSection_t> image = impl::LoadMapPicture(resource);
    // The colour goes into the picture itself before the pen takes it over, which is why the cache
    // key needs the colour as well as the pattern.
    image->ReplaceColour(0xFF000000u, GetMapColour(colourCode).GetValue());
    pen = std::make_unique<gdi::PenDescriptor_t>(std::move(image));
  } else {
    // The key is passed rather than the pattern code, so that codes above 30 arrive as 0.
    pen = impl::MdbDrawing_t::StyledPen(colourCode, key);
  }
  return *m_styledPens.emplace(std::make_pair(colourCode, key), std::move(pen)).first->second;
}

// Draws one line in one pass. Custom lines aside, it returns true only when pass 0 drew the
// casing, and the line's own pen is then left to a later pass.
bool MarineMdbRenderer_t::DrawLine(const mpl::Line_t& line, const mpl::Map_t& map, const mat::Polygon_t* clip,
                                   int pass, bool secondaryMode, bool hasMinorContours, bool hasIntermediateContours,
                                   bool hasMajorContours) {
  const LineRecord_t record = m_drawing->Records().ReadLine(map, line);
  if (const std::optional<bool> custom = m_drawing->DrawCustomLine(line, record, map, clip, pass)) return *custom;

  const bool first = pass == 0;
  bool label = first;
  bool result = false;
  const gdi::PenDescriptor_t* pen = nullptr;
  const std::uint32_t category = LookupCategory(GetLineCategoryTable(), line.type, line.subtype);
  // True only when the pen comes from the line's own first style. A linked record takes the pen
  // over, and the record's tick side is then not used.
  const bool ownStyle = !record.linked && record.styleKind == 4;
  // The linked record outranks the line's own style. Kind 4 uses the first pair of colour and
  // pattern, kind 6 the second.
  if (record.linked) {
    pen = &StyledPen(record.linked->colourCode, record.linked->patternCode);
  } else if (record.styleKind == 4) {
    pen = &StyledPen(record.colourCode, record.patternCode);
  } else if (record.styleKind == 6) {
    pen = &StyledPen(record.secondColourCode, record.secondPatternCode);
  } else {
    std::int32_t id;
    const impl::ContourClasses_t contours{hasMinorContours, hasIntermediateContours, hasMajorContours};
    // Contour categories are settled by ContourPen; only when it gives no pen does the category
    // table decide, so contours never get a casing here.
    if (const std::optional<std::int32_t> contour = impl::ContourPen(category, contours, label)) {
      id = *contour;
    } else {
      const bool special = IsSpecialProduct(m_drawing->Records().GetProductCode(map));
      const MarineLinePens_t pens = MarineLinePens(category, line.subtype, record.StyleWord(), special);
      id = pens.pen;
      if (!pens.label) label = false;
      // At a fine scale category 1 draws pen 26 in pass 0 and returns true, then pen 25 in pass 1.
      // At a coarser scale pass 0 already draws pen 25 and returns false.
      if (pens.casing != 0 && first && (!pens.fineOnly || m_drawing->Pens().IsFineScale())) {
        id = pens.casing;
        result = true;
      }
    }
    pen = &m_drawing->Pens().GetPen(id);
  }
  // Pass 1 leaves out pens thinner than 1.0, while pass 0 draws them. Returning here saves the
  // projecting and clipping.
  if (!pen || (pass == 1 && pen->GetWidth() < 1.0f)) return false;

  // Project leaves its result in Geometry(), which is read just below, so no other feature may be
  // projected in between. After clipping, strokes, ticks and labels work on the pieces within the
  // screen.
  m_drawing->Project(line.polygon, line.bounds);
  gdi::PointBufferList_t clipped;
  const gdi::Rect_t& screen = m_drawing->Projector().GetScreenRect();
  for (const gdi::PointBuffer_t& polyline : m_drawing->Geometry()) ClipPolyline(screen, polyline, clipped);
  gdi::RenderIntf_t& r = m_drawing->LineRenderer();
  r.SetPen(*pen);
  MapLabelSource_t source(map);
  const LabelLine_t labelLine = MakeLabelLine(line, record);
  for (const gdi::PointBuffer_t& polyline : clipped) {
    r.DrawPolyline(polyline);
    // The record's style comes before the category: a category 13 line with its own style takes
    // the record's tick side, the others the fixed value 3 and the shorter 3.0.
    if (ownStyle)
      m_drawing->DrawTicks(polyline, record.tickSide, 4.0f);
    else if (category == 13)
      m_drawing->DrawTicks(polyline, 3, 3.0f);
    // The label flag starts out false after pass 0, so that a line drawn in two passes does not
    // offer its label twice. Each clipped piece makes its own offer.
    if (label && secondaryMode)
      m_drawing->Labels().OfferLine(source, labelLine, m_drawing->Projector(), polyline, clip, m_drawing->Detailed());
  }
  return result;
}

// The icon is drawn first because the topmark is placed by its rectangle and the label offer needs
// its choice.
void MarineMdbRenderer_t::DrawPoint(const mpl::Point_t& point, const mpl::Map_t& map) {
  const PointRecord_t record = m_drawing->Records().ReadPoint(map, point);
  const impl::MdbDrawing_t::Icon_t icon = m_drawing->DrawIcon(point, map, record);
  if (record.HasLinkedRecord() && record.navaid && record.navaid->topmark) {
    const TopmarkCache_t& topmarks = m_drawing->Topmarks();
    try {
      const gdi::DibSection_t& image = topmarks.GetTopmark(*record.navaid->topmark);
      const gdi::Rect_t& i = icon.rect;
      // The topmark is 0.4 of the icon's size, centred across it and raised 0.2 of its height
      // above the top edge. An icon of 20 by 20 at (100, 100) gets a topmark of 8 by 8 at (106,
      // 96).
      m_drawing->LineRenderer().DrawImage(
          gdi::Rect_t(i.x + i.width / 2 - 0.2f * i.width, i.y - 0.2f * i.height, 0.4f * i.width, 0.4f * i.height),
          image);
    } catch (const ImageNotFoundException_t&) {
      // No picture for the code: the icon goes without its topmark.
    }
  }
  m_drawing->OfferPoint(point, map, icon.choice);
}

void MarineMdbRenderer_t::DrawLightSector(const mpl::Point_t& point, const LightSector_t& sector) {
  // The last argument is the one difference from the land renderer, which passes false.
  m_drawing->DrawLightSector(point, sector, true);
}

void MarineMdbRenderer_t::DrawLightSector(const mpl::Point_t& point, const MDB_light_sctr_type& sector) {
  DrawLightSector(point, LightSector_t{sector.start, sector.end, sector.colour, sector.range});
}

// Draws a wedge 25 degrees wide around the bearing: two edges 30 long from the point and the arc
// that joins their ends.
void MarineMdbRenderer_t::DrawDirectionalLight(const mpl::Point_t& point, const mpl::Map_t& map) {
  const PointRecord_t record = m_drawing->Records().ReadPoint(map, point);
  // The marine map renderer asks for the wedge of every point of the type;
  // one whose detail record is of another kind simply has none.
  if (record.detail.kind != 15 || record.detail.flag == 0) return;
  // Bearings count 2147483648 to half a turn, so 1073741824 gives 90 degrees. The edges need the
  // angle in radians for sine and cosine, the arc in degrees.
  constexpr double kSemicircle = 2147483648.0;
  const double b = double(record.detail.bearing) / (kSemicircle / std::numbers::pi);
  const double degrees = double(record.detail.bearing) / (kSemicircle / 180.0);
  const double half = 12.5 * std::numbers::pi / 180.0;
  const gdi::Point_t c = m_drawing->Projector().MapToScreen(point.position);
  gdi::RenderIntf_t& r = m_drawing->LineRenderer();
  r.SetSolidPen(gdi::Color_t(0xFF00FFFFu), 1.0f);
  // Bearing 0 points up and screen y grows downwards, so x adds the sine and y subtracts the
  // cosine. For a bearing of 90 degrees the wedge opens to the right.
  r.DrawLine(c, gdi::Point_t(float(c.x + 30 * std::sin(b - half)), float(c.y - 30 * std::cos(b - half))));
  // For a bearing of 90 degrees the arc runs from 77.5 to 102.5, the same angles as the two edges.
  r.DrawCircleArc(c, 30.0f, float(degrees - 12.5), float(degrees + 12.5), true);
  r.DrawLine(c, gdi::Point_t(float(c.x + 30 * std::sin(b + half)), float(c.y - 30 * std::cos(b + half))));
}

}  // namespace map
