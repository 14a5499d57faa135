// The city filter: the cities named by the text within the places of the
// state and country texts.

#include <cstdint>
#include <set>
#include <string>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_CscFilter.h"
#include "mpl/MPL_Exception.h"

namespace mpl {

CityFilter_t::CityFilter_t(MapDirectory_t& directory, const std::wstring& city, const std::wstring& state,
                           const std::wstring& country) {
  if (city.empty()) return;
  // The city is passed empty, so this filter is built from the state and country alone. If neither
  // gives a valid filter it is the every-map one.
  const CscFilterPtr_t places = CreateEnclosingCscFilter(directory, L"", state, country);
  const unsigned locale = directory.GetLocale();
  for (auto entry = places->Begin(); entry != places->End(); ++entry) {
    const CityCriteria_t criteria(city, locale, directory.GetCodePage(), 3, entry->maps, entry->place);
    for (const FoundCity_t& found : directory.FindCities(criteria)) {
      std::uint32_t first = 0, count = 0;
      ThrowOnMdbError(MDB_mdr_city_run(directory.GetContext(), found.city, &first, &count), __FILE__, __LINE__, 0);
      // Several records of the run may lie in the same map; the set keeps each map number once.
      std::set<std::uint32_t> maps;
      for (std::uint32_t i = 0; i < count; ++i) {
        MDB_mdr_city_type record{};
        directory.ReadCity(first + i, record);
        maps.insert(record.map);
      }
      CscFilterInfo_t place;
      place.kind = 1;
      place.number = found.city;
      // Places of kind 1 are compared by number alone, so a city found again under another
      // enclosing place adds its maps to the existing entry.
      AddEntry(place, maps);
    }
  }
  Finish();
}

}  // namespace mpl
