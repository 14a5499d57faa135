// The searches of a map directory: cities and streets through the engine's
// searches, countries and states over name lists the directory builds once
// from the country and region tables (or, without them, the older per-map
// tables).

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "glo/GLO_Char.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_MixedCase.h"
#include "win/WIN_ResourceString.h"

namespace mpl {

// --- cities ----------------------------------------------------------------------------

CityCriteria_t::CityCriteria_t(const std::wstring& text, unsigned locale, unsigned codePage, std::uint32_t flags,
                               const std::set<std::uint32_t>& maps, const PlaceRestriction_t& place,
                               bool withStreets)
    : NameCriteria_t(text, locale, codePage),
      m_place(place),
      m_maps(maps.begin(), maps.end()),
      m_flags(flags),
      m_withStreets(withStreets) {}

// Copying the engine record also copies its pointers, which for a moment still lead into the other
// state's buffers. The closing Repoint turns them to this object's own. Self-assignment returns
// early because memcpy must not be given overlapping ranges.
CitySearch_t& CitySearch_t::operator=(const CitySearch_t& other) {
  if (this == &other) return *this;
  engine = other.engine;
  std::memcpy(name, other.name, kNameSize);
  std::memcpy(placeName, other.placeName, kNameSize);
  std::memcpy(regionName, other.regionName, kNameSize);
  maps = other.maps;
  place = other.place;
  text = other.text;
  // Has to come after the maps and the place are assigned, because assigning a vector or a string
  // may move its storage and leave an earlier pointer dangling.
  Repoint();
  return *this;
}

// The engine record points into its own state only, so a copy never reads
// the buffers or lists of the state it was copied from (nor the criteria,
// which may be gone before the search ends).
void CitySearch_t::Repoint() {
  engine.name = name;
  engine.size = kNameSize;
  engine.place_name = placeName;
  engine.place_size = kNameSize;
  engine.region_name = regionName;
  engine.region_size = kNameSize;
  // An empty map list goes to the engine as a null pointer with count 0, since data() of an empty
  // vector promises no particular value. Code that changes the maps or the place texts later has
  // to call Repoint again before the engine runs.
  engine.maps = maps.empty() ? nullptr : maps.data();
  engine.map_count = static_cast<std::uint32_t>(maps.size());
  engine.place_cond.b_text = place.cityText.c_str();
  engine.place_cond.c_text = place.regionText.c_str();
}

// Prepares a search without running it. The state is reset first, so one that served an earlier
// search carries nothing over, and the criteria's lists and texts are copied in rather than
// referred to. The length returned is the full one, before the cap applied to the engine's field.
std::uint32_t CitySearch_t::Start(const CityCriteria_t& criteria, const MDB_srt_info_type& sort) {
  *this = CitySearch_t();
  maps = criteria.GetMaps();
  place = criteria.GetPlace();
  text = criteria.GetName();
  engine.record = 0xFFFFFFFFu;
  engine.scope_number = 0xFFFFFFFFu;
  engine.place_cond.kind = place.kind;
  engine.place_cond.a = place.number;
  engine.place_cond.b = place.value;
  // The reset above left the engine pointing at empty lists and texts. Now that they are filled,
  // the pointers and the map count are taken afresh.
  Repoint();
  const std::uint32_t length = MDB_srt_strlen(&sort, text.c_str());
  // The engine's field is one byte, so the length is capped before the cast. A text of length 300
  // gives 255, where a bare cast would wrap it to 44.
  engine.key_length = static_cast<std::uint8_t>(std::min<std::uint32_t>(length, 255));
  engine.options = criteria.GetFlags() | (criteria.WithStreets() ? CityCriteria_t::kWithStreets : 0);
  return length;
}

// Takes just the record number and the principal out of the engine's state. The name is not kept
// here: FoundCity_t::GetName reads it from the directory when asked.
void CitySearch_t::Fill(FoundCity_t& found) const {
  found.city = engine.record;
  found.principal = engine.principal;
}

// Kind 1 takes a pointer to a whole city record, not to its number, so the record is read again
// before the name is asked for.
std::wstring FoundCity_t::GetName(MapDirectory_t& directory, std::uint32_t options) const {
  MDB_mdr_city_type record{};
  directory.ReadCity(city, record);
  return directory.GetItemName(&record, 1, options);
}

// --- streets -----------------------------------------------------------------------------

StreetCriteria_t::StreetCriteria_t(const std::wstring& text, unsigned locale, unsigned codePage,
                                   std::uint32_t flags, const std::set<std::uint32_t>& maps,
                                   const PlaceRestriction_t& place)
    : NameCriteria_t(text, locale, codePage), m_place(place), m_maps(maps.begin(), maps.end()), m_flags(flags) {}

// Compares where the entries stand, not what they contain: the entry member is left out because
// Fill reads it from these same values. The lambda must take its argument by reference, as the
// tuple from std::tie refers to the fields and would dangle if it were built over a local copy.
bool FoundStreet_t::operator==(const FoundStreet_t& other) const {
  const auto fields = [](const FoundStreet_t& f) {
    return std::tie(f.index, f.kind, f.packed, f.list.offset, f.list.reference, f.list.length, f.list.width,
                    f.list.count, f.list.run_first);
  };
  return fields(*this) == fields(other);
}

// Starts without a city restriction. Fill tests the place against kNoCity to choose how an entry
// is read, so this value has to stand unless Start sets a city.
StreetSearch_t::StreetSearch_t() {
  engine.place = kNoCity;
  engine.place_kind = 0;
  engine.entry_kind = 0;
  Repoint();
}

// Follows the scheme of the city search: the engine record is copied whole, then its pointers are
// turned to this object's own name buffer and map list.
StreetSearch_t& StreetSearch_t::operator=(const StreetSearch_t& other) {
  if (this == &other) return *this;
  engine = other.engine;
  std::memcpy(name, other.name, kNameSize);
  maps = other.maps;
  Repoint();
  return *this;
}

void StreetSearch_t::Repoint() {
  engine.name = name;
  engine.size = kNameSize;
  engine.maps = maps.empty() ? nullptr : maps.data();
  engine.map_count = static_cast<std::uint32_t>(maps.size());
}

// Resets the state, copies the map list and sets the restriction, but leaves the text to be passed
// with the first engine call. Returns the uncapped length of the text.
std::uint32_t StreetSearch_t::Start(const StreetCriteria_t& criteria, const MDB_srt_info_type& sort) {
  *this = StreetSearch_t();
  maps = criteria.GetMaps();
  const PlaceRestriction_t& place = criteria.GetPlace();
  // Kind 1 is the one restriction handed on to the engine here. With another kind the place stays
  // kNoCity, and the search runs over the street table.
  if (place.kind == 1) {
    engine.place = place.number;
    engine.place_kind = 1;
  }
  Repoint();
  const std::uint32_t length = MDB_srt_strlen(&sort, criteria.GetName().c_str());
  // Capped at 255 to fit the engine's one-byte field, as in the city search.
  engine.name_length = static_cast<std::uint8_t>(std::min<std::uint32_t>(length, 255));
  engine.flags = criteria.GetFlags();
  return length;
}

// The engine stands on the entry in the order of the city's streets when
// the search is restricted to one, else in that of the street table.
void StreetSearch_t::Fill(FoundStreet_t& found, const MapDirectory_t& directory) const {
  found.index = engine.current;
  found.kind = engine.entry_kind;
  found.packed = engine.packed == 1;
  found.list = engine.list;
  // The index has a different meaning in each case. Without a city it counts in the street table,
  // so no kind, packing or list is passed. With a city it counts in that city's list, which cannot
  // be read without all three.
  if (engine.place == kNoCity)
    directory.ReadNameEntry(found.index, 0, false, nullptr, found.entry);
  else
    directory.ReadNameEntry(found.index, found.kind, found.packed, &found.list, found.entry);
}

namespace {

// The first step of a text search: no result is an empty search; any other
// failure names the text searched for.
template <class First_t, class Fill_t>
bool FirstTextSearchStep(MapDirectory_t& directory, const std::string& text, First_t first, Fill_t fill) {
  // The result is filled in on MDB_OK alone, so a search that finds nothing leaves the caller's
  // object as it was.
  const int status = first();
  if (status == MDB_ABSENT) return false;
  if (status != MDB_OK) throw SearchException_t(__FILE__, __LINE__, status, glo::ToWideString(text, directory.GetCodePage()));
  fill();
  return true;
}

// A later step: the end of the results, or a cancelled search, ends it.
template <class Next_t, class Fill_t>
bool NextTextSearchStep(Next_t next, Fill_t fill) {
  const int status = next();
  // Errors must be raised before the status is tested. Otherwise a failed read would pass for the
  // normal end of the results and the caller would take a partial list for a whole one.
  ThrowOnMdbError(status, __FILE__, __LINE__, 1);
  if (status != MDB_OK) return false;
  fill();
  return true;
}

}  // namespace

namespace impl {

// The open check comes first because the search context is dereferenced on the next line. Start
// must then run before the engine call, which writes through the name pointers and reads the map
// list that Start set up.
bool DirectoryCityFirst_t::operator()(MapDirectory_t& directory, const CityCriteria_t& criteria,
                                      CitySearch_t& state, FoundCity_t& found) const {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  state.Start(criteria, *directory.GetSearchContext());
  return FirstTextSearchStep(
      directory, criteria.GetName(),
      [&] { return MDB_mdr_city_first(directory.GetContext(), criteria.GetName().c_str(), &state.engine, 0); },
      [&] { state.Fill(found); });
}

// Carries on from the position held in the state, so it needs the state that the first step
// filled, or a copy of it. The criteria are not needed again.
bool DirectoryCityNext_t::operator()(MapDirectory_t& directory, CitySearch_t& state, FoundCity_t& found) const {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  return NextTextSearchStep([&] { return MDB_mdr_city_next(directory.GetContext(), &state.engine); },
                            [&] { state.Fill(found); });
}

// Option 2: the names of the results in their short form.
bool DirectoryStreetFirst_t::operator()(MapDirectory_t& directory, const StreetCriteria_t& criteria,
                                        StreetSearch_t& state, FoundStreet_t& found) const {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  state.Start(criteria, *directory.GetSearchContext());
  return FirstTextSearchStep(
      directory, criteria.GetName(),
      [&] { return MDB_mdr_street_first(directory.GetContext(), criteria.GetName().c_str(), &state.engine, 2); },
      [&] { state.Fill(found, directory); });
}

// Like the first step, it needs the directory in Fill as well, because each street result has its
// table entry read at once.
bool DirectoryStreetNext_t::operator()(MapDirectory_t& directory, StreetSearch_t& state, FoundStreet_t& found) const {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  return NextTextSearchStep([&] { return MDB_mdr_street_next(directory.GetContext(), &state.engine); },
                            [&] { state.Fill(found, directory); });
}

}  // namespace impl

// --- features ----------------------------------------------------------------------------

void CategorySelectionList_t::Insert(std::uint8_t type, std::uint32_t mask) {
  // The entries stay sorted by type with one entry for each type, which this lower_bound both
  // relies on and preserves. A type already present gets the new mask bits added: inserting type 3
  // with mask 1 and then with mask 4 leaves a single entry with mask 5.
  const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), type,
                                   [](const CategorySelection_t& e, std::uint8_t t) { return e.type < t; });
  if (at != m_entries.end() && at->type == type) {
    CategorySelection_t merged = *at;
    merged.mask |= mask;
    *at = merged;
  } else {
    m_entries.insert(at, {type, mask});
  }
}

