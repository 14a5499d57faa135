#pragma once
// The map directory: the search layer's handle on the directory index of a
// map product family (".MDR"), with the searches over it, the direct access
// to its records and the lists of region and country names it builds once.
//
// Directories come from a process-wide cache, one per family and thread
// (the engine's directory context is not safe for concurrent use): a
// thread's directories are closed and dropped when the thread ends.

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_SearchIter.h"
#include "glo/GLO_SmartPtr.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_EnginePlatform.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapsDatabase.h"
#include "mpl/MPL_NameSearch.h"

namespace mpl {

class MapDirectory_t;

// The engine's text options the search layer uses.
inline constexpr std::uint32_t kFirstName = 0;
inline constexpr std::uint32_t kSecondName = 0x80;  // the part after the 0x1D separator
inline constexpr std::uint32_t kMixedCase = 0x800;  // rewritten by ToMixedCase here

// --- criteria, search states and found records -------------------------------------

// What a city search may be restricted to, passed to the engine as its place
// condition: kind 0 none, 3 region `value` and city `number`, 4 region
// `value`, 5 region text and city text, any other kind region text.
struct PlaceRestriction_t {
  std::uint8_t kind = 0;
  std::uint32_t number = 0;
  std::uint32_t value = 0;
  std::string cityText, regionText;  // narrow, in the directory's code page
};

// A city search: the text upper-cased in the user's locale and held in the
// directory's code page; the maps (directory map numbers, none: all), the
// engine's options (bits 0-1 the mode) and whether only cities with streets
// count.
class CityCriteria_t : public NameCriteria_t {
 public:
  static constexpr std::uint32_t kWithStreets = 0x10000000;
  CityCriteria_t(const std::wstring& text, unsigned locale, unsigned codePage, std::uint32_t flags = 0,
                 const std::set<std::uint32_t>& maps = {}, const PlaceRestriction_t& place = {},
                 bool withStreets = false);
  const PlaceRestriction_t& GetPlace() const { return m_place; }
  const std::vector<std::uint32_t>& GetMaps() const { return m_maps; }
  std::uint32_t GetFlags() const { return m_flags; }
  bool WithStreets() const { return m_withStreets; }

 private:
  PlaceRestriction_t m_place;
  std::vector<std::uint32_t> m_maps;
  std::uint32_t m_flags;
  bool m_withStreets;
};

// A city of the directory: its (first) record number and principal record.
struct FoundCity_t {
  std::uint32_t city = 0xFFFFFFFFu;
  std::uint32_t principal = 0xFFFFFFFFu;
  // The name of the city record's string; empty without one.
  std::wstring GetName(MapDirectory_t& directory, std::uint32_t options = kMixedCase) const;
  bool operator==(const FoundCity_t&) const = default;
};

// The engine's city search record with its three name buffers and what it
// points at of the criteria; a copy has buffers of its own and goes on by
// itself.
struct CitySearch_t {
  static constexpr std::uint16_t kNameSize = 151;
  MDB_mdr_city_sws_type engine{};
  char name[kNameSize] = {};
  char placeName[kNameSize] = {};
  char regionName[kNameSize] = {};
  std::vector<std::uint32_t> maps;
  PlaceRestriction_t place;
  std::string text;  // the criteria's search text

  CitySearch_t() { Repoint(); }
  CitySearch_t(const CitySearch_t& other) { *this = other; }
  CitySearch_t& operator=(const CitySearch_t& other);
  // Fills the record from the criteria; the text's length in sort units.
  std::uint32_t Start(const CityCriteria_t& criteria, const MDB_srt_info_type& sort);
  void Fill(FoundCity_t& found) const;

 private:
  void Repoint();
};

// A street search: the text upper-cased in the user's locale and held in
// the directory's code page; the maps (directory map numbers, none: all),
// the engine's options (bits 0-1 the mode, 0x4 end of run, 0x8 wrap) and
// the city the search is restricted to (place kind 1, its record number;
// any other kind: none).
class StreetCriteria_t : public NameCriteria_t {
 public:
  StreetCriteria_t(const std::wstring& text, unsigned locale, unsigned codePage, std::uint32_t flags = 0,
                   const std::set<std::uint32_t>& maps = {}, const PlaceRestriction_t& place = {});
  const PlaceRestriction_t& GetPlace() const { return m_place; }
  const std::vector<std::uint32_t>& GetMaps() const { return m_maps; }
  std::uint32_t GetFlags() const { return m_flags; }

 private:
  PlaceRestriction_t m_place;
  std::vector<std::uint32_t> m_maps;
  std::uint32_t m_flags;
};

// A street of the directory, reported once for its run of equal names: the
// (1-based) entry the search stands on, in the entry order of `kind` (0 the
// street table, 1 a city's streets), read as its street record; `packed`
// when the entry is of the city's packed list, `list` that list.
struct FoundStreet_t {
  std::uint32_t index = 0xFFFFFFFFu;
  MDB_mdr_street_type entry{};
  std::uint8_t kind = 0;
  bool packed = false;
  MDB_mdr_street_list_type list{};
  bool operator==(const FoundStreet_t& other) const;
};

// The engine's street search record with its name buffer and the criteria's
// map list; a copy has a buffer and list of its own and goes on by itself.
struct StreetSearch_t {
  static constexpr std::uint16_t kNameSize = 151;
  static constexpr std::uint32_t kNoCity = 0xFFFFFFFFu;
  MDB_mdr_street_query engine{};
  char name[kNameSize] = {};
  std::vector<std::uint32_t> maps;

