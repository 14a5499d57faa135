/*
 * Draws map features onto an area canvas and a line canvas and offers their labels. For areas and
 * lines, Project fills one shared geometry buffer, which the draw and label calls then read, so
 * each feature must be finished before the next is projected. Between BeginAreas and EndAreas,
 * fills collect in a second buffer. Reaching either canvas through AreaRenderer or LineRenderer
 * empties that buffer first, which keeps the drawing order. Brushes and pens of custom types are
 * built on first use and kept in caches by type and subtype.
 */
#include "map/render/impl/MAP_MdbDrawing.h"

#include <algorithm>
#include <cmath>

#include "gdi/GDI_Exception.h"
#include "gdi/GDI_RenderIntf.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/geometry/MAP_Scale.h"
#include "map/geometry/MAP_SegmentClip.h"
#include "map/render/MAP_CanvasIntf.h"
#include "map/render/MAP_ImageList.h"
#include "map/render/MAP_ImageListCache.h"
#include "map/render/MAP_LabelOffers.h"
#include "map/render/MAP_MapColourTables.h"
#include "map/style/MAP_DisplaySettings.h"
#include "mat/MAT_Polygon.h"
#include "mpl/MPL_CustomDrawTypes.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductSelection.h"

namespace map::impl {

namespace {

// Below this scale (semicircles per pixel) line labels are placed in detail.
constexpr double kDetailedLabelScale = 350.0;
// Ticks come one every this many pixels.
constexpr float kTickStep = 8.0f;

gdi::Color_t CustomColour(std::uint32_t value) { return gdi::Color_t(value, true); }

// Copies at most width x height pixels: a 32 x 5 line pattern takes up to 160, and a longer list
// is cut. A shorter list leaves the rest of the image as constructed, but the alpha inversion
// still runs over every pixel.
std::unique_ptr<gdi::DibSection_t> PatternImage(const std::vector<std::uint32_t>& pixels, int width, int height) {
  auto image = std::make_unique<gdi::DibSection_t>(width, height);
  const std::size_t count = std::min(pixels.size(), std::size_t(width) * std::size_t(height));
  std::copy_n(pixels.begin(), count, image->GetPixels());
  gdi::InvertAlpha(image->GetPixels(), std::size_t(image->GetPixelCount()));
  return image;
}


// Patterns are compared by address, not by content. Two equal patterns held in different images
// therefore count as different, which costs an extra fill but does not change the picture. A
// pattern never matches a plain colour.
bool SameBrush(const gdi::BrushDescriptor_t& a, const gdi::BrushDescriptor_t& b) {
  if (a.HasPattern() || b.HasPattern()) return a.HasPattern() && b.HasPattern() && &a.GetPattern() == &b.GetPattern();
  return a.GetColour() == b.GetColour();
}

}  // namespace

// A null source falls back to a shared instance, except the topmarks, which stay null until
// Topmarks() is called. The icon size is read once here, so a later change of the setting does not
// reach this object. The canvases, labels, scale and given sources are only referenced and must
// outlive it.
MdbDrawing_t::MdbDrawing_t(tdb::ProductSelection_t& selection, Scale_t& scale, CanvasIntf_t& areaCanvas,
                           CanvasIntf_t& lineCanvas, LabelOffersIntf_t& labels, const MdbSources_t& sources)
    : m_selection(selection),
      m_scale(scale),
      m_projector(&scale.Projector()),
      m_areaCanvas(areaCanvas),
      m_lineCanvas(lineCanvas),
      m_labels(labels),
      m_pens(std::make_unique<PenCache_t>(selection, scale)),
      m_brushes(std::make_unique<BrushCache_t>(selection, scale)),
      m_icons(sources.icons ? sources.icons : &ImageListCache_t::Instance().GetThreadImageList()),
      m_topmarks(sources.topmarks),
      m_styles(sources.styles),
      m_records(sources.records ? sources.records : &MapFeatureRecords_t::Instance()),
      m_iconSize(sources.iconSize ? *sources.iconSize : std::int32_t(DisplaySettings_t::Instance().GetIconSize())) {
  if (!m_styles) {
    // The custom types are looked up by the upper 16 bits of the product id: 0x00120034 gives
    // 0x0012. The styles made here are owned by m_ownStyles, while m_styles only points at them.
    const std::uint32_t productId = selection.GetProduct().GetId();
    m_ownStyles = std::make_unique<ProductCustomStyles_t>(mpl::GetCustomDrawTypes(std::uint16_t(productId >> 16)));
    m_styles = m_ownStyles.get();
  }
}

MdbDrawing_t::~MdbDrawing_t() = default;

gdi::RenderIntf_t& MdbDrawing_t::AreaRenderer() {
  FillHeldAreas();
  return m_areaCanvas.GetRenderer();
}

gdi::RenderIntf_t& MdbDrawing_t::LineRenderer() {
  FillHeldAreas();
  return m_lineCanvas.GetRenderer();
}

// Pair this with EndAreas. The destructor does not draw, so areas still held at that time are
// lost.
void MdbDrawing_t::BeginAreas() {
  FillHeldAreas();
  m_holding = true;
}

void MdbDrawing_t::EndAreas() {
  m_holding = false;
  FillHeldAreas();
}

void MdbDrawing_t::FillHeldAreas() {
  if (!m_heldBrush) return;
  // Brush and shapes are moved out before drawing, so nothing counts as held any more. If the fill
  // throws, the batch is dropped and not drawn again by the next call.
  const std::unique_ptr<gdi::BrushDescriptor_t> brush = std::move(m_heldBrush);
  gdi::PointBufferList_t held = std::move(m_held);
  m_held.clear();
  gdi::RenderIntf_t& r = m_areaCanvas.GetRenderer();
  r.SetBrush(*brush);
  r.FillPolygons(held);
}

// At once, the geometry buffer stays intact. While holding, its rings are moved away and the
// buffer ends up empty, so a caller that still needs the geometry, for labels say, must use it
// before this call.
void MdbDrawing_t::FillGeometry(const gdi::BrushDescriptor_t& brush) {
  if (!m_holding) {
    gdi::RenderIntf_t& r = AreaRenderer();
    r.SetBrush(brush);
    r.FillPolygons(m_geometry);
    return;
  }
  // Only neighbouring fills of one brush are joined, since joining across another brush would
  // change what lies on top. Brushes A, A, B, A give three fills.
  if (m_heldBrush && !SameBrush(*m_heldBrush, brush)) FillHeldAreas();
  if (!m_heldBrush) {
    // The copy shares the pattern image and does not duplicate it, so the address that SameBrush
    // compares stays the same.
    m_heldBrush = brush.HasPattern() ? std::make_unique<gdi::BrushDescriptor_t>(brush.GetSharedPattern())
                                     : std::make_unique<gdi::BrushDescriptor_t>(brush.GetColour());
  }
  // The shapes fill together with the non-zero rule: each area is wound
  // one way (its own holes against it), so that two areas that overlap stay
  // filled where they overlap instead of cancelling.
  double twiceArea = 0;
  // Sums the cross products of neighbouring corners, the modulo closing each ring. The square
  // (0,0), (10,0), (10,10), (0,10) gives 200, twice its area, and the opposite order gives -200.
  // Holes wound against their outer ring subtract, so the sign follows the outer ring.
  for (const gdi::PointBuffer_t& ring : m_geometry) {
    for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
      const gdi::Point_t& a = ring[i];
      const gdi::Point_t& b = ring[(i + 1) % n];
      twiceArea += double(a.x) * b.y - double(b.x) * a.y;
    }
  }
  for (gdi::PointBuffer_t& ring : m_geometry) {
    // All rings of the area turn together on the total's sign. Testing each ring by itself would
    // wind holes the same way as their outer ring, and the non-zero rule would fill them in.
    if (twiceArea < 0) std::reverse(ring.begin(), ring.end());
    m_held.push_back(std::move(ring));
  }
  m_geometry.clear();
}

