#pragma once
// Searching one map by name: the criteria and found records of the city
// search and of the Japanese prefecture, city and housing-area searches, and
// the comparison of names under a map's sort table.

#include <cstdint>
#include <string>

#include "glo/GLO_SearchIter.h"

#include "mpl/MDB_pub_jpn.h"
#include "mpl/MDB_pub_lib_eplt.h"

namespace mpl {

class Map_t;

// --- names under a sort table (none: plain byte order) ------------------------------

// Equal names: of one length, and equal under the table.
struct SortOrderEqual_t {
  const MDB_srt_info_type* sort = nullptr;
  unsigned codePage = 1252;
  bool operator()(const std::wstring& a, const std::wstring& b) const;
};

// A before b: compared over the shorter length; on a tie the shorter name
// sorts first, so a name is never less than itself.
struct SortedStringLess_t {
  const MDB_srt_info_type* sort = nullptr;
  unsigned codePage = 1252;
  bool operator()(const std::wstring& a, const std::wstring& b) const;
};

// A criterion's name and a found name agree over the shorter of the two
// (narrow texts in the map's code page).
struct SortedPrefixMatch_t {
  const MDB_srt_info_type* sort = nullptr;
  bool operator()(const std::string& criterion, const std::string& found) const;
};

// --- criteria -----------------------------------------------------------------------

// The name is kept as narrow text in the code page: upper-cased for the
// locale by the constructor, as given by SetName.
class NameCriteria_t {
 public:
  NameCriteria_t(const std::wstring& name, unsigned locale, unsigned codePage);
  void SetName(const std::wstring& name);
  const std::string& GetName() const { return m_name; }
  unsigned GetCodePage() const { return m_codePage; }

 private:
  std::string m_name;
  unsigned m_codePage;
};

// Flags with bits 0 and 1 both set accept only names that match the
// criterion's name (the search ends at the first that does not).
class MdbCityCriteria_t : public NameCriteria_t {
 public:
  static constexpr std::uint32_t kMatchingNamesOnly = 3;
  MdbCityCriteria_t(const std::wstring& name, unsigned locale, unsigned codePage, std::uint32_t flags)
      : NameCriteria_t(name, locale, codePage), m_flags(flags) {}
  std::uint32_t GetFlags() const { return m_flags; }

 private:
  std::uint32_t m_flags;
};

// Flags of the Japanese searches (the prefecture criterion's flags, the
// second parameter of the city and housing-area criteria): bit 0 searches
// the names in the map's sorted order, bit 3 lets the search go on past the
// last place from the first one until it is back where it began.
enum JpnSearchFlags_t : std::uint32_t { kJpnSortedNames = 1, kJpnWrapAround = 8 };

class MdbJpnPrefectureCriteria_t : public MdbCityCriteria_t {
 public:
  using MdbCityCriteria_t::MdbCityCriteria_t;
};

// The first parameter is the number of the place the search looks in (the
// prefecture of a city search, the city of a housing-area search); the
// second holds the search flags.
class MdbJpnCityCriteria_t : public NameCriteria_t {
 public:
  MdbJpnCityCriteria_t(const std::wstring& name, unsigned locale, unsigned codePage, std::uint32_t first,
                       std::uint32_t second)
      : NameCriteria_t(name, locale, codePage), m_first(first), m_second(second) {}
  std::uint32_t GetFirst() const { return m_first; }
  std::uint32_t GetSecond() const { return m_second; }

 private:
  std::uint32_t m_first, m_second;
};

class MdbJpnHousingAreaCriteria_t : public MdbJpnCityCriteria_t {
 public:
  using MdbJpnCityCriteria_t::MdbJpnCityCriteria_t;
};

// --- found records ------------------------------------------------------------------

// A city of the map, by its city reference.
struct FoundMdbCity_t {
  std::uint32_t city = 0;
  // The city's label text with the label flags (empty without a label).
  std::wstring GetName(const Map_t& map, std::uint32_t flags = 2048) const;
  bool operator==(const FoundMdbCity_t&) const = default;
};

// A Japanese place: three values, the second and third label references of
// the map (-1 none).
struct FoundMdbJpnPlace_t {
  std::uint32_t first = 0;
  std::int32_t second = -1, third = -1;
  // The second value's text (full form); empty for -1.
  std::wstring GetName(const Map_t& map) const;
  // The third value's text; empty for -1.
  std::wstring GetSecondName(const Map_t& map) const;
  bool operator==(const FoundMdbJpnPlace_t&) const = default;
};
struct FoundMdbJpnPrefecture_t : FoundMdbJpnPlace_t {};
struct FoundMdbJpnCity_t : FoundMdbJpnPlace_t {};
struct FoundMdbJpnHousingArea_t : FoundMdbJpnPlace_t {};

// --- the city search ----------------------------------------------------------------

// The state of a running city search; a copy goes on by itself.
struct MdbCitySearch_t {
  MDB_city_search_type engine{};
  MDB_point_type point{};
  std::uint32_t flags = 0;
  std::string criterion;  // the criterion's name, for kMatchingNamesOnly