// Selects the types from first to last, both included, with all mask bits set. If first is greater
// than last the list comes out empty, and FeatureSearch_t::Start does not accept an empty list.
CategorySelectionList_t CategorySelectionList_t::Range(std::uint8_t first, std::uint8_t last) {
  CategorySelectionList_t list;
  // The counter is wider than the type on purpose: with last at 255, an 8-bit counter would wrap
  // to 0 and the loop would never end.
  for (unsigned t = first; t <= last; ++t) list.Insert(static_cast<std::uint8_t>(t), 0xFFFFFFFFu);
  return list;
}

// Goes through Insert, so a type found in both lists ends up once with the masks combined: mask 1
// in one and mask 2 in the other give 3.
CategorySelectionList_t CategorySelectionList_t::Union(const CategorySelectionList_t& a,
                                                       const CategorySelectionList_t& b) {
  CategorySelectionList_t list = a;
  for (const CategorySelection_t& e : b.m_entries) list.Insert(e.type, e.mask);
  return list;
}

FeatureCriteria_t::FeatureCriteria_t(const std::wstring& text, unsigned locale, unsigned codePage,
                                     const CategorySelectionList_t& categories, std::uint32_t flags,
                                     const std::set<std::uint32_t>& maps, const PlaceRestriction_t& place)
    : NameCriteria_t(text, locale, codePage),
      m_categories(categories),
      m_place(place),
      m_maps(maps.begin(), maps.end()),
      m_flags(flags) {}