const TopmarkCache_t& MdbDrawing_t::Topmarks() {
  if (!m_topmarks) m_topmarks = &ImageListCache_t::Instance().GetThreadTopmarkCache();
  return *m_topmarks;
}

// A smaller scale value means a closer view: 349 is detailed, 350 is not.
bool MdbDrawing_t::Detailed() const { return m_projector->GetScale() < kDetailedLabelScale; }

// The style is read only when the key is not cached yet. After that the first brush made for this
// type and subtype is returned, whatever style is passed.
const gdi::BrushDescriptor_t& MdbDrawing_t::CustomBrush(std::uint16_t type, std::uint8_t subtype,
                                                        const CustomAreaStyle_t& style) {
  const BrushTypeKey_t key{type, subtype};
  auto found = m_brushes->FindTypeBrush(key);
  if (found == m_brushes->TypeBrushesEnd()) {
    std::unique_ptr<gdi::BrushDescriptor_t> brush;
    if (style.IsPattern())
      brush = std::make_unique<gdi::BrushDescriptor_t>(PatternImage(style.pattern, 32, 32));
    else
      brush = std::make_unique<gdi::BrushDescriptor_t>(CustomColour(style.colour));
    found = m_brushes->AddTypeBrush(key, std::move(brush));
  }
  return *found->second;
}

