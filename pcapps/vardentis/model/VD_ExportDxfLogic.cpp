/*
 * Keeps the state of the DXF options dialog: a map of controls, working copies of the options and
 * the UTM zones that fit the data box. The constructor fills the map, Init brings it in line with
 * the options, and each click then updates the working copies and the controls they affect. The
 * zones are computed once, when UTM is first needed. OnOk copies the working values into the
 * caller's settings, and MakeOptions reads those settings, so it belongs after an accepted OK.
 */
#include "VD_ExportDxfLogic.h"

#include <charconv>
#include <cwctype>

#include "VD_Registry.h"
#include "geo/GEO_LatLon.h"
#include "geo/GEO_RadianPosition.h"
#include "geo/GEO_Utm.h"
#include "glo/GLO_Exception.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr double kSmallestScale = 0.001;
constexpr double kLargestScale = 1000.0;

// Texts of the dialog beyond the string table's own.
enum DxfDialogTextId_t : unsigned { kTextScaleRange = 38101, kTextScaleNumber = 38102 };

std::wstring DxfDialogText(unsigned id) { return win::ResourceString_t(id, "ExportDxfDlg", __LINE__).Get(); }
std::wstring DxfDialogFormat(unsigned id, const std::vector<std::wstring>& args) {
  return win::ResourceString_t(id, "ExportDxfDlg", __LINE__).FormatArgs(args, "ExportDxfDlg", __LINE__);
}

// A typed number as the dialog's data exchange reads it: blanks around it
// allowed, nothing else.
std::optional<double> ParseScale(const std::wstring& text) {
  // Trims blanks at both ends. Text of blanks only leaves an empty string, which is refused below.
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::iswspace(text[begin])) ++begin;
  while (end > begin && std::iswspace(text[end - 1])) --end;
  std::string narrow;
  for (std::size_t i = begin; i < end; ++i) {
    // The number parser works on plain char, so a character outside ASCII is refused before the
    // narrowing cast could change it.
    if (text[i] > 0x7F) return {};
    narrow.push_back(static_cast<char>(text[i]));
  }
  // std::from_chars takes a minus sign but no leading plus, so "+2.5" is parsed as "2.5".
  if (!narrow.empty() && narrow[0] == '+') narrow.erase(0, 1);
  double value = 0;
  const auto [rest, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
  // The parse must use up the whole text: "1.5x" and "1,5" stop early and are refused. The decimal
  // sign is a point whatever the locale.
  if (narrow.empty() || error != std::errc() || rest != narrow.data() + narrow.size()) return {};
  return value;
}

// Converts to radians first, because the datum shift works in place on the radian position.
geo::RadianPosition_t InDatum(const geo::Position_t& position, const geo::Datum_t& datum) {
  geo::RadianPosition_t radians = geo::RadianPosition_t::FromPosition(position);
  datum.FromWgs84(radians);
  return radians;
}

}  // namespace

// The stored names differ from the field names: degrees go with the xy scale, major units with
// proximity, minor units with z and text units with text height. Write uses the same pairs, so the
// two must change together.
DxfSettings_t DxfSettings_t::Read() {
  Registry_t& registry = Registry_t::Instance();
  DxfSettings_t settings;
  settings.xyScale = registry.DegreesToDUs().Get();
  settings.proximityScale = registry.MajorUnitsToDUs().Get();
  settings.zScale = registry.MinorUnitsToDUs().Get();
  settings.textHeight = registry.TextUnitsToDUs().Get();
  settings.includeElevation = registry.IncludeElevInfo().Get();
  settings.westernPositive = registry.AdjustWestern().Get();
  settings.symbols = registry.ExportDXFSymbols().Get();
  // Any other stored number would end the dialog with an internal failure.
  settings.coordFormat = registry.CoordFormat().Get() == 1 ? 1 : 0;
  return settings;
}

void DxfSettings_t::Write() const {
  Registry_t& registry = Registry_t::Instance();
  registry.DegreesToDUs().Set(xyScale);
  registry.MajorUnitsToDUs().Set(proximityScale);
  registry.MinorUnitsToDUs().Set(zScale);
  registry.TextUnitsToDUs().Set(textHeight);
  registry.IncludeElevInfo().Set(includeElevation);
  registry.AdjustWestern().Set(westernPositive);
  registry.ExportDXFSymbols().Set(symbols);
  registry.CoordFormat().Set(coordFormat);
}