// Kind 0 takes a pointer to the feature's number itself, where the city search hands over a whole
// record.
std::wstring FoundFeature_t::GetName(MapDirectory_t& directory, std::uint32_t options) const {
  return directory.GetItemName(&index, 0, options);
}

// Categories, maps and both place texts are owned here, so each is copied before Repoint takes its
// address.
FeatureSearch_t& FeatureSearch_t::operator=(const FeatureSearch_t& other) {
  if (this == &other) return *this;
  engine = other.engine;
  std::memcpy(name, other.name, kNameSize);
  categories = other.categories;
  maps = other.maps;
  cityText = other.cityText;
  regionText = other.regionText;
  Repoint();
  return *this;
}

void FeatureSearch_t::Repoint() {
  engine.name = name;
  engine.size = kNameSize;
  engine.categories = categories.empty() ? nullptr : categories.data();
  engine.category_count = static_cast<std::uint32_t>(categories.size());
  engine.maps = maps.empty() ? nullptr : maps.data();
  engine.map_count = static_cast<std::uint32_t>(maps.size());
  engine.place.b_text = cityText.c_str();
  engine.place.c_text = regionText.c_str();
}

// Builds the engine's own category array from the criteria, then copies the maps and the place.
// Since the state is reset before the categories are checked, an empty category list leaves a
// cleared state and not that of an earlier search.
std::uint32_t FeatureSearch_t::Start(const FeatureCriteria_t& criteria, const MDB_srt_info_type& sort) {
  *this = FeatureSearch_t();
  glo::Assert(!criteria.GetCategories().IsEmpty(), __FILE__, __LINE__);
  for (const CategorySelection_t& c : criteria.GetCategories().Get()) {
    // The order of this array matters later: the engine reports a hit by its index here, and Fill
    // turns that index back into a type. The array must not be reordered or cut while the search
    // runs.
    MDB_mdr_feature_category e{};
    e.type = c.type;
    e.mask = c.mask;
    e.key = -1;
    categories.push_back(e);
  }
  maps = criteria.GetMaps();
  const PlaceRestriction_t& place = criteria.GetPlace();
  engine.place.kind = place.kind;
  engine.place.a = place.number;
  engine.place.b = place.value;
  cityText = place.cityText;
  regionText = place.regionText;
  // Categories were added one at a time and may have moved in memory as the vector grew, so their
  // address is taken only now that the list is complete.
  Repoint();
  const std::uint32_t length = MDB_srt_strlen(&sort, criteria.GetName().c_str());
  engine.name_length = static_cast<std::uint8_t>(std::min<std::uint32_t>(length, 255));
  engine.flags = criteria.GetFlags();
  return length;
}