  StreetSearch_t();
  StreetSearch_t(const StreetSearch_t& other) { *this = other; }
  StreetSearch_t& operator=(const StreetSearch_t& other);
  // Fills the record from the criteria; the text's length in sort units.
  std::uint32_t Start(const StreetCriteria_t& criteria, const MDB_srt_info_type& sort);
  // The current result; its street record read from the directory.
  void Fill(FoundStreet_t& found, const MapDirectory_t& directory) const;

 private:
  void Repoint();
};

// A country or state search: the text upper-cased in the user's locale, the
// exact-match flag and the list mode (0 primary names, 16 both, 128 second
// names).
class CountryCriteria_t {
 public:
  enum Mode_t : std::uint32_t { kPrimary = 0, kBoth = 16, kSecondary = 128 };
  CountryCriteria_t(const std::wstring& text, unsigned locale, bool exact, std::uint32_t mode = kPrimary);
  const std::wstring& GetText() const { return m_text; }
  bool IsExact() const { return m_exact; }
  std::uint32_t GetMode() const { return m_mode; }

 private:
  std::wstring m_text;
  bool m_exact;
  std::uint32_t m_mode;
};
using StateCriteria_t = CountryCriteria_t;

// A region or country of the directory's lists.
struct FoundPlaceName_t {
  std::wstring name;
  std::uint32_t label = 0xFFFFFFFFu;  // string offset of the name
  std::uint32_t number = 0;           // how other records refer to it; 0 from the older tables
  std::uint8_t secondary = 0;         // 1 in the lists of second names
  // The stored name; with kMixedCase a primary name in mixed case.
  std::wstring GetName(const MapDirectory_t& directory, std::uint32_t options = kMixedCase) const;
  // The name, and the other name of the string in parentheses when it
  // differs under the directory's collation (string 6664).
  std::wstring GetDisplayName(MapDirectory_t& directory) const;
  bool operator==(const FoundPlaceName_t&) const = default;
};
struct FoundCountry_t : FoundPlaceName_t {};
struct FoundState_t : FoundPlaceName_t {};

namespace impl {
struct DirectoryCityFirst_t {
  using State_t = CitySearch_t;
  bool operator()(MapDirectory_t& directory, const CityCriteria_t& criteria, CitySearch_t& state,
                  FoundCity_t& found) const;
};
struct DirectoryCityNext_t {
  bool operator()(MapDirectory_t& directory, CitySearch_t& state, FoundCity_t& found) const;
};
struct DirectoryStreetFirst_t {
  using State_t = StreetSearch_t;
  bool operator()(MapDirectory_t& directory, const StreetCriteria_t& criteria, StreetSearch_t& state,
                  FoundStreet_t& found) const;
};
struct DirectoryStreetNext_t {
  bool operator()(MapDirectory_t& directory, StreetSearch_t& state, FoundStreet_t& found) const;
};
}  // namespace impl

using CitySearchIter_t =
    glo::SearchIter_t<MapDirectory_t, FoundCity_t, CityCriteria_t, impl::DirectoryCityFirst_t, impl::DirectoryCityNext_t>;
using StreetSearchIter_t = glo::SearchIter_t<MapDirectory_t, FoundStreet_t, StreetCriteria_t,
                                             impl::DirectoryStreetFirst_t, impl::DirectoryStreetNext_t>;

// --- features -------------------------------------------------------------------

// A feature type of a feature search with the subtypes it accepts (bit n
// subtype n; 0 or all bits: every subtype).
struct CategorySelection_t {
  std::uint8_t type = 0;
  std::uint32_t mask = 0;
  bool operator==(const CategorySelection_t&) const = default;
};

// Ordered by type, one entry a type: inserting a type that is present ORs
// its mask into the present one.
class CategorySelectionList_t {
 public:
  void Insert(std::uint8_t type, std::uint32_t mask);
  // Every type of [first, last], each with every subtype.
  static CategorySelectionList_t Range(std::uint8_t first, std::uint8_t last);
  static CategorySelectionList_t Union(const CategorySelectionList_t& a, const CategorySelectionList_t& b);
  const std::vector<CategorySelection_t>& Get() const { return m_entries; }
  bool IsEmpty() const { return m_entries.empty(); }

 private:
  std::vector<CategorySelection_t> m_entries;
};

// A feature search: the text upper-cased in the user's locale and held in
// the directory's code page, the categories (never empty), the place (kind
// 1 a city record `number`, 3 city `number` and region `value` as name
// references, 4 region `value`, 5 city and region texts, 6 region text), the
// maps (directory map numbers, none: all) and the engine's flags.
class FeatureCriteria_t : public NameCriteria_t {
 public:
  FeatureCriteria_t(const std::wstring& text, unsigned locale, unsigned codePage,
                    const CategorySelectionList_t& categories, std::uint32_t flags = 0,
                    const std::set<std::uint32_t>& maps = {}, const PlaceRestriction_t& place = {});
  void SetMapFilter(const std::set<std::uint32_t>& maps) { m_maps.assign(maps.begin(), maps.end()); }
  void SetPlace(const PlaceRestriction_t& place) { m_place = place; }
  const CategorySelectionList_t& GetCategories() const { return m_categories; }
  const PlaceRestriction_t& GetPlace() const { return m_place; }
  const std::vector<std::uint32_t>& GetMaps() const { return m_maps; }
  std::uint32_t GetFlags() const { return m_flags; }