const gdi::BrushDescriptor_t* MdbDrawing_t::CustomBackgroundBrush() {
  std::optional<CustomAreaStyle_t> style = m_styles->GetArea(75, 0);
  if (!style) style = m_styles->GetArea(141, 1);
  if (!style) return nullptr;
  // Keeping the 141/1 style under 75/0 cannot clash with DrawCustomArea, which returns before
  // asking for a brush when 75/0 has no style of its own.
  return &CustomBrush(75, 0, *style);
}

void MdbDrawing_t::FillBackground(const mat::Polygon_t& polygon, const gdi::BrushDescriptor_t& brush) {
  // Held areas are filled by this call, before blending is switched off, so they still use the
  // blending they were meant for.
  gdi::RenderIntf_t& r = AreaRenderer();
  const bool blending = r.GetBlending();
  r.SetBlending(false);
  try {
    r.SetBrush(brush);
    r.FillPolygon(polygon);
  } catch (...) {
    r.SetBlending(blending);
    throw;
  }
  r.SetBlending(blending);
}

void MdbDrawing_t::FillBackground(const geo::Box_t& box, const gdi::BrushDescriptor_t& brush) {
  const glo::AutoPtr_t<mat::Polygon_t> polygon = m_projector->ProjectBox(box);
  FillBackground(*polygon, brush);
}

// Canvas 1 is the area canvas and 0 the line canvas; any other value throws before anything is
// drawn.
void MdbDrawing_t::DrawImage(const gdi::DibSection_t& image, float x, float y, float width, float height,
                             int canvas) {
  if (canvas != 0 && canvas != 1) throw glo::OutOfRange_t(__FILE__, __LINE__);
  const float w = float(image.GetWidth()), h = float(image.GetHeight());
  // A negative size means "derive it". Both negative keep the image's own size; one negative
  // follows the other in proportion, so a 40 x 20 image with width 80 and height -1 is drawn 80 x
  // 40. An image with a zero side gives 0 instead of a division by zero.
  if (width < 0 && height < 0) {
    width = w;
    height = h;
  } else if (width < 0) {
    width = h > 0 ? w * height / h : 0.0f;
  } else if (height < 0) {
    height = w > 0 ? h * width / w : 0.0f;
  }
  gdi::RenderIntf_t& r = canvas == 1 ? AreaRenderer() : LineRenderer();
  r.DrawImage(gdi::Rect_t(x, y, width, height), image);
}

void MdbDrawing_t::Project(const std::vector<geo::Position_t>& points, const MDB_rect_type& bounds) {
  m_points.resize(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) m_points[i] = {points[i].GetLatitude(), points[i].GetLongitude()};
  // Cleared before the empty check, so a feature without points draws nothing instead of repeating
  // the previous feature's outline.
  m_geometry.clear();
  if (m_points.empty()) return;
  MapLineView_t view;
  view.northEast = {bounds.north, bounds.east};
  view.southWest = {bounds.south, bounds.west};
  view.points = m_points;
  m_projector->ProjectPoints(view, m_geometry);
}

void MdbDrawing_t::FillArea(const mpl::Area_t& area, const mpl::Map_t& map, const gdi::BrushDescriptor_t& brush,
                            const gdi::PenDescriptor_t* outline, const mat::Polygon_t* clip) {
  Project(area.polygon, area.bounds);
  // An outlined area is drawn at once, even between BeginAreas and EndAreas, because its pen must
  // follow its own fill. Getting the renderer first fills what was held, so earlier areas stay
  // beneath it.
  if (outline) {
    gdi::RenderIntf_t& r = AreaRenderer();
    r.SetBrush(brush);
    r.FillPolygons(m_geometry);
    r.SetPen(*outline);
    r.DrawPolygons(m_geometry);
  }
  MapLabelSource_t source(map);
  // The labels read the geometry here, before FillGeometry may move it into the held shapes.
  m_labels.OfferArea(source, MakeLabelArea(area), *m_projector, m_geometry, clip);
  if (!outline) FillGeometry(brush);
}