void FeatureSearch_t::Fill(FoundFeature_t& found, const MapDirectory_t& directory) const {
  found.index = engine.current;
  found.type = found.subtype = 0;
  // The selected index is checked against the array before use. When it lies outside, type and
  // subtype stay 0, and the feature record is still read.
  if (engine.selected < categories.size()) {
    found.type = categories[engine.selected].type;
    found.subtype = categories[engine.selected].subtype;
  }
  directory.ReadFeature(found.index, found.record);
}

namespace impl {

// Option 0: the search takes no cached range from an earlier one.
bool DirectoryFeatureFirst_t::operator()(MapDirectory_t& directory, const FeatureCriteria_t& criteria,
                                         FeatureSearch_t& state, FoundFeature_t& found) const {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  state.Start(criteria, *directory.GetSearchContext());
  return FirstTextSearchStep(
      directory, criteria.GetName(),
      [&] { return MDB_mdr_feature_first(directory.GetContext(), criteria.GetName().c_str(), &state.engine, 0); },
      [&] { state.Fill(found, directory); });
}

bool DirectoryFeatureNext_t::operator()(MapDirectory_t& directory, FeatureSearch_t& state, FoundFeature_t& found) const {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  return NextTextSearchStep([&] { return MDB_mdr_feature_next(directory.GetContext(), &state.engine); },
                            [&] { state.Fill(found, directory); });
}

}  // namespace impl

// The range pairs an iterator made from the criteria with a default-constructed one that marks the
// end. The other Find methods returning a range are built in the same way.
glo::SearchRange_t<FeatureSearchIter_t> MapDirectory_t::FindFeatures(const FeatureCriteria_t& criteria) {
  return {FeatureSearchIter_t(*this, criteria), FeatureSearchIter_t()};
}

// --- postal codes and European postal codes -------------------------------------------

PostalCodeCriteria_t::PostalCodeCriteria_t(const std::wstring& text, unsigned locale, unsigned codePage,
                                           std::uint32_t flags, const std::set<std::uint32_t>& maps)
    : NameCriteria_t(text, locale, codePage), m_maps(maps.begin(), maps.end()), m_flags(flags) {}

// Kind 3 takes the map, index and string together. All three were kept by the search, so no table
// record has to be read first.
std::wstring FoundPostalCode_t::GetName(MapDirectory_t& directory, std::uint32_t options) const {
  const MDB_mdr_postal_code_type code{map, index, string};
  return directory.GetItemName(&code, 3, options);
}

