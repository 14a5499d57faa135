// The postal-code filter: the postal codes named by the text within the
// places of the city, state and country texts; its entries keep those
// places.

#include <cstdint>
#include <set>
#include <string>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_CscFilter.h"
#include "mpl/MPL_Exception.h"

namespace mpl {

PostalCodeFilter_t::PostalCodeFilter_t(MapDirectory_t& directory, const std::wstring& postalCode,
                                       const std::wstring& city, const std::wstring& state,
                                       const std::wstring& country) {
  // Postal codes are only unique within a country.
  if (country.empty() || postalCode.empty()) return;
  const CscFilterPtr_t places = CreateEnclosingCscFilter(directory, city, state, country);
  const unsigned locale = directory.GetLocale();
  for (auto entry = places->Begin(); entry != places->End(); ++entry) {
    const PostalCodeCriteria_t criteria(postalCode, locale, directory.GetCodePage(), 3, entry->maps);
    for (const FoundPostalCode_t& found : directory.FindPostalCodes(criteria)) {
      std::uint32_t first = 0, count = 0;
      ThrowOnMdbError(MDB_mdr_pcode_run(directory.GetContext(), static_cast<std::int32_t>(found.record), &first, &count),
                      __FILE__, __LINE__, 0);
      std::set<std::uint32_t> maps;
      for (std::uint32_t i = 0; i < count; ++i) {
        MDB_mdr_postal_code_type record{};
        directory.ReadPostalCode(first + i, record);
        maps.insert(record.map);
      }
      AddEntry(entry->place, maps);
    }
  }
  Finish();
}

}  // namespace mpl
