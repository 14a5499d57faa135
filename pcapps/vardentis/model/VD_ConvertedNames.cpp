/*
 * Filters a list of old and new waypoint names down to the real renames, and turns such rows into
 * tab-separated text that pastes as two columns.
 */
#include "VD_ConvertedNames.h"

#include "win/WIN_ResourceString.h"

namespace vd {

std::vector<RenamedWaypoint_t> GetChangedNames(const std::vector<RenamedWaypoint_t>& names) {
  std::vector<RenamedWaypoint_t> changed;
  for (const RenamedWaypoint_t& name : names) {
    if (name.first != name.second) changed.push_back(name);
  }
  return changed;
}

std::wstring FormatConvertedNamesForCopy(const std::vector<RenamedWaypoint_t>& rows) {
  if (rows.empty()) return {};
  // The header texts are joined once; equal pairs are not filtered out here.
  std::wstring text = win::ResourceString_t(9030, "ConvertedNames", __LINE__).Get() + L"\t" +
                      win::ResourceString_t(9031, "ConvertedNames", __LINE__).Get() + L"\n";
  for (const auto& [from, to] : rows) text += from + L"\t" + to + L"\n";
  return text;
}

}  // namespace vd