// Puts back together the engine record that EuroPostalCodeSearch_t::Fill took apart, because kind
// 16 takes the whole of it. A field added to one of the two methods most likely belongs in the
// other as well. The casts fit the stored values back into the engine's narrower fields.
std::wstring FoundEuroPostalCode_t::GetName(MapDirectory_t& directory, std::uint32_t options) const {
  MDB_mdr_epcode_type code{};
  code.point = point;
  code.element = static_cast<std::uint16_t>(element);
  code.string = string;
  code.flag = static_cast<std::uint8_t>(flag);
  code.postal_point = {map, offset, place};
  return directory.GetItemName(&code, 16, options);
}

// Map, index and string are what GetName needs later. The record number and the run length come
// along for the caller.
void PostalCodeSearch_t::Fill(FoundPostalCode_t& found) const {
  found.record = engine.record;
  found.map = engine.code.map;
  found.index = engine.code.index;
  found.runLength = engine.run_length;
  found.string = engine.code.string;
}

// Map, offset and place lie in the nested postal point, the rest in the code itself. GetName
// depends on this mapping when it rebuilds the record.
void EuroPostalCodeSearch_t::Fill(FoundEuroPostalCode_t& found) const {
  const MDB_mdr_epcode_type& c = engine.code;
  found.record = engine.record;
  found.map = c.postal_point.map;
  found.offset = c.postal_point.offset;
  found.element = c.element;
  found.place = c.postal_point.place;
  found.string = c.string;
  found.flag = c.flag;
  found.point = c.point;
}

namespace impl {

// Same order as the city search: check, Start, first engine call, Fill. This engine call takes no
// option argument.
bool DirectoryPostalCodeFirst_t::operator()(MapDirectory_t& directory, const PostalCodeCriteria_t& criteria,
                                            PostalCodeSearch_t& state, FoundPostalCode_t& found) const {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  state.Start(criteria, *directory.GetSearchContext());
  return FirstTextSearchStep(
      directory, criteria.GetName(),
      [&] { return MDB_mdr_pcode_first(directory.GetContext(), criteria.GetName().c_str(), &state.engine); },
      [&] { state.Fill(found); });
}

bool DirectoryPostalCodeNext_t::operator()(MapDirectory_t& directory, PostalCodeSearch_t& state,
                                           FoundPostalCode_t& found) const {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  return NextTextSearchStep([&] { return MDB_mdr_pcode_next(directory.GetContext(), &state.engine); },
                            [&] { state.Fill(found); });
}

bool DirectoryEuroPostalCodeFirst_t::operator()(MapDirectory_t& directory, const EuroPostalCodeCriteria_t& criteria,
                                                EuroPostalCodeSearch_t& state, FoundEuroPostalCode_t& found) const {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  state.Start(criteria, *directory.GetSearchContext());
  return FirstTextSearchStep(
      directory, criteria.GetName(),
      [&] { return MDB_mdr_epcode_first(directory.GetContext(), criteria.GetName().c_str(), &state.engine); },
      [&] { state.Fill(found); });
}

bool DirectoryEuroPostalCodeNext_t::operator()(MapDirectory_t& directory, EuroPostalCodeSearch_t& state,
                                               FoundEuroPostalCode_t& found) const {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  return NextTextSearchStep([&] { return MDB_mdr_epcode_next(directory.GetContext(), &state.engine); },
                            [&] { state.Fill(found); });
}

}  // namespace impl

glo::SearchRange_t<PostalCodeSearchIter_t> MapDirectory_t::FindPostalCodes(const PostalCodeCriteria_t& criteria) {
  return {PostalCodeSearchIter_t(*this, criteria), PostalCodeSearchIter_t()};
}

glo::SearchRange_t<EuroPostalCodeSearchIter_t> MapDirectory_t::FindEuroPostalCodes(
    const EuroPostalCodeCriteria_t& criteria) {
  return {EuroPostalCodeSearchIter_t(*this, criteria), EuroPostalCodeSearchIter_t()};
}

glo::SearchRange_t<CitySearchIter_t> MapDirectory_t::FindCities(const CityCriteria_t& criteria) {
  return {CitySearchIter_t(*this, criteria), CitySearchIter_t()};
}

glo::SearchRange_t<StreetSearchIter_t> MapDirectory_t::FindStreets(const StreetCriteria_t& criteria) {
  return {StreetSearchIter_t(*this, criteria), StreetSearchIter_t()};
}

// --- countries and states ----------------------------------------------------------------

