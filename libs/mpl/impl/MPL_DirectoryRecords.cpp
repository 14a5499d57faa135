// Direct access to the records of a map directory: thin wrappers over the
// engine's readers, every failure an exception.

#include <cstdint>
#include <set>
#include <string>

#include "glo/GLO_Exception.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_MapDirectory.h"

namespace mpl {

namespace {

// Every reader clears its record first, so a failure leaves nothing of an
// earlier one.
template <class Record_t, class Read_t>
void ReadChecked(Record_t& out, Read_t read, const char* file, unsigned line) {
  out = Record_t{};
  // The read comes in as a callable so that it runs after the clearing. Passing its status instead
  // would run it before the call, and the line above would wipe the record just read.
  ThrowOnMdbError(read(), file, line, 0);
}

}  // namespace

// A yes or no question, so it doesn't throw: a closed directory, or a feature group that can't be
// read, counts as no.
bool MapDirectory_t::HasDirectoryCitySearch() const {
  if (!IsOpen()) return false;
  MDB_mdr_feature_group_type group{};
  return MDB_mdr_read_feature_group(&m_ctx, &group, 1) == MDB_OK && group.type == 1;
}

void MapDirectory_t::ReadFeature(std::uint32_t n, MDB_mdr_feature_type& out) const {
  ReadChecked(out, [&] { return MDB_mdr_read_feature_main(&m_ctx, &out, n); }, __FILE__, __LINE__);
}

void MapDirectory_t::ReadNameEntry(std::uint32_t n, int kind, bool useList, const MDB_mdr_street_list_type* list,
                                   MDB_mdr_street_type& out) const {
  ReadChecked(out, [&] { return MDB_mdr_read_name_entry(&m_ctx, &out, n, kind, useList, list); }, __FILE__,
              __LINE__);
}

void MapDirectory_t::ReadCity(std::uint32_t n, MDB_mdr_city_type& out) const {
  ReadChecked(out, [&] { return MDB_mdr_read_city(&m_ctx, &out, n); }, __FILE__, __LINE__);
}

void MapDirectory_t::ReadOldRegion(std::uint32_t n, MDB_mdr_map_region_type& out) const {
  ReadChecked(out, [&] { return MDB_mdr_read_map_region(&m_ctx, &out, n); }, __FILE__, __LINE__);
}

void MapDirectory_t::ReadSortedRegion(std::uint32_t n, MDB_mdr_map_region_type& out) const {
  ReadChecked(out, [&] { return MDB_mdr_read_sorted_region(&m_ctx, &out, n); }, __FILE__, __LINE__);
}

void MapDirectory_t::ReadRegion(std::uint32_t n, MDB_mdr_region_type& out) const {
  ReadChecked(out, [&] { return MDB_mdr_read_region(&m_ctx, &out, n); }, __FILE__, __LINE__);
}

void MapDirectory_t::ReadPostalCode(std::uint32_t n, MDB_mdr_postal_code_type& out) const {
  ReadChecked(out, [&] { return MDB_mdr_read_postal_code(&m_ctx, &out, n); }, __FILE__, __LINE__);
}

void MapDirectory_t::ReadOldCountry(std::uint32_t n, MDB_mdr_map_country_type& out) const {
  ReadChecked(out, [&] { return MDB_mdr_read_map_country(&m_ctx, &out, n); }, __FILE__, __LINE__);
}

void MapDirectory_t::ReadSortedCountry(std::uint32_t n, MDB_mdr_map_country_type& out) const {
  ReadChecked(out, [&] { return MDB_mdr_read_sorted_country(&m_ctx, &out, n); }, __FILE__, __LINE__);
}

void MapDirectory_t::ReadCountry(std::uint32_t n, MDB_mdr_country_type& out) const {
  ReadChecked(out, [&] { return MDB_mdr_read_country(&m_ctx, &out, n); }, __FILE__, __LINE__);
}

void MapDirectory_t::ReadEuroPostalCode(std::uint32_t n, MDB_mdr_epcode_type& out) const {
  ReadChecked(out, [&] { return MDB_mdr_read_section35(&m_ctx, &out, n); }, __FILE__, __LINE__);
}

void MapDirectory_t::ReadPlsState(std::uint32_t n, MDB_mdr_pls_state_type& out) const {
  // The PLS readers of the engine take the record number before the output, the other way round
  // from the readers above.
  ReadChecked(out, [&] { return MDB_mdr_read_pls_state(&m_ctx, n, &out); }, __FILE__, __LINE__);
}

void MapDirectory_t::ReadPlsTownship(std::uint32_t n, MDB_mdr_pls_township_type& out) const {
  ReadChecked(out, [&] { return MDB_mdr_read_pls_township(&m_ctx, n, &out); }, __FILE__, __LINE__);
}

void MapDirectory_t::ReadPlsRange(std::uint32_t n, MDB_mdr_pls_range_type& out) const {
  ReadChecked(out, [&] { return MDB_mdr_read_pls_range(&m_ctx, n, &out); }, __FILE__, __LINE__);
}

void MapDirectory_t::ReadPlsSection(std::uint32_t n, MDB_mdr_pls_section_type& out) const {
  ReadChecked(out, [&] { return MDB_mdr_read_pls_section(&m_ctx, n, &out); }, __FILE__, __LINE__);
}

void MapDirectory_t::ReadPlsArea(std::uint32_t n, MDB_mdr_pls_area_type& out) const {
  ReadChecked(out, [&] { return MDB_mdr_read_pls_area(&m_ctx, n, &out); }, __FILE__, __LINE__);
}

// The engine reports the run of cities that n belongs to as a start and a length; only the length
// is returned.
std::uint32_t MapDirectory_t::GetCityGroupSize(std::uint32_t n) {
  std::uint32_t first = 0, count = 0;
  ThrowOnMdbError(MDB_mdr_city_run(&m_ctx, n, &first, &count), __FILE__, __LINE__, 0);
  return count;
}

// Hands the engine's status back instead of throwing, so the caller has to check it before using
// the three references.
int MapDirectory_t::ResolveNameRef(std::uint32_t map, std::uint32_t reference, std::uint32_t& own,
                                   std::uint32_t& city, std::uint32_t& region) const {
  return MDB_mdr_get_name_ref(&m_ctx, map, reference, &own, &city, &region, 0);
}

std::uint32_t MapDirectory_t::GetCountryLabel(std::uint32_t map, std::uint32_t country) const {
  // A string offset, as its callers read it: a name only the map has is none.
  std::uint32_t own = 0, city = 0, label = 0;
  // Bit 14 marks the place as a country, the same bit GetCityParts tests: country 5 is asked for
  // as 0x4005. The status is not looked at; label starts at 0, which stands for no name.
  MDB_mdr_get_directory_name_ref(&m_ctx, map, country | 0x4000u, &own, &city, &label, 0);
  return label;
}

// Splits a place into city, region and country references. fromMap tells the caller how to read
// them: as strings of the directory when false, as labels of the map when true. If neither source
// knows the place, the parts come back in their default state.
MapDirectory_t::CityParts_t MapDirectory_t::GetCityParts(std::uint32_t map, std::uint32_t place) const {
  CityParts_t parts;
  std::uint32_t own = 0, city = 0, region = 0;
  // The directory's own strings where it has them; else the map is asked,
  // and the names are its labels.
  if (MDB_mdr_get_directory_name_ref(&m_ctx, map, place, &own, &city, &region, 0) != MDB_OK) {
    if (MDB_mdr_get_name_ref(&m_ctx, map, place, &own, &city, &region, 0) != MDB_OK) return CityParts_t{};
    parts.fromMap = true;
    // A city of the map's own table comes with its region and that
    // region's country.
    if (own != 0) {
      // In this case the three outputs shift by one level: own holds the city, city the region and
      // region the country.
      parts.city = own;
      parts.region = city;
      parts.country = region;
      return parts;
    }
  }
  // The place's own reference wins; the city reference is used only when there is none.
  parts.city = own != 0 ? own : city;
  // A place of bit 14 lies in a country without region.
  if (place & 0x4000u)
    parts.country = region;
  else
    parts.region = region;
  return parts;
}

std::wstring MapDirectory_t::GetMapLabel(std::uint32_t map, std::uint32_t label, std::uint32_t options) const {
  // The item is looked up by map and label together, so a label must be passed with the map it
  // came from.
  const std::uint32_t pair[2] = {map, label};
  return GetItemName(pair, 7, options);
}

std::wstring MapDirectory_t::GetPlaceName(std::uint32_t offset) const {
  // The short form is preferred; a name without one is read again with no options, so the result
  // is empty only if both are.
  std::wstring name = GetName(offset, MDB_TXT_SHORT);
  if (name.empty()) name = GetName(offset, 0);
  return name;
}

// Turns a map's number in the directory into its id, the reverse of GetMapNumber. An id of 0 is an
// error even when the read succeeds, so callers such as OffsetAddressPositions never get 0. Both
// messages carry the record number.
std::uint32_t MapDirectory_t::GetMapId(std::uint32_t mapNumber) const {
  std::uint32_t id = 0;
  const int read = MDB_mdr_get_map_id(&m_ctx, mapNumber, &id);
  const std::wstring record = L"RecNum: " + std::to_wstring(mapNumber) + L"\n";
  if (read != MDB_OK) throw MdbException_t(__FILE__, __LINE__, read, record + L"Bad record num\n");
  if (id == 0) throw Exception_t(__FILE__, __LINE__, record + L"Bad map id result\n");
  return id;
}

std::uint32_t MapDirectory_t::GetMapNumber(std::uint32_t mapId) const {
  // The engine writes a signed number; it is converted only after the status check, so the initial
  // -1 isn't returned for an unknown id.
  std::int32_t number = -1;
  const int found = MDB_mdr_find_map_number(&m_ctx, mapId, &number);
  if (found != MDB_OK)
    throw MdbException_t(__FILE__, __LINE__, found, L"MapId: " + std::to_wstring(mapId) + L"\nBad map id\n");
  return static_cast<std::uint32_t>(number);
}

// Replaces the contents of the set. Map numbers run from 1 up to and including the map count. A
// record that can't be read is skipped, where GetMapId would throw, so one bad record doesn't cost
// the other ids; equal ids collapse into one.
void MapDirectory_t::CollectMapIds(std::set<std::uint32_t>& ids) const {
  ids.clear();
  for (std::uint32_t n = 1; n <= GetMapCount(); ++n) {
    std::uint32_t id = 0;
    if (MDB_mdr_get_map_id(&m_ctx, n, &id) == MDB_OK) ids.insert(id);
  }
}

}  // namespace mpl