 private:
  CategorySelectionList_t m_categories;
  PlaceRestriction_t m_place;
  std::vector<std::uint32_t> m_maps;
  std::uint32_t m_flags;
};

// A feature of the directory: its number, its record (read from the
// directory) and the type and subtype of the category it was found in.
struct FoundFeature_t {
  std::uint32_t index = 0xFFFFFFFFu;
  MDB_mdr_feature_type record{};
  std::uint8_t type = 0;
  std::uint8_t subtype = 0;
  std::wstring GetName(MapDirectory_t& directory, std::uint32_t options = kMixedCase | MDB_TXT_SHORT) const;
  bool operator==(const FoundFeature_t& other) const { return index == other.index; }
};

// The engine's feature query with its name buffer, categories, maps and
// place texts; a copy has its own and goes on by itself.
struct FeatureSearch_t {
  static constexpr std::uint16_t kNameSize = 151;
  MDB_mdr_feature_query engine{};
  char name[kNameSize] = {};
  std::vector<MDB_mdr_feature_category> categories;
  std::vector<std::uint32_t> maps;
  std::string cityText, regionText;

  FeatureSearch_t() { Repoint(); }
  FeatureSearch_t(const FeatureSearch_t& other) { *this = other; }
  FeatureSearch_t& operator=(const FeatureSearch_t& other);
  std::uint32_t Start(const FeatureCriteria_t& criteria, const MDB_srt_info_type& sort);
  void Fill(FoundFeature_t& found, const MapDirectory_t& directory) const;

 private:
  void Repoint();
};

// --- postal codes and European postal codes -------------------------------------

// A postal-code search: the text upper-cased in the user's locale and held
// in the directory's code page, the maps (directory map numbers, none: all)
// and the engine's options (bits 0-1 the mode, 0x4 the last of equal names,
// 0x8 wrap-around).
class PostalCodeCriteria_t : public NameCriteria_t {
 public:
  PostalCodeCriteria_t(const std::wstring& text, unsigned locale, unsigned codePage, std::uint32_t flags = 0,
                       const std::set<std::uint32_t>& maps = {});
  const std::vector<std::uint32_t>& GetMaps() const { return m_maps; }
  std::uint32_t GetFlags() const { return m_flags; }

 private:
  std::vector<std::uint32_t> m_maps;
  std::uint32_t m_flags;
};

// The European search takes the same inputs; its engine keeps the maps
// without consulting them.
class EuroPostalCodeCriteria_t : public PostalCodeCriteria_t {
 public:
  using PostalCodeCriteria_t::PostalCodeCriteria_t;
};

// A postal code of section 6: its record, map, index within the map, the
// length of the run of equal codes and the code's string offset.
struct FoundPostalCode_t {
  std::uint32_t record = 0;
  std::uint32_t map = 0xFFFFFFFFu;
  std::uint32_t index = 0;
  std::uint32_t runLength = 0;
  std::uint32_t string = 0;
  std::wstring GetName(MapDirectory_t& directory, std::uint32_t options = 0) const;
  bool operator==(const FoundPostalCode_t&) const = default;
};

// A European postal code of section 35: its record, the map and the
// postal point (offset and element) that hold it, the region or country it
// is in, its string offset, its flag and its section 36 record.
struct FoundEuroPostalCode_t {
  std::uint32_t record = 0;
  std::uint32_t map = 0xFFFFFFFFu;
  std::uint32_t offset = 0;
  std::uint32_t element = 0;
  std::uint32_t place = 0;
  std::uint32_t string = 0;
  std::uint32_t flag = 0;
  std::uint32_t point = 0;
  std::wstring GetName(MapDirectory_t& directory, std::uint32_t options = 0) const;
  bool operator==(const FoundEuroPostalCode_t&) const = default;
};

// The engine's search record of a postal-code search with its name buffer
// and the criteria's map list; a copy has a buffer and list of its own and
// goes on by itself.
template <class Engine_t>
struct PostalSearchState_t {
  static constexpr std::uint16_t kNameSize = 151;
  Engine_t engine{};
  char name[kNameSize] = {};
  std::vector<std::uint32_t> maps;

  PostalSearchState_t() { Repoint(); }
  PostalSearchState_t(const PostalSearchState_t& other) { *this = other; }
  PostalSearchState_t& operator=(const PostalSearchState_t& other) {
    if (this == &other) return *this;
    engine = other.engine;
    std::copy(std::begin(other.name), std::end(other.name), std::begin(name));
    maps = other.maps;
    Repoint();
    return *this;
  }
  // Fills the record from the criteria; the text's length in sort units.
  std::uint32_t Start(const PostalCodeCriteria_t& criteria, const MDB_srt_info_type& sort) {
    engine = Engine_t{};
    std::fill(std::begin(name), std::end(name), '\0');
    maps = criteria.GetMaps();
    Repoint();
    const std::uint32_t length = MDB_srt_strlen(&sort, criteria.GetName().c_str());
    engine.key_length = static_cast<std::uint8_t>(std::min<std::uint32_t>(length, 255));
    engine.options = criteria.GetFlags();
    return length;
  }

