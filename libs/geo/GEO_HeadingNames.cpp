/*
 * Translates heading kinds to and from the names kept in settings, and supplies a separate set of
 * names for display. The stored names are fixed in the code, while the display names come from
 * string resources. Each table is a function-local static, built on first use and then only read.
 */
#include "geo/GEO_HeadingNames.h"

#include "win/WIN_ResourceString.h"

namespace geo {

namespace {

// The stored names of the kinds, as older settings kept them.
const std::map<std::wstring, Headings_t>& GetHeadingNameTable() {
  static const std::map<std::wstring, Headings_t> kinds = {
      {L"Automatic Magnetic Variation", kHeadingAutoMag},
      {L"Grid", kHeadingGrid},
      {L"True", kHeadingTrue},
      {L"User Magnetic Variation", kHeadingUserMag},
      {L"Cardinal", kHeadingCardinal},
  };
  return kinds;
}

}  // namespace

Headings_t GetHeadingKind(const std::wstring& name) {
  const auto& kinds = GetHeadingNameTable();
  const auto it = kinds.find(name);
  // The match is exact, so "grid" does not find L"Grid" and throws.
  if (it == kinds.end()) throw HeadingNameNotFound_t(__FILE__, __LINE__);
  return it->second;
}

std::wstring GetHeadingName(Headings_t kind) {
  for (const auto& [name, k] : GetHeadingNameTable()) {
    // A linear search by value is unambiguous because no two names share a kind.
    if (k == kind) return name;
  }
  throw HeadingNameNotFound_t(__FILE__, __LINE__);
}

const std::map<Headings_t, std::wstring>& GetHeadingDisplayNames() {
  static const std::map<Headings_t, std::wstring> names = [] {
    std::map<Headings_t, std::wstring> m;
    const std::pair<Headings_t, unsigned> rows[] = {
        {kHeadingAutoMag, 5100}, {kHeadingGrid, 5231}, {kHeadingTrue, 5280}, {kHeadingUserMag, 5301},
        {kHeadingCardinal, 5326}};
    for (const auto& [kind, id] : rows) m.emplace(kind, win::ResourceString_t(id, __FILE__, __LINE__).Get());
    return m;
  }();
  return names;
}

}  // namespace geo
