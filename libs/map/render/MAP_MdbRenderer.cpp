/*
 * Draws the features of land maps by choosing a brush or pen for each record and leaving the
 * drawing to a shared MdbDrawing_t. For areas and lines a custom style ends the call first, a
 * style in the record comes second, and otherwise the type and subtype are looked up as a category
 * that the two tables here turn into ids. Lines are drawn by pass number: pass 0 may draw a
 * casing, and a later pass the line's own pen. Labels are offered while lines and points are
 * drawn.
 */
#include "map/render/MAP_MdbRenderer.h"

#include "gdi/GDI_Exception.h"
#include "gdi/GDI_RenderIntf.h"
#include "map/render/MAP_LabelOffers.h"
#include "map/render/MAP_MapColourTables.h"
#include "map/render/impl/MAP_MdbDrawing.h"
#include "map/style/MAP_CategoryTables.h"

namespace map {

namespace {

// Area category to brush id; the subtype decides in categories 32, 33, 36
// and 37.
std::int32_t LandAreaBrush(std::uint32_t category, std::uint8_t subtype) {
  switch (category) {
    case 1: return 6;
    case 3: return 21;
    case 4: return 18;
    case 5: case 6: case 7: case 8: case 9: return 7;
    case 10: return 8;
    case 22: return 0;
    case 24: return 20;
    case 25: return 9;
    case 26: return 11;
    case 27: return 10;
    case 28: return 4;
    case 29: return 5;
    case 30: return 3;
    case 31: return 2;
    case 32:
      switch (subtype) {
        case 1: return 37;
        case 2: return 38;
        case 3: return 41;
        case 4: return 39;
        case 5: return 40;
        default: return 1;
      }
    // Subtypes 1 to 6 give brushes 22 to 27, so subtype 3 gives 24; the others get brush 1.
    case 33: return subtype >= 1 && subtype <= 6 ? 21 + subtype : 1;
    case 34: case 35: return 0;
    case 36:
      if (subtype == 1 || subtype == 18) return 41;
      return subtype == 10 ? 44 : 0;
    case 37:
      switch (subtype) {
        case 1: return 14;
        case 2: return 16;
        case 3: return 17;
        default: return 1;
      }
    default:
      // Categories 11 to 21 share one brush, whatever the subtype. Categories 0, 2, 23 and those
      // above 37 have no entry and get brush 1.
      if (category >= 11 && category <= 21) return 12;
      return 1;
  }
}

// A line category's pens: the casing pen of pass 0 (0: none) and the pen
// of the line itself; the casing only at fine scales where so marked.
struct LinePens_t {
  std::int32_t casing = 0;
  std::int32_t pen = 1;
  bool fineOnly = false;
};

// Each row gives the casing first: category 5 is drawn with pen 4 in pass 0 and pen 3 in the
// others. A row that starts with 0 uses its one pen in every pass.
LinePens_t LandLinePens(std::uint32_t category, std::uint8_t subtype, std::uint16_t styleWord) {
  switch (category) {
    case 1: return {26, 25, true};
    case 2: return {24, 23, true};
    case 3: return {20, 19, true};
    case 4: return {17, 16, false};
    case 5: return {4, 3, false};
    case 6: return {8, 7, false};
    case 7: return {10, 9, false};
    case 8: return {32, 31, true};
    case 9: return {14, 13, false};
    case 10: return {0, 27};
    case 11: return {12, 11, false};
    case 13: return {0, 30};
    case 15: return {29, 28, false};
    case 16: case 20: return {0, 15};
    case 18: return {0, 35};
    case 19: return {0, 21};
    case 24: case 25: case 26: return {0, 2};
    case 27: return {0, 39};
    case 29: return {0, 91};
    case 31: return {0, 42};
    case 32:
      switch (subtype) {
        case 1: return {0, 48};
        case 4: return {0, 44};
        // The only row that reads the style word: the value 2 gives pen 44, the same as subtype 4,
        // and any other value 45.
        case 8: return {0, styleWord == 2 ? 44 : 45};
        case 9: return {0, 46};
        default: return {0, 43};
      }
    case 33: return {0, 47};
    case 34: case 36: return {0, 43};
    case 35: return {0, 37};
    case 37:
      switch (subtype) {
        case 1: return {0, 33};
        case 2: return {0, 34};
        case 3: return {0, 36};
        case 4: return {0, 37};
        case 5: return {0, 38};
        case 6: return {0, 40};
        case 7: return {0, 41};
        default: return {0, 1};
      }
    default: return {0, 1};
  }
}

}  // namespace

MdbRenderer_t::MdbRenderer_t(tdb::ProductSelection_t& selection, Scale_t& scale, CanvasIntf_t& areaCanvas,
                             CanvasIntf_t& lineCanvas, LabelOffersIntf_t& labels, const MdbSources_t& sources)
    : m_drawing(std::make_unique<impl::MdbDrawing_t>(selection, scale, areaCanvas, lineCanvas, labels, sources)) {}

MdbRenderer_t::~MdbRenderer_t() = default;

void MdbRenderer_t::BeginAreas() { m_drawing->BeginAreas(); }
void MdbRenderer_t::EndAreas() { m_drawing->EndAreas(); }

// A custom background brush comes before brush 46. The polygon overload makes the same choice, so
// that both kinds of background match within a view.
void MdbRenderer_t::FillBackground(const geo::Box_t& box) {
  const gdi::BrushDescriptor_t* custom = m_drawing->CustomBackgroundBrush();
  m_drawing->FillBackground(box, custom ? *custom : m_drawing->Brushes().GetBrush(46));
}

void MdbRenderer_t::FillBackground(const mat::Polygon_t& polygon) {
  const gdi::BrushDescriptor_t* custom = m_drawing->CustomBackgroundBrush();
  m_drawing->FillBackground(polygon, custom ? *custom : m_drawing->Brushes().GetBrush(46));
}

void MdbRenderer_t::DrawImage(const gdi::DibSection_t& image, float x, float y, float width, float height,
                              int canvas) {
  m_drawing->DrawImage(image, x, y, width, height, canvas);
}

// The basemap flag has no effect here, as the land brushes depend on category and subtype alone. A
// custom style or fill kind 5 returns early, so the category is looked up only when neither
// applies.
void MdbRenderer_t::DrawArea(const mpl::Area_t& area, const mpl::Map_t& map, bool /*basemap*/,
                             const mat::Polygon_t* clip) {
  if (m_drawing->DrawCustomArea(area, map, clip)) return;
  const AreaRecord_t record = m_drawing->Records().ReadArea(map, area);
  if (record.fillKind == 5) {
    const gdi::BrushDescriptor_t brush(GetMapColour(record.colourCode));
    m_drawing->FillArea(area, map, brush, nullptr, clip);
    return;
  }
  const std::uint32_t category = LookupCategory(GetAreaCategoryTable(), area.type, area.subtype);
  const gdi::BrushDescriptor_t& brush = m_drawing->Brushes().GetBrush(LandAreaBrush(category, area.subtype));
  // Category 22 is the only one with an outline; it goes with brush 0 in the table above.
  const gdi::PenDescriptor_t* outline = category == 22 ? &m_drawing->Pens().GetPen(6) : nullptr;
  m_drawing->FillArea(area, map, brush, outline, clip);
}

// Returns true only when pass 0 drew the casing, custom lines aside; the line's own pen is then
// still to be drawn in a later pass.
bool MdbRenderer_t::DrawLine(const mpl::Line_t& line, const mpl::Map_t& map, const mat::Polygon_t* clip, int pass,
                             bool hasMinorContours, bool hasIntermediateContours, bool hasMajorContours) {
  const LineRecord_t record = m_drawing->Records().ReadLine(map, line);
  if (const std::optional<bool> custom = m_drawing->DrawCustomLine(line, record, map, clip, pass)) return *custom;

  const bool first = pass == 0;
  bool label = first;
  bool result = false;
  // Owns a pen made for this one line, while pens of the table are only borrowed. It is declared
  // outside the branch because the pen is used until the last polyline is drawn.
  impl::OwnedPen_t styled;
  const gdi::PenDescriptor_t* pen = nullptr;
  const std::uint32_t category = LookupCategory(GetLineCategoryTable(), line.type, line.subtype);
  const bool explicitStyle = record.styleKind == 4;
  // An explicit style has no casing, so such a line uses the same pen in each pass and returns
  // false.
  if (explicitStyle) {
    styled = impl::MdbDrawing_t::StyledPen(record.colourCode, record.patternCode);
    pen = styled.get();
  } else {
    std::int32_t id;
    const impl::ContourClasses_t contours{hasMinorContours, hasIntermediateContours, hasMajorContours};
    // ContourPen is asked first; the category table, and with it any casing, applies only when it
    // gives no pen.
    if (const std::optional<std::int32_t> contour = impl::ContourPen(category, contours, label)) {
      id = *contour;
    } else {
      const LinePens_t pens = LandLinePens(category, line.subtype, record.StyleWord());
      id = pens.pen;
      // Category 9 has no scale condition, so pass 0 draws pen 14 at all scales. Category 3 draws
      // pen 20 in pass 0 at fine scales only, and otherwise its own pen 19, with false returned.
      if (pens.casing != 0 && first && (!pens.fineOnly || m_drawing->Pens().IsFineScale())) {
        id = pens.casing;
        result = true;
      }
    }
    pen = &m_drawing->Pens().GetPen(id);
  }
  // Lines thinner than 1.0 are drawn in pass 0 but not in pass 1; the test stands before the
  // projecting to save that work.
  if (!pen || (pass == 1 && pen->GetWidth() < 1.0f)) return false;

  // Project fills Geometry(), which the loop below walks, so nothing else may be projected before
  // the loop ends.
  m_drawing->Project(line.polygon, line.bounds);
  gdi::RenderIntf_t& r = m_drawing->LineRenderer();
  r.SetPen(*pen);
  MapLabelSource_t source(map);
  const LabelLine_t labelLine = MakeLabelLine(line, record);
  for (const gdi::PointBuffer_t& polyline : m_drawing->Geometry()) {
    r.DrawPolyline(polyline);
    // The record's style decides the ticks before the category does: category 13 gets its fixed
    // side value 3 only without an explicit style.
    if (explicitStyle)
      m_drawing->DrawTicks(polyline, record.tickSide, 4.0f);
    else if (category == 13)
      m_drawing->DrawTicks(polyline, 3, 3.0f);
    // The flag starts out true in pass 0 only, so that a second pass does not offer the same label
    // again.
    if (label)
      m_drawing->Labels().OfferLine(source, labelLine, m_drawing->Projector(), polyline, clip, m_drawing->Detailed());
  }
  return result;
}

// The label offer stands inside the try block after the icon, so a failed icon skips it. Only
// InvalidImage_t is caught; other exceptions reach the caller.
void MdbRenderer_t::DrawPoint(const mpl::Point_t& point, const mpl::Map_t& map) {
  try {
    const PointRecord_t record = m_drawing->Records().ReadPoint(map, point);
    const impl::MdbDrawing_t::Icon_t icon = m_drawing->DrawIcon(point, map, record);
    m_drawing->OfferPoint(point, map, icon.choice);
  } catch (const gdi::InvalidImage_t&) {
    // An icon that cannot be drawn leaves the point out, label and all.
  }
}

// Passes false where the marine renderer passes true, so the two kinds of map share one sector
// routine.
void MdbRenderer_t::DrawLightSector(const mpl::Point_t& point, const LightSector_t& sector) {
  m_drawing->DrawLightSector(point, sector, false);
}

}  // namespace map
