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

bool SortedStringLess_t::operator()(const std::wstring& a, const std::wstring& b) const {
  const std::string na = NarrowName(a, codePage), nb = NarrowName(b, codePage);
  const int c = CompareSorted(sort, na, nb, std::min(na.size(), nb.size()));
  if (c != 0) return c < 0;
  return na.size() < nb.size();
}

bool SortedPrefixMatch_t::operator()(const std::string& criterion, const std::string& found) const {
  return CompareSorted(sort, criterion, found, std::min(criterion.size(), found.size())) == 0;
}

NameCriteria_t::NameCriteria_t(const std::wstring& name, unsigned locale, unsigned codePage)
    : m_name(NarrowName(glo::ToUpper(name, locale), codePage)), m_codePage(codePage) {}

void NameCriteria_t::SetName(const std::wstring& name) { m_name = NarrowName(name, m_codePage); }

std::wstring FoundMdbCity_t::GetName(const Map_t& map, std::uint32_t flags) const {
  return LabelOrEmpty(map, map.GetCityInfo(city).label, flags);
}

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

std::string MdbCitySearch_t::GetName() const {
  return std::string(engine.name, strnlen(engine.name, sizeof engine.name));
}

namespace {

// The hit the engine stands on as a found city; false (no more cities) for
// a name that does not match when only matching names are wanted.
bool CityHit(Map_t& map, int code, MdbCitySearch_t& state, FoundMdbCity_t& item) {
  ThrowOnMdbError(code, __FILE__, __LINE__, 1, map.GetMapId());
  if (code != MDB_OK) return false;
  FoundMdbCity_t found{state.engine.position + 1};
  if ((state.flags & MdbCityCriteria_t::kMatchingNamesOnly) == MdbCityCriteria_t::kMatchingNamesOnly) {
    const std::string name = NarrowName(found.GetName(map, 0), map.GetCodePage());
    if (!SortedPrefixMatch_t{&map.GetMdbContext()->srt}(state.criterion, name)) return false;
  }
  item = found;
  return true;
}

}  // namespace

namespace impl {

bool CitySearchFirst_t::operator()(Map_t& map, const MdbCityCriteria_t& criteria, State_t& state,
                                   FoundMdbCity_t& item) const {
  state = MdbCitySearch_t{};
  state.flags = criteria.GetFlags();
  state.criterion = criteria.GetName();
  std::uint32_t count = 0;
  const int code =
      MDB_first_city(map.GetMdbContext(), criteria.GetName().c_str(), 0, -1, -1, &state.engine, &count);
  return CityHit(map, code, state, item);
}

bool CitySearchNext_t::operator()(Map_t& map, MdbCitySearch_t& state, FoundMdbCity_t& item) const {
  return CityHit(map, MDB_next_city(map.GetMdbContext(), &state.engine), state, item);
}

}  // namespace impl

glo::SearchRange_t<MdbCitySearchIter_t> FindCities(Map_t& map, const MdbCityCriteria_t& criteria) {
  return {MdbCitySearchIter_t(map, criteria), MdbCitySearchIter_t()};
}

}  // namespace mpl
