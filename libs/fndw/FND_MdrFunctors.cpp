/*
 * Runs the name searches behind the completing fields and turns the found records into NameMatch_t
 * entries. A Find builds a criteria object from the text, the locale and its own limits, and hands
 * it to the family directory or to the one map. The records then pass through TakeFound or
 * PlaceNames, which both stop at kMaxFound. The entries hold their own strings, so nothing refers
 * to the searched range once Find returns.
 */
#include "fndw/FND_MdrFunctors.h"

#include "mpl/MPL_MixedCase.h"
#include "mpl/MPL_NameSearch.h"

namespace fnd {

namespace {

// Found records of a search range as field entries, at most kMaxFound.
template <class Range_t, class Entry_t>
std::vector<NameMatch_t> TakeFound(const Range_t& range, Entry_t entry) {
  std::vector<NameMatch_t> found;
  for (const auto& record : range) {
    // With 200 entries held, the next record ends the loop before it is converted, so a short text
    // that fits thousands of names costs no more name lookups than that.
    if (found.size() >= MdrSearchFunctor_t::kMaxFound) break;
    found.push_back(entry(record));
  }
  return found;
}

// States and countries arrive as a finished list rather than a range. Their entries carry the
// value 0, so a caller can tell them apart by name only.
template <class Place_t>
std::vector<NameMatch_t> PlaceNames(mpl::MapDirectory_t& directory, const std::vector<Place_t>& places) {
  std::vector<NameMatch_t> found;
  for (const Place_t& place : places) {
    if (found.size() >= MdrSearchFunctor_t::kMaxFound) break;
    found.push_back({place.GetName(directory, mpl::kFirstName), place.GetName(directory),
                     place.GetDisplayName(directory), 0});
  }
  return found;
}

std::uint32_t MatchMode(bool exact) { return exact ? kMatchBeginning : kMatchFromText; }

}  // namespace

std::vector<NameMatch_t> CitySearchFunctor_t::Find(const std::wstring& text, bool exact) const {
  mpl::MapDirectory_t& directory = GetDirectory();
  const mpl::CityCriteria_t criteria(text, directory.GetLocale(), directory.GetCodePage(), MatchMode(exact), m_maps,
                                     {}, m_withStreets);
  return TakeFound(directory.FindCities(criteria), [&](const mpl::FoundCity_t& city) {
    // The mixed-case name is read once and serves as both the field's text and its long form; the
    // first-name form is kept apart for comparing.
    const std::wstring mixed = city.GetName(directory);
    return NameMatch_t{city.GetName(directory, mpl::kFirstName), mixed, mixed, static_cast<int>(city.city)};
  });
}

std::vector<NameMatch_t> StateSearchFunctor_t::Find(const std::wstring& text, bool exact) const {
  mpl::MapDirectory_t& directory = GetDirectory();
  return PlaceNames(directory, directory.FindStates(mpl::StateCriteria_t(text, directory.GetLocale(), exact,
                                                                         mpl::StateCriteria_t::kBoth)));
}

std::vector<NameMatch_t> CountrySearchFunctor_t::Find(const std::wstring& text, bool exact) const {
  mpl::MapDirectory_t& directory = GetDirectory();
  return PlaceNames(directory, directory.FindCountries(mpl::CountryCriteria_t(text, directory.GetLocale(), exact,
                                                                             mpl::CountryCriteria_t::kBoth)));
}

std::vector<NameMatch_t> PostalCodeSearchFunctor_t::Find(const std::wstring& text, bool exact) const {
  mpl::MapDirectory_t& directory = GetDirectory();
  const mpl::PostalCodeCriteria_t criteria(text, directory.GetLocale(), directory.GetCodePage(), MatchMode(exact),
                                           m_maps);
  return TakeFound(directory.FindPostalCodes(criteria), [&](const mpl::FoundPostalCode_t& code) {
    const std::wstring plain = code.GetName(directory, mpl::kFirstName);
    const std::wstring mixed = code.GetName(directory, mpl::kMixedCase);
    return NameMatch_t{plain, mixed, mixed, static_cast<int>(code.record)};
  });
}

std::vector<NameMatch_t> FeatureSearchFunctor_t::Find(const std::wstring& text, bool exact) const {
  mpl::MapDirectory_t& directory = GetDirectory();
  // The criteria are built anew on each call: categories, maps and place come from m_criteria,
  // text and match mode from the arguments. A change made through GetCriteria therefore takes
  // effect with the next Find. The map numbers go from a vector into a set, which drops
  // duplicates.
  const std::vector<std::uint32_t>& maps = m_criteria.GetMaps();
  const mpl::FeatureCriteria_t criteria(text, directory.GetLocale(), directory.GetCodePage(),
                                        m_criteria.GetCategories(), MatchMode(exact),
                                        std::set<std::uint32_t>(maps.begin(), maps.end()), m_criteria.GetPlace());
  return TakeFound(directory.FindFeatures(criteria), [&](const mpl::FoundFeature_t& feature) {
    const std::wstring mixed = feature.GetName(directory);
    return NameMatch_t{feature.GetName(directory, MDB_TXT_SHORT), mixed, mixed, static_cast<int>(feature.index)};
  });
}

bool MdbSearchFunctor_t::SameName(const std::wstring& a, const std::wstring& b) const {
  // Names of a single map are compared under that map's own sort table and code page, not a
  // directory's. The comparer is built for each call from the map's context, so the map must stay
  // alive as long as the functor.
  return mpl::SortOrderEqual_t{&m_map->GetMdbContext()->srt, m_map->GetCodePage()}(a, b);
}

std::vector<NameMatch_t> MdbCitySearchFunctor_t::Find(const std::wstring& text, bool exact) const {
  mpl::Map_t& map = GetMap();
  // An exact search uses this criteria type's own kMatchingNamesOnly, not the mode MatchMode would
  // give; otherwise the mode is the same kMatchFromText.
  const mpl::MdbCityCriteria_t criteria(text, GetLocale(), map.GetCodePage(),
                                        exact ? mpl::MdbCityCriteria_t::kMatchingNamesOnly : kMatchFromText);
  return TakeFound(mpl::FindCities(map, criteria), [&](const mpl::FoundMdbCity_t& city) {
    const std::wstring mixed = city.GetName(map);
    return NameMatch_t{city.GetName(map, 0), mixed, mixed, static_cast<int>(city.city)};
  });
}

namespace {

// Shared by the three Japanese searches. The record number comes from place.first, while
// place.second is the label of the reading, with -1 for a place that has none.
template <class Range_t>
std::vector<NameMatch_t> JpnPlaces(mpl::Map_t& map, const Range_t& range) {
  return TakeFound(range, [&](const mpl::FoundMdbJpnPlace_t& place) {
    const std::wstring mixed = place.GetName(map);
    const std::wstring reading = place.GetSecondName(map);
    // The test for -1 has to come before the cast, which would turn it into label 0xFFFFFFFF. A
    // place without a reading gets an empty plain name.
    const std::wstring plain =
        place.second == -1 ? std::wstring() : map.GetLabelText(static_cast<std::uint32_t>(place.second), 0);
    // The long form the field shows without the focus is the reading.
    return NameMatch_t{plain, mixed, reading.empty() ? mixed : reading, static_cast<int>(place.first)};
  });
}

}  // namespace

std::vector<NameMatch_t> MdbJpnPrefectureSearchFunctor_t::Find(const std::wstring& text, bool exact) const {
  mpl::Map_t& map = GetMap();
  return JpnPlaces(map, mpl::FindJpnPrefectures(
                            map, mpl::MdbJpnPrefectureCriteria_t(text, GetLocale(), map.GetCodePage(), MatchMode(exact))));
}

std::vector<NameMatch_t> MdbJpnCitySearchFunctor_t::Find(const std::wstring& text, bool exact) const {
  mpl::Map_t& map = GetMap();
  // Parent 0 means that no prefecture is set, so the list is empty and the map is not searched.
  if (GetParent() == 0) return {};
  return JpnPlaces(map, mpl::FindJpnCities(map, mpl::MdbJpnCityCriteria_t(text, GetLocale(), map.GetCodePage(),
                                                                          GetParent(), MatchMode(exact))));
}

std::vector<NameMatch_t> MdbJpnHousingAreaSearchFunctor_t::Find(const std::wstring& text, bool exact) const {
  mpl::Map_t& map = GetMap();
  // The parent here is a city, and without one there is nothing to list.
  if (GetParent() == 0) return {};
  return JpnPlaces(map, mpl::FindJpnHousingAreas(map, mpl::MdbJpnHousingAreaCriteria_t(
                                                          text, GetLocale(), map.GetCodePage(), GetParent(),
                                                          MatchMode(exact))));
}

}  // namespace fnd
