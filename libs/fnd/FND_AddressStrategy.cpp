/*
 * Narrows address and intersection searches to the city, state or country of a location entry. The
 * two factories choose a strategy by the kind of place; its MakeCriteria builds the query and its
 * Search copies the resulting range into a vector. A city goes into the query itself, whereas for
 * a state or country PlaceCheck_t examines each record found, comparing names because region and
 * country indexes belong to a single map. Searches give up by exception when the cancel handle is
 * signalled.
 */
#include "fnd/FND_AddressStrategy.h"

#include "glo/GLO_Exception.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_Utilities.h"
#include "win/WIN_Error.h"

namespace fnd {

// Polls the handle with a timeout of 0, so it never waits. A signalled handle raises Terminate_t,
// a timeout means carry on, and any other result is a failed wait and raises Error_t.
void TestCancel(win::HANDLE cancel) {
  const unsigned result = win::WaitForSingleObject(cancel, 0);
  if (result == 0) throw glo::Terminate_t(__FILE__, __LINE__);
  if (result != win::WAIT_TIMEOUT) throw win::Error_t(__FILE__, __LINE__);
}

// Keeps a pointer to the directory, which must therefore outlive the check. state decides whether
// region and country must match or the country alone.
PlaceCheck_t::PlaceCheck_t(mpl::MapDirectory_t& directory, bool state)
    : m_directory(&directory), m_equal(directory.GetEqual()), m_state(state) {}

// For a state, place.number names the region and place.value its country. For a country the name
// also comes from place.value, and region stays empty and is not compared.
PlaceCheck_t::Wanted_t PlaceCheck_t::WantedOf(const LocationEntry_t& entry) const {
  Wanted_t wanted;
  if (m_state) {
    wanted.region = m_directory->GetPlaceName(entry.place.number);
    wanted.country = m_directory->GetPlaceName(entry.place.value);
  } else {
    wanted.country = m_directory->GetPlaceName(entry.place.value);
  }
  return wanted;
}

bool PlaceCheck_t::Keeps(std::uint32_t mapNumber, std::int32_t city, std::uint16_t region, std::uint16_t country,
                         const LocationEntry_t& entry) const {
  // Looks the wanted names up anew on each call, which suits a single record; loops should call
  // WantedOf once and use the other overload.
  return Keeps(mapNumber, city, region, country, WantedOf(entry));
}

// Decides whether a record lies in the wanted place. Without a city (a negative index) the
// record's own region and country count, and missing names are treated leniently. With a city, the
// region and country of that city count instead and the record's own are ignored.
bool PlaceCheck_t::Keeps(std::uint32_t mapNumber, std::int32_t city, std::uint16_t region, std::uint16_t country,
                         const Wanted_t& wanted) const {
  // The map stays open for this record only (the family's shared factory
  // keeps it cached).
  const mpl::Map_t map = mpl::OpenMapInFamily(m_directory->GetFamily(), m_directory->GetMapId(mapNumber));
  if (city < 0) {
    // An index beyond the map's table names nothing.
    const std::wstring regionText =
        region != 0 && region <= map.GetRegionCount() ? map.GetRegionLabel(region) : std::wstring();
    const std::wstring countryText =
        country != 0 && country <= map.GetCountryCount() ? map.GetCountryLabel(country) : std::wstring();
    // A record that names no country cannot be ruled out, so it is kept.
    if (!m_state) return countryText.empty() || m_equal(countryText, wanted.country);
    // With a region both names must match, since regions of different countries may share a name.
    // With only a country, that alone decides, and a record with neither is kept.
    if (!regionText.empty()) return m_equal(regionText, wanted.region) && m_equal(countryText, wanted.country);
    if (!countryText.empty()) return m_equal(countryText, wanted.country);
    return true;
  }
  // The engine gives the city's region and country as indexes into the
  // map's tables (-1 none).
  const mpl::CityInfo_t info = map.GetCityInfo(static_cast<std::uint32_t>(city));
  const std::wstring countryText =
      info.country > 0 ? map.GetCountryLabel(static_cast<std::uint32_t>(info.country)) : std::wstring();
  // Here a missing name is compared as empty text rather than passed over, so a city without a
  // country does not match a named one.
  if (!m_state) return m_equal(countryText, wanted.country);
  const std::wstring regionText =
      info.region > 0 ? map.GetRegionLabel(static_cast<std::uint32_t>(info.region)) : std::wstring();
  return m_equal(regionText, wanted.region) && m_equal(countryText, wanted.country);
}

namespace {

// The records of a range that lie in the entry's place, each tested for a
// cancel before it is looked at.
template <class Range_t, class Record_t>
void CollectInPlace(const PlaceCheck_t& check, const Range_t& search, std::vector<Record_t>& out,
                    const LocationEntry_t& entry, win::HANDLE cancel, std::int32_t (*cityOf)(const Record_t&),
                    std::uint16_t (*regionOf)(const Record_t&), std::uint16_t (*countryOf)(const Record_t&)) {
  // Looked up once for the whole range, as the entry does not change between records.
  const PlaceCheck_t::Wanted_t wanted = check.WantedOf(entry);
  for (auto it = search.Begin(); it != search.End(); ++it) {
    // Tested for each record because Keeps opens a map every time. A cancel leaves by exception,
    // with the records accepted so far still in out.
    TestCancel(cancel);
    const Record_t& record = *it;
    if (check.Keeps(record.map, cityOf(record), regionOf(record), countryOf(record), wanted)) out.push_back(record);
  }
}

template <class Range_t, class Record_t>
void CollectAll(const Range_t& search, std::vector<Record_t>& out, win::HANDLE cancel) {
  // One test before the copying starts; a cancel that comes during the loop is not noticed here.
  TestCancel(cancel);
  for (auto it = search.Begin(); it != search.End(); ++it) out.push_back(*it);
}

// These six adapters let CollectInPlace read both record types, which keep their indexes under
// address or crossing.
std::int32_t AddressCity(const mpl::FoundAddress_t& r) { return r.address.city; }
std::uint16_t AddressRegion(const mpl::FoundAddress_t& r) { return r.address.region; }
std::uint16_t AddressCountry(const mpl::FoundAddress_t& r) { return r.address.country; }
std::int32_t CrossingCity(const mpl::FoundIntersection_t& r) { return r.crossing.city; }
std::uint16_t CrossingRegion(const mpl::FoundIntersection_t& r) { return r.crossing.region; }
std::uint16_t CrossingCountry(const mpl::FoundIntersection_t& r) { return r.crossing.country; }

}  // namespace

// --- addresses

mpl::AddressCriteria_t AddressStrategy_t::MakeCriteria(const std::wstring& houseNumber, std::uint32_t street,
                                                       const LocationEntry_t&, std::uint32_t postalCode,
                                                       unsigned codePage, const std::set<std::uint32_t>& maps) const {
  // kNoPlace leaves the query without a city, so the entry is not used and only house number,
  // street, postal code and maps restrict it.
  return mpl::AddressCriteria_t(houseNumber, codePage, street, mpl::kNoPlace, postalCode, maps);
}

void AddressStrategy_t::Search(const Range_t& search, std::vector<mpl::FoundAddress_t>& out, const LocationEntry_t&,
                               win::HANDLE cancel) const {
  CollectAll(search, out, cancel);
}

mpl::AddressCriteria_t CityAddressStrategy_t::MakeCriteria(const std::wstring& houseNumber, std::uint32_t street,
                                                           const LocationEntry_t& entry, std::uint32_t postalCode,
                                                           unsigned codePage,
                                                           const std::set<std::uint32_t>& maps) const {
  // The city's number goes into the query, so the records found need no check by name afterwards.
  return mpl::AddressCriteria_t(houseNumber, codePage, street, entry.place.number, postalCode, maps);
}

void StateAddressStrategy_t::Search(const Range_t& search, std::vector<mpl::FoundAddress_t>& out,
                                    const LocationEntry_t& entry, win::HANDLE cancel) const {
  // The query does not carry the state, so each record is checked by name while it is collected.
  CollectInPlace(m_check, search, out, entry, cancel, &AddressCity, &AddressRegion, &AddressCountry);
}

bool StateAddressStrategy_t::Keeps(const mpl::FoundAddress_t& r, const LocationEntry_t& entry) const {
  // Applies the same test as Search to one record that is already at hand.
  return m_check.Keeps(r.map, r.address.city, r.address.region, r.address.country, entry);
}

void CountryAddressStrategy_t::Search(const Range_t& search, std::vector<mpl::FoundAddress_t>& out,
                                      const LocationEntry_t& entry, win::HANDLE cancel) const {
  // The same call as for a state; the flag inside m_check decides whether regions are compared.
  CollectInPlace(m_check, search, out, entry, cancel, &AddressCity, &AddressRegion, &AddressCountry);
}

bool CountryAddressStrategy_t::Keeps(const mpl::FoundAddress_t& r, const LocationEntry_t& entry) const {
  return m_check.Keeps(r.map, r.address.city, r.address.region, r.address.country, entry);
}

// --- intersections

mpl::IntersectionCriteria_t IntersectionStrategy_t::MakeCriteria(std::uint32_t firstStreet, std::uint32_t secondStreet,
                                                                 const LocationEntry_t&, std::uint32_t postalCode,
                                                                 const std::set<std::uint32_t>& maps) const {
  // As for addresses, no city restricts the query; the two streets, the postal code and the maps
  // do.
  return mpl::IntersectionCriteria_t(firstStreet, secondStreet, mpl::kNoPlace, postalCode, maps);
}

void IntersectionStrategy_t::Search(const Range_t& search, std::vector<mpl::FoundIntersection_t>& out,
                                    const LocationEntry_t&, win::HANDLE cancel) const {
  CollectAll(search, out, cancel);
}

mpl::IntersectionCriteria_t CityIntersectionStrategy_t::MakeCriteria(std::uint32_t firstStreet,
                                                                     std::uint32_t secondStreet,
                                                                     const LocationEntry_t& entry,
                                                                     std::uint32_t postalCode,
                                                                     const std::set<std::uint32_t>& maps) const {
  // The city takes the place of kNoPlace, so the query itself does the narrowing.
  return mpl::IntersectionCriteria_t(firstStreet, secondStreet, entry.place.number, postalCode, maps);
}

void StateIntersectionStrategy_t::Search(const Range_t& search, std::vector<mpl::FoundIntersection_t>& out,
                                         const LocationEntry_t& entry, win::HANDLE cancel) const {
  // Works as the address search for a state does, with the adapters that read from crossing.
  CollectInPlace(m_check, search, out, entry, cancel, &CrossingCity, &CrossingRegion, &CrossingCountry);
}

bool StateIntersectionStrategy_t::Keeps(const mpl::FoundIntersection_t& r, const LocationEntry_t& entry) const {
  return m_check.Keeps(r.map, r.crossing.city, r.crossing.region, r.crossing.country, entry);
}

void CountryIntersectionStrategy_t::Search(const Range_t& search, std::vector<mpl::FoundIntersection_t>& out,
                                           const LocationEntry_t& entry, win::HANDLE cancel) const {
  CollectInPlace(m_check, search, out, entry, cancel, &CrossingCity, &CrossingRegion, &CrossingCountry);
}

bool CountryIntersectionStrategy_t::Keeps(const mpl::FoundIntersection_t& r, const LocationEntry_t& entry) const {
  return m_check.Keeps(r.map, r.crossing.city, r.crossing.region, r.crossing.country, entry);
}

// A kind other than city, state or country gets the base strategy, which does not restrict the
// place. Just the state and country strategies receive the directory, as they compare names; it
// must outlive them.
std::unique_ptr<AddressStrategy_t> MakeAddressStrategy(std::uint8_t kind, mpl::MapDirectory_t& directory) {
  switch (kind) {
    case kCityPlace: return std::make_unique<CityAddressStrategy_t>();
    case kStatePlace: return std::make_unique<StateAddressStrategy_t>(directory);
    case kCountryPlace: return std::make_unique<CountryAddressStrategy_t>(directory);
    default: return std::make_unique<AddressStrategy_t>();
  }
}

// Must map the kinds in the same way as MakeAddressStrategy, so that both searches treat an entry
// alike.
std::unique_ptr<IntersectionStrategy_t> MakeIntersectionStrategy(std::uint8_t kind, mpl::MapDirectory_t& directory) {
  switch (kind) {
    case kCityPlace: return std::make_unique<CityIntersectionStrategy_t>();
    case kStatePlace: return std::make_unique<StateIntersectionStrategy_t>(directory);
    case kCountryPlace: return std::make_unique<CountryIntersectionStrategy_t>(directory);
    default: return std::make_unique<IntersectionStrategy_t>();
  }
}

}  // namespace fnd
