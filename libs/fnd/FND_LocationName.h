#pragma once
// How a found place's location is told beside its name: a one-line
// "city, region, country" text and a multi-line description.

#include <string>

namespace fnd {

// The non-empty texts in their order, one per line (no line feed before the
// first or after the last).
std::wstring JoinLines(const std::wstring& a, const std::wstring& b, const std::wstring& c, const std::wstring& d);

// City, region, (extra,) country, the empty ones left out. The extra text
// goes before the city when extraFirst holds, else before the country; it is
// dropped when there is no city.
std::wstring FormatLocation(const std::wstring& city, const std::wstring& region, const std::wstring& country,
                            const std::wstring& extra, bool extraFirst);

}  // namespace fnd
