#include "mpl/MPL_NameSearch.h"

#include <algorithm>

#include "glo/GLO_Char.h"
#include "glo/GLO_StringConv.h"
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

}  // namespace mpl