  MdbCitySearch_t() = default;
  MdbCitySearch_t(const MdbCitySearch_t& other) { *this = other; }
  MdbCitySearch_t& operator=(const MdbCitySearch_t& other);
  // The name searched for, up to its terminating zero.
  std::string GetName() const;
};

namespace impl {
struct CitySearchFirst_t {
  using State_t = MdbCitySearch_t;
  bool operator()(Map_t& map, const MdbCityCriteria_t& criteria, State_t& state, FoundMdbCity_t& item) const;
};
struct CitySearchNext_t {
  bool operator()(Map_t& map, MdbCitySearch_t& state, FoundMdbCity_t& item) const;
};
}  // namespace impl

using MdbCitySearchIter_t =
    glo::SearchIter_t<Map_t, FoundMdbCity_t, MdbCityCriteria_t, impl::CitySearchFirst_t, impl::CitySearchNext_t>;

// The cities of the map whose names begin with the criterion's, in the
// map's city order. With kMatchingNamesOnly the search also ends at a city
// whose name does not match the criterion's under the map's sort table.
// Engine failures raise MdbException_t.
glo::SearchRange_t<MdbCitySearchIter_t> FindCities(Map_t& map, const MdbCityCriteria_t& criteria);

// --- the Japanese searches ---------------------------------------------------------

// The state of a running prefecture, city or housing-area search; a copy
// goes on by itself.
struct MdbJpnSearch_t {
  static constexpr std::size_t kNameSize = 151;
  MDB_jpn_search_type engine{};
  char name[kNameSize] = {};
  std::uint32_t flags = 0;
  std::uint32_t start = 0;  // the first place found, where a wrapping search ends

  MdbJpnSearch_t() { Reset(); }
  MdbJpnSearch_t(const MdbJpnSearch_t& other) { *this = other; }
  MdbJpnSearch_t& operator=(const MdbJpnSearch_t& other);
  // Empty, with the name buffer in place.
  void Reset();
  // The name of the place the search stands on, up to its terminating zero.
  std::string GetName() const;
};
struct MdbJpnPrefectureSearch_t : MdbJpnSearch_t {};
struct MdbJpnCitySearch_t : MdbJpnSearch_t {};
struct MdbJpnHousingAreaSearch_t : MdbJpnSearch_t {};

namespace impl {
// Prefectures (0), cities of a prefecture (1), housing areas of a city (2).
template <int Level, class Criteria, class State, class Found>
struct JpnSearchFirst_t {
  using State_t = State;
  bool operator()(Map_t& map, const Criteria& criteria, State_t& state, Found& item) const;
};
template <int Level, class State, class Found>
struct JpnSearchNext_t {
  bool operator()(Map_t& map, State& state, Found& item) const;
};
}  // namespace impl

using MdbJpnPrefectureSearchIter_t =
    glo::SearchIter_t<Map_t, FoundMdbJpnPrefecture_t, MdbJpnPrefectureCriteria_t,
                      impl::JpnSearchFirst_t<0, MdbJpnPrefectureCriteria_t, MdbJpnPrefectureSearch_t, FoundMdbJpnPrefecture_t>,
                      impl::JpnSearchNext_t<0, MdbJpnPrefectureSearch_t, FoundMdbJpnPrefecture_t>>;
using MdbJpnCitySearchIter_t =
    glo::SearchIter_t<Map_t, FoundMdbJpnCity_t, MdbJpnCityCriteria_t,
                      impl::JpnSearchFirst_t<1, MdbJpnCityCriteria_t, MdbJpnCitySearch_t, FoundMdbJpnCity_t>,
                      impl::JpnSearchNext_t<1, MdbJpnCitySearch_t, FoundMdbJpnCity_t>>;
using MdbJpnHousingAreaSearchIter_t = glo::SearchIter_t<
    Map_t, FoundMdbJpnHousingArea_t, MdbJpnHousingAreaCriteria_t,
    impl::JpnSearchFirst_t<2, MdbJpnHousingAreaCriteria_t, MdbJpnHousingAreaSearch_t, FoundMdbJpnHousingArea_t>,
    impl::JpnSearchNext_t<2, MdbJpnHousingAreaSearch_t, FoundMdbJpnHousingArea_t>>;

// The places from the first whose name begins with the criterion's, then
// the following ones of the same list (all prefectures, the cities of one
// prefecture, the housing areas of one city) to its end, or with
// kJpnWrapAround round to the one before the first. A found record holds the
// place's number, its label and its second label (its reading). Engine
// failures raise MdbException_t.
glo::SearchRange_t<MdbJpnPrefectureSearchIter_t> FindJpnPrefectures(Map_t& map,
                                                                   const MdbJpnPrefectureCriteria_t& criteria);
glo::SearchRange_t<MdbJpnCitySearchIter_t> FindJpnCities(Map_t& map, const MdbJpnCityCriteria_t& criteria);
glo::SearchRange_t<MdbJpnHousingAreaSearchIter_t> FindJpnHousingAreas(Map_t& map,
                                                                      const MdbJpnHousingAreaCriteria_t& criteria);

}  // namespace mpl