CountryCriteria_t::CountryCriteria_t(const std::wstring& text, unsigned locale, bool exact, std::uint32_t mode)
    : m_text(glo::ToUpper(text, locale)), m_exact(exact), m_mode(mode) {}

// Second names are returned as stored even when mixed case is asked for; the option acts on first
// names alone.
std::wstring FoundPlaceName_t::GetName(const MapDirectory_t& directory, std::uint32_t options) const {
  std::wstring text = name;
  if ((options & kMixedCase) && !secondary) ToMixedCase(text, directory.GetLocale());
  return text;
}

// Joins a name with its counterpart under the same label: a second name is shown with the first, a
// first name with the second. The name itself stands alone if the counterpart is empty or equal
// under the directory's collation. Whichever side is shown, the first name is put in mixed case
// and the second is left as stored.
std::wstring FoundPlaceName_t::GetDisplayName(MapDirectory_t& directory) const {
  static const win::ResourceString_t format(6664, __FILE__, __LINE__);
  const SortOrderEqual_t equal = directory.GetEqual();
  std::wstring n = name;
  if (secondary) {
    std::wstring o = directory.GetName(label, kFirstName);
    // Compared before the case is changed, so that both names are still in their stored form.
    if (o.empty() || equal(n, o)) return n;
    ToMixedCase(o, directory.GetLocale());
    return format.FormatArgs({n, o}, __FILE__, __LINE__);
  }
  const std::wstring o = directory.GetName(label, kSecondName);
  ToMixedCase(n, directory.GetLocale());
  // Uses the untouched member and not n, which is already in mixed case by now.
  if (o.empty() || equal(name, o)) return n;
  return format.FormatArgs({n, o}, __FILE__, __LINE__);
}

namespace {

// Sorted by the directory's collation; with `unique` each run of equal
// names keeps its first.
template <class Found_t>
void SortNames(std::vector<Found_t>& list, const MapDirectory_t& directory, bool unique) {
  const SortedStringLess_t less = directory.GetLess();
  // A stable sort keeps equal names in the order they were added, so the one that survives below
  // is the earliest read. Sorting has to come first in any case, since std::unique drops only
  // neighbours.
  std::stable_sort(list.begin(), list.end(), [&](const Found_t& a, const Found_t& b) { return less(a.name, b.name); });
  if (!unique) return;
  const SortOrderEqual_t equal = directory.GetEqual();
  list.erase(std::unique(list.begin(), list.end(), [&](const Found_t& a, const Found_t& b) { return equal(a.name, b.name); }),
             list.end());
  list.shrink_to_fit();
}

// The first and second names of a string of the older per-map tables.
template <class Found_t>
void AddOldNames(const MapDirectory_t& directory, std::uint32_t offset, std::vector<Found_t>& primary,
                 std::vector<Found_t>& secondary) {
  // The first name goes in even when it is empty, the second only when there is one. Both carry
  // the same label, through which GetDisplayName finds the counterpart. The number is not set
  // here, as the older tables supply none.
  Found_t first;
  first.name = directory.GetName(offset, kFirstName);
  first.label = offset;
  primary.push_back(first);
  Found_t second = first;
  second.name = directory.GetName(offset, kSecondName);
  second.secondary = 1;
  if (!second.name.empty()) secondary.push_back(second);
}

// Differs from AddOldNames in where the first name comes from: the walk has already put it in the
// buffer, so just the second is looked up by offset. Both entries share the label and the number.
template <class Found_t>
void AddWalkedNames(const MapDirectory_t& directory, const char* walked, std::uint32_t offset,
                    std::uint32_t number, std::vector<Found_t>& primary, std::vector<Found_t>& secondary) {
  Found_t first;
  first.name = glo::ToWideString(walked, directory.GetCodePage());
  first.label = offset;
  first.number = number;
  primary.push_back(first);
  Found_t second = first;
  second.name = directory.GetName(offset, kSecondName);
  second.secondary = 1;
  if (!second.name.empty()) secondary.push_back(second);
}

// The lists keep no country of a region, so the walk reads none: a region
// whose country only its map could name still comes into the list.
struct WalkBuffers_t {
  char name[CitySearch_t::kNameSize] = {};
  MDB_mdr_walk_sws_type walk{};
  // The walk writes each name into this object's own buffer. A copy would still point at the
  // buffer of the original, so the object is handed on by reference.
  WalkBuffers_t() {
    walk.name = name;
    walk.size = sizeof name;
  }
};

// The list search: from the first item equal to the text (exact) or not
// less than it, to the end of the run of equal items (exact) or of the list.
template <class Found_t>
std::vector<Found_t> SearchList(const MapDirectory_t& directory, const std::vector<Found_t>& list,
                                const CountryCriteria_t& criteria) {
  const SortOrderEqual_t equal = directory.GetEqual();
  const SortedStringLess_t less = directory.GetLess();
  const std::wstring& text = criteria.GetText();
  auto it = list.begin();
  // The scan goes from the front and does not assume a sorted list, as the primary list may be in
  // walk order. For names A, D, D, F and the text D, an exact search gives D, D and an inexact one
  // D, D, F: it runs on to the end and is not limited to names that begin with the text.
  for (; it != list.end(); ++it)
    if (criteria.IsExact() ? equal(it->name, text) : !less(it->name, text)) break;
  std::vector<Found_t> found;
  for (; it != list.end(); ++it) {
    if (criteria.IsExact() && !equal(it->name, text)) break;
    found.push_back(*it);
  }
  return found;
}

// Searches the lists the mode asks for and returns copies of the entries found. A mode outside the
// three known values throws before either list is looked at.
template <class Found_t>
std::vector<Found_t> FindInLists(const MapDirectory_t& directory, const std::vector<Found_t>& primary,
                                 const std::vector<Found_t>& secondary, const CountryCriteria_t& criteria) {
  const std::uint32_t mode = criteria.GetMode();
  if (mode != CountryCriteria_t::kPrimary && mode != CountryCriteria_t::kBoth &&
      mode != CountryCriteria_t::kSecondary)
    throw glo::Assert_t(__FILE__, __LINE__);
  std::vector<Found_t> first, second;
  if (mode != CountryCriteria_t::kSecondary) first = SearchList(directory, primary, criteria);
  if (mode != CountryCriteria_t::kPrimary) second = SearchList(directory, secondary, criteria);
  if (mode == CountryCriteria_t::kPrimary) return first;
  if (mode == CountryCriteria_t::kSecondary) return second;
  const SortedStringLess_t less = directory.GetLess();
  std::vector<Found_t> merged;
  merged.reserve(first.size() + second.size());
  // Both inputs have to follow the collation for the merged list to do so. Of equal names, those
  // from the primary list come first.
  std::merge(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(merged),
             [&](const Found_t& a, const Found_t& b) { return less(a.name, b.name); });
  return merged;
}

}  // namespace

