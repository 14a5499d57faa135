/*
 * Decides which drawn features get a label, with what priority and where, and hands the results to
 * AddLabel. Each path looks up the feature's category, takes the priority from the tables and
 * drops the feature if that is below the minimum, before any text is fetched. Custom styles may
 * then suppress the label or replace its size, colour and priority. Areas are anchored inside
 * their visible shape, lines at the middle of their longest visible segment, points at their own
 * position.
 */
#include "map/render/MAP_Labeler.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/geometry/MAP_ScreenGeometry.h"
#include "map/style/MAP_CategoryTables.h"
#include "mat/MAT_Polygon.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "mpl/MPL_Exception.h"

namespace map {

namespace {

constexpr std::uint32_t kLabelerPlainText = 0;
constexpr std::uint32_t kLabelerPointText = 2;
constexpr std::uint32_t kSoundingLowest = 40;
constexpr std::uint32_t kSoundingHighest = 180;

// The size code and priority a custom definition's label font code gives;
// none for code 1 (no label).
struct CustomLabelFont_t {
  // When false, the feature gets no label at all. A size code of 0 keeps the font chosen by
  // category, and an absent priority keeps the table's value.
  bool labelled = true;
  std::int32_t sizeCode = 0;
  std::optional<std::uint32_t> priority;
};

// The three priorities differ by feature kind, so callers pass their own. Codes 0 and 5 to 7 fall
// to the default and change nothing.
CustomLabelFont_t LabelFontOf(std::uint32_t code, std::uint32_t small, std::uint32_t medium, std::uint32_t large) {
  switch (code) {
    case 1: return {false, 0, std::nullopt};
    case 2: return {true, 2, small};
    case 3: return {true, 3, medium};
    case 4: return {true, 4, large};
    default: return {true, 0, std::nullopt};
  }
}

// A label colour other than fully transparent, with its transparency turned
// into alpha.
glo::Optional_t<gdi::Color_t> CustomLabelColour(const CustomLabelStyle_t& style) {
  glo::Optional_t<gdi::Color_t> colour;
  if (style.hasLabelInfo && (style.labelColour >> 24) != 0xFF) colour.Set(gdi::Color_t(style.labelColour, true));
  return colour;
}

bool StartsWithShieldCode(const std::wstring& text) { return !text.empty() && text[0] >= 1 && text[0] <= 6; }

}  // namespace

std::optional<std::uint32_t> Labeler_t::PointPriority(const LabelPoint_t& point) const {
  // A point without a label id is still worth a label if its detail can supply a value as text,
  // which kinds 2, 3 and 9 can.
  if (point.labelId == 0 && point.detail.kind != 2 && point.detail.kind != 3 && point.detail.kind != 9)
    return std::nullopt;
  const std::uint32_t category = LookupPointCategory(GetPointCategoryTable(), point.type, point.subtype);
  std::uint32_t priority = PointLabelPriority(category);
  // The minimum is tested against the table's value, before depth or height moves it.
  if (BelowMinimum(priority)) return std::nullopt;
  if (category == 32 && point.detail.valueKind == 5) {
    // Soundings and spot heights: the shallower the depth (the higher the
    // height), the higher the label ranks.
    const double metres = mpl::MdbUnitsToMeters(double(point.detail.value), point.detail.secondUnit);
    const bool spotHeight = point.type == 260 && (point.subtype == 8 || point.subtype == 12);
    const double p = spotHeight ? double(priority) + metres : double(priority) - metres;
    const std::int32_t rounded = glo::RoundToInt(p);
    // Rounding and clamping happen while the value is signed, so a negative one cannot wrap to a
    // huge priority. From 120, a depth of 15 metres gives 105, one of 200 metres gives -80 and so
    // 40, and a spot height of 70 metres gives 190 and so 180.
    priority = std::uint32_t(std::clamp<std::int32_t>(rounded, kSoundingLowest, kSoundingHighest));
  }
  return priority;
}

void Labeler_t::AddPointLabel(LabelMapIntf_t& map, const LabelPoint_t& point, const IconChoice_t& icon) {
  const auto priority = PointPriority(point);
  if (!priority) return;
  AddLabel(Label_t(0, {}, point, icon, map, point.position, *priority));
}

void Labeler_t::AddCustomPointLabel(LabelMapIntf_t& map, const LabelPoint_t& point, const CustomLabelStyle_t& style,
                                    const IconChoice_t& icon) {
  auto priority = PointPriority(point);
  if (!priority) return;
  std::int32_t sizeCode = 0;
  if (style.hasLabelInfo) {
    // Bits 2 to 4 of the flags hold the font code. Flags of 0x0C give code 3, hence size code 3
    // and priority 20.
    const CustomLabelFont_t font = LabelFontOf((style.flags >> 2) & 7u, 5, 20, 35);
    if (!font.labelled) return;
    sizeCode = font.sizeCode;
    if (font.priority) priority = font.priority;
  }
  AddLabel(Label_t(sizeCode, CustomLabelColour(style), point, icon, map, point.position, *priority));
}

void Labeler_t::AddAreaLabel(LabelMapIntf_t& map, const LabelArea_t& area, const ProjectorIntf_t& projector,
                             const gdi::PointBufferList_t& rings, const mat::Polygon_t* clip) {
  const std::uint32_t category = LookupCategory(GetAreaCategoryTable(), area.type, area.subtype);
  // Categories 22 and 37 carry no area label even when they have a name; the custom path makes the
  // same exception.
  if (area.labelId == 0 || category == 22 || category == 37) return;
  const std::uint32_t priority = AreaLabelPriority(category);
  if (BelowMinimum(priority)) return;
  OfferAreaLabel(map, area, category, 0, {}, priority, projector, rings, clip);
}

void Labeler_t::AddCustomAreaLabel(LabelMapIntf_t& map, const LabelArea_t& area, const CustomLabelStyle_t& style,
                                   const ProjectorIntf_t& projector, const gdi::PointBufferList_t& rings,
                                   const mat::Polygon_t* clip) {
  const std::uint32_t category = LookupCategory(GetAreaCategoryTable(), area.type, area.subtype);
  if (area.labelId == 0 || category == 22 || category == 37) return;
  std::uint32_t priority = AreaLabelPriority(category);
  if (BelowMinimum(priority)) return;
  // The code sits in the same bits as for points, but the priorities are higher: 0x0C gives 50
  // here.
  const CustomLabelFont_t font = LabelFontOf((style.flags >> 2) & 7u, 35, 50, 65);
  if (!font.labelled) return;
  if (font.priority) priority = *font.priority;
  glo::Optional_t<gdi::Color_t> colour;
  if ((style.labelColour >> 24) != 0xFF) colour.Set(gdi::Color_t(style.labelColour, true));
  OfferAreaLabel(map, area, category, font.sizeCode, colour, priority, projector, rings, clip);
}

void Labeler_t::OfferAreaLabel(LabelMapIntf_t& map, const LabelArea_t& area, std::uint32_t category,
                               std::int32_t sizeCode, const glo::Optional_t<gdi::Color_t>& colour,
                               std::uint32_t priority, const ProjectorIntf_t& projector,
                               const gdi::PointBufferList_t& rings, const mat::Polygon_t* clip) {
  // The anchor is found in screen coordinates and turned back into a map position for the label.
  // If no place for it is found, the area goes unlabelled.
  const auto anchor = AreaLabelAnchor(projector.GetScreenRect(), rings, clip);
  if (!anchor) return;
  AddLabel(Label_t(sizeCode, colour, area.labelId, category, map, projector.ScreenToMap(*anchor), priority));
}

void Labeler_t::AddLineLabel(LabelMapIntf_t& map, const LabelLine_t& line, const ProjectorIntf_t& projector,
                             const gdi::PointBuffer_t& polyline, const mat::Polygon_t* clip, bool detailed) {
  // A depth record supplies its own text, so such a line needs no label id. The custom path
  // ignores depth records and therefore insists on the id.
  if (line.labelId == 0 && !line.depth) return;
  OfferLineLabel(map, line, nullptr, projector, polyline, clip, detailed);
}

void Labeler_t::AddCustomLineLabel(LabelMapIntf_t& map, const LabelLine_t& line, const CustomLabelStyle_t& style,
                                   const ProjectorIntf_t& projector, const gdi::PointBuffer_t& polyline,
                                   const mat::Polygon_t* clip, bool detailed) {
  if (line.labelId == 0) return;
  OfferLineLabel(map, line, &style, projector, polyline, clip, detailed);
}

// Serves both line paths; a null style marks the plain one, and only that one uses the depth
// record.
void Labeler_t::OfferLineLabel(LabelMapIntf_t& map, const LabelLine_t& line, const CustomLabelStyle_t* style,
                               const ProjectorIntf_t& projector, const gdi::PointBuffer_t& polyline,
                               const mat::Polygon_t* clip, bool detailed) {
  const std::uint32_t category = LookupCategory(GetLineCategoryTable(), line.type, line.subtype);
  std::uint32_t priority = LineLabelPriority(category);
  if (BelowMinimum(priority)) return;
  ScreenSegment_t segment;
  if (!LongestVisibleSegment(projector.GetScreenRect(), polyline, segment)) return;
  const gdi::Point_t middle((segment.x0 + segment.x1) / 2.0f, (segment.y0 + segment.y1) / 2.0f);
  // Only the middle is tested against the clip, so a segment reaching into it from outside gets no
  // label.
  if (clip && !clip->Contains(mat::PointF_t{middle.x, middle.y})) return;
  std::wstring depthText;
  std::wstring text;
  std::uint32_t id = 0;
  if (!style && line.depth) {
    // Bits 1 and 2 hold the unit. Unit 2 is metres already and skips the conversion.
    const std::uint32_t unit = (line.depth->flags >> 1) & 3u;
    const double value = double(line.depth->value);
    const double metres = unit == 2 ? value : mpl::MdbUnitsToMeters(value, std::uint8_t(unit));
    const mat::UnitConverterIntf_t& depth = mat::GetUnitSettings().GetDepthConverter();
    depthText = depth.FormatInSmallUnit(metres, true, depth.GetDefaultDecimals(metres));
  } else {
    if (detailed) {
      std::tie(text, id) = map.GetLineLabel(line, kLabelerPlainText);
      // A detailed text that opens with a shield code is fetched again with the point option. The
      // id from the first call is kept.
      if (StartsWithShieldCode(text)) text = map.GetLineLabel(line, kLabelerPointText).first;
    } else {
      std::tie(text, id) = map.GetLineLabel(line, kLabelerPointText);
    }
  }
  if (!depthText.empty()) text = depthText;
  std::int32_t sizeCode = 0;
  glo::Optional_t<gdi::Color_t> colour;
  if (style) {
    // Lines keep the font code one bit lower than points and areas do: flags of 0x04 give code 2
    // here, so size code 2 and priority 25.
    const CustomLabelFont_t font = LabelFontOf((style->flags >> 1) & 7u, 25, 40, 55);
    if (!font.labelled) return;
    sizeCode = font.sizeCode;
    if (font.priority) priority = *font.priority;
    if ((style->labelColour >> 24) != 0xFF) colour.Set(gdi::Color_t(style->labelColour, true));
  }
  // The whole segment goes along so that the constructor can work out the slant, while the label's
  // position is the segment's middle.
  Label_t label(sizeCode, colour, id, category, projector.ScreenToMap(middle), {segment.x0, segment.y0},
                {segment.x1, segment.y1}, priority, text, map.GetLocale());
  // A depth record's text is already in the user's unit: a depth contour's
  // pending format would convert it a second time.
  if (!depthText.empty() && label.kind == Label_t::kTextKind) label.textFormat = Label_t::kFinal;
  AddLabel(label);
}

}  // namespace map
