/*
 * Turns marine, service and chart records into (name, value) lines worded from numbered strings.
 * The property builders start from an empty list, read coded fields through bounded tables,
 * convert measurements by the unit settings, resolve label numbers through the PropertyMapIntf_t
 * passed in, and return the finished list. The PropertyTexts_t methods append these results to the
 * caller's list, and InstallPropertyTexts makes that class the one GetPropertyTexts hands out.
 * Between calls only constant tables and the sounding unit names stay in memory.
 */
#include "map/features/MAP_PropertyUtilities.h"
#include "mpl/MDB_pub_light.h"

#include <cstdlib>
#include <iomanip>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

#include "geo/GEO_Datum.h"
#include "geo/GEO_Grid.h"
#include "geo/GEO_LatLon.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_Exception.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_UnitNames.h"
#include "mat/MAT_Units.h"
#include "mpl/MPL_Exception.h"
#include "win/WIN_DateTime.h"
#include "win/WIN_Locale.h"
#include "win/WIN_ResourceString.h"

namespace map {

namespace {

const char* const kUtilitiesSource = "MAP_PropertyUtilities";

// The label texts of records are read in their long, mixed-case form.
constexpr std::uint32_t kLongLabel = 0x800;
// The light type whose morseOrFlashes byte is a character; for other types a non-zero byte means
// that there are flashes to fetch.
constexpr std::uint8_t kMorseCode = 11;
// Stands in the tables where a string number would be, but is never loaded: Lookup replaces it by
// the fallback text or by an empty one.
constexpr std::uint8_t kUnknownText = 0;  // marks the tables' "Unknown" default

// The line number handed on is that of this helper, whichever function asked for the text.
std::wstring Text(unsigned id) { return win::ResourceString_t(id, kUtilitiesSource, __LINE__).Get(); }

std::wstring Fill(unsigned id, const std::wstring& arg) {
  return win::ResourceString_t(id, kUtilitiesSource, __LINE__).Format(arg, kUtilitiesSource, __LINE__);
}

std::wstring Fill(unsigned id, const std::wstring& a, const std::wstring& b) {
  return win::ResourceString_t(id, kUtilitiesSource, __LINE__).FormatArgs({a, b}, kUtilitiesSource, __LINE__);
}

// A table of string numbers by code; 0 marks a code without a text.
template <std::size_t N>
std::wstring Lookup(const unsigned (&ids)[N], std::uint8_t code, unsigned fallback) {
  // N comes from the table itself, so a longer table widens the accepted range without another
  // change. With the 9 light colours, code 8 reads the last entry and code 9 takes the fallback
  // 6003. When the fallback is itself 0, as for the VHF plans, the result is an empty text.
  const unsigned id = code < N ? ids[code] : fallback;
  if (id == kUnknownText) return fallback == kUnknownText ? std::wstring() : Text(fallback);
  return Text(id);
}

// Tenths (of a second or a degree) as "2.5".
std::wstring Tenths(std::uint32_t tenths) {
  // Dividing by 10.0 keeps the fraction, and the fixed format keeps a trailing zero: 25 gives 2.5
  // and 1200 gives 120.0.
  std::wostringstream out;
  out << std::fixed << std::setprecision(1) << tenths / 10.0;
  return out.str();
}

std::wstring Integer(long long value) { return std::to_wstring(value); }

// Metres of a value in a unit code of map data; none for a code nothing
// converts.
std::optional<double> ToMetres(std::int32_t value, std::uint8_t unit) {
  // The range is checked before the conversion, so only codes 0 to 4 reach it. These are the same
  // codes that GetSoundingUnitName can name.
  if (unit > 4) return std::nullopt;
  return mpl::MdbUnitsToMeters(static_cast<double>(value), unit);
}

// A measured depth or height with one decimal by a converter; none when the
// unit code converts nothing.
std::optional<std::wstring> Measured(std::int32_t value, std::uint8_t unit, const mat::UnitConverterIntf_t& converter) {
  // The value goes to metres first and from there to the unit of the converter, so the unit stored
  // in the record need not be the one shown.
  const std::optional<double> metres = ToMetres(value, unit);
  if (!metres) return std::nullopt;
  return converter.FormatWithUnit(*metres, true, glo::Optional_t<int>(1));
}

const mat::UnitConverterIntf_t& DepthConverter() { return mat::GetUnitSettings().GetDepthConverter(); }
const mat::UnitConverterIntf_t& ElevationConverter() { return mat::GetUnitSettings().GetElevationConverter(); }

void Add(PropertyList_t& list, unsigned nameId, const std::wstring& value) { list.emplace_back(Text(nameId), value); }

void AddMeasured(PropertyList_t& list, unsigned nameId, std::int32_t value, std::uint8_t unit,
                 const mat::UnitConverterIntf_t& converter) {
  // The name and the value are added together or not at all, so an unknown unit code leaves no
  // line with an empty value.
  if (const std::optional<std::wstring> text = Measured(value, unit, converter)) Add(list, nameId, *text);
}

std::wstring Label(PropertyMapIntf_t& map, std::int32_t label) {
  return map.GetLabelText(static_cast<std::uint32_t>(label), kLongLabel);
}

// The three label lines of lights, buoys and aids: a local designation only
// with a text, the others also empty.
void AddDesignations(PropertyList_t& list, PropertyMapIntf_t& map, std::int32_t local, std::int32_t international,
                     std::int32_t note) {
  // A label number of -1 means that there is none. It has to be tested before Label, whose cast to
  // unsigned would turn it into 0xFFFFFFFF and look that up.
  if (local != -1) {
    const std::wstring text = Label(map, local);
    if (!text.empty()) Add(list, 6026, text);
  }
  if (international != -1) Add(list, 6027, Label(map, international));
  if (note != -1) Add(list, 6028, Label(map, note));
}

// The light character, with a Morse-code light's character byte after it.
std::wstring LightTypeText(std::uint8_t type, std::uint8_t morse) {
  std::wstring text = GetLightTypeName(type);
  // The byte is written as a decimal number: 65 adds a space and then 65 in quotes.
  if (type == kMorseCode) text += L" \"" + Integer(morse) + L"\"";
  return text;
}

std::wstring Seconds(std::uint32_t tenths) { return Fill(6014, Tenths(tenths)); }

// Joins the on and off times of the flashes in the order given. The first flash uses string 6015
// and later ones 6016, told apart by whether any text has been built yet. No flashes give an empty
// text, which callers test to leave out the line.
std::wstring FlashSequence(const std::vector<MDB_light_flash_type>& flashes) {
  std::wstring text;
  for (const MDB_light_flash_type& f : flashes)
    text += Fill(text.empty() ? 6015 : 6016, Tenths(f.on), Tenths(f.off));
  return text;
}

// "Red, 12nm, 45.0° - 120.5°"; no range part for range 0.
std::wstring SectorText(std::uint8_t colour, std::uint32_t range, std::uint16_t start, std::uint16_t end) {
  // The angles are tenths of a degree, the range a whole number: start 450 and end 1205 show as
  // 45.0 and 120.5.
  std::wstring text = GetLightColorName(colour);
  if (range != 0) text += Fill(6022, Integer(range));
  text += Fill(6023, Tenths(start), Tenths(end));
  return text;
}

// Guards win::FormatDate against words that are no calendar date. Years before 1601 are refused
// because Windows system times start there.
bool IsValidDate(unsigned year, unsigned month, unsigned day) {
  static const unsigned kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it indexes kDays; the short-circuit order keeps month 0 or 13 from
  // reading outside the table. February has 29 days here, and the leap year test below takes the
  // 29th away again in common years.
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] || year < 1601) return false;
  // The century rule makes 29 February 2000 a date, but not 29 February 1900.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return !(month == 2 && day == 29 && !leap);
}