 private:
  void Repoint() {
    engine.name = name;
    engine.size = kNameSize;
    engine.maps = maps.empty() ? nullptr : maps.data();
    engine.map_count = static_cast<std::uint32_t>(maps.size());
  }
};

struct PostalCodeSearch_t : PostalSearchState_t<MDB_mdr_pcode_sws_type> {
  void Fill(FoundPostalCode_t& found) const;
};
struct EuroPostalCodeSearch_t : PostalSearchState_t<MDB_mdr_epcode_sws_type> {
  void Fill(FoundEuroPostalCode_t& found) const;
};

// What GetEuroPostalCodeDetails finds of a European postal code: the open
// map of its postal point, the point's position, the full code, ", " and
// the name of its region or country (empty when no list item has its
// number) and the product of the map in the family's map index.
struct EuroPostalCodeDetails_t {
  Map_t map;
  geo::Position_t position;
  std::wstring code;
  std::wstring place;
  std::uint32_t productKey = 0;
};

// --- land survey ------------------------------------------------------------------

// The state search needs no input; the lower searches name their parent by
// its 1-based record number (0: none, an empty search).
struct PlsStateCriteria_t {};
struct PlsChildCriteria_t {
  std::uint32_t parent = 0;
};
struct PlsTownshipCriteria_t : PlsChildCriteria_t {};
struct PlsRangeCriteria_t : PlsChildCriteria_t {};
struct PlsSectionCriteria_t : PlsChildCriteria_t {};

struct FoundPlsState_t {
  std::uint32_t index = 0xFFFFFFFFu;
  MDB_mdr_pls_state_type record{};
  // The name of the state's string; empty without one.
  std::wstring GetName(MapDirectory_t& directory, std::uint32_t options = kMixedCase) const;
  // "<name>, <meridian> meridian" (string 6786).
  std::wstring GetDescription(MapDirectory_t& directory) const;
  bool operator==(const FoundPlsState_t& other) const { return index == other.index; }
};

struct FoundPlsTownship_t {
  std::uint32_t index = 0xFFFFFFFFu;
  MDB_mdr_pls_township_type record{};
  // Number, fraction and N or S (string 6787); a direction other than 0 and
  // 1 fails an internal check, a fraction above 3 throws glo::Assert_t.
  std::wstring GetDescription() const;
  bool operator==(const FoundPlsTownship_t& other) const { return index == other.index; }
};

struct FoundPlsRange_t {
  std::uint32_t index = 0xFFFFFFFFu;
  MDB_mdr_pls_range_type record{};
  // Number, fraction, E or W and "Alt." for an alternate range.
  std::wstring GetDescription() const;
  bool operator==(const FoundPlsRange_t& other) const { return index == other.index; }
};

struct FoundPlsSection_t {
  std::uint32_t index = 0xFFFFFFFFu;
  MDB_mdr_pls_section_type record{};
  // "Section <number>" (string 6788).
  std::wstring GetDescription() const;
  bool operator==(const FoundPlsSection_t& other) const { return index == other.index; }
};

// What names a land-survey area among the areas of its map: the area value
// (from the directory's area record), the township's direction, fraction
// and number, the range's direction, fraction, alternate flag and number,
// the state's meridian and the section number; each compared with its
// field of the area's detail block (mpl::Area_t).
struct PlsDescription_t {
  std::uint16_t value = 0;
  std::uint8_t townshipDirection = 0, townshipFraction = 0, rangeDirection = 0;
  std::uint16_t township = 0;
  std::uint8_t rangeFraction = 0, rangeAlternate = 0;
  std::uint16_t range = 0;
  std::uint8_t meridian = 0, section = 0;
  bool Matches(const std::array<std::uint8_t, Area_t::kSurveyBlockSize>& block) const;
};

struct FoundPlsState_t;
struct FoundPlsTownship_t;
struct FoundPlsRange_t;
struct FoundPlsSection_t;

// The areas of one land-survey section (its record number), described by
// the state, township, range and section they belong to.
struct PlsAreaCriteria_t {
  std::uint32_t parent = 0;
  std::uint32_t state = 0;
  PlsDescription_t description;
  PlsAreaCriteria_t() = default;
  PlsAreaCriteria_t(std::uint32_t sectionRecord, const FoundPlsState_t& state, const FoundPlsTownship_t& township,
                    const FoundPlsRange_t& range, const FoundPlsSection_t& section);
};

// A land-survey area found in its map: the product and map, and the map's
// area with its outline and detail block.
struct FoundPlsArea_t {
  std::uint32_t index = 0xFFFFFFFFu;
  std::uint32_t productKey = 0;
  std::uint32_t mapId = 0;
  Area_t area;
  bool operator==(const FoundPlsArea_t& other) const { return index == other.index; }
};

// Where a land-survey search stands: the current and last record numbers
// of its table and the parent the children belong to.
struct PlsSearch_t {
  std::uint32_t current = 0;
  std::uint32_t last = 0;
  std::uint32_t parent = 0;
  // Advances; true while the index is at most the last.
  bool Next() { return ++current <= last; }
};
struct PlsStateSearch_t : PlsSearch_t {};
struct PlsTownshipSearch_t : PlsSearch_t {};
struct PlsRangeSearch_t : PlsSearch_t {};
struct PlsSectionSearch_t : PlsSearch_t {};
struct PlsAreaSearch_t : PlsSearch_t {
  std::uint32_t state = 0;
  PlsDescription_t description;
};

namespace impl {
struct DirectoryFeatureFirst_t {
  using State_t = FeatureSearch_t;
  bool operator()(MapDirectory_t& directory, const FeatureCriteria_t& criteria, FeatureSearch_t& state,
                  FoundFeature_t& found) const;
};
struct DirectoryFeatureNext_t {
  bool operator()(MapDirectory_t& directory, FeatureSearch_t& state, FoundFeature_t& found) const;
};
struct DirectoryPostalCodeFirst_t {
  using State_t = PostalCodeSearch_t;
  bool operator()(MapDirectory_t& directory, const PostalCodeCriteria_t& criteria, PostalCodeSearch_t& state,
                  FoundPostalCode_t& found) const;
};
struct DirectoryPostalCodeNext_t {
  bool operator()(MapDirectory_t& directory, PostalCodeSearch_t& state, FoundPostalCode_t& found) const;
};
struct DirectoryEuroPostalCodeFirst_t {
  using State_t = EuroPostalCodeSearch_t;
  bool operator()(MapDirectory_t& directory, const EuroPostalCodeCriteria_t& criteria,
                  EuroPostalCodeSearch_t& state, FoundEuroPostalCode_t& found) const;
};
struct DirectoryEuroPostalCodeNext_t {
  bool operator()(MapDirectory_t& directory, EuroPostalCodeSearch_t& state, FoundEuroPostalCode_t& found) const;
};
struct DirectoryPlsStateFirst_t {
  using State_t = PlsStateSearch_t;
  bool operator()(MapDirectory_t& directory, const PlsStateCriteria_t& criteria, PlsStateSearch_t& state,
                  FoundPlsState_t& found) const;
};
// The children of a parent at a level (1 townships, 2 ranges, 3 sections).
template <int Level, class Criteria, class State, class Found>
struct DirectoryPlsChildFirst_t {
  using State_t = State;
  bool operator()(MapDirectory_t& directory, const Criteria& criteria, State& state, Found& found) const;
};
template <class State, class Found>
struct DirectoryPlsNext_t {
  bool operator()(MapDirectory_t& directory, State& state, Found& found) const;
};
struct DirectoryPlsAreaFirst_t {
  using State_t = PlsAreaSearch_t;
  bool operator()(MapDirectory_t& directory, const PlsAreaCriteria_t& criteria, PlsAreaSearch_t& state,
                  FoundPlsArea_t& found) const;
};
struct DirectoryPlsAreaNext_t {
  bool operator()(MapDirectory_t& directory, PlsAreaSearch_t& state, FoundPlsArea_t& found) const;
};
}  // namespace impl

using FeatureSearchIter_t = glo::SearchIter_t<MapDirectory_t, FoundFeature_t, FeatureCriteria_t,
                                              impl::DirectoryFeatureFirst_t, impl::DirectoryFeatureNext_t>;
using PostalCodeSearchIter_t = glo::SearchIter_t<MapDirectory_t, FoundPostalCode_t, PostalCodeCriteria_t,
                                                 impl::DirectoryPostalCodeFirst_t, impl::DirectoryPostalCodeNext_t>;
using EuroPostalCodeSearchIter_t =
    glo::SearchIter_t<MapDirectory_t, FoundEuroPostalCode_t, EuroPostalCodeCriteria_t,
                      impl::DirectoryEuroPostalCodeFirst_t, impl::DirectoryEuroPostalCodeNext_t>;
using PlsStateSearchIter_t =
    glo::SearchIter_t<MapDirectory_t, FoundPlsState_t, PlsStateCriteria_t, impl::DirectoryPlsStateFirst_t,
                      impl::DirectoryPlsNext_t<PlsStateSearch_t, FoundPlsState_t>>;
using PlsTownshipSearchIter_t = glo::SearchIter_t<
    MapDirectory_t, FoundPlsTownship_t, PlsTownshipCriteria_t,
    impl::DirectoryPlsChildFirst_t<1, PlsTownshipCriteria_t, PlsTownshipSearch_t, FoundPlsTownship_t>,
    impl::DirectoryPlsNext_t<PlsTownshipSearch_t, FoundPlsTownship_t>>;
using PlsRangeSearchIter_t = glo::SearchIter_t<
    MapDirectory_t, FoundPlsRange_t, PlsRangeCriteria_t,
    impl::DirectoryPlsChildFirst_t<2, PlsRangeCriteria_t, PlsRangeSearch_t, FoundPlsRange_t>,
    impl::DirectoryPlsNext_t<PlsRangeSearch_t, FoundPlsRange_t>>;
using PlsAreaSearchIter_t = glo::SearchIter_t<MapDirectory_t, FoundPlsArea_t, PlsAreaCriteria_t,
                                              impl::DirectoryPlsAreaFirst_t, impl::DirectoryPlsAreaNext_t>;
using PlsSectionSearchIter_t = glo::SearchIter_t<
    MapDirectory_t, FoundPlsSection_t, PlsSectionCriteria_t,
    impl::DirectoryPlsChildFirst_t<3, PlsSectionCriteria_t, PlsSectionSearch_t, FoundPlsSection_t>,
    impl::DirectoryPlsNext_t<PlsSectionSearch_t, FoundPlsSection_t>>;

// --- addresses and intersections ------------------------------------------------

inline constexpr std::uint32_t kNoPlace = 0xFFFFFFFFu;  // no city, no postal code

// An address search: the house number as typed (held in the directory's
// code page, not upper-cased), the street (a 1-based street-table entry, as
// a found street names it), the city record (kNoPlace: any), the postal-code
// record of section 6 (kNoPlace: any) and the maps the street is looked
// for in (directory map numbers, none: all).
class AddressCriteria_t {
 public:
  AddressCriteria_t(const std::wstring& houseNumber, unsigned codePage, std::uint32_t street,
                    std::uint32_t city = kNoPlace, std::uint32_t postalCode = kNoPlace,
                    const std::set<std::uint32_t>& maps = {});
  const std::string& GetHouseNumber() const { return m_house; }
  std::uint32_t GetStreet() const { return m_street; }
  std::uint32_t GetCity() const { return m_city; }
  std::uint32_t GetPostalCode() const { return m_postal; }
  const std::vector<std::uint32_t>& GetMaps() const { return m_maps; }

