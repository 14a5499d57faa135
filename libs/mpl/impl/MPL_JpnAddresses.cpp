// The housing areas of a map's Japanese address tables by prefecture and
// city.

#include "mpl/MDB_pub_jpn.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_Map.h"

namespace mpl {

namespace {

// Turns a partly given address into the list of housing areas it covers, walking down the map's
// tables from prefecture to city to area. Each level's record holds the first and last number of
// the next, and a first number of 0 yields nothing.
void AddCityAreas(const Map_t& map, std::uint32_t prefecture, std::uint32_t city, std::vector<JpnAddress_t>& out) {
  const MDB_jpn_city_type record = map.GetJpnCity(city);
  // The engine checked the range against the housing-area table.
  for (std::uint32_t area = record.first_area; area <= record.last_area && area != 0; ++area)
    out.push_back({prefecture, city, area});
}

void AddPrefectureAreas(const Map_t& map, std::uint32_t prefecture, std::vector<JpnAddress_t>& out) {
  const MDB_jpn_prefecture_type record = map.GetJpnPrefecture(prefecture);
  for (std::uint32_t city = record.first_city; city <= record.last_city && city != 0; ++city)
    AddCityAreas(map, prefecture, city, out);
}

}  // namespace

std::vector<JpnAddress_t> Map_t::FindJpnAddresses(std::uint32_t prefecture, std::uint32_t city,
                                                  std::uint32_t area) const {
  std::vector<JpnAddress_t> found;
  // Zero means not given. A full triple is returned as it is, without a table lookup; 13, 0, 0
  // lists every city's areas in prefecture 13.
  if (prefecture != 0 && city != 0 && area != 0) {
    found.push_back({prefecture, city, area});
  } else if (prefecture != 0 && city != 0) {
    AddCityAreas(*this, prefecture, city, found);
  } else if (prefecture != 0) {
    AddPrefectureAreas(*this, prefecture, found);
  } else {
    // Without a prefecture the whole map is listed, whatever the other two numbers are.
    const std::uint32_t count = GetMdbContext()->lbl.prefecture.count;
    for (std::uint32_t n = 1; n <= count; ++n) AddPrefectureAreas(*this, n, found);
  }
  return found;
}

}  // namespace mpl
