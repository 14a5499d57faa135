// The land-survey searches of a map directory: the states of the survey
// block, and the townships, ranges and sections under one parent, with the
// texts that describe them.

#include <cstdint>
#include <string>

#include "glo/GLO_Exception.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_MapDirectory.h"
#include "win/WIN_ResourceString.h"

namespace mpl {

namespace {

// Nothing, a quarter, a half or three quarters.
std::wstring FractionText(std::uint8_t fraction) {
  static const win::ResourceString_t quarter(6789, __FILE__, __LINE__), half(6790, __FILE__, __LINE__),
      threeQuarters(6791, __FILE__, __LINE__);
  switch (fraction) {
    case 0: return {};
    case 1: return quarter.Get();
    case 2: return half.Get();
    case 3: return threeQuarters.Get();
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
}

// Number, fraction, direction and the fourth part in the shared format.
std::wstring SurveyUnitText(std::uint16_t number, std::uint8_t fraction, const std::wstring& direction,
                            const std::wstring& fourth) {
  static const win::ResourceString_t format(6787, __FILE__, __LINE__);
  return format.FormatArgs({std::to_wstring(number), FractionText(fraction), direction, fourth}, __FILE__, __LINE__);
}

// The record of a found item of each level.
void ReadSurveyRecord(MapDirectory_t& d, std::uint32_t n, FoundPlsState_t& f) { d.ReadPlsState(n, f.record); }
void ReadSurveyRecord(MapDirectory_t& d, std::uint32_t n, FoundPlsTownship_t& f) { d.ReadPlsTownship(n, f.record); }
void ReadSurveyRecord(MapDirectory_t& d, std::uint32_t n, FoundPlsRange_t& f) { d.ReadPlsRange(n, f.record); }
void ReadSurveyRecord(MapDirectory_t& d, std::uint32_t n, FoundPlsSection_t& f) { d.ReadPlsSection(n, f.record); }

template <class Found>
void FillSurveyItem(MapDirectory_t& directory, const PlsSearch_t& state, Found& found) {
  found = Found{};
  ReadSurveyRecord(directory, state.current, found);
  found.index = state.current;
}

}  // namespace

std::wstring FoundPlsState_t::GetName(MapDirectory_t& directory, std::uint32_t options) const {
  if (record.string == 0xFFFFFFFFu) return {};
  return directory.GetName(record.string, options);
}

std::wstring FoundPlsState_t::GetDescription(MapDirectory_t& directory) const {
  static const win::ResourceString_t format(6786, __FILE__, __LINE__);
  return format.FormatArgs({GetName(directory, kMixedCase), std::to_wstring(record.meridian)}, __FILE__, __LINE__);
}

std::wstring FoundPlsTownship_t::GetDescription() const {
  static const win::ResourceString_t north(5310, __FILE__, __LINE__), south(5312, __FILE__, __LINE__);
  glo::Assert(record.direction <= 1, __FILE__, __LINE__);
  return SurveyUnitText(record.number, record.fraction, record.direction == 0 ? north.Get() : south.Get(), {});
}

std::wstring FoundPlsRange_t::GetDescription() const {
  static const win::ResourceString_t east(5311, __FILE__, __LINE__), west(5313, __FILE__, __LINE__),
      alternate(6792, __FILE__, __LINE__);
  glo::Assert(record.direction <= 1, __FILE__, __LINE__);
  return SurveyUnitText(record.number, record.fraction, record.direction == 0 ? east.Get() : west.Get(),
                        record.alternate ? alternate.Get() : std::wstring());
}

std::wstring FoundPlsSection_t::GetDescription() const {
  static const win::ResourceString_t format(6788, __FILE__, __LINE__);
  return format.FormatArgs({std::to_wstring(record.number)}, __FILE__, __LINE__);
}

namespace impl {

bool DirectoryPlsStateFirst_t::operator()(MapDirectory_t& directory, const PlsStateCriteria_t&,
                                          PlsStateSearch_t& state, FoundPlsState_t& found) const {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  state.current = 1;
  state.last = directory.GetPlsCount(MDB_PLS_STATE);
  if (state.last == 0) return false;
  FillSurveyItem(directory, state, found);
  return true;
}

template <int Level, class Criteria, class State, class Found>
bool DirectoryPlsChildFirst_t<Level, Criteria, State, Found>::operator()(MapDirectory_t& directory,
                                                                         const Criteria& criteria, State& state,
                                                                         Found& found) const {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  state = State{};
  state.parent = criteria.parent;
  if (state.parent == 0) return false;
  const int status = MDB_mdr_pls_children(directory.GetContext(), Level - 1, state.parent, &state.current, &state.last);
  if (status == MDB_ABSENT) return false;
  if (status != MDB_OK) throw SearchException_t(__FILE__, __LINE__, status, std::to_wstring(state.parent));
  if (state.current == 0 || state.current > state.last) return false;
  FillSurveyItem(directory, state, found);
  return true;
}

template <class State, class Found>
bool DirectoryPlsNext_t<State, Found>::operator()(MapDirectory_t& directory, State& state, Found& found) const {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  if (!state.Next()) return false;
  FillSurveyItem(directory, state, found);
  return true;
}

template struct DirectoryPlsChildFirst_t<1, PlsTownshipCriteria_t, PlsTownshipSearch_t, FoundPlsTownship_t>;
template struct DirectoryPlsChildFirst_t<2, PlsRangeCriteria_t, PlsRangeSearch_t, FoundPlsRange_t>;
template struct DirectoryPlsChildFirst_t<3, PlsSectionCriteria_t, PlsSectionSearch_t, FoundPlsSection_t>;
template struct DirectoryPlsNext_t<PlsStateSearch_t, FoundPlsState_t>;
template struct DirectoryPlsNext_t<PlsTownshipSearch_t, FoundPlsTownship_t>;
template struct DirectoryPlsNext_t<PlsRangeSearch_t, FoundPlsRange_t>;
template struct DirectoryPlsNext_t<PlsSectionSearch_t, FoundPlsSection_t>;

}  // namespace impl

glo::SearchRange_t<PlsStateSearchIter_t> MapDirectory_t::FindPlsStates(const PlsStateCriteria_t& criteria) {
  return {PlsStateSearchIter_t(*this, criteria), PlsStateSearchIter_t()};
}

glo::SearchRange_t<PlsTownshipSearchIter_t> MapDirectory_t::FindPlsTownships(const PlsTownshipCriteria_t& criteria) {
  return {PlsTownshipSearchIter_t(*this, criteria), PlsTownshipSearchIter_t()};
}

glo::SearchRange_t<PlsRangeSearchIter_t> MapDirectory_t::FindPlsRanges(const PlsRangeCriteria_t& criteria) {
  return {PlsRangeSearchIter_t(*this, criteria), PlsRangeSearchIter_t()};
}

glo::SearchRange_t<PlsSectionSearchIter_t> MapDirectory_t::FindPlsSections(const PlsSectionCriteria_t& criteria) {
  return {PlsSectionSearchIter_t(*this, criteria), PlsSectionSearchIter_t()};
}

}  // namespace mpl