std::wstring MapDirectory_t::GetItemName(const void* reference, std::uint32_t kind, std::uint32_t options) const {
  char text[CitySearch_t::kNameSize] = {};
  // The type behind the reference must fit the kind, which the compiler cannot check through a
  // void pointer. The mixed-case option belongs to this class and is taken out before the engine
  // sees the rest; it is applied to the text afterwards. For kind 6 an absent record counts as an
  // error and not as an empty name.
  const int read = MDB_mdr_read_record(const_cast<MDB_mdr_ctx*>(&m_ctx), reference, kind, text, sizeof text,
                                       (options & ~kMixedCase) | MDB_TXT_NARROW);
  // An item without a name has no text, not a failure.
  if (read == MDB_ABSENT && kind != 6) return {};
  ThrowOnMdbError(read, __FILE__, __LINE__, 0);
  // Ends the text inside the buffer even if the name filled all of it, since the conversion below
  // reads up to the terminator.
  text[sizeof text - 1] = 0;
  std::wstring name = glo::ToWideString(text, GetCodePage());
  if (options & kMixedCase) ToMixedCase(name, GetLocale());
  return name;
}

namespace {

// The lists of one kind of place: by the engine's walk over the table when
// it has records (the primary list in walk order), else from the older
// per-map table (both lists sorted, each name once). Built aside: a failure
// leaves the directory's lists empty, so the next search builds them again
// instead of taking a part for the whole.
template <class Found_t, class Table_t, class Old_t>
void BuildPlaceLists(const MapDirectory_t& directory, std::uint32_t tableCount, Table_t readTable,
                     std::uint32_t oldCount, Old_t readOld, std::vector<Found_t>& primaryOut,
                     std::vector<Found_t>& secondaryOut) {
  std::vector<Found_t> primary, secondary;
  // The record count alone decides the source. A table with records whose walk yields nothing
  // gives empty lists and does not fall back on the older tables.
  if (tableCount != 0) {
    WalkBuffers_t buffers;
    // At most one step per record of the table.
    for (std::uint32_t steps = 0; steps < tableCount && readTable(buffers, steps == 0); ++steps) {
      std::uint32_t offset = 0, number = 0;
      readTable.Record(buffers.walk.record, offset, number);
      // A record without a number of its own goes by its place in the table: record 7 with number
      // 0 is entered as 7.
      if (number == 0) number = buffers.walk.record;
      AddWalkedNames(directory, buffers.name, offset, number, primary, secondary);
    }
    // Equal second names are all kept here, as they may belong to different records. The sort is
    // needed because the names were collected in the order of the first names.
    SortNames(secondary, directory, false);
  } else {
    // The older tables are numbered from 1, so the last entry is oldCount itself.
    for (std::uint32_t n = 1; n <= oldCount; ++n) AddOldNames(directory, readOld(n), primary, secondary);
    SortNames(primary, directory, true);
    SortNames(secondary, directory, true);
  }
  primaryOut.swap(primary);
  secondaryOut.swap(secondary);
}

// Gives BuildPlaceLists its two operations on the country table: the call moves the walk one step,
// and Record looks up the entry the walk has reached. Any status other than MDB_OK ends the walk.
struct CountryWalk_t {
  MapDirectory_t& directory;
  bool operator()(WalkBuffers_t& b, bool first) const {
    MDB_mdr_ctx* ctx = directory.GetContext();
    return (first ? MDB_mdr_country_walk_first(ctx, &b.walk) : MDB_mdr_country_walk_next(ctx, &b.walk)) == MDB_OK;
  }
  // The string offset serves both as the label of the entry and as the key to its second name. The
  // number may be 0, in which case the caller puts the record number in its place.
  void Record(std::uint32_t n, std::uint32_t& offset, std::uint32_t& number) const {
    MDB_mdr_country_type record{};
    directory.ReadCountry(n, record);
    offset = record.string;
    number = record.reserved;
  }
};

// The same pair of operations for the region table, except that the number comes from the
// section44 field.
struct RegionWalk_t {
  MapDirectory_t& directory;
  bool operator()(WalkBuffers_t& b, bool first) const {
    MDB_mdr_ctx* ctx = directory.GetContext();
    return (first ? MDB_mdr_region_walk_first(ctx, &b.walk) : MDB_mdr_region_walk_next(ctx, &b.walk)) == MDB_OK;
  }
  void Record(std::uint32_t n, std::uint32_t& offset, std::uint32_t& number) const {
    MDB_mdr_region_type record{};
    directory.ReadRegion(n, record);
    offset = record.string;
    number = record.section44;
  }
};

}  // namespace