// Picks the grid for a chart's datum shift, which is a pair of latitude and longitude differences.
// The current grid is kept when it is one of the three latitude/longitude grids; for any other,
// degrees and minutes are used.
const geo::Grid_t& DeltaGrid() {
  geo::GetSettings();
  const geo::Grid_t& current = geo::GetDefaultGrid();
  const geo::Grid_t& degrees = geo::GetLatLonDegreesGrid();
  const geo::Grid_t& dms = geo::GetLatLonDMSGrid();
  const geo::Grid_t& degMins = geo::GetLatLonDegMinsGrid();
  // Grids are compared by address, so this relies on the getters returning the same objects on
  // each call.
  if (&current == &degrees || &current == &dms || &current == &degMins) return current;
  return degMins;
}

}  // namespace

std::wstring GetFoundationColorName(std::uint8_t code) {
  // The position in the table is the code, so entries must not be sorted or removed. The codes
  // differ from those of GetLightColorName: 3 is string 6042 here but 6064 there.
  static const unsigned ids[] = {6003, 6040, 6041, 6042, 6064, 6043, 6044, 6045, 6046, 6047, 6048, 6049, 6050,
                                 6051, 6052, 6053, 6054, 6055, 6056, 6057, 6058, 6059, 6060, 6061, 6062, 6063};
  return Lookup(ids, code, 6003);
}

