/*
 * Splits kind sets by sorted-set algebra and builds the message for a device that lacks the
 * requested data.
 */
#include "kdx/core/KDX_Kinds.h"

#include <algorithm>
#include <iterator>
#include <vector>
#include <utility>

#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"

namespace kdx {

std::set<std::int32_t> IntersectKinds(const std::set<std::int32_t>& a, const std::set<std::int32_t>& b) {
  std::set<std::int32_t> both;
  // Both inputs must be in ascending order, which std::set guarantees; {0, 1, 3} and {1, 3, 4}
  // give {1, 3}.
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(both, both.end()));
  return both;
}

std::set<std::int32_t> SubtractKinds(const std::set<std::int32_t>& a, const std::set<std::int32_t>& b) {
  std::set<std::int32_t> rest;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(rest, rest.end()));
  return rest;
}

std::wstring NoDataOnDeviceMessage(const DataKinds_t& kinds) {
  static constexpr unsigned kFirstMessage = 5762;
  static constexpr std::pair<DataKind_t, unsigned> kWords[] = {
      {data::kMaps, 5766}, {data::kWaypoints, 5767}, {data::kRoutes, 5768}, {data::kTracks, 5769}};
  std::vector<std::wstring> words;
  for (const auto& [kind, word] : kWords) {
    if (kinds.count(kind) != 0) words.push_back(win::ResourceString_t(word, __FILE__, __LINE__).Get());
  }
  // Proximity waypoints alone add no word and fail here; a count of zero would select string 5761.
  glo::Assert(!words.empty() && words.size() <= 4, __FILE__, __LINE__);
  // The word count picks the sentence: waypoints and tracks make two, so 5762 + 2 - 1 = 5763.
  return win::ResourceString_t(kFirstMessage + static_cast<unsigned>(words.size()) - 1, __FILE__, __LINE__)
      .FormatArgs(words, __FILE__, __LINE__);
}

}  // namespace kdx