 private:
  std::string m_house;
  std::uint32_t m_street, m_city, m_postal;
  std::vector<std::uint32_t> m_maps;
};

// A European address search: the house number (in the directory's code
// page) and the European postal code, a 1-based record of section 35 as a
// found European postal code names it.
class EuroAddressCriteria_t {
 public:
  EuroAddressCriteria_t(const std::wstring& houseNumber, unsigned codePage, std::uint32_t postalCode,
                        const std::set<std::uint32_t>& maps = {});
  const std::string& GetHouseNumber() const { return m_house; }
  std::uint32_t GetPostalCode() const { return m_postal; }
  const std::vector<std::uint32_t>& GetMaps() const { return m_maps; }

 private:
  std::string m_house;
  std::uint32_t m_postal;
  std::vector<std::uint32_t> m_maps;
};

// Where two streets (street-table entries) cross, in a city and with a
// postal code (kNoPlace: any), in the maps given (none: all).
class IntersectionCriteria_t {
 public:
  IntersectionCriteria_t(std::uint32_t firstStreet, std::uint32_t secondStreet, std::uint32_t city = kNoPlace,
                         std::uint32_t postalCode = kNoPlace, const std::set<std::uint32_t>& maps = {});
  std::uint32_t GetFirstStreet() const { return m_first; }
  std::uint32_t GetSecondStreet() const { return m_second; }
  std::uint32_t GetCity() const { return m_city; }
  std::uint32_t GetPostalCode() const { return m_postal; }
  const std::vector<std::uint32_t>& GetMaps() const { return m_maps; }