std::wstring GetLightColorName(std::uint8_t code) {
  // Code 0 has a text of its own, 6065, while codes above 8 give 6003.
  static const unsigned ids[] = {6065, 6040, 6041, 6064, 6066, 6042, 6154, 6155, 6050};
  return Lookup(ids, code, 6003);
}

std::wstring GetLightTypeName(std::uint8_t code) {
  // Codes 1 to 31 map to 6066 + code, so kMorseCode, 11, is string 6077.
  static const unsigned ids[] = {6003, 6067, 6068, 6069, 6070, 6071, 6072, 6073, 6074, 6075, 6076,
                                 6077, 6078, 6079, 6080, 6081, 6082, 6083, 6084, 6085, 6086, 6087,
                                 6088, 6089, 6090, 6091, 6092, 6093, 6094, 6095, 6096, 6097};
  return Lookup(ids, code, 6003);
}

std::wstring GetNavaidShapeName(std::uint8_t code) {
  // The string numbers jump in the middle: code 12 is 6199 and code 13 is 9900, so the table can't
  // be replaced by an offset.
  static const unsigned ids[] = {6003, 6188, 6189, 6190, 6191, 6192, 6193, 6194, 6195, 6196, 6197,
                                 6198, 6199, 9900, 9901, 9902, 9903, 9904, 9905, 9906, 9907, 9908,
                                 9909, 9910, 9911, 9912, 9913, 9914, 9915, 9916, 9917, 9918};
  return Lookup(ids, code, 6003);
}

std::wstring GetEllipsoidName(std::uint8_t code) {
  // Codes 0 to 28 map to 4559 + code. Here code 0 is a real entry, not the unknown one.
  static const unsigned ids[] = {4559, 4560, 4561, 4562, 4563, 4564, 4565, 4566, 4567, 4568,
                                 4569, 4570, 4571, 4572, 4573, 4574, 4575, 4576, 4577, 4578,
                                 4579, 4580, 4581, 4582, 4583, 4584, 4585, 4586, 4587};
  return Lookup(ids, code, 6003);
}

std::wstring GetVhfRegionName(std::uint8_t code) {
  // With 0 both as the entry for plan 0 and as the fallback, a missing plan gives an empty text
  // instead of 6003.
  static const unsigned ids[] = {kUnknownText, 6143, 6144, 6145};
  return Lookup(ids, code, kUnknownText);
}

std::wstring GetSoundingUnitName(std::uint8_t code) {
  // Loaded once for the program's life.
  static const std::map<std::uint8_t, std::wstring> names = {
      {0, Text(8000)}, {1, Text(8003)}, {2, Text(8001)}, {3, Text(8004)}, {4, Text(8002)}};
  const auto found = names.find(code);
  // A unit the map data should not hold: its name is unknown, the rest of
  // the list still shows.
  return found != names.end() ? found->second : Text(6003);
}