bool MdbDrawing_t::DrawCustomArea(const mpl::Area_t& area, const mpl::Map_t& map, const mat::Polygon_t* clip) {
  const std::optional<CustomAreaStyle_t> style = m_styles->GetArea(area.type, area.subtype);
  if (!style) return false;
  const gdi::BrushDescriptor_t& brush = CustomBrush(area.type, area.subtype, *style);
  Project(area.polygon, area.bounds);
  MapLabelSource_t source(map);
  m_labels.OfferCustomArea(source, MakeLabelArea(area), style->label, *m_projector, m_geometry, clip);
  FillGeometry(brush);
  return true;
}

// Returns true when the caller must come back with another pass. With line width 3 and border
// width 5, pass 0 draws the 5 wide border and returns true; pass 1 draws the 3 wide line over it
// and returns false. Bitmap lines and lines with only one of the two widths need a single pass.
std::optional<bool> MdbDrawing_t::DrawCustomLine(const mpl::Line_t& line, const LineRecord_t& record,
                                                 const mpl::Map_t& map, const mat::Polygon_t* clip, int pass) {
  const std::optional<CustomLineStyle_t> style = m_styles->GetLine(line.type, line.subtype);
  if (!style) return std::nullopt;
  bool second = false;
  PenTypeKey_t key{line.type, line.subtype, 1};
  const bool bitmap = style->bitmapRows != 0;
  bool border = false;
  if (!bitmap) {
    second = pass == 0 && style->lineWidth != 0 && style->borderWidth != 0;
    border = second || (style->borderWidth != 0 && style->lineWidth == 0);
    // Border and line pens of one type are cached apart, as variants 1 and 0. Sharing a key would
    // make the second pass reuse the border's pen.
    key.variant = border ? 1 : 0;
  }
  auto found = m_pens->FindTypePen(key);
  if (found == m_pens->TypePensEnd()) {
    std::unique_ptr<gdi::PenDescriptor_t> pen;
    if (bitmap)
      pen = std::make_unique<gdi::PenDescriptor_t>(PatternImage(style->pattern, 32, style->bitmapRows));
    else if (border)
      pen = std::make_unique<gdi::PenDescriptor_t>(CustomColour(style->borderColour), style->borderWidth);
    else
      pen = std::make_unique<gdi::PenDescriptor_t>(CustomColour(style->lineColour), style->lineWidth);
    found = m_pens->AddTypePen(key, std::move(pen));
  }
  Project(line.polygon, line.bounds);
  gdi::RenderIntf_t& r = LineRenderer();
  r.SetPen(*found->second);
  r.DrawPolylines(m_geometry);
  // Labels are offered on the first pass only, so a line drawn in two passes is not offered twice.
  if (pass == 0) {
    MapLabelSource_t source(map);
    const LabelLine_t label = MakeLabelLine(line, record);
    for (const gdi::PointBuffer_t& polyline : m_geometry)
      m_labels.OfferCustomLine(source, label, style->label, *m_projector, polyline, clip, Detailed());
  }
  return second;
}

