// The land-survey searches of a map directory: the states of the survey
// block, and the townships, ranges and sections under one parent, with the
// texts that describe them.

#include <array>
#include <cstdint>
#include <string>

#include "glo/GLO_Exception.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_MapStateSaver.h"
#include "mpl/MPL_Utilities.h"
#include "win/WIN_ResourceString.h"

namespace mpl {

namespace {

// Nothing, a quarter, a half or three quarters.
std::wstring FractionText(std::uint8_t fraction) {
  // Each text object is a function static, built on the first call and reused by later ones.
  static const win::ResourceString_t quarter(6789, __FILE__, __LINE__), half(6790, __FILE__, __LINE__),
      threeQuarters(6791, __FILE__, __LINE__);
  switch (fraction) {
    case 0: return {};
    case 1: return quarter.Get();
    case 2: return half.Get();
    case 3: return threeQuarters.Get();
    // A fraction above 3 has no text, so it raises an assertion instead of giving a description
    // that silently lacks its fraction.
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
}

// Number, fraction, direction and the fourth part in the shared format.
std::wstring SurveyUnitText(std::uint16_t number, std::uint8_t fraction, const std::wstring& direction,
                            const std::wstring& fourth) {
  static const win::ResourceString_t format(6787, __FILE__, __LINE__);
  // All four arguments are passed even when some are empty, so each keeps its place in the format.
  // Number 12 with fraction 2 gives "12", the text for a half, the direction and the fourth part;
  // fraction 0 leaves the second place empty.
  return format.FormatArgs({std::to_wstring(number), FractionText(fraction), direction, fourth}, __FILE__, __LINE__);
}

// The record of a found item of each level.
void ReadSurveyRecord(MapDirectory_t& d, std::uint32_t n, FoundPlsState_t& f) { d.ReadPlsState(n, f.record); }
void ReadSurveyRecord(MapDirectory_t& d, std::uint32_t n, FoundPlsTownship_t& f) { d.ReadPlsTownship(n, f.record); }
void ReadSurveyRecord(MapDirectory_t& d, std::uint32_t n, FoundPlsRange_t& f) { d.ReadPlsRange(n, f.record); }
void ReadSurveyRecord(MapDirectory_t& d, std::uint32_t n, FoundPlsSection_t& f) { d.ReadPlsSection(n, f.record); }

// Loads the record at the search's current number into a found item. The type of the item picks
// the ReadSurveyRecord overload, so the first and next searches of all four levels share this one
// body.
template <class Found>
void FillSurveyItem(MapDirectory_t& directory, const PlsSearch_t& state, Found& found) {
  // The caller may pass the same item for each step, so whatever the previous record left in it is
  // cleared before the read.
  found = Found{};
  ReadSurveyRecord(directory, state.current, found);
  found.index = state.current;
}

}  // namespace

std::wstring FoundPlsState_t::GetName(MapDirectory_t& directory, std::uint32_t options) const {
  // An offset with all bits set marks a state without a name; it must not reach the name lookup as
  // if it were a real offset.
  if (record.string == 0xFFFFFFFFu) return {};
  return directory.GetName(record.string, options);
}

std::wstring FoundPlsState_t::GetDescription(MapDirectory_t& directory) const {
  static const win::ResourceString_t format(6786, __FILE__, __LINE__);
  // A state without a name still gets a description: the first argument is then empty and the
  // meridian follows as a decimal number.
  return format.FormatArgs({GetName(directory, kMixedCase), std::to_wstring(record.meridian)}, __FILE__, __LINE__);
}

std::wstring FoundPlsTownship_t::GetDescription() const {
  static const win::ResourceString_t north(5310, __FILE__, __LINE__), south(5312, __FILE__, __LINE__);
  // Only 0 and 1 are directions. Without this check any other value would be described as south by
  // the choice below.
  glo::Assert(record.direction <= 1, __FILE__, __LINE__);
  return SurveyUnitText(record.number, record.fraction, record.direction == 0 ? north.Get() : south.Get(), {});
}

std::wstring FoundPlsRange_t::GetDescription() const {
  static const win::ResourceString_t east(5311, __FILE__, __LINE__), west(5313, __FILE__, __LINE__),
      alternate(6792, __FILE__, __LINE__);
  glo::Assert(record.direction <= 1, __FILE__, __LINE__);
  // Direction 0 is east and 1 is west. Ranges are the one level that fills the fourth part, and
  // only when the record's alternate field is set.
  return SurveyUnitText(record.number, record.fraction, record.direction == 0 ? east.Get() : west.Get(),
                        record.alternate ? alternate.Get() : std::wstring());
}

std::wstring FoundPlsSection_t::GetDescription() const {
  static const win::ResourceString_t format(6788, __FILE__, __LINE__);
  return format.FormatArgs({std::to_wstring(record.number)}, __FILE__, __LINE__);
}

// Compares an area's raw survey block with the wanted description, field by field at fixed
// offsets. Bytes 1 to 3, 9 to 11, 18, 19 and 27 are not looked at, so a difference there does not
// prevent a match.
bool PlsDescription_t::Matches(const std::array<std::uint8_t, Area_t::kSurveyBlockSize>& b) const {
  // Multi-byte fields are put together low byte first, whatever the byte order of the machine: 34
  // 12 gives 0x1234, and in the next helper 78 56 34 12 gives 0x12345678.
  const auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8)); };
  const auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
  return b[0] == Area_t::kSurveyKind && u32(4) == value && b[8] == townshipDirection && u32(12) == township &&
         b[16] == townshipFraction && b[17] == rangeDirection && u32(20) == range && b[24] == rangeFraction &&
         b[25] == rangeAlternate && b[26] == meridian && u16(28) == section;
}