void AppendFlagName(const std::wstring& name, std::uint32_t flags, unsigned bit, std::wstring& text) {
  // The modulo keeps the shift below the width of the word, as a shift by 32 or more is undefined.
  // Bit 33 therefore tests bit 1.
  if ((flags & (1u << (bit % 32))) == 0) return;
  // The separator goes in front of a name only when one is already there, so callers can pass any
  // mix of set and clear bits without trimming the result.
  if (!text.empty()) text += Text(6106);
  text += name;
}

std::wstring FormatPackedDate(std::uint32_t packed) {
  // The day sits above the month: 0x07D10F03 is year 2001, day 15, month 3. A zero word has month
  // 0 and so gives an empty text.
  const unsigned year = packed >> 16, day = (packed >> 8) & 0xFF, month = packed & 0xFF;
  if (!IsValidDate(year, month, day)) return {};
  win::SystemTime_t date;
  date.year = static_cast<std::uint16_t>(year);
  date.month = static_cast<std::uint16_t>(month);
  date.day = static_cast<std::uint16_t>(day);
  return win::FormatDate(win::GetDateTimeLocale(), date, nullptr);
}

std::wstring FormatTenthsOfDegree(std::uint32_t tenths) { return Fill(6001, Tenths(tenths)); }

PropertyList_t GetRouteLineProperties(const MarineRecord_t& record) {
  PropertyList_t list;
  // The flag decides, not the value, so a direction of 0 still shows as 0.0.
  if (record.hasDirection) Add(list, 4588, FormatTenthsOfDegree(record.direction));
  if (record.hasDepth) AddMeasured(list, 4589, record.depth, record.unit, DepthConverter());
  static const unsigned attributes[] = {4591, 4592, 4593, 4594, 4595, 4596, 4597, 4598, 4599, 6000};
  // The index in the table is the bit number. Each set bit becomes its own line under the same
  // name 4590: attributes 0x005 gives two lines, 4591 and 4593. Bits from 10 up are ignored.
  for (unsigned bit = 0; bit < std::size(attributes); ++bit)
    if ((record.attributes & (1u << bit)) != 0) Add(list, 4590, Text(attributes[bit]));
  return list;
}

PropertyList_t GetSoundingProperties(const MarineRecord_t& record) {
  PropertyList_t list;
  // The kind selects both the name of the line and the unit setting: 3 is shown as an elevation, 2
  // as a depth. Other kinds give an empty list.
  if (record.kind == 3) AddMeasured(list, 6002, record.value, record.unit, ElevationConverter());
  if (record.kind == 2) AddMeasured(list, 4589, record.value, record.unit, DepthConverter());
  return list;
}

PropertyList_t GetHazardProperties(bool isPoint, std::uint16_t type, std::uint8_t subtype,
                                   const MarineRecord_t& record, const geo::Position_t& position) {
  PropertyList_t list;
  std::wstring where;
  Add(list, 6008, geo::FormatPosition(where, position));
  // Code 1 and codes above 5 have no text and leave the accuracy line out, while code 0 shows
  // 6003.
  static const unsigned accuracy[] = {6003, kUnknownText, 6004, 6005, 6006, 6007};
  const std::wstring accuracyText = Lookup(accuracy, record.accuracy, kUnknownText);
  if (!accuracyText.empty()) Add(list, 9936, accuracyText);
  // For these two point subtypes the value is a height, which changes the line names and the unit
  // setting used below.
  const bool height = isPoint && type == 260 && (subtype == 8 || subtype == 12);
  static const unsigned comments[] = {kUnknownText, 6009, 6010, 6011, 6003};
  const std::wstring comment = Lookup(comments, record.depthKind, kUnknownText);
  // Kind 5 carries a measured value, and kinds 1 to 4 carry a remark. The table ends at index 4,
  // so kind 5 finds no comment and the list never holds both lines.
  if (record.depthKind == 5) {
    AddMeasured(list, height ? 6002 : 4589, record.value, record.unit, height ? ElevationConverter() : DepthConverter());
  }
  if (!comment.empty()) Add(list, height ? 9937 : 9938, comment);
  return list;
}