// Ticks stand in the middle of 8 pixel steps, at 4, 12, 20 and so on from p0. Side 0 draws none, 1
// and 2 draw one side, and any other value draws both.
void MdbDrawing_t::DrawTicks(const gdi::Point_t& p0, const gdi::Point_t& p1, int side, float length) {
  if (side == 0) return;
  const double dx = double(p1.x) - p0.x, dy = double(p1.y) - p0.y;
  const double segment = std::sqrt(dx * dx + dy * dy);
  // Written as a negated comparison so that a NaN length is turned away too, along with zero and
  // infinity.
  if (!(segment > 0.0) || !std::isfinite(segment)) return;
  // Rounds to the nearest count: 20 pixels give 3 ticks, 4 pixels give 1, and anything shorter
  // gives none.
  const double n = std::floor(segment / kTickStep + 0.5);
  if (n < 1.0) return;
  // Only the ticks whose foot lies on the part of the segment over the
  // canvas (widened by the tick length) are drawn: a segment reaching far
  // off the canvas asks for no more ticks than the canvas can show.
  const gdi::Size_t size = m_lineCanvas.GetSize();
  double t0 = 0.0, t1 = 1.0;
  if (!ClipSegment(p0, p1, -length, -length, size.width + length, size.height + length, t0, t1)) return;
  const double perStep = kTickStep / segment;  // parameter per tick step
  // Inverts t = (k + 0.5) * perStep to find the ticks inside the clipped part. For an 800 pixel
  // segment clipped to 0.5 to 0.6, perStep is 0.01 and k runs from 50 to 59. Counting from p0 and
  // not from the clip edge keeps ticks in place when the map moves.
  const double firstK = std::max(0.0, std::ceil(t0 / perStep - 0.5));
  const double lastK = std::min(n - 1.0, std::floor(t1 / perStep - 0.5));
  if (firstK > lastK) return;

  float ox, oy;
  if (dy == 0.0) {
    ox = 0.0f;
    oy = length;
  } else if (dx == 0.0) {
    ox = length;
    oy = 0.0f;
  } else {
    // The offset is perpendicular to the segment, rounded to whole pixels. For dx 30, dy 40 and
    // length 5 it is (4, 3), and the sign change makes it (4, -3): 30 * 4 - 40 * 3 = 0.
    ox = float(std::floor(length * std::fabs(dy) / segment + 0.5));
    oy = float(std::floor(length * std::fabs(dx) / segment + 0.5));
    if (dx * dy > 0.0) oy = -oy;
  }
  // The offset's x is never negative, so alone it does not tell the sides apart. This flag adds
  // the direction of travel: with y growing downwards, side 1 is always to the right going from p0
  // to p1. Reversing the points swaps the sides.
  const bool flag = dy > 0.0 || (dy == 0.0 && dx < 0.0);
  gdi::RenderIntf_t& r = LineRenderer();
  for (double k = firstK; k <= lastK; k += 1.0) {
    const double t = (k + 0.5) * perStep;
    const gdi::Point_t at(float(p0.x + t * dx), float(p0.y + t * dy));
    const gdi::Point_t minus(at.x - ox, at.y - oy), plus(at.x + ox, at.y + oy);
    switch (side) {
      case 1:
        if (flag)
          r.DrawLine(minus, at);
        else
          r.DrawLine(at, plus);
        break;
      case 2:
        if (flag)
          r.DrawLine(at, plus);
        else
          r.DrawLine(minus, at);
        break;
      default:
        r.DrawLine(minus, plus);
        break;
    }
  }
}

// The spacing starts afresh at each vertex, so a curve made of segments under 4 pixels gets no
// ticks. Starting at 1 also covers empty and single-point lines.
void MdbDrawing_t::DrawTicks(const gdi::PointBuffer_t& polyline, int side, float length) {
  for (std::size_t i = 1; i < polyline.size(); ++i) DrawTicks(polyline[i - 1], polyline[i], side, length);
}

void MdbDrawing_t::DrawLightSector(const mpl::Point_t& point, const LightSector_t& sector, bool haloAlways) {
  const gdi::Point_t centre = m_projector->MapToScreen(point.position);
  // Four pixels per unit of range, held between 20 and 100: range 3 gives 20, 10 gives 40 and 30
  // gives 100.
  const float radius = float(std::clamp(4 * int(sector.range), 20, 100));
  const float start = float(sector.startBearing) / 10.0f + 180.0f;
  float end = float(sector.endBearing) / 10.0f + 180.0f;
  // Bearings are in tenths of a degree, and a sector may pass through north. From 3500 to 100,
  // start is 530 and end 190, which becomes 550: an arc of 20 degrees.
  if (start > end) end += 360.0f;
  std::uint32_t colour;
  switch (sector.colourKind) {
    case 1: colour = 0xFFFF0000u; break;
    case 2: colour = 0xFF00FF00u; break;
    case 4: colour = 0xFF0000FFu; break;
    case 5: colour = 0xFFFFFF00u; break;
    case 6: colour = 0xFF8040C0u; break;
    case 7: colour = 0xFFC09040u; break;
    case 8: colour = 0xFFFF8000u; break;
    default: colour = 0xFFFFFFFFu; break;
  }
  // Kind 3 takes its white from the default case above but, unlike other kinds that end there,
  // always gets a halo. The 4 wide black arc goes first, so the 2 wide coloured one leaves a pixel
  // of black on each side.
  const bool halo = haloAlways || sector.colourKind == 3 || sector.colourKind == 5 || sector.colourKind == 8;
  gdi::RenderIntf_t& r = LineRenderer();
  if (halo) {
    r.SetSolidPen(gdi::Color_t(0xFF000000u), 4.0f);
    r.DrawCircleArc(centre, radius, start, end, true);
    r.SetSolidPen(gdi::Color_t(colour), 2.0f);
  } else {
    r.SetSolidPen(gdi::Color_t(colour), 3.0f);
  }
  r.DrawCircleArc(centre, radius, start, end, true);
}