// The box is copied, but datum and settings are held by reference and must outlive this object.
ExportDxfLogic_t::ExportDxfLogic_t(const geo::Box_t& box, const geo::Datum_t& datum, DxfSettings_t& settings,
                                   Warn_t warn)
    : m_box(box),
      m_datum(datum),
      m_settings(settings),
      m_warn(std::move(warn)),
      m_format(settings.coordFormat == 1 ? 1 : 0),
      m_includeElevation(settings.includeElevation),
      m_westernPositive(settings.westernPositive),
      m_symbols(settings.symbols) {
  glo::Assert(!box.IsEmpty(), "ExportDxfDlg", __LINE__);
  // Creates an entry for every control, since GetControl looks up with at() and throws for an id
  // that is not in the map.
  for (int id : {kDxfSymbols, kDxfXyScale, kDxfXyLabel, kDxfProximityScale, kDxfProximityLabel, kDxfZScale,
                 kDxfZLabel, kDxfIncludeElevation, kDxfTextHeight, kDxfTextLabel, kDxfElevationLabel,
                 kDxfWesternPositive, kDxfElevationRange, kDxfDegrees, kDxfUtm, kDxfUseZone, kDxfZone1, kDxfZone2,
                 kDxfNorthEast, kDxfSouthWest, kDxfZone3})
    m_controls[id];
  m_controls[kDxfXyScale].text = ScaleText(settings.xyScale);
  m_controls[kDxfProximityScale].text = ScaleText(settings.proximityScale);
  m_controls[kDxfZScale].text = ScaleText(settings.zScale);
  m_controls[kDxfTextHeight].text = ScaleText(settings.textHeight);
  m_controls[kDxfSymbols].checked = m_symbols;
  m_controls[kDxfIncludeElevation].checked = m_includeElevation;
  m_controls[kDxfWesternPositive].checked = m_westernPositive;
}

std::wstring ExportDxfLogic_t::ScaleText(double value) {
  char buffer[32];
  // Gives the shortest text that reads back as the same value, so 0.001 stays "0.001". It is not
  // null-terminated, hence the end pointer in the next line.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::wstring(buffer, result.ptr);
}

void ExportDxfLogic_t::Init() {
  UpdateCoordinateControls();
  UpdateElevationControls();
  UpdateProximityLabel();
  EnableSymbolControls(m_symbols);
  // Comes after the coordinate update, which may have fallen back from UTM to degrees.
  m_controls[kDxfWesternPositive].enabled = m_format == 0;
}

void ExportDxfLogic_t::Enable(std::initializer_list<int> ids, bool enable) {
  for (int id : ids) m_controls[id].enabled = enable;
}

// Changes the format and its ticks only. The zone buttons, extents and chosen zone follow in
// UpdateCoordinateControls, which the click handlers call next.
void ExportDxfLogic_t::SetCoordFormat(int format) {
  m_format = format;
  m_controls[kDxfDegrees].checked = format == 0;
  m_controls[kDxfUtm].checked = format == 1;
  m_controls[kDxfWesternPositive].enabled = format == 0;
}

bool ExportDxfLogic_t::ComputeZones() {
  // Set before the work, so a failed attempt is not repeated and its warning appears once.
  m_zonesComputed = true;
  const geo::RadianPosition_t northEast = InDatum(m_box.GetNorthEast(), m_datum);
  const geo::RadianPosition_t southWest = InDatum(m_box.GetSouthWest(), m_datum);
  // The corners, and points on the edges at the latitude nearest the
  // equator, where a zone is narrowest.
  std::vector<geo::RadianPosition_t> points{northEast, southWest};
  // The box lies south of the equator, so its north edge is nearest. That edge's east corner is
  // already listed and its west corner is added.
  if (northEast.latitude < 0) {
    points.emplace_back(northEast.latitude, southWest.longitude);
  } else if (southWest.latitude > 0) {
    // North of the equator the south edge is nearest, and its east corner is the one missing.
    points.emplace_back(southWest.latitude, northEast.longitude);
  } else {
    // The box touches or spans the equator, so both ends of its equator line are tested.
    points.emplace_back(0.0, southWest.longitude);
    points.emplace_back(0.0, northEast.longitude);
  }
  int startZone = 0, endZone = 0;
  try {
    const wchar_t southWestBand = geo::UtmGridBase_t::BandLetter(southWest.latitude);
    const wchar_t northEastBand = geo::UtmGridBase_t::BandLetter(northEast.latitude);
    // Bands up to M lie south of the equator. The southern corner decides for the whole box, so
    // data from 10 degrees south to 10 north are projected as southern throughout.
    m_southern = southWestBand <= L'M';
    startZone = geo::UtmGridBase_t::ZoneNumber(southWest.longitude, southWestBand);
    endZone = geo::UtmGridBase_t::ZoneNumber(northEast.longitude, northEastBand);
  } catch (const glo::OutOfRange_t&) {
    // A corner without a band or zone number, such as one too near a pole, rules out UTM for the
    // whole box.
    m_warn(DxfDialogText(8946));
    return false;
  }
  const geo::Ellipsoid_t ellipsoid = m_datum.GetEllipsoid();
  // Upwards from the start zone, 60 followed by 1; at most every zone once.
  int zone = startZone;
  // A box from zone 59 to zone 2 tries 59, 60, 1 and 2. The step limit ends the loop even if the
  // end zone is never met.
  for (int step = 0; step < 60; ++step, zone = zone % 60 + 1) {
    bool holds = true;
    for (const geo::RadianPosition_t& point : points) {
      std::int32_t easting = 0, northing = 0;
      try {
        // Only success or failure matters here; the coordinates are dropped. One point that does
        // not project rules out the zone.
        geo::UtmGridBase_t::ProjectToZone(point, ellipsoid, zone, easting, northing, m_southern);
      } catch (const glo::OutOfRange_t&) {
        holds = false;
        break;
      }
    }
    if (holds) m_zones.push_back(zone);
    // Tested after the zone itself was tried, so the end zone is included.
    if (zone == endZone) break;
  }
  // Taken before the cut below, so it can be greater than the length of the list.
  m_passed = m_zones.size();
  // Keep the middle ones: the last, then the first, in turn.
  for (bool last = true; m_zones.size() >= 4; last = !last) {
    // Zones 30 to 34 lose 34, then 30, leaving 31 to 33. Zones 30 to 35 lose 35, 30 and 34,
    // leaving the same three. The list must not exceed three, because it is indexed together with
    // the three zone buttons.
    if (last) {
      m_zones.pop_back();
    } else {
      m_zones.erase(m_zones.begin());
    }
  }
  if (m_zones.empty()) {
    m_warn(DxfDialogText(8947));
    return false;
  }
  return true;
}