 private:
  std::uint32_t m_first, m_second, m_city, m_postal;
  std::vector<std::uint32_t> m_maps;
};

// An address: its map (directory map number) and the map's address record,
// the position moved off the street to the side of the house number.
using FoundAddress_t = MDB_mdr_ainfo_type;
// A crossing: its map and the map's crossing record (rank in `score`).
using FoundIntersection_t = MDB_mdr_iinfo_type;

// The results of one search, computed at once by the engine, and the one
// the iterator stands on.
template <class Slot_t>
struct SlotSearch_t {
  static constexpr std::size_t kSlots = 150;
  std::vector<Slot_t> slots = std::vector<Slot_t>(kSlots, Slot_t{});
  std::size_t current = 0;
  void Reset() { current = 0; }
  void Advance() { ++current; }
  const Slot_t& Current() const {
    glo::Assert(current < slots.size(), __FILE__, __LINE__);
    return slots[current];
  }
};
struct AddressSearch_t : SlotSearch_t<MDB_mdr_ainfo_type> {};
struct IntersectionSearch_t : SlotSearch_t<MDB_mdr_iinfo_type> {};

namespace impl {
struct DirectoryAddressFirst_t {
  using State_t = AddressSearch_t;
  bool operator()(MapDirectory_t& directory, const AddressCriteria_t& criteria, AddressSearch_t& state,
                  FoundAddress_t& found) const;
};
struct DirectoryEuroAddressFirst_t {
  using State_t = AddressSearch_t;
  bool operator()(MapDirectory_t& directory, const EuroAddressCriteria_t& criteria, AddressSearch_t& state,
                  FoundAddress_t& found) const;
};
struct DirectoryAddressNext_t {
  bool operator()(MapDirectory_t& directory, AddressSearch_t& state, FoundAddress_t& found) const;
};
struct DirectoryIntersectionFirst_t {
  using State_t = IntersectionSearch_t;
  bool operator()(MapDirectory_t& directory, const IntersectionCriteria_t& criteria, IntersectionSearch_t& state,
                  FoundIntersection_t& found) const;
};
struct DirectoryIntersectionNext_t {
  bool operator()(MapDirectory_t& directory, IntersectionSearch_t& state, FoundIntersection_t& found) const;
};
}  // namespace impl

using AddressSearchIter_t = glo::SearchIter_t<MapDirectory_t, FoundAddress_t, AddressCriteria_t,
                                              impl::DirectoryAddressFirst_t, impl::DirectoryAddressNext_t>;
using EuroAddressSearchIter_t = glo::SearchIter_t<MapDirectory_t, FoundAddress_t, EuroAddressCriteria_t,
                                                  impl::DirectoryEuroAddressFirst_t, impl::DirectoryAddressNext_t>;
using IntersectionSearchIter_t =
    glo::SearchIter_t<MapDirectory_t, FoundIntersection_t, IntersectionCriteria_t,
                      impl::DirectoryIntersectionFirst_t, impl::DirectoryIntersectionNext_t>;

// --- the directory ------------------------------------------------------------------

class MapDirectory_t {
 public:
  // Closed.
  MapDirectory_t();
  // Opened at once; the opening's failure leaves the constructor.
  MapDirectory_t(std::uint16_t family, const MapsDatabase_t& database, const std::wstring& indexName);
  ~MapDirectory_t();
  MapDirectory_t(const MapDirectory_t&) = delete;
  MapDirectory_t& operator=(const MapDirectory_t&) = delete;

