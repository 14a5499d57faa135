// The filter base, the factory of the filter chain, and the country and
// state filters of both directory generations.

#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_CscFilter.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

#include "glo/GLO_Char.h"
#include "glo/GLO_Exception.h"

namespace mpl {

// Decides whether two entries are one place, by the fields that identify each kind. Places of
// different kinds must not meet in one filter: comparing them throws.
bool IsSamePlace(const CscFilterInfo_t& a, const CscFilterInfo_t& b) {
  if (a.kind != b.kind) throw glo::Assert_t(__FILE__, __LINE__);
  switch (a.kind) {
    // A postal-code filter over the every-map fallback keeps that place for
    // each code it finds: those entries are one.
    case 0: return true;
    case 1: return a.number == b.number;
    // A state is identified by its own label together with its country's, so equal state names in
    // two countries stay two entries.
    case 3: return a.number == b.number && a.value == b.value;
    case 4: return a.value == b.value;
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
}

CscFilter_t::CscFilter_t(const MapDirectory_t& directory) { SetAllMaps(directory); }

// Narrows each entry to the given maps. An entry with maps {2, 5, 9} restricted to {5, 7} keeps
// {5}.
void CscFilter_t::Restrict(const std::set<std::uint32_t>& maps) {
  for (CscFilterEntry_t& entry : m_entries) {
    std::set<std::uint32_t> shared;
    std::set_intersection(entry.maps.begin(), entry.maps.end(), maps.begin(), maps.end(),
                          std::inserter(shared, shared.end()));
    // With no map in common the entry takes the given maps whole: {2, 9} restricted to {7} becomes
    // {7}. Its set therefore becomes empty only when the given set is empty.
    entry.maps = shared.empty() ? maps : std::move(shared);
  }
}

// Keeps one entry for each place: adding maps {4, 6} to a place that already holds {3, 4} leaves a
// single entry with {3, 4, 6}. New places go to the end, so entries stay in the order they were
// first found.
void CscFilter_t::AddEntry(const CscFilterInfo_t& place, const std::set<std::uint32_t>& maps) {
  for (CscFilterEntry_t& entry : m_entries)
    if (IsSamePlace(entry.place, place)) {
      entry.maps.insert(maps.begin(), maps.end());
      return;
    }
  m_entries.push_back({place, maps});
}

void CscFilter_t::SetAllMaps(const MapDirectory_t& directory) {
  std::set<std::uint32_t> maps;
  // Map numbers start at 1 and run up to and including the map count. They arrive in ascending
  // order, so the end hint spares a search on each insert.
  for (std::uint32_t n = 1; n <= directory.GetMapCount(); ++n) maps.insert(maps.end(), n);
  // Validity is set here directly, since this path does not go through Finish.
  m_valid = true;
  AddEntry(CscFilterInfo_t{}, maps);
}

CscFilterPtr_t CreateUnrestrictedCscFilter(const MapDirectory_t& directory) {
  return CscFilterPtr_t(new CscFilter_t(directory));
}

// Builds the filter within which a narrower search runs. Unlike CreateCscFilter it does not return
// null: when no text gives a valid filter, the every-map filter takes its place, so callers can
// iterate over the result without a test.
CscFilterPtr_t CreateEnclosingCscFilter(MapDirectory_t& directory, const std::wstring& city, const std::wstring& state,
                                        const std::wstring& country) {
  CscFilterPtr_t places = CreateCscFilter(directory, L"", city, state, country);
  if (!places) places = CreateUnrestrictedCscFilter(directory);
  if (!places) throw glo::Assert_t(__FILE__, __LINE__);
  return places;
}

namespace {

// A text the user typed against a name of the older lists: the second name
// (the abbreviation after the separator) first, then the first name.
bool NamesPlace(const MapDirectory_t& directory, const std::wstring& upperText, std::uint32_t string) {
  // The comparison follows the directory's sort order rather than plain character equality. The
  // caller passes the text already in upper case.
  const SortOrderEqual_t equal = directory.GetEqual();
  const std::wstring second = directory.GetName(string, kSecondName);
  if (!second.empty() && equal(upperText, second)) return true;
  return equal(upperText, directory.GetName(string, kFirstName));
}

// The name offsets of the table's places whose first or second name is the
// text.
template <class Found_t>
std::set<std::uint32_t> FoundLabels(const std::vector<Found_t>& found) {
  // Several found places can share a name offset; the set keeps it once and gives the table scans
  // a quick membership test.
  std::set<std::uint32_t> labels;
  for (const Found_t& place : found) labels.insert(place.label);
  return labels;
}

// The 1-based link records [first, next) of table record n: up to the next
// record's first link, or past the last link for the last record.
template <class Record_t, class Read_t>
std::pair<std::uint32_t, std::uint32_t> LinkRange(std::uint32_t n, std::uint32_t count, std::uint32_t linkCount,
                                                  const Record_t& record, Read_t read) {
  // A record stores only where its links start. If it starts at 4 and the next record at 7, the
  // range is [4, 7), links 4 to 6; for the last record of a table with 9 links, the end is 10.
  std::uint32_t next = linkCount + 1;
  if (n < count) {
    Record_t following{};
    read(n + 1, following);
    next = following.first_map_record;
  }
  // A damaged table may run backwards or past the links: keep to the links.
  const std::uint32_t first = std::max<std::uint32_t>(record.first_map_record, 1);
  // A next record starting at 4 after a first of 7 gives the empty range [7, 7). A first of 12
  // with only 9 links gives an end of 10, below the start, so a loop testing i < next does not
  // run.
  return {first, std::min(std::max(next, first), linkCount + 1)};
}

// Every link (section 24) of every country of the country table whose first
// or second name is the text, with its country.
template <class Fn_t>
void ForEachCountryLink(MapDirectory_t& directory, const std::wstring& text, Fn_t fn) {
  // The search yields name offsets, not record numbers, so the country table is then scanned for
  // records carrying one of those offsets. When nothing was found, the loop condition ends the
  // scan before its first read.
  const std::set<std::uint32_t> labels = FoundLabels(
      directory.FindCountries(CountryCriteria_t(text, directory.GetLocale(), true, CountryCriteria_t::kBoth)));
  const std::uint32_t count = directory.GetCountryCount();
  const std::uint32_t links = directory.GetSortedCountryCount();
  const auto read = [&](std::uint32_t n, MDB_mdr_country_type& out) { directory.ReadCountry(n, out); };
  for (std::uint32_t n = 1; n <= count && !labels.empty(); ++n) {
    MDB_mdr_country_type record{};
    directory.ReadCountry(n, record);
    if (labels.count(record.string) == 0) continue;
    const auto [first, next] = LinkRange(n, count, links, record, read);
    for (std::uint32_t i = first; i < next; ++i) {
      MDB_mdr_map_country_type link{};
      directory.ReadSortedCountry(i, link);
      fn(record, link);
    }
  }
}

}  // namespace

CountryOldFilter_t::CountryOldFilter_t(MapDirectory_t& directory, const std::wstring& country) {
  if (country.empty()) return;
  const std::wstring text = glo::ToUpper(country, directory.GetLocale());
  for (std::uint32_t n = 1; n <= directory.GetOldCountryCount(); ++n) {
    MDB_mdr_map_country_type record{};
    directory.ReadOldCountry(n, record);
    // This table has one row for each map and country pair, so there is no link table to follow:
    // the row gives both the name and the map.
    if (!NamesPlace(directory, text, record.string_or_label)) continue;
    CscFilterInfo_t place;
    place.kind = 4;
    place.value = record.string_or_label;
    AddMap(place, record.map);
  }
  Finish();
}

StateOldFilter_t::StateOldFilter_t(MapDirectory_t& directory, const std::wstring& state,
                                   const std::wstring& country) {
  if (state.empty()) return;
  const unsigned locale = directory.GetLocale();
  const std::wstring stateText = glo::ToUpper(state, locale);
  const std::wstring countryText = glo::ToUpper(country, locale);
  for (std::uint32_t n = 1; n <= directory.GetOldRegionCount(); ++n) {
    MDB_mdr_map_region_type record{};
    directory.ReadOldRegion(n, record);
    if (!NamesPlace(directory, stateText, record.string_or_label)) continue;
    // The row's country is meaningful only together with its map, so the label is looked up from
    // both. It is needed even without a country text, because it becomes part of the place's
    // identity.
    const std::uint32_t countryLabel = directory.GetCountryLabel(record.map, record.country);
    if (!countryText.empty() && !NamesPlace(directory, countryText, countryLabel)) continue;
    CscFilterInfo_t place;
    place.kind = 3;
    place.number = record.string_or_label;
    place.value = countryLabel;
    AddMap(place, record.map);
  }
  Finish();
}

CountryFilter_t::CountryFilter_t(MapDirectory_t& directory, const std::wstring& country) {
  if (country.empty()) return;
  // A country without links adds no entry: an entry without maps would
  // search every map.
  ForEachCountryLink(directory, country, [&](const MDB_mdr_country_type& record, const MDB_mdr_map_country_type& link) {
    CscFilterInfo_t place;
    place.kind = 4;
    place.value = record.string;
    AddMap(place, link.map);
  });
  Finish();
}

// Joins two lookups. The country text, if given, is first resolved to the maps that hold the
// country and its index there; then the links of each matching state are kept only where map and
// country index agree.
StateFilter_t::StateFilter_t(MapDirectory_t& directory, const std::wstring& state, const std::wstring& country) {
  if (state.empty()) return;
  const unsigned locale = directory.GetLocale();
  // map number -> (country index within the map, the country's name reference)
  std::map<std::uint32_t, std::pair<std::uint16_t, std::uint32_t>> countries;
  if (!country.empty())
    ForEachCountryLink(directory, country, [&](const MDB_mdr_country_type& record, const MDB_mdr_map_country_type& link) {
      countries.emplace(link.map, std::make_pair(link.country, record.string));
    });
  // The state is searched by name alone; the country condition is applied link by link below.
  const std::set<std::uint32_t> labels =
      FoundLabels(directory.FindStates(StateCriteria_t(state, locale, true, StateCriteria_t::kBoth)));
  const std::uint32_t count = directory.GetRegionCount();
  const std::uint32_t links = directory.GetSortedRegionCount();
  const auto read = [&](std::uint32_t n, MDB_mdr_region_type& out) { directory.ReadRegion(n, out); };
  for (std::uint32_t n = 1; n <= count && !labels.empty(); ++n) {
    MDB_mdr_region_type record{};
    directory.ReadRegion(n, record);
    if (labels.count(record.string) == 0) continue;
    const auto [first, next] = LinkRange(n, count, links, record, read);
    for (std::uint32_t i = first; i < next; ++i) {
      MDB_mdr_map_region_type link{};
      directory.ReadSortedRegion(i, link);
      std::uint32_t countryLabel = 0;
      if (!country.empty()) {
        const auto found = countries.find(link.map);
        // A country index counts only within its own map. If the country has index 2 in map 12, a
        // state link for map 12 with country 1 is dropped, and so is a link in a map the country
        // does not reach.
        if (found == countries.end() || found->second.first != link.country) continue;
        countryLabel = found->second.second;
      } else {
        // Without a country text each link supplies its own country, so a state name found in two
        // countries yields a separate place for each.
        countryLabel = directory.GetCountryLabel(link.map, link.country);
      }
      CscFilterInfo_t place;
      place.kind = 3;
      place.number = record.string;
      place.value = countryLabel;
      AddMap(place, link.map);
    }
  }
  Finish();
}

// Tries the texts from the narrowest to the widest and returns the first valid filter. A city that
// yields no valid filter therefore falls back to the state, then to the country. The city filter
// calls back here through CreateEnclosingCscFilter with postal code and city empty, which ends the
// recursion. Null means that no text gave a valid filter.
CscFilterPtr_t CreateCscFilter(MapDirectory_t& directory, const std::wstring& postalCode, const std::wstring& city,
                               const std::wstring& state, const std::wstring& country) {
  CscFilterPtr_t filter;
  if (!postalCode.empty()) {
    filter.Reset(new PostalCodeFilter_t(directory, postalCode, city, state, country));
    if (filter->IsValid()) return filter;
  }
  if (!city.empty()) {
    filter.Reset(new CityFilter_t(directory, city, state, country));
    if (filter->IsValid()) return filter;
  }
  if (!state.empty()) {
    // The directory's generation decides the class: with a region table the state is found through
    // links, otherwise by scanning the older list.
    if (directory.HasRegionTable())
      filter.Reset(new StateFilter_t(directory, state, country));
    else
      filter.Reset(new StateOldFilter_t(directory, state, country));
    if (filter->IsValid()) return filter;
  }
  if (!country.empty()) {
    if (directory.HasCountryTable())
      filter.Reset(new CountryFilter_t(directory, country));
    else
      filter.Reset(new CountryOldFilter_t(directory, country));
    if (filter->IsValid()) return filter;
  }
  // The last filter tried may still be held here although it is not valid; releasing it gives the
  // caller the null that CreateEnclosingCscFilter tests for.
  filter.Reset();
  return filter;
}

}  // namespace mpl
