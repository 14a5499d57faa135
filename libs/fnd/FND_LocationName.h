#pragma once
// How a found place's location is told beside its name: a one-line
// "city, region, country" text and a multi-line description.

#include <cstdint>
#include <string>

#include "mpl/MDB_pub_mdr.h"

namespace mpl {
class MapDirectory_t;
}

namespace fnd {

// The non-empty texts in their order, one per line (no line feed before the
// first or after the last).
std::wstring JoinLines(const std::wstring& a, const std::wstring& b, const std::wstring& c, const std::wstring& d);

// City, region, (extra,) country, the empty ones left out. The extra text
// goes before the city when extraFirst holds, else before the country; it is
// dropped when there is no city.
std::wstring FormatLocation(const std::wstring& city, const std::wstring& region, const std::wstring& country,
                            const std::wstring& extra, bool extraFirst);

// The location of a directory item's place (its directory map number and
// place reference): its city, region and country as FormatLocation joins
// them with the extra text.
std::wstring GetLocationName(const mpl::MapDirectory_t& directory, std::uint32_t map, std::uint32_t place,
                             const std::wstring& extra, bool extraFirst);
std::wstring GetLocationName(const mpl::MapDirectory_t& directory, const MDB_mdr_feature_type& feature,
                             const std::wstring& extra, bool extraFirst);
// The city of the item's place alone; empty without one.
std::wstring GetCityName(const mpl::MapDirectory_t& directory, std::uint32_t map, std::uint32_t place);
std::wstring GetCityName(const mpl::MapDirectory_t& directory, const MDB_mdr_feature_type& feature);

}  // namespace fnd