void ExportDxfLogic_t::UpdateCoordinateControls() {
  // Everything about zones is hidden first and shown again only when there is a choice to make.
  m_controls[kDxfUseZone].visible = false;
  for (int id : kDxfZoneButtons) m_controls[id].visible = false;
  SetCoordFormat(m_format);
  // When no zone fits, the dialog returns to degrees and UTM stays disabled. The code below must
  // therefore read m_format again.
  if (m_format == 1 && !m_zonesComputed && !ComputeZones()) {
    SetCoordFormat(0);
    m_controls[kDxfUtm].enabled = false;
  }
  if (!m_zones.empty()) {
    for (std::size_t i = 0; i < m_zones.size(); ++i)
      m_controls[kDxfZoneButtons[i]].text = std::to_wstring(m_zones[i]);
  }

  const geo::Grid_t& grid =
      m_format == 1 ? static_cast<const geo::Grid_t&>(geo::GetUtmGrid()) : geo::GetLatLonDegreesGrid();
  m_controls[kDxfNorthEast].text = grid.Format(m_box.GetNorthEast(), m_datum).text;
  m_controls[kDxfSouthWest].text = grid.Format(m_box.GetSouthWest(), m_datum).text;

  // Stays 0 for degrees, even though the zone list is kept for a later return to UTM.
  m_chosenZone = 0;
  if (m_format == 1 && !m_zones.empty()) {
    // A single fitting zone is taken without showing buttons, as there is nothing to choose.
    if (m_zones.size() == 1 && m_passed == 1) {
      m_chosenZone = m_zones[0];
    } else {
      // The index survives a switch to degrees and back, so the zone picked earlier is ticked
      // again.
      if (m_zoneIndex >= m_zones.size()) m_zoneIndex = 0;
      m_controls[kDxfUseZone].visible = true;
      for (std::size_t i = 0; i < m_zones.size(); ++i) {
        Control_t& button = m_controls[kDxfZoneButtons[i]];
        button.visible = true;
        button.checked = i == m_zoneIndex;
      }
      m_chosenZone = m_zones[m_zoneIndex];
    }
  }
  m_controls[kDxfXyLabel].text = DxfDialogText(m_format == 1 ? 8949 : 8948);
}

void ExportDxfLogic_t::UpdateElevationControls() {
  const mat::UnitConverterIntf_t& elevation = mat::GetUnitSettings().GetElevationConverter();
  const bool hasRange = m_box.GetMaxAltitude().IsSet() && m_box.GetMinAltitude().IsSet();
  // Without both altitudes the range reads as 0, and the whole elevation group is disabled below.
  const double range = hasRange ? m_box.GetMaxAltitude().Get() - m_box.GetMinAltitude().Get() : 0.0;
  m_controls[kDxfElevationRange].text = elevation.FormatWithUnit(range, false, {});
  m_controls[kDxfZLabel].text = DxfDialogFormat(8950, {elevation.GetSmallUnitName()});
  if (hasRange) {
    Enable({kDxfElevationLabel, kDxfElevationRange, kDxfIncludeElevation}, true);
    // With a range the tick box is always usable, while the scale edit and its label follow the
    // tick.
    Enable({kDxfZLabel, kDxfZScale}, m_includeElevation);
  } else {
    Enable({kDxfElevationLabel, kDxfElevationRange, kDxfIncludeElevation, kDxfZLabel, kDxfZScale}, false);
  }
}

