#include "fnd/FND_LocationName.h"

#include <vector>

#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"

namespace fnd {

std::wstring JoinLines(const std::wstring& a, const std::wstring& b, const std::wstring& c, const std::wstring& d) {
  std::wstring joined;
  for (const std::wstring* line : {&a, &b, &c, &d}) {
    if (line->empty()) continue;
    if (!joined.empty()) joined += L'\n';
    joined += *line;
  }
  return joined;
}

std::wstring FormatLocation(const std::wstring& city, const std::wstring& region, const std::wstring& country,
                            const std::wstring& extra, bool extraFirst) {
  const bool withExtra = !city.empty() && !extra.empty();
  std::vector<std::wstring> parts;
  if (withExtra && extraFirst) parts.push_back(extra);
  if (!city.empty()) parts.push_back(city);
  if (!region.empty()) parts.push_back(region);
  if (withExtra && !extraFirst) parts.push_back(extra);
  if (!country.empty()) parts.push_back(country);
  if (parts.empty()) return {};
  // One format per number of parts: 1 to 3, and 4.
  static const unsigned kFormats[] = {7309, 7310, 7311, 7319};
  glo::Assert(parts.size() <= 4, __FILE__, __LINE__);
  const win::ResourceString_t format(kFormats[parts.size() - 1], __FILE__, __LINE__);
  return format.FormatArgs(parts, __FILE__, __LINE__);
}

}  // namespace fnd