MdbDrawing_t::Icon_t MdbDrawing_t::DrawIcon(const mpl::Point_t& point, const mpl::Map_t& map,
                                            const PointRecord_t& record) {
  const gdi::Point_t at = m_projector->MapToScreen(point.position);
  const PointIconFacts_t facts = MakePointIconFacts(map, point, record, m_records->GetProductCode(map));
  const std::int32_t index = GetPointImageIndex(facts, *m_icons);
  const gdi::DibSection_t& image = m_icons->GetImage(std::size_t(index));
  Icon_t icon;
  icon.choice = IconChoice_t{m_icons, index};
  const float w = float(image.GetWidth()), h = float(image.GetHeight());
  if (m_iconSize == DisplaySettings_t::kIconNormal) {
    // A 16 x 16 icon at (100, 50) starts at (92, 42). The normal size is drawn unscaled; the large
    // size would take 20 x 20 from (90, 40).
    icon.rect = gdi::Rect_t(at.x - w / 2, at.y - h / 2, w, h);
    LineRenderer().DrawImage(gdi::Point_t(icon.rect.x, icon.rect.y), image);
  } else {
    float factor;
    switch (m_iconSize) {
      case DisplaySettings_t::kIconVerySmall: factor = 0.5f; break;
      case DisplaySettings_t::kIconSmall: factor = 0.75f; break;
      case DisplaySettings_t::kIconLarge: factor = 1.25f; break;
      case DisplaySettings_t::kIconVeryLarge: factor = 1.5f; break;
      default: throw glo::Assert_t(__FILE__, __LINE__);
    }
    const float sw = w * factor, sh = h * factor;
    icon.rect = gdi::Rect_t(at.x - sw / 2, at.y - sh / 2, sw, sh);
    LineRenderer().DrawImage(icon.rect, image);
  }
  return icon;
}

void MdbDrawing_t::OfferPoint(const mpl::Point_t& point, const mpl::Map_t& map, const IconChoice_t& choice) {
  MapLabelSource_t source(map, &point);
  const LabelPoint_t label = MakeLabelPoint(point);
  const std::optional<CustomPointStyle_t> style = m_styles->GetPoint(point.type, point.subtype);
  // A custom style without label information still gets the standard label, so both conditions are
  // needed.
  if (style && style->label.hasLabelInfo)
    m_labels.OfferCustomPoint(source, label, style->label, choice);
  else
    m_labels.OfferPoint(source, label, choice);
}

OwnedPen_t MdbDrawing_t::StyledPen(std::uint8_t colourCode, std::uint8_t patternCode) {
  auto pen = std::make_unique<gdi::PenDescriptor_t>(GetMapColour(colourCode), 1.0f);
  switch (patternCode) {
    case 1: pen->SetDashKind(2); break;  // dots
    case 2: pen->SetDashKind(3); break;  // dash-dot
    case 3: pen->SetDashKind(1); break;  // dashes
    default: break;
  }
  return pen;
}

// `label` is only ever cleared here, so the caller must set it beforehand. The pens move with the
// classes present: with minor contours, categories 21, 22 and 23 take pens 5, 18 and 22; with
// intermediate but no minor ones, 22 takes 5 and 23 takes 18.
std::optional<std::int32_t> ContourPen(std::uint32_t category, const ContourClasses_t& classes, bool& label) {
  switch (category) {
    case 21:
      if (classes.intermediate || classes.major) label = false;
      return 5;
    case 22:
      if (!classes.minor) label = false;
      return classes.minor ? 18 : 5;
    case 23:
      return classes.minor ? 22 : classes.intermediate ? 18 : 5;
    default:
      return std::nullopt;
  }
}

}  // namespace map::impl
