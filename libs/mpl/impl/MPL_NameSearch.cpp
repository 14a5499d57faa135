/*
 * Finds cities and Japanese places by name in a map and turns each engine hit into a found record.
 * A Find function pairs a search iterator with a default-made one as the end; the First functors
 * set up the search state and take the first hit, and the Next functors step the engine on from
 * that same state. The state carries the engine's cursor, the flags and what is needed to decide
 * when to stop. Its engine part holds pointers into the state itself, so copying must redirect
 * them. Names are compared in the map's code page through its sort table, not by character value.
 */
#include "mpl/MDB_pub_jpn.h"
#include "mpl/MPL_NameSearch.h"

#include <algorithm>
#include <cstring>

#include "glo/GLO_Char.h"
#include "glo/GLO_StringConv.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Map.h"

namespace mpl {

namespace {

// Names of the map in its code page; characters it lacks become '?'.
std::string NarrowName(const std::wstring& name, unsigned codePage) { return glo::ToNarrowString(name, codePage); }

int CompareSorted(const MDB_srt_info_type* sort, const std::string& a, const std::string& b, std::size_t length) {
  return MDB_srt_strncmp(sort, a.c_str(), b.c_str(), static_cast<std::uint32_t>(length), 0);
}

// A label of -1 means that there is none; it must be caught before the cast, which would make it
// 4294967295.
std::wstring LabelOrEmpty(const Map_t& map, std::int32_t label, std::uint32_t flags) {
  if (label == -1) return {};
  return map.GetLabelText(static_cast<std::uint32_t>(label), flags);
}

}  // namespace

bool SortOrderEqual_t::operator()(const std::wstring& a, const std::wstring& b) const {
  // Characters the table ignores never make names of different lengths equal.
  if (a.size() != b.size()) return false;
  const std::string na = NarrowName(a, codePage), nb = NarrowName(b, codePage);
  return CompareSorted(sort, na, nb, na.size()) == 0;
}

// Compares the common length first and lets the shorter name go first on a tie, so "ANN" comes
// before "ANNA".
bool SortedStringLess_t::operator()(const std::wstring& a, const std::wstring& b) const {
  const std::string na = NarrowName(a, codePage), nb = NarrowName(b, codePage);
  const int c = CompareSorted(sort, na, nb, std::min(na.size(), nb.size()));
  if (c != 0) return c < 0;
  return na.size() < nb.size();
}

// Compares just the shorter length, so the match works both ways: "BER" matches "BERLIN", and
// "BERLIN" also matches a found "BER".
bool SortedPrefixMatch_t::operator()(const std::string& criterion, const std::string& found) const {
  return CompareSorted(sort, criterion, found, std::min(criterion.size(), found.size())) == 0;
}

// Upper-cases the name while it is still wide, with the rules of the locale, and then narrows it.
// SetName narrows too but leaves the case as given.
NameCriteria_t::NameCriteria_t(const std::wstring& name, unsigned locale, unsigned codePage)
    : m_name(NarrowName(glo::ToUpper(name, locale), codePage)), m_codePage(codePage) {}

void NameCriteria_t::SetName(const std::wstring& name) { m_name = NarrowName(name, m_codePage); }

std::wstring FoundMdbCity_t::GetName(const Map_t& map, std::uint32_t flags) const {
  return LabelOrEmpty(map, map.GetCityInfo(city).label, flags);
}

// The field second holds the label that came with the engine's hit, and third the second label
// read from the place's record; JpnHit fills both.
std::wstring FoundMdbJpnPlace_t::GetName(const Map_t& map) const { return LabelOrEmpty(map, second, 2048); }

std::wstring FoundMdbJpnPlace_t::GetSecondName(const Map_t& map) const { return LabelOrEmpty(map, third, 0); }

MdbCitySearch_t& MdbCitySearch_t::operator=(const MdbCitySearch_t& other) {
  engine = other.engine;
  point = other.point;
  flags = other.flags;
  criterion = other.criterion;
  // The engine writes each hit through this pointer: a copy's own record.
  engine.point = &point;
  return *this;
}

// A name that fills the whole buffer may have no ending zero, so the length is bounded by the
// buffer's size.
std::string MdbCitySearch_t::GetName() const {
  return std::string(engine.name, strnlen(engine.name, sizeof engine.name));
}

namespace {

// The hit the engine stands on as a found city; false (no more cities) for
// a name that does not match when only matching names are wanted.
bool CityHit(Map_t& map, int code, MdbCitySearch_t& state, FoundMdbCity_t& item) {
  // This call can return with a status other than MDB_OK, which the next line takes as the end of
  // the search.
  ThrowOnMdbError(code, __FILE__, __LINE__, 1, map.GetMapId());
  if (code != MDB_OK) return false;
  // Engine positions count from 0 and city numbers from 1: position 0 is city 1.
  FoundMdbCity_t found{state.engine.position + 1};
  if ((state.flags & MdbCityCriteria_t::kMatchingNamesOnly) == MdbCityCriteria_t::kMatchingNamesOnly) {
    const std::string name = NarrowName(found.GetName(map, 0), map.GetCodePage());
    // The first name that doesn't match ends the search instead of being skipped. The caller's
    // item is left untouched, since it is assigned only after this test.
    if (!SortedPrefixMatch_t{&map.GetMdbContext()->srt}(state.criterion, name)) return false;
  }
  item = found;
  return true;
}

}  // namespace

namespace impl {

bool CitySearchFirst_t::operator()(Map_t& map, const MdbCityCriteria_t& criteria, State_t& state,
                                   FoundMdbCity_t& item) const {
  // Goes through the assignment operator above, which points the engine at this state's own point.
  // It has to come before the engine call, which writes through that pointer.
  state = MdbCitySearch_t{};
  state.flags = criteria.GetFlags();
  state.criterion = criteria.GetName();
  std::uint32_t count = 0;
  const int code =
      MDB_first_city(map.GetMdbContext(), criteria.GetName().c_str(), 0, -1, -1, &state.engine, &count);
  return CityHit(map, code, state, item);
}

// Flags and criterion come from the state that the first call filled, so later hits pass the same
// name test.
bool CitySearchNext_t::operator()(Map_t& map, MdbCitySearch_t& state, FoundMdbCity_t& item) const {
  return CityHit(map, MDB_next_city(map.GetMdbContext(), &state.engine), state, item);
}

}  // namespace impl

glo::SearchRange_t<MdbCitySearchIter_t> FindCities(Map_t& map, const MdbCityCriteria_t& criteria) {
  return {MdbCitySearchIter_t(map, criteria), MdbCitySearchIter_t()};
}

// --- the Japanese searches ---------------------------------------------------------

MdbJpnSearch_t& MdbJpnSearch_t::operator=(const MdbJpnSearch_t& other) {
  engine = other.engine;
  std::memcpy(name, other.name, kNameSize);
  flags = other.flags;
  start = other.start;
  // The engine writes each name through this pointer: a copy's own buffer.
  engine.text = name;
  engine.size = kNameSize;
  return *this;
}

// Clearing the engine struct also wipes its text pointer and size, so both are set again before a
// search can use them.
void MdbJpnSearch_t::Reset() {
  engine = MDB_jpn_search_type{};
  std::memset(name, 0, kNameSize);
  flags = 0;
  start = 0;
  engine.text = name;
  engine.size = kNameSize;
}

std::string MdbJpnSearch_t::GetName() const { return std::string(name, strnlen(name, kNameSize)); }

namespace {

// The engine functions of one level of places, which let JpnFirst, JpnNext and JpnHit be written
// once for all three levels.
struct JpnLevelOps_t {
  int (*find)(MDB_work_area_tag_type*, const char*, MDB_jpn_search_type*, std::uint8_t);
  int (*step)(MDB_work_area_tag_type*, MDB_jpn_search_type*, std::uint8_t);
  int (*secondLabel)(MDB_work_area_tag_type*, std::uint32_t record, std::int32_t& second);
};

// The second label of a place's record.
template <class Record, int (*Read)(MDB_work_area_tag_type*, std::int32_t, Record*)>
int JpnSecondLabel(MDB_work_area_tag_type* ctx, std::uint32_t n, std::int32_t& second) {
  // Starts zeroed, so the label copied below has a defined value even if the read fails; the
  // caller checks the returned status.
  Record r{};
  const int code = Read(ctx, static_cast<std::int32_t>(n), &r);
  second = r.second_label;
  return code;
}

// Level is a plain index without a range check and must be 0 for prefectures, 1 for cities or 2
// for housing areas, in step with the template instantiations below.
const JpnLevelOps_t& JpnOps(int level) {
  static const JpnLevelOps_t ops[3] = {
      {MDB_jpn_find_prefecture, MDB_jpn_step_prefecture,
       JpnSecondLabel<MDB_jpn_prefecture_type, MDB_jpn_read_prefecture>},
      {MDB_jpn_find_city, MDB_jpn_step_city, JpnSecondLabel<MDB_jpn_city_type, MDB_jpn_read_city>},
      {MDB_jpn_find_housing_area, MDB_jpn_step_housing_area,
       JpnSecondLabel<MDB_jpn_housing_area_type, MDB_jpn_read_housing_area>},
  };
  return ops[level];
}

// The place the engine stands on as a found record.
bool JpnHit(Map_t& map, int level, int code, MdbJpnSearch_t& state, FoundMdbJpnPlace_t& item) {
  ThrowOnMdbError(code, __FILE__, __LINE__, 1, map.GetMapId());
  if (code != MDB_OK) return false;
  std::int32_t second = -1;
  const int read = JpnOps(level).secondLabel(map.GetMdbContext(), state.engine.record, second);
  // The hit exists at this point, so its record must be readable. The item is filled only after
  // this check and keeps its old contents if it throws.
  ThrowOnMdbError(read, __FILE__, __LINE__, 0, map.GetMapId());
  item.first = state.engine.record;
  item.second = state.engine.label;
  item.third = second;
  return true;
}

bool JpnFirst(Map_t& map, int level, const NameCriteria_t& criteria, std::uint32_t parent, std::uint32_t flags,
              MdbJpnSearch_t& state, FoundMdbJpnPlace_t& item) {
  state.Reset();
  state.flags = flags;
  const std::string& name = criteria.GetName();
  // The engine's length field has 8 bits. Without the limit, a length of 300 would wrap to 44 and
  // compare far too little of the name.
  state.engine.compare_length =
      static_cast<std::uint8_t>(std::min<std::uint32_t>(MDB_srt_strlen(&map.GetMdbContext()->srt, name.c_str()), 255));
  state.engine.mode = flags & kJpnWrapAround;
  state.engine.parent = parent;
  const std::uint8_t sorted = (flags & kJpnSortedNames) ? 1 : 0;
  if (!JpnHit(map, level, JpnOps(level).find(map.GetMdbContext(), name.c_str(), &state.engine, sorted), state, item))
    return false;
  // Remembered only once a hit exists, as the mark where a wrapping search has gone full circle.
  state.start = state.engine.record;
  return true;
}

bool JpnNext(Map_t& map, int level, MdbJpnSearch_t& state, FoundMdbJpnPlace_t& item) {
  if (!JpnHit(map, level, JpnOps(level).step(map.GetMdbContext(), &state.engine, 1), state, item)) return false;
  // Round once: a wrapping search ends where it began.
  return state.engine.record != state.start;
}

// Prefectures are the top level and have no parent record. The city criteria carry the parent as
// their first value and the flags as their second.
std::uint32_t JpnParentOf(const MdbJpnPrefectureCriteria_t&) { return 0; }
std::uint32_t JpnParentOf(const MdbJpnCityCriteria_t& c) { return c.GetFirst(); }
std::uint32_t JpnFlagsOf(const MdbJpnPrefectureCriteria_t& c) { return c.GetFlags(); }
std::uint32_t JpnFlagsOf(const MdbJpnCityCriteria_t& c) { return c.GetSecond(); }

}  // namespace

namespace impl {

template <int Level, class Criteria, class State, class Found>
bool JpnSearchFirst_t<Level, Criteria, State, Found>::operator()(Map_t& map, const Criteria& criteria, State_t& state,
                                                                 Found& item) const {
  return JpnFirst(map, Level, criteria, JpnParentOf(criteria), JpnFlagsOf(criteria), state, item);
}

template <int Level, class State, class Found>
bool JpnSearchNext_t<Level, State, Found>::operator()(Map_t& map, State& state, Found& item) const {
  return JpnNext(map, Level, state, item);
}

// The templates are defined in this source file, so each level has to be instantiated here for
// other files to link against it. A new level also needs a row in JpnOps.
template struct JpnSearchFirst_t<0, MdbJpnPrefectureCriteria_t, MdbJpnPrefectureSearch_t, FoundMdbJpnPrefecture_t>;
template struct JpnSearchFirst_t<1, MdbJpnCityCriteria_t, MdbJpnCitySearch_t, FoundMdbJpnCity_t>;
template struct JpnSearchFirst_t<2, MdbJpnHousingAreaCriteria_t, MdbJpnHousingAreaSearch_t, FoundMdbJpnHousingArea_t>;
template struct JpnSearchNext_t<0, MdbJpnPrefectureSearch_t, FoundMdbJpnPrefecture_t>;
template struct JpnSearchNext_t<1, MdbJpnCitySearch_t, FoundMdbJpnCity_t>;
template struct JpnSearchNext_t<2, MdbJpnHousingAreaSearch_t, FoundMdbJpnHousingArea_t>;

}  // namespace impl

glo::SearchRange_t<MdbJpnPrefectureSearchIter_t> FindJpnPrefectures(Map_t& map,
                                                                   const MdbJpnPrefectureCriteria_t& criteria) {
  return {MdbJpnPrefectureSearchIter_t(map, criteria), MdbJpnPrefectureSearchIter_t()};
}

glo::SearchRange_t<MdbJpnCitySearchIter_t> FindJpnCities(Map_t& map, const MdbJpnCityCriteria_t& criteria) {
  return {MdbJpnCitySearchIter_t(map, criteria), MdbJpnCitySearchIter_t()};
}

glo::SearchRange_t<MdbJpnHousingAreaSearchIter_t> FindJpnHousingAreas(Map_t& map,
                                                                      const MdbJpnHousingAreaCriteria_t& criteria) {
  return {MdbJpnHousingAreaSearchIter_t(map, criteria), MdbJpnHousingAreaSearchIter_t()};
}

}  // namespace mpl