  // The calling thread's directory of the family; never fails: a family
  // that is not installed, or one whose directory cannot be opened, gives
  // the (closed) directory of family 0.
  static MapDirectory_t& ForFamily(std::uint16_t family);

  // Opens "<indexName>.MDR" of the database with the sort file of the same
  // name when the database has one. Engine failures raise MdbException_t.
  void Open(std::uint16_t family, const MapsDatabase_t& database, const std::wstring& indexName);
  void Close();
  bool IsOpen() const;
  std::uint16_t GetFamily() const;  // failed check when closed
  std::uint16_t GetCodePage() const { return m_ctx.srt.code_page; }
  unsigned GetLocale() const { return m_locale.Get(); }  // failed check when closed
  const MDB_srt_info_type* GetSearchContext() const { return &m_ctx.srt; }
  SortOrderEqual_t GetEqual() const { return {&m_ctx.srt, GetCodePage()}; }
  SortedStringLess_t GetLess() const { return {&m_ctx.srt, GetCodePage()}; }
  MDB_mdr_ctx* GetContext() { return &m_ctx; }

  // A string of the directory's pool with the engine's text options.
  std::wstring GetName(std::uint32_t offset, std::uint32_t options) const;
  std::wstring GetNameOfEntry(const MDB_mdr_street_type& entry, std::uint32_t options) const;
  // The name of a directory item of the engine's name kind (6 a string
  // offset, 1 a city record, ...); an item without a name gives empty text.
  std::wstring GetItemName(const void* reference, std::uint32_t kind, std::uint32_t options) const;
  // The string's second name, else its first in mixed case.
  std::wstring GetPreferredName(std::uint32_t offset) const;
  // Asked by the long engine searches; null removes it.
  void SetProgressCallback(MDB_mdr_progress_fn callback, void* task);

  // --- searches
  glo::SearchRange_t<CitySearchIter_t> FindCities(const CityCriteria_t& criteria);
  glo::SearchRange_t<StreetSearchIter_t> FindStreets(const StreetCriteria_t& criteria);
  std::vector<FoundCountry_t> FindCountries(const CountryCriteria_t& criteria);
  std::vector<FoundState_t> FindStates(const StateCriteria_t& criteria);
  glo::SearchRange_t<FeatureSearchIter_t> FindFeatures(const FeatureCriteria_t& criteria);
  glo::SearchRange_t<PostalCodeSearchIter_t> FindPostalCodes(const PostalCodeCriteria_t& criteria);
  glo::SearchRange_t<EuroPostalCodeSearchIter_t> FindEuroPostalCodes(const EuroPostalCodeCriteria_t& criteria);
  glo::SearchRange_t<PlsStateSearchIter_t> FindPlsStates(const PlsStateCriteria_t& criteria = {});
  glo::SearchRange_t<PlsTownshipSearchIter_t> FindPlsTownships(const PlsTownshipCriteria_t& criteria);
  glo::SearchRange_t<PlsRangeSearchIter_t> FindPlsRanges(const PlsRangeCriteria_t& criteria);
  glo::SearchRange_t<PlsSectionSearchIter_t> FindPlsSections(const PlsSectionCriteria_t& criteria);
  // The areas of a section as their maps hold them: each directory area
  // record's map is opened and searched in the record's box for the land-
  // survey area the description names; the first record whose area the
  // map lacks ends the search.
  glo::SearchRange_t<PlsAreaSearchIter_t> FindPlsAreas(const PlsAreaCriteria_t& criteria);
  // Addresses and crossings, all of one search found by the first step (at
  // most 150), addresses best score first and moved off their street,
  // crossings best rank first. Engine failures and a missing medium end the
  // search without results.
  glo::SearchRange_t<AddressSearchIter_t> FindAddresses(const AddressCriteria_t& criteria);
  glo::SearchRange_t<EuroAddressSearchIter_t> FindEuroAddresses(const EuroAddressCriteria_t& criteria);
  glo::SearchRange_t<IntersectionSearchIter_t> FindIntersections(const IntersectionCriteria_t& criteria);
  // Moves every filled address of the search 512 units (semicircles) off
  // its street, a quarter turn from the road's direction towards the side
  // of its house number; false when a map cannot tell a road's direction.
  // A bad map number or a map that cannot be opened raise.
  bool OffsetAddressPositions(AddressSearch_t& search);

  // Section 35 record n: its map (opened), position, full code and the
  // region or country it is in. An unreadable record or postal point gives
  // false; a bad map number, a map that cannot be opened or a failed list
  // build raise the exceptions of those operations.
  bool GetEuroPostalCodeDetails(std::uint32_t n, EuroPostalCodeDetails_t& result);

  // --- capabilities and counts (0 and false while closed)
  std::uint32_t GetMapCount() const { return Count(1); }
  bool HasDirectoryCitySearch() const;
  bool HasFeatureIndex() const { return Count(11) != 0; }
  bool HasStreetIndex() const { return Count(7) != 0; }
  bool HasPostalCodes() const { return Count(6) != 0; }
  bool HasEuroPostalCodes() const { return Count(35) != 0; }
  bool HasPlsIndex() const { return m_ctx.survey[0].count != 0; }
  bool HasSection41() const { return Count(41) != 0; }
  std::uint32_t GetOldRegionCount() const { return Count(13); }
  std::uint32_t GetSortedRegionCount() const { return Count(23); }
  std::uint32_t GetRegionCount() const { return Count(28); }
  bool HasRegionTable() const { return Count(28) != 0; }
  bool HasRegions() const { return Count(13) != 0 || Count(28) != 0; }
  std::uint32_t GetOldCountryCount() const { return Count(14); }
  std::uint32_t GetSortedCountryCount() const { return Count(24); }
  std::uint32_t GetCountryCount() const { return Count(29); }
  bool HasCountryTable() const { return Count(29) != 0; }
  bool HasCountries() const { return Count(14) != 0 || Count(29) != 0; }

