#pragma once
// How an address or intersection find narrows the directory's search to the
// place the user typed. The directory search can itself be limited to a
// city, not to a state or a country: for those every found record is held
// against the state's or country's names as the record's own map gives
// them. One strategy object serves one find; it keeps no search state.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "glo/GLO_SearchIter.h"
#include "mpl/MPL_CscFilter.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_NameSearch.h"
#include "win/WIN_Handle.h"

namespace fnd {

// One place a find runs for: an entry of the place filter.
using LocationEntry_t = mpl::CscFilterEntry_t;

// Ends the search with glo::Terminate_t once the event is set; a failed
// wait raises win::Error_t.
void TestCancel(win::HANDLE cancel);

// The region and country names a found record must carry to lie in a state
// (region and country) or a country (country alone), and the test of one
// record against them.
class PlaceCheck_t {
 public:
  PlaceCheck_t(mpl::MapDirectory_t& directory, bool state);
  // Whether the record of directory map `mapNumber` (city -1 when it has
  // none; region and country 1-based into its map's tables, 0 none) lies in
  // the entry's place. Opens the record's map.
  bool Keeps(std::uint32_t mapNumber, std::int32_t city, std::uint16_t region, std::uint16_t country,
             const LocationEntry_t& entry) const;

  // The names read once a search, then each record held against them.
  struct Wanted_t {
    std::wstring region, country;
  };
  Wanted_t WantedOf(const LocationEntry_t& entry) const;
  bool Keeps(std::uint32_t mapNumber, std::int32_t city, std::uint16_t region, std::uint16_t country,
             const Wanted_t& wanted) const;

 private:
  mpl::MapDirectory_t* m_directory;
  mpl::SortOrderEqual_t m_equal;
  bool m_state;
};

// --- addresses

class AddressStrategy_t {
 public:
  using Range_t = glo::SearchRange_t<mpl::AddressSearchIter_t>;
  virtual ~AddressStrategy_t() = default;
  // The criteria of one directory search: any city here.
  virtual mpl::AddressCriteria_t MakeCriteria(const std::wstring& houseNumber, std::uint32_t street,
                                              const LocationEntry_t& entry, std::uint32_t postalCode,
                                              unsigned codePage, const std::set<std::uint32_t>& maps) const;
  // Appends the records the strategy keeps, in the order found; throws
  // glo::Terminate_t once the cancel event is set (here: before anything).
  virtual void Search(const Range_t& search, std::vector<mpl::FoundAddress_t>& out, const LocationEntry_t& entry,
                      win::HANDLE cancel) const;
};

// The directory search narrowed to the entry's city.
class CityAddressStrategy_t : public AddressStrategy_t {
 public:
  mpl::AddressCriteria_t MakeCriteria(const std::wstring& houseNumber, std::uint32_t street,
                                      const LocationEntry_t& entry, std::uint32_t postalCode, unsigned codePage,
                                      const std::set<std::uint32_t>& maps) const override;
};

class StateAddressStrategy_t : public AddressStrategy_t {
 public:
  explicit StateAddressStrategy_t(mpl::MapDirectory_t& directory) : m_check(directory, true) {}
  void Search(const Range_t& search, std::vector<mpl::FoundAddress_t>& out, const LocationEntry_t& entry,
              win::HANDLE cancel) const override;
  bool Keeps(const mpl::FoundAddress_t& record, const LocationEntry_t& entry) const;

 private:
  PlaceCheck_t m_check;
};

class CountryAddressStrategy_t : public AddressStrategy_t {
 public:
  explicit CountryAddressStrategy_t(mpl::MapDirectory_t& directory) : m_check(directory, false) {}
  void Search(const Range_t& search, std::vector<mpl::FoundAddress_t>& out, const LocationEntry_t& entry,
              win::HANDLE cancel) const override;
  bool Keeps(const mpl::FoundAddress_t& record, const LocationEntry_t& entry) const;

 private:
  PlaceCheck_t m_check;
};

// --- intersections

class IntersectionStrategy_t {
 public:
  using Range_t = glo::SearchRange_t<mpl::IntersectionSearchIter_t>;
  virtual ~IntersectionStrategy_t() = default;
  virtual mpl::IntersectionCriteria_t MakeCriteria(std::uint32_t firstStreet, std::uint32_t secondStreet,
                                                   const LocationEntry_t& entry, std::uint32_t postalCode,
                                                   const std::set<std::uint32_t>& maps) const;
  virtual void Search(const Range_t& search, std::vector<mpl::FoundIntersection_t>& out,
                      const LocationEntry_t& entry, win::HANDLE cancel) const;
};

class CityIntersectionStrategy_t : public IntersectionStrategy_t {
 public:
  mpl::IntersectionCriteria_t MakeCriteria(std::uint32_t firstStreet, std::uint32_t secondStreet,
                                           const LocationEntry_t& entry, std::uint32_t postalCode,
                                           const std::set<std::uint32_t>& maps) const override;
};

class StateIntersectionStrategy_t : public IntersectionStrategy_t {
 public:
  explicit StateIntersectionStrategy_t(mpl::MapDirectory_t& directory) : m_check(directory, true) {}
  void Search(const Range_t& search, std::vector<mpl::FoundIntersection_t>& out, const LocationEntry_t& entry,
              win::HANDLE cancel) const override;
  bool Keeps(const mpl::FoundIntersection_t& record, const LocationEntry_t& entry) const;

 private:
  PlaceCheck_t m_check;
};

class CountryIntersectionStrategy_t : public IntersectionStrategy_t {
 public:
  explicit CountryIntersectionStrategy_t(mpl::MapDirectory_t& directory) : m_check(directory, false) {}
  void Search(const Range_t& search, std::vector<mpl::FoundIntersection_t>& out, const LocationEntry_t& entry,
              win::HANDLE cancel) const override;
  bool Keeps(const mpl::FoundIntersection_t& record, const LocationEntry_t& entry) const;

 private:
  PlaceCheck_t m_check;
};

// The place kinds of a filter's first entry that choose a strategy: city,
// state, country; any other kind (a filter without entries gives 0) the
// plain strategy. The directory outlives the strategy.
inline constexpr std::uint8_t kCityPlace = 1, kStatePlace = 3, kCountryPlace = 4;
std::unique_ptr<AddressStrategy_t> MakeAddressStrategy(std::uint8_t kind, mpl::MapDirectory_t& directory);
std::unique_ptr<IntersectionStrategy_t> MakeIntersectionStrategy(std::uint8_t kind, mpl::MapDirectory_t& directory);

}  // namespace fnd
