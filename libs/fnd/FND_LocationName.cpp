/*
 * Turns a place reference into display text. GetLocationName and GetCityName resolve the reference
 * through GetCityParts, PartName then fetches each name from the directory or from the item's map,
 * and FormatLocation has a string resource join what is not empty. The overloads taking a feature
 * only pass on its map and place.
 */
#include "fnd/FND_LocationName.h"
#include "mpl/MDB_pub_mdr.h"

#include <vector>

#include "glo/GLO_Exception.h"
#include "mpl/MPL_MapDirectory.h"
#include "win/WIN_ResourceString.h"

namespace fnd {

std::wstring JoinLines(const std::wstring& a, const std::wstring& b, const std::wstring& c, const std::wstring& d) {
  std::wstring joined;
  for (const std::wstring* line : {&a, &b, &c, &d}) {
    if (line->empty()) continue;
    if (!joined.empty()) joined += L'\n';
    joined += *line;
  }
  return joined;
}

std::wstring FormatLocation(const std::wstring& city, const std::wstring& region, const std::wstring& country,
                            const std::wstring& extra, bool extraFirst) {
  // City "Ulm", no region, country "Germany" and extra "89073" with extraFirst false give the
  // parts Ulm, 89073, Germany: three parts, so index 2 picks format 7311.
  const bool withExtra = !city.empty() && !extra.empty();
  std::vector<std::wstring> parts;
  if (withExtra && extraFirst) parts.push_back(extra);
  if (!city.empty()) parts.push_back(city);
  if (!region.empty()) parts.push_back(region);
  if (withExtra && !extraFirst) parts.push_back(extra);
  if (!country.empty()) parts.push_back(country);
  // Without this return, size() - 1 below would wrap round for an empty list and index far outside
  // kFormats.
  if (parts.empty()) return {};
  // One format per number of parts: 1 to 3, and 4.
  static const unsigned kFormats[] = {7309, 7310, 7311, 7319};
  // Four is the most that can arise: the two pushes of the extra text exclude each other, and the
  // other three texts are pushed at most once.
  glo::Assert(parts.size() <= 4, __FILE__, __LINE__);
  const win::ResourceString_t format(kFormats[parts.size() - 1], __FILE__, __LINE__);
  return format.FormatArgs(parts, __FILE__, __LINE__);
}

namespace {

// References 0 and -1 name nothing.
bool NamesNothing(std::uint32_t reference) { return reference == 0 || reference == 0xFFFFFFFFu; }

// A name of the place: a directory string, or a label of the item's map
// (city names in mixed case, region and country names as the map has them).
std::wstring PartName(const mpl::MapDirectory_t& directory, const mpl::MapDirectory_t::CityParts_t& parts,
                      std::uint32_t map, std::uint32_t reference, bool isCity) {
  // Tested before either source is asked, so a place without a region or country gives an empty
  // text that FormatLocation leaves out.
  if (NamesNothing(reference)) return {};
  // The same number means different things in the two sources, so fromMap has to come from the
  // same GetCityParts call as the reference.
  if (parts.fromMap) return directory.GetMapLabel(map, reference, isCity ? mpl::kMixedCase : 0);
  return isCity ? directory.GetName(reference, mpl::kMixedCase) : directory.GetPlaceName(reference);
}

}  // namespace

std::wstring GetLocationName(const mpl::MapDirectory_t& directory, std::uint32_t map, std::uint32_t place,
                             const std::wstring& extra, bool extraFirst) {
  const mpl::MapDirectory_t::CityParts_t parts = directory.GetCityParts(map, place);
  const std::wstring city = PartName(directory, parts, map, parts.city, true);
  const std::wstring region = PartName(directory, parts, map, parts.region, false);
  const std::wstring country = PartName(directory, parts, map, parts.country, false);
  return FormatLocation(city, region, country, extra, extraFirst);
}

std::wstring GetLocationName(const mpl::MapDirectory_t& directory, const MDB_mdr_feature_type& feature,
                             const std::wstring& extra, bool extraFirst) {
  return GetLocationName(directory, feature.map, feature.place, extra, extraFirst);
}

std::wstring GetCityName(const mpl::MapDirectory_t& directory, std::uint32_t map, std::uint32_t place) {
  const mpl::MapDirectory_t::CityParts_t parts = directory.GetCityParts(map, place);
  return PartName(directory, parts, map, parts.city, true);
}

std::wstring GetCityName(const mpl::MapDirectory_t& directory, const MDB_mdr_feature_type& feature) {
  return GetCityName(directory, feature.map, feature.place);
}

}  // namespace fnd