// The values are in metres and are shown in the small unit of the distance setting. The order of
// the table is the order of the lines, and a value of 0 gives no line.
PropertyList_t GetClearanceProperties(const mpl::Clearance_t& clearance) {
  PropertyList_t list;
  const mat::UnitConverterIntf_t& converter = mat::GetUnitSettings().GetDistanceConverter();
  const std::pair<double, unsigned> values[] = {
      {clearance.vertical, 9932}, {clearance.maxVertical, 9933}, {clearance.horizontal, 9934}, {clearance.open, 9935}};
  for (const auto& [metres, nameId] : values) {
    if (metres == 0) continue;
    std::wostringstream out;
    out << converter.BaseToSmall(metres) << L' ' << converter.GetSmallUnitName();
    Add(list, nameId, out.str());
  }
  return list;
}

PropertyList_t GetMarinaProperties(const ExtendedPointInfo_t& record, PropertyMapIntf_t& map) {
  PropertyList_t list;
  if (!record.street.empty()) Add(list, 6098, record.street);
  if (record.city != -1) {
    const mpl::CityInfo_t place = map.GetCityInfo(static_cast<std::uint32_t>(record.city));
    // City and region are each optional. The separator is added only when the city text is not
    // empty, so a region alone stands without a leading one.
    std::wstring text;
    if (place.label != -1) text = Label(map, place.label);
    if (place.region != -1) {
      if (!text.empty()) text += Text(6106);
      text += Label(map, place.region);
    }
    if (!text.empty()) Add(list, 6099, text);
  }
  if (record.postalCode != -1) {
    const std::wstring code = map.PostalCode(static_cast<std::uint32_t>(record.postalCode));
    if (!code.empty()) Add(list, 6100, code);
  }
  if (!record.secondText.empty()) Add(list, 6101, record.secondText);
  const std::uint8_t flags = record.serviceFlags;
  // A phone or web page needs both its flag and a label number; the flag alone, or a label that
  // resolves to an empty text, adds nothing.
  if ((flags & 0x01) != 0 && record.secondaryPhone != -1) {
    const std::wstring phone = Label(map, record.secondaryPhone);
    if (!phone.empty()) Add(list, 6102, phone);
  }
  if ((flags & 0x02) != 0 && record.webPage != -1) {
    // Web addresses keep their stored case.
    const std::wstring page = map.GetLabelText(static_cast<std::uint32_t>(record.webPage), 0);
    if (!page.empty()) Add(list, 6103, page);
  }
  // The plans are two-bit fields, working in bits 2-3 and monitored in bits 4-5. Flags 0x5B give
  // working plan 2 and monitored plan 1, with phone, web page and service word also marked
  // present. Plan 0 means no channel, so its line is left out.
  const std::uint8_t monitoredPlan = (flags >> 4) & 3, workingPlan = (flags >> 2) & 3;
  if (monitoredPlan != 0) Add(list, 6104, Integer(record.monitoredChannel) + L" " + GetVhfRegionName(monitoredPlan));
  if (workingPlan != 0) Add(list, 6105, Integer(record.workingChannel) + L" " + GetVhfRegionName(workingPlan));
  // Bit 6 says whether the services word is to be read. Lines that do not depend on that word must
  // be added before this return.
  if ((flags & 0x40) == 0) return list;
  struct Group_t {
    unsigned nameId;
    std::vector<std::pair<unsigned, unsigned>> bits;  // bit, string
  };
  // Each group is one line and its bits are listed in display order, not in numeric order: 22 and
  // 23 stand between 9 and 10. Bits 0 to 27 each occur once; 28 to 31 are ignored.
  static const Group_t groups[] = {
      {6108, {{0, 6107}}},
      {6113, {{1, 6109}, {2, 6110}, {5, 6111}, {6, 6112}}},
      {6116, {{3, 6114}, {4, 6115}}},
      {6119, {{7, 6117}, {8, 6118}}},
      {6125, {{9, 6120}, {22, 6121}, {23, 6122}, {10, 6123}, {11, 6124}}},
      {6131, {{12, 6126}, {17, 6127}, {18, 6128}, {19, 6129}, {20, 6130}}},
      {6136, {{24, 6132}, {25, 6133}, {26, 6134}, {27, 6135}}},
      {6142, {{21, 6137}, {13, 6138}, {14, 6139}, {15, 6140}, {16, 6141}}},
  };
  for (const Group_t& group : groups) {
    // The value starts empty for each group, so names are joined only within it. Services 0x12
    // sets bits 1 and 4 and gives two lines: 6113 with 6109, and 6116 with 6115.
    std::wstring value;
    for (const auto& [bit, id] : group.bits) {
      AppendFlagName(Text(id), record.services, bit, value);
    }
    if (!value.empty()) Add(list, group.nameId, value);
  }
  return list;
}