// Gathers what the found items of the four levels say about one section into the description that
// map areas are compared with. The description's value is not set here, because it differs by area
// record; FindSurveyArea fills it in before comparing.
PlsAreaCriteria_t::PlsAreaCriteria_t(std::uint32_t sectionRecord, const FoundPlsState_t& s,
                                     const FoundPlsTownship_t& t, const FoundPlsRange_t& r,
                                     const FoundPlsSection_t& c)
    : parent(sectionRecord), state(s.index) {
  description.townshipDirection = t.record.direction;
  description.townshipFraction = t.record.fraction;
  description.township = t.record.number;
  description.rangeDirection = r.record.direction;
  description.rangeFraction = r.record.fraction;
  description.rangeAlternate = r.record.alternate;
  description.range = r.record.number;
  description.meridian = s.record.meridian;
  description.section = static_cast<std::uint8_t>(c.record.number);
}

namespace {

// The area of the directory's area record n in its map: the family's map
// index names the product; the map comes from the thread's shared factory.
// A record whose map holds no such area gives false.
bool FindSurveyArea(MapDirectory_t& directory, std::uint32_t n, PlsAreaSearch_t& state, FoundPlsArea_t& found) {
  MDB_mdr_pls_area_type record{};
  directory.ReadPlsArea(n, record);
  // The value belongs to this area record, while the other fields stay the same for the whole
  // search. It has to be set before the loop below calls Matches.
  state.description.value = record.value;
  const std::uint32_t mapId = directory.GetMapId(record.map);
  const MapInFamily_t entry = FindMapInFamily(directory.GetFamily(), mapId);
  Map_t map = OpenMapInFamily(directory.GetFamily(), mapId);
  // The map is shared within the thread, so the saver is held until the function returns, on the
  // early return as well.
  MapStateSaver_t saved(map);
  static const FeatureTypeFilter_t filter(FeatureType_t(147, 9), FeatureTypeFilter_t::kInclude);
  Criteria_t criteria = map.MakeAreaCriteria();
  criteria.filter = filter;
  // The record's bounds narrow the search to the part of the map where the area should lie.
  criteria.searchArea = FromEngineRect(record.bounds);
  for (const Area_t& area : map.FindAreas(criteria)) {
    // Other areas of the same feature type can lie in the rectangle, so each candidate is checked
    // by its survey block. The block is compared only when the area says it has one.
    if (!area.HasSurveyBlock() || !state.description.Matches(area.surveyBlock)) continue;
    // The first matching area wins. The found item is written only here, so it is left unchanged
    // when the result is false.
    found.index = n;
    found.productKey = entry.productKey;
    found.mapId = mapId;
    found.area = area;
    return true;
  }
  return false;
}

}  // namespace