void ExportDxfLogic_t::UpdateProximityLabel() {
  m_controls[kDxfProximityLabel].text =
      DxfDialogFormat(8951, {mat::GetUnitSettings().GetDistanceConverter().GetLargeUnitName()});
}

void ExportDxfLogic_t::EnableSymbolControls(bool enable) {
  Enable({kDxfProximityLabel, kDxfProximityScale, kDxfTextLabel, kDxfTextHeight}, enable);
}

void ExportDxfLogic_t::OnIncludeElevation(bool checked) {
  m_includeElevation = checked;
  m_controls[kDxfIncludeElevation].checked = checked;
  Enable({kDxfZLabel, kDxfZScale}, checked);
}

void ExportDxfLogic_t::OnCreateSymbols(bool checked) {
  m_symbols = checked;
  m_controls[kDxfSymbols].checked = checked;
  EnableSymbolControls(checked);
}

void ExportDxfLogic_t::OnDecimalDegrees() {
  SetCoordFormat(0);
  UpdateCoordinateControls();
}

void ExportDxfLogic_t::OnUtmCoordinates() {
  // UTM was ruled out by an earlier zone computation, so the click changes nothing.
  if (!m_controls[kDxfUtm].enabled) return;
  SetCoordFormat(1);
  UpdateCoordinateControls();
}

void ExportDxfLogic_t::OnWesternPositive(bool checked) {
  m_westernPositive = checked;
  m_controls[kDxfWesternPositive].checked = checked;
}

void ExportDxfLogic_t::OnZoneButton(std::size_t index) {
  // Ignores a click while degrees are chosen or on a button without a zone; with two zones, index
  // 2 is ignored.
  if (m_format != 1 || index >= m_zones.size()) return;
  m_zoneIndex = index;
  for (std::size_t i = 0; i < m_zones.size(); ++i) m_controls[kDxfZoneButtons[i]].checked = i == index;
  m_chosenZone = m_zones[index];
}

// All four scales are checked before any setting is written, so a refusal leaves the caller's
// settings as they were. Checking stops at the first refused edit, so the user gets one warning at
// a time.
std::optional<int> ExportDxfLogic_t::OnOk(const std::map<int, std::wstring>& scaleTexts) {
  double values[4] = {};
  const int ids[4] = {kDxfXyScale, kDxfProximityScale, kDxfZScale, kDxfTextHeight};
  for (int i = 0; i < 4; ++i) {
    const auto text = scaleTexts.find(ids[i]);
    // An edit missing from the map counts as empty text and is refused as not being a number.
    const std::optional<double> value = ParseScale(text == scaleTexts.end() ? std::wstring() : text->second);
    if (!value) {
      m_warn(DxfDialogText(kTextScaleNumber));
      return ids[i];
    }
    // Written as a negated range test so that "nan", which the parser accepts, is refused too:
    // every comparison with it is false. Both limits themselves pass.
    if (!(*value >= kSmallestScale && *value <= kLargestScale)) {
      m_warn(DxfDialogFormat(kTextScaleRange, {ScaleText(kSmallestScale), ScaleText(kLargestScale)}));
      return ids[i];
    }
    values[i] = *value;
    // Keeps the text as typed. The lookup succeeded here, since a missing entry has already
    // returned above.
    m_controls[ids[i]].text = text->second;
  }
  m_settings.xyScale = values[0];
  m_settings.proximityScale = values[1];
  m_settings.zScale = values[2];
  m_settings.textHeight = values[3];
  m_settings.includeElevation = m_includeElevation;
  m_settings.westernPositive = m_westernPositive;
  m_settings.symbols = m_symbols;
  m_settings.coordFormat = m_format;
  return {};
}

// Scales, ticks and format come from the settings, while zone, hemisphere and extents come from
// this object. Before an accepted OK the two can disagree, for example when UTM was just clicked
// but the settings still say degrees; the zone is then 0. The symbols setting is not among the
// options filled here.
fmt::DxfOptions_t ExportDxfLogic_t::MakeOptions() const {
  fmt::DxfOptions_t options;
  options.includeElevation = m_settings.includeElevation;
  options.coordinateFormat = m_settings.coordFormat;
  options.westernLongitudesPositive = m_settings.westernPositive;
  options.extents = m_box;
  options.zone = m_settings.coordFormat == 1 ? m_chosenZone : 0;
  options.southern = m_settings.coordFormat == 1 && m_southern;
  options.xyScale = m_settings.xyScale;
  options.proximityScale = m_settings.proximityScale;
  options.zScale = m_settings.zScale;
  options.textHeight = m_settings.textHeight;
  return options;
}

}  // namespace vd
