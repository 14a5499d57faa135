/*
 * Turns values read from a map into the names and symbols of nearest-feature results. Heights and
 * depths go through the user's unit converters, and a value the converter rejects becomes an unset
 * or empty text, so callers fall back to a fixed word or the plain label. Format strings and words
 * are function-local statics, loaded on first use. The remaining rules are pure choices by
 * category, type or value kind and keep no state between calls.
 */
#include "map/features/MAP_NearestRecords.h"

#include "glo/GLO_Exception.h"
#include "map/style/MAP_CategoryTables.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "mpl/MPL_Exception.h"
#include "win/WIN_ResourceString.h"

namespace map {

namespace {

// Each text is loaded on its first use and kept until exit.
template <unsigned Id>
const std::wstring& NearestText() {
  // Every Id instantiates its own function and with it its own static, so two texts never share
  // one slot. The reference returned stays valid because the static lives until exit.
  static const win::ResourceString_t text(Id, __FILE__, __LINE__);
  return text.Get();
}

// The converter's text of a value in metres; a value it rejects gives none.
glo::Optional_t<std::wstring> ValueText(const mat::UnitConverterIntf_t& converter, double metres, int decimals) {
  // Only the converter's rejection of its input is turned into an unset text; any other exception
  // passes on to the caller.
  try {
    return converter.FormatWithUnit(metres, true, decimals);
  } catch (const glo::InvalidInput_t&) {
    return {};
  }
}

std::wstring DepthValueText(double metres) {
  const glo::Optional_t<std::wstring> text = ValueText(mat::GetUnitSettings().GetDepthConverter(), metres, 1);
  return text.IsSet() ? text.Get() : std::wstring();
}

}  // namespace

// A rejected value still goes through the format, with an empty text in place of the number.
std::wstring FormatHeight(double metres) {
  static const win::ResourceString_t format(4515, __FILE__, __LINE__);
  const glo::Optional_t<std::wstring> text = ValueText(mat::GetUnitSettings().GetElevationConverter(), metres, 0);
  return format.Format(text.IsSet() ? text.Get() : std::wstring(), __FILE__, __LINE__);
}

std::wstring FormatDepth(double metres) {
  static const win::ResourceString_t format(4514, __FILE__, __LINE__);
  return format.Format(DepthValueText(metres), __FILE__, __LINE__);
}

std::uint32_t GetPointLabelOptions(std::uint32_t category, std::uint8_t subtype) {
  // The common value is 0x080A. These four categories lose the bit 0x0800, and category 35 with
  // subtype 1 has 0x0010 in its place, which makes 0x001A.
  if (category == 17 || category == 18 || category == 34 || category == 22) return 0x000A;
  if (category == 35) return subtype == 1 ? 0x001A : 0x080A;
  return 0x080A;
}

std::wstring GetPointRecordName(std::uint32_t category, const std::wstring& label,
                                const glo::Optional_t<double>& elevation, const glo::Optional_t<double>& depth) {
  const mat::Units_t& units = mat::GetUnitSettings();
  switch (category) {
    case 22:
      return NearestText<4516>() + label;
    // The label is ignored here: the name is the depth with one decimal, or the fixed word when
    // the depth is unset or rejected.
    case 28: {
      const glo::Optional_t<std::wstring> text =
          depth.IsSet() ? ValueText(units.GetDepthConverter(), depth.Get(), 1) : glo::Optional_t<std::wstring>();
      return text.IsSet() ? text.Get() : NearestText<6164>();
    }
    case 29: {
      const glo::Optional_t<std::wstring> text = elevation.IsSet()
                                                     ? ValueText(units.GetElevationConverter(), elevation.Get(), 0)
                                                     : glo::Optional_t<std::wstring>();
      return text.IsSet() ? text.Get() : NearestText<6163>();
    }
    case 32: {
      // Elevation takes precedence, and the depth is tried only when no elevation is set. An
      // elevation that is set but rejected therefore leaves the bare label, even if a depth is
      // there.
      glo::Optional_t<std::wstring> text;
      if (elevation.IsSet())
        text = ValueText(units.GetElevationConverter(), elevation.Get(), 1);
      else if (depth.IsSet())
        text = ValueText(units.GetDepthConverter(), depth.Get(), 1);
      return text.IsSet() ? label + L" - " + text.Get() : label;
    }
    default:
      return label;
  }
}

std::uint32_t GetPointReferenceKind(std::uint16_t type) {
  // The ranges of these tests do not overlap, so their order does not affect the answer. Type 18
  // lies outside 1 to 13 and gives 20; type 40 matches none and gives 18.
  if ((type >= 1 && type <= 13) || type == 276) return 5;
  if (type >= 32 && type <= 39) return 8;
  if (type == 18 || (type >= 41 && type <= 50) || (type >= 267 && type <= 273)) return 20;
  if (type == 29) return 32;
  return 18;
}

std::wstring GetLineRecordName(std::uint32_t lineCategory, const std::wstring& label,
                               const glo::Optional_t<double>& elevation, const glo::Optional_t<double>& depth) {
  std::wstring name = label;
  if (lineCategory >= 21 && lineCategory <= 23) {
    // A set value replaces the label even when the label has text. With category 22, label "A" and
    // no elevation the name stays "A"; with an elevation it is the formatted height. The fixed
    // word is used only if the name is still empty after that.
    if (elevation.IsSet()) name = FormatHeight(elevation.Get());
    if (name.empty()) name = NearestText<6510>();
  } else if ((lineCategory >= 24 && lineCategory <= 26) || lineCategory == 33) {
    if (depth.IsSet()) name = FormatDepth(depth.Get());
    if (name.empty()) name = NearestText<6513>();
  }
  return name;
}

std::wstring GetAreaValueName(std::uint8_t valueKind, std::uint32_t first, std::uint32_t second, std::uint8_t unit,
                              const std::wstring& chartLabel) {
  // A unit code the map layer does not know leaves the value without text.
  const auto text = [unit](double value) {
    try {
      // The stored value is converted to metres first, because the depth converter takes metres.
      return DepthValueText(mpl::MdbUnitsToMeters(value, unit));
    } catch (const mpl::MapException_t&) {
      return std::wstring();
    }
  };
  switch (valueKind) {
    case 11: {
      static const win::ResourceString_t format(4512, __FILE__, __LINE__);
      return format.Format(chartLabel, __FILE__, __LINE__);
    }
    case 2: {
      static const win::ResourceString_t format(4513, __FILE__, __LINE__);
      // Kinds 2 and 3 read the stored word as signed, kind 13 reads both words as unsigned. The
      // word 0xFFFFFFFF is thus -1 here but 4294967295 in kind 13, so the casts must stay with
      // their kinds.
      return format.Format(text(static_cast<std::int32_t>(first)), __FILE__, __LINE__);
    }
    case 3:
      return text(static_cast<std::int32_t>(first));
    case 13:
      return text(first) + L" - " + text(second);
    default:
      return {};
  }
}

void AddIntersectionStreet(std::vector<std::wstring>& streets, const std::wstring& street) {
  // The comparison is exact, so names that differ in case count as two streets. The order of first
  // appearance is kept.
  for (const std::wstring& known : streets)
    if (known == street) return;
  streets.push_back(street);
}

std::wstring JoinIntersectionStreets(const std::vector<std::wstring>& streets) {
  std::wstring name;
  // The separator goes in front of each street but the first, so one street stands alone and an
  // empty list gives an empty name.
  for (std::size_t i = 0; i < streets.size(); ++i) name += (i == 0 ? std::wstring() : NearestText<4519>()) + streets[i];
  return name;
}

const glo::LookupTable_t<int, int>& GetWaypointSymbolTable() {
  static const glo::LookupTable_t<int, int> table(
      18, {{2, 0},    {3, 38},   {4, 43},   {5, 46},   {6, 13},   {7, 58},   {8, 107},  {9, 73},   {10, 76},
           {11, 75},  {12, 6},   {13, 90},  {14, 8},   {15, 11},  {16, 59},  {17, 79},  {18, 80},  {19, 81},
           {20, 83},  {21, 85},  {22, 87},  {23, 88},  {24, 228}, {25, 47},  {26, 229}, {27, 37},  {28, 51},
           {29, 53},  {30, 41},  {31, 7},   {32, 68},  {33, 39},  {34, 45},  {35, 42},  {36, 48},  {37, 40},
           {38, 49},  {39, 19},  {40, 50},  {41, 9},   {42, 36},  {43, 36},  {55, 32},  {56, 28},  {57, 24},
           {58, 21},  {59, 27},  {60, 31},  {61, 23},  {62, 25},  {63, 44},  {64, 63},  {74, 91},  {75, 92},
           {81, 108}, {82, 0},   {113, 44}, {137, 62}, {143, 106}, {146, 74}, {147, 78}, {148, 230}, {150, 154},
           {151, 231}});
  return table;
}

int GetWaypointSymbolForCategory(std::uint32_t category, int styleCode) {
  // The category is tested before the style code and overrides it: category 7 with style code 6
  // gives 70, although the table holds 13 for that code. Category 0 and those above 13 go to the
  // table.
  if (category >= 1 && category <= 5) return 71;
  if (category >= 6 && category <= 8) return 70;
  if (category >= 9 && category <= 13) return 69;
  return GetWaypointSymbolTable().Find(styleCode);
}

int GetWaypointSymbolForPoint(std::uint16_t type, std::uint8_t subtype, int styleCode) {
  return GetWaypointSymbolForCategory(LookupPointCategory(GetPointCategoryTable(), type, subtype), styleCode);
}

}  // namespace map