std::vector<std::wstring> GetRecreationFacilityNames(std::uint32_t facilities) {
  // Indexed by bit number. Bit 12 has no name and keeps its place so that the later entries stay
  // aligned: facilities 0x1001 yields only 6175.
  static const unsigned ids[] = {6175, 6176, 6138, 6177, 6178, 6179, 6119, 6180, 6181,
                                 6120, 6121, 6182, kUnknownText, 6183, 6184, 6185, 6186, 6187};
  std::vector<std::wstring> names;
  for (unsigned bit = 0; bit < std::size(ids); ++bit)
    if (ids[bit] != kUnknownText && (facilities & (1u << bit)) != 0) names.push_back(Text(ids[bit]));
  return names;
}

PropertyList_t GetLightProperties(const MarineRecord_t& record, PropertyMapIntf_t& map) {
  // The kind is checked before the fields are read, since the record type is shared with
  // soundings, hazards and buoys.
  glo::Assert(record.kind == 7, kUtilitiesSource, __LINE__);
  PropertyList_t list;
  Add(list, 6012, LightTypeText(record.lightType, record.morseOrFlashes));
  if (record.period != 0) Add(list, 6013, Seconds(record.period));
  // For a Morse light this byte is the character already shown with the type, so the flashes must
  // not be asked for.
  if (record.morseOrFlashes != 0 && record.lightType != kMorseCode) {
    const std::wstring flashes = FlashSequence(map.GetLightFlashes(record));
    if (!flashes.empty()) Add(list, 6017, flashes);
  }
  const std::vector<MDB_light_sctr_type> sectors = map.GetLightSectors(record);
  // A single sector is shown as plain colour and range lines without its angles. Two or more get
  // one combined line each, and none adds nothing.
  if (sectors.size() == 1) {
    Add(list, 6018, GetLightColorName(sectors.front().colour));
    if (sectors.front().range != 0) Add(list, 6021, Fill(6020, Integer(sectors.front().range)));
  } else {
    for (const MDB_light_sctr_type& s : sectors) Add(list, 6024, SectorText(s.colour, s.range, s.start, s.end));
  }
  // Values above 3600 tenths mean that there is no angle. Zero does count here and shows as 0.0,
  // unlike in GetNavaidProperties.
  if (record.leadingAngle <= 3600) Add(list, 6025, FormatTenthsOfDegree(record.leadingAngle));
  AddDesignations(list, map, record.localDesignation, record.internationalDesignation, record.note);
  const mat::UnitConverterIntf_t& depth = DepthConverter();
  if (record.datumHeight != 0) AddMeasured(list, 6029, record.datumHeight, record.datumHeightUnit, depth);
  if (record.foundationHeight != 0)
    AddMeasured(list, 9919, record.foundationHeight, record.foundationHeightUnit, depth);
  // Bits 0-2 hold the number of lights and bit 3 the horizontal arrangement. For 0x0A the count is
  // 2 and bit 3 is set, so string 6033 is filled with 2; a count of 0 leaves the line out.
  const unsigned count = record.doubleLights & 7;
  if (count > 0) {
    const bool horizontal = (record.doubleLights & 8) != 0;
    const unsigned id = horizontal ? (count > 1 ? 6033 : 6031) : (count > 1 ? 6032 : 6030);
    Add(list, 6034, Fill(id, Integer(count)));
  }
  if (record.racon) Add(list, 6035, Text(6036));
  return list;
}