namespace impl {

// Starts the search for the areas of one section: the criteria are copied into the state, the
// engine gives the first and last area record, and the first one is looked up in its map. Later
// steps work from the state alone.
bool DirectoryPlsAreaFirst_t::operator()(MapDirectory_t& directory, const PlsAreaCriteria_t& criteria,
                                         PlsAreaSearch_t& state, FoundPlsArea_t& found) const {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  state = PlsAreaSearch_t{};
  state.parent = criteria.parent;
  state.state = criteria.state;
  state.description = criteria.description;
  // Record numbers start at 1, so parent 0 means there is nothing to search and the engine is not
  // asked.
  if (state.parent == 0) return false;
  const int status =
      MDB_mdr_pls_children(directory.GetContext(), MDB_PLS_SECTION, state.parent, &state.current, &state.last);
  // A parent without children is an empty result, not an error. Any other failure throws, with the
  // parent's number as the detail.
  if (status == MDB_ABSENT) return false;
  if (status != MDB_OK) throw SearchException_t(__FILE__, __LINE__, status, std::to_wstring(state.parent));
  if (state.current == 0 || state.current > state.last) return false;
  return FindSurveyArea(directory, state.current, state, found);
}

// Needs the state that the first search filled: its record range and its description are used
// again for the next area record.
bool DirectoryPlsAreaNext_t::operator()(MapDirectory_t& directory, PlsAreaSearch_t& state, FoundPlsArea_t& found) const {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  if (!state.Next()) return false;
  return FindSurveyArea(directory, state.current, state, found);
}

// States have no parent, so the search runs over the whole state table, from record 1 to the
// table's count.
bool DirectoryPlsStateFirst_t::operator()(MapDirectory_t& directory, const PlsStateCriteria_t&,
                                          PlsStateSearch_t& state, FoundPlsState_t& found) const {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  state.current = 1;
  state.last = directory.GetPlsCount(MDB_PLS_STATE);
  if (state.last == 0) return false;
  FillSurveyItem(directory, state, found);
  return true;
}

// The first step for townships, ranges and sections, which differ only in level and types. It sets
// up the record range under the parent and loads the first record.
template <int Level, class Criteria, class State, class Found>
bool DirectoryPlsChildFirst_t<Level, Criteria, State, Found>::operator()(MapDirectory_t& directory,
                                                                         const Criteria& criteria, State& state,
                                                                         Found& found) const {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  state = State{};
  state.parent = criteria.parent;
  if (state.parent == 0) return false;
  // The engine is given the parent's level, one below the searched one: townships (1) ask with 0,
  // ranges (2) with 1, sections (3) with 2. The call sets both ends of the child range.
  const int status = MDB_mdr_pls_children(directory.GetContext(), Level - 1, state.parent, &state.current, &state.last);
  if (status == MDB_ABSENT) return false;
  if (status != MDB_OK) throw SearchException_t(__FILE__, __LINE__, status, std::to_wstring(state.parent));
  // A range that starts at 0 or ends before it starts, such as 5 to 4, holds no records.
  if (state.current == 0 || state.current > state.last) return false;
  FillSurveyItem(directory, state, found);
  return true;
}

// Steps to the next record of the range and loads it. At the end of the range the found item keeps
// its last contents.
template <class State, class Found>
bool DirectoryPlsNext_t<State, Found>::operator()(MapDirectory_t& directory, State& state, Found& found) const {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  if (!state.Next()) return false;
  FillSurveyItem(directory, state, found);
  return true;
}

// The template bodies are defined in this source file, so the combinations used elsewhere must be
// instantiated here. A further level needs its own line in each group, or its users will not link.
template struct DirectoryPlsChildFirst_t<1, PlsTownshipCriteria_t, PlsTownshipSearch_t, FoundPlsTownship_t>;
template struct DirectoryPlsChildFirst_t<2, PlsRangeCriteria_t, PlsRangeSearch_t, FoundPlsRange_t>;
template struct DirectoryPlsChildFirst_t<3, PlsSectionCriteria_t, PlsSectionSearch_t, FoundPlsSection_t>;
template struct DirectoryPlsNext_t<PlsStateSearch_t, FoundPlsState_t>;
template struct DirectoryPlsNext_t<PlsTownshipSearch_t, FoundPlsTownship_t>;
template struct DirectoryPlsNext_t<PlsRangeSearch_t, FoundPlsRange_t>;
template struct DirectoryPlsNext_t<PlsSectionSearch_t, FoundPlsSection_t>;

}  // namespace impl

// The default-constructed iterator is the end of the range; the other searches below are built the
// same way.
glo::SearchRange_t<PlsStateSearchIter_t> MapDirectory_t::FindPlsStates(const PlsStateCriteria_t& criteria) {
  return {PlsStateSearchIter_t(*this, criteria), PlsStateSearchIter_t()};
}

glo::SearchRange_t<PlsTownshipSearchIter_t> MapDirectory_t::FindPlsTownships(const PlsTownshipCriteria_t& criteria) {
  return {PlsTownshipSearchIter_t(*this, criteria), PlsTownshipSearchIter_t()};
}

glo::SearchRange_t<PlsRangeSearchIter_t> MapDirectory_t::FindPlsRanges(const PlsRangeCriteria_t& criteria) {
  return {PlsRangeSearchIter_t(*this, criteria), PlsRangeSearchIter_t()};
}

glo::SearchRange_t<PlsAreaSearchIter_t> MapDirectory_t::FindPlsAreas(const PlsAreaCriteria_t& criteria) {
  return {PlsAreaSearchIter_t(*this, criteria), PlsAreaSearchIter_t()};
}

glo::SearchRange_t<PlsSectionSearchIter_t> MapDirectory_t::FindPlsSections(const PlsSectionCriteria_t& criteria) {
  return {PlsSectionSearchIter_t(*this, criteria), PlsSectionSearchIter_t()};
}

}  // namespace mpl