  // --- records by 1-based number; every engine failure raises MdbException_t
  void ReadFeature(std::uint32_t n, MDB_mdr_feature_type& out) const;
  void ReadNameEntry(std::uint32_t n, int kind, bool useList, const MDB_mdr_street_list_type* list,
                     MDB_mdr_street_type& out) const;
  void ReadCity(std::uint32_t n, MDB_mdr_city_type& out) const;
  void ReadOldRegion(std::uint32_t n, MDB_mdr_map_region_type& out) const;
  void ReadSortedRegion(std::uint32_t n, MDB_mdr_map_region_type& out) const;
  void ReadRegion(std::uint32_t n, MDB_mdr_region_type& out) const;
  void ReadPostalCode(std::uint32_t n, MDB_mdr_postal_code_type& out) const;
  void ReadOldCountry(std::uint32_t n, MDB_mdr_map_country_type& out) const;
  void ReadSortedCountry(std::uint32_t n, MDB_mdr_map_country_type& out) const;
  void ReadCountry(std::uint32_t n, MDB_mdr_country_type& out) const;
  void ReadEuroPostalCode(std::uint32_t n, MDB_mdr_epcode_type& out) const;
  void ReadPlsState(std::uint32_t n, MDB_mdr_pls_state_type& out) const;
  void ReadPlsTownship(std::uint32_t n, MDB_mdr_pls_township_type& out) const;
  void ReadPlsRange(std::uint32_t n, MDB_mdr_pls_range_type& out) const;
  void ReadPlsSection(std::uint32_t n, MDB_mdr_pls_section_type& out) const;
  void ReadPlsArea(std::uint32_t n, MDB_mdr_pls_area_type& out) const;
  // The land-survey table's record count of a level (0 states ... 4 areas).
  std::uint32_t GetPlsCount(int level) const { return IsOpen() ? m_ctx.survey[level].count : 0; }

  // The length of the run of city records named as record n.
  std::uint32_t GetCityGroupSize(std::uint32_t n);
  // The engine's status; not checked.
  int ResolveNameRef(std::uint32_t map, std::uint32_t reference, std::uint32_t& own, std::uint32_t& city,
                     std::uint32_t& region) const;
  // The string offset of the country's name in that map; 0 when none.
  std::uint32_t GetCountryLabel(std::uint32_t map, std::uint32_t country) const;
  // The names of an item's place (its map and place reference), 0 where
  // there is none: its city, region and country. They are string offsets
  // of the directory, or, for a place whose names only the item's map
  // holds (`fromMap`), label offsets of that map (GetMapLabel). A place
  // neither can resolve has none of them.
  struct CityParts_t {
    std::uint32_t city = 0;
    std::uint32_t region = 0;
    std::uint32_t country = 0;
    bool fromMap = false;
  };
  CityParts_t GetCityParts(std::uint32_t map, std::uint32_t place) const;
  // A label of the map of that map number, with the engine's text options;
  // an empty text when it has none.
  std::wstring GetMapLabel(std::uint32_t map, std::uint32_t label, std::uint32_t options) const;
  // A region's or country's name: its short form, else its full form.
  std::wstring GetPlaceName(std::uint32_t offset) const;
  std::uint32_t GetMapId(std::uint32_t mapNumber) const;
  std::uint32_t GetMapNumber(std::uint32_t mapId) const;
  void CollectMapIds(std::set<std::uint32_t>& ids) const;

  // The name lists (built on first use).
  const std::vector<FoundState_t>& GetStateList();
  const std::vector<FoundCountry_t>& GetCountryList();

 private:
  std::uint32_t Count(int section) const { return IsOpen() ? m_ctx.sections[section].count : 0; }
  void BuildStateLists();
  void BuildCountryLists();
  static int OpenMapCallback(void* self, std::uint32_t mapNumber, std::uint32_t mapId, MDB_work_area_tag_type** map);

  MDB_mdr_ctx m_ctx;
  glo::SmartPtr_t<MDB_user_hndl_type_struct> m_handle;
  std::uint16_t m_family = 0;
  glo::Optional_t<unsigned> m_locale;
  std::vector<FoundState_t> m_states, m_secondaryStates;
  std::vector<FoundCountry_t> m_countries, m_secondaryCountries;
  Map_t m_currentMap;  // the map the engine last asked for
};

// A new directory of an installed family, opened; closed when the family
// names no search index. A search index without directory files raises
// MapException_t "No map directory files found.\nFamily: " + family +
// "\nMdr file name: " + its path + "\n"; the other failures of opening
// pass on.
std::unique_ptr<MapDirectory_t> OpenFamilyDirectory(std::uint16_t family);

// The directory of the family of the product key's high 16 bits.
MapDirectory_t& GetMapDirectory(std::uint32_t productKey);

// The directories the cache holds (all threads), for tests.
std::size_t GetMapDirectoryCount();

}  // namespace mpl
