// Label texts of map objects and cities, and the elevation that a point's
// record or label gives.

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "mat/MAT_UnitConverterTable.h"
#include "mpl/MDB_pub_jpn.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Map.h"
#include "mpl/impl/MPL_ObjectRecords.h"

namespace mpl {

namespace impl {

// Decodes the engine's UTF-16 texts into wide strings and works out names and elevations from
// them. Point labels are read into a fixed buffer and pass through WideOfEngineText; region and
// country names go from a number to a place record and from its label to GetLabelName. An
// elevation comes from the point's own value where its record has one, otherwise mostly from a
// number in its label. Failed engine reads go to ThrowOnMdbError, while a glo::Exception_t raised
// on the way to an elevation ends as an empty result.
std::wstring WideOfEngineText(const char16_t* text, std::size_t units) {
  std::wstring wide;
  for (std::size_t i = 0; i < units && text[i] != 0; ++i) {
    const char32_t unit = text[i];
    // The bound on i + 1 keeps the look-ahead inside the buffer. The units D83D DE00 give 0x10000
    // + (0x3D << 10) + 0x200 = 0x1F600 and use up two positions; a surrogate without its partner
    // is passed on as it stands.
    const bool pair = unit >= 0xD800 && unit < 0xDC00 && i + 1 < units && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
    if (pair) {
      wide += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      wide += static_cast<wchar_t>(unit);
    }
  }
  return wide;
}

double SpotHeightOf(const std::wstring& text) {
  return mat::GetUnitConverterTable().GetElevationConverter(mat::kFeetElevation).ParseSmall(text);
}

}  // namespace impl

std::wstring WideOfRecordText(const char* field, std::size_t bytes) {
  // Halving rounds down, so a field of 5 bytes gives 2 units and its last byte is ignored. The
  // bytes are copied because a char field need not be aligned for char16_t.
  std::vector<char16_t> units(bytes / 2);
  if (!units.empty()) std::memcpy(units.data(), field, units.size() * 2);
  return impl::WideOfEngineText(units.data(), units.size());
}

MDB_point_type ToEnginePoint(const Point_t& point) {
  MDB_point_type p{};
  p.type = point.type;
  p.subtype = point.subtype;
  p.id = point.id;
  p.label = point.label;
  p.lat = point.position.GetLatitude();
  p.lon = point.position.GetLongitude();
  p.fields = point.fields;
  p.info = point.info;
  p.compact_value = point.compactValue;
  p.compact_word = point.compactWord;
  return p;
}

glo::Optional_t<double> PointElevationOf(const Point_t& point, const std::wstring& label,
                                         const std::function<std::wstring()>& fullLabel) {
  const Point_t::Marine_t& m = point.marine;
  // Unit codes and labels come from map data: what cannot be read is no
  // elevation, never a failure of the caller.
  try {
    if (m.kind == 3) return MdbUnitsToMeters(m.value, m.unit);
    if (label.empty()) return {};
    if (point.type == 0x63) return impl::SpotHeightOf(label);
    if (point.type >= 0x64 && point.type <= 0x66) {
      // For these types the elevation stands behind a 0x1F separator, so the full label is fetched
      // here, and only here. A text of "Peak", 0x1F, "5280" leaves "5280" to parse; without the
      // separator there is no elevation.
      const std::wstring full = fullLabel ? fullLabel() : label;
      const std::size_t mark = full.find(L'\x1F');
      if (mark == std::wstring::npos) return {};
      return impl::SpotHeightOf(full.substr(mark + 1));
    }
    if (point.type == 0x104 && m.valueKind == 5 && (point.subtype == 8 || point.subtype == 12))
      return MdbUnitsToMeters(m.value, m.secondUnit);
  } catch (const glo::Exception_t&) {
  }
  return {};
}

std::wstring Map_t::GetLabelName(std::uint32_t label) const {
  std::wstring text = GetLabelText(label, MDB_TXT_SHORT);
  if (text.empty()) text = GetLabelText(label, 0);
  return text;
}

std::wstring Map_t::GetPointLabel(const Point_t& point, std::uint32_t flags) const {
  MDB_point_type p = ToEnginePoint(point);
  char16_t text[256] = {};
  // The engine gets the buffer's size in bytes, 512, while the decoder below counts its 256 units.
  // A result that is not MDB_OK and does not throw ends as an empty label.
  const int code = MDB_lbl_get_text(GetMdbContext(), &p, 4, text, sizeof text, flags);
  ThrowOnMdbError(code, __FILE__, __LINE__, 1, GetMapId());
  return code == MDB_OK ? impl::WideOfEngineText(text, std::size(text)) : std::wstring();
}

CityInfo_t Map_t::GetCityInfo(std::uint32_t city) const {
  MDB_city_info_type info{};
  info.city = city;
  ThrowOnMdbError(MDB_get_city_info(GetMdbContext(), &info, 0), __FILE__, __LINE__, 0, GetMapId());
  // Region and country 0 are none.
  return {info.label, info.region == 0 ? -1 : info.region, info.country == 0 ? -1 : info.country, info.point};
}

std::uint32_t Map_t::GetRegionCount() const { return GetMdbContext()->lbl.region.count; }

std::uint32_t Map_t::GetCountryCount() const { return GetMdbContext()->lbl.country.count; }

namespace {

std::wstring PlaceLabel(const Map_t& map, std::uint32_t n, std::uint8_t kind, std::uint32_t count) {
  // Place numbers start at 1 and the count itself is valid: with 3 regions, 1 to 3 are read, while
  // 0 and 4 give an empty name without an engine call.
  if (n == 0 || n > count) return {};
  MDB_place_type place{};
  place.number = n;
  place.kind = kind;
  ThrowOnMdbError(MDB_read_place(map.GetMdbContext(), &place), __FILE__, __LINE__, 0, map.GetMapId());
  return place.label < 0 ? std::wstring() : map.GetLabelName(static_cast<std::uint32_t>(place.label));
}

}  // namespace

std::wstring Map_t::GetRegionLabel(std::uint32_t n) const {
  return PlaceLabel(*this, n, MDB_PLACE_REGION, GetRegionCount());
}

std::wstring Map_t::GetCountryLabel(std::uint32_t n) const {
  return PlaceLabel(*this, n, MDB_PLACE_COUNTRY, GetCountryCount());
}

namespace {

template <class Record_t, int (*Read)(MDB_work_area_tag_type*, std::int32_t, Record_t*)>
Record_t ReadJpnRecord(const Map_t& map, std::uint32_t n) {
  Record_t record{};
  ThrowOnMdbError(Read(map.GetMdbContext(), static_cast<std::int32_t>(n), &record), __FILE__, __LINE__, 0,
                  map.GetMapId());
  return record;
}

}  // namespace

MDB_jpn_prefecture_type Map_t::GetJpnPrefecture(std::uint32_t n) const {
  return ReadJpnRecord<MDB_jpn_prefecture_type, MDB_jpn_read_prefecture>(*this, n);
}

MDB_jpn_city_type Map_t::GetJpnCity(std::uint32_t n) const {
  return ReadJpnRecord<MDB_jpn_city_type, MDB_jpn_read_city>(*this, n);
}

MDB_jpn_housing_area_type Map_t::GetJpnAddress(std::uint32_t n) const {
  return ReadJpnRecord<MDB_jpn_housing_area_type, MDB_jpn_read_housing_area>(*this, n);
}

glo::Optional_t<double> Map_t::GetPointElevation(const Point_t& point, const std::wstring& label) const {
  // The lambda puts off the second label read until a point type needs it. It captures by
  // reference, which holds because PointElevationOf calls it before returning.
  return PointElevationOf(point, label, [&] { return GetPointLabel(point, MDB_TXT_KEEP_BOTH); });
}

}  // namespace mpl