// Fills the primary and secondary lists in one go. The lambda is called only if the country table
// has no records; it gives the name offset of an entry in the older table.
void MapDirectory_t::BuildCountryLists() {
  BuildPlaceLists(*this, GetCountryCount(), CountryWalk_t{*this}, GetOldCountryCount(),
                  [this](std::uint32_t n) {
                    MDB_mdr_map_country_type record{};
                    ReadOldCountry(n, record);
                    return record.string_or_label;
                  },
                  m_countries, m_secondaryCountries);
}

void MapDirectory_t::BuildStateLists() {
  BuildPlaceLists(*this, GetRegionCount(), RegionWalk_t{*this}, GetOldRegionCount(),
                  [this](std::uint32_t n) {
                    MDB_mdr_map_region_type record{};
                    ReadOldRegion(n, record);
                    return record.string_or_label;
                  },
                  m_states, m_secondaryStates);
}

// An empty primary list is the sign that nothing has been built yet. The secondary list is filled
// by the same build and needs no test of its own. A directory without countries therefore repeats
// the build on each call.
const std::vector<FoundCountry_t>& MapDirectory_t::GetCountryList() {
  if (m_countries.empty()) BuildCountryLists();
  return m_countries;
}

const std::vector<FoundState_t>& MapDirectory_t::GetStateList() {
  if (m_states.empty()) BuildStateLists();
  return m_states;
}

std::vector<FoundCountry_t> MapDirectory_t::FindCountries(const CountryCriteria_t& criteria) {
  glo::Assert(IsOpen(), __FILE__, __LINE__);
  // Called for its effect, not its result: it makes sure both members are filled before they are
  // passed on below.
  GetCountryList();
  return FindInLists(*this, m_countries, m_secondaryCountries, criteria);
}

// Works like FindCountries on the state lists. The entries returned are copies, so they stay valid
// whatever later happens to the directory's lists.
std::vector<FoundState_t> MapDirectory_t::FindStates(const StateCriteria_t& criteria) {
  glo::Assert(IsOpen(), __FILE__, __LINE__);
  GetStateList();
  return FindInLists(*this, m_states, m_secondaryStates, criteria);
}

}  // namespace mpl