// Shares the light fields and helpers with GetLightProperties, but a light is optional here: type
// 0 leaves the type line out, while the colour line is added even for code 0. Sectors and heights
// are not listed.
PropertyList_t GetBuoyProperties(const MarineRecord_t& record, PropertyMapIntf_t& map) {
  glo::Assert(record.kind == 8, kUtilitiesSource, __LINE__);
  PropertyList_t list;
  if (record.foundationColour != 0) Add(list, 6037, GetFoundationColorName(record.foundationColour));
  Add(list, 6038, GetLightColorName(record.lightColour));
  if (record.lightType != 0) Add(list, 6039, LightTypeText(record.lightType, record.morseOrFlashes));
  if (record.period != 0) Add(list, 6013, Seconds(record.period));
  if (record.morseOrFlashes != 0 && record.lightType != kMorseCode) {
    const std::wstring flashes = FlashSequence(map.GetLightFlashes(record));
    if (!flashes.empty()) Add(list, 6019, flashes);
  }
  AddDesignations(list, map, record.localDesignation, record.internationalDesignation, record.note);
  if (record.racon) Add(list, 6035, Text(6036));
  return list;
}

PropertyList_t GetNavaidProperties(const PropertyPoint_t& point, PropertyMapIntf_t& map) {
  // The aid is looked up from the point, so there is no record kind to check here.
  const NavaidRecord_t navaid = map.GetNavaid(point);
  PropertyList_t list;
  if (navaid.foundationColour != 0) Add(list, 6037, GetFoundationColorName(navaid.foundationColour));
  if (navaid.shape != 0) Add(list, 9921, GetNavaidShapeName(navaid.shape));
  AddDesignations(list, map, navaid.localDesignation, navaid.internationalDesignation, navaid.note);
  // The Morse characters end at their zero, and never beyond the field.
  char narrow[sizeof navaid.morse + 1] = {};
  for (std::size_t i = 0; i < sizeof navaid.morse && navaid.morse[i] != 0; ++i) narrow[i] = navaid.morse[i];
  wchar_t wide[sizeof narrow] = {};
  // Converts by the current C locale. The wide buffer has as many elements as the narrow one has
  // bytes, so the text and its terminator fit. An invalid sequence returns -1 and leaves the Morse
  // text empty instead of failing the whole list.
  const std::size_t converted = std::mbstowcs(wide, narrow, sizeof narrow);
  const std::wstring morse = converted == static_cast<std::size_t>(-1) ? std::wstring() : std::wstring(wide);
  const mat::UnitConverterIntf_t& depth = DepthConverter();
  // The aid can carry several lights, whose lines follow one another in stored order. The Morse
  // text and the two height units belong to the aid and are shared by all of them.
  for (const NavaidLightEntry_t& light : navaid.lights) {
    if (light.lightType != 0) {
      Add(list, 6012, GetLightTypeName(light.lightType));
      if (light.lightType == kMorseCode) Add(list, 9922, morse);
    }
    if (light.period != 0) Add(list, 6013, Seconds(light.period));
    if (light.datumHeight != 0) AddMeasured(list, 6029, light.datumHeight, navaid.datumHeightUnit, depth);
    if (light.foundationHeight != 0)
      AddMeasured(list, 9919, light.foundationHeight, navaid.foundationHeightUnit, depth);
    // Here 0 also means that there is no angle, so only 1 to 3600 tenths make a line.
    if (light.leadingAngle > 0 && light.leadingAngle <= 3600)
      Add(list, 6025, FormatTenthsOfDegree(light.leadingAngle));
    for (const NavaidSector_t& s : light.sectors) Add(list, 6024, SectorText(s.colour, s.range, s.start, s.end));
  }
  return list;
}

PropertyList_t GetMarineChartProperties(const ChartInfo_t& chart, PropertyMapIntf_t& map) {
  PropertyList_t list;
  if (chart.number != -1) Add(list, 4544, Label(map, chart.number));
  if (chart.name != -1) Add(list, 4545, Label(map, chart.name));
  {
    std::wostringstream scale;
    scale << chart.scale;
    Add(list, 4546, L"1:" + scale.str());
  }
  static const unsigned iala[] = {4557, 4558};
  // Only codes 0 and 1 have a text; for others the line stays with an empty value, as do the date
  // lines below when the packed word is no date.
  Add(list, 4547, Lookup(iala, chart.ialaRegion, kUnknownText));
  if (chart.publishedIn != -1) Add(list, 4548, Label(map, chart.publishedIn));
  Add(list, 4549, FormatPackedDate(chart.printDate));
  Add(list, 4550, FormatPackedDate(chart.editionDate));
  Add(list, 4551, FormatPackedDate(chart.correctionDate));
  // This is the depth unit the user has set, while the next line names the unit of the chart's own
  // soundings.
  Add(list, 4552, mat::GetDepthUnitsName(mat::GetUnitSettings().GetDepthUnits()));
  Add(list, 4553, GetSoundingUnitName(chart.soundingUnit));
  Add(list, 4554, Label(map, chart.projection));
  Add(list, 4555, GetEllipsoidName(chart.ellipsoid));
  const geo::Position_t delta(chart.latitudeDelta, chart.longitudeDelta);
  Add(list, 4556, DeltaGrid().Format(delta, geo::GetWgs84Datum()).text);
  return list;
}

namespace {

// Takes the new lines by value so that their strings can be moved out, and puts them behind those
// already in the list.
void AppendAll(PropertyList_t& list, PropertyList_t lines) {
  list.insert(list.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
}

}  // namespace

// Like the methods below, it builds a separate list first and then appends it, so lines the caller
// already has are not touched. The class holds no data of its own.
void PropertyTexts_t::AddRouteAttributes(PropertyList_t& list, const MarineRecord_t& record) {
  AppendAll(list, GetRouteLineProperties(record));
}

void PropertyTexts_t::AddDepth(PropertyList_t& list, const MarineRecord_t& record) {
  AppendAll(list, GetSoundingProperties(record));
}

void PropertyTexts_t::AddObstruction(PropertyList_t& list, bool isPoint, std::uint16_t type, std::uint8_t subtype,
                                     const MarineRecord_t& record, const geo::Position_t& position) {
  AppendAll(list, GetHazardProperties(isPoint, type, subtype, record, position));
}

void PropertyTexts_t::AddServices(PropertyList_t& list, const ExtendedPointInfo_t& record, PropertyMapIntf_t& map) {
  AppendAll(list, GetMarinaProperties(record, map));
}

void PropertyTexts_t::AddLight(PropertyList_t& list, const MarineRecord_t& record, PropertyMapIntf_t& map) {
  AppendAll(list, GetLightProperties(record, map));
}

void PropertyTexts_t::AddBuoy(PropertyList_t& list, const MarineRecord_t& record, PropertyMapIntf_t& map) {
  AppendAll(list, GetBuoyProperties(record, map));
}

void PropertyTexts_t::AddNavaid(PropertyList_t& list, const PropertyPoint_t& point, PropertyMapIntf_t& map) {
  AppendAll(list, GetNavaidProperties(point, map));
}

void PropertyTexts_t::AddClearances(PropertyList_t& list, const mpl::Clearance_t& clearance) {
  AppendAll(list, GetClearanceProperties(clearance));
}

void PropertyTexts_t::AddChartProperties(PropertyList_t& list, const ChartInfo_t& chart, PropertyMapIntf_t& map) {
  AppendAll(list, GetMarineChartProperties(chart, map));
}

// Returns the names as a list of their own, in bit order, instead of appending pairs.
std::vector<std::wstring> PropertyTexts_t::GetFacilityServiceTexts(std::uint32_t facility) {
  return GetRecreationFacilityNames(facility);
}

void InstallPropertyTexts() { SetPropertyTexts(std::make_shared<PropertyTexts_t>()); }

}  // namespace map
