/*
 * Supplies the casing helpers and the waypoint searches, which scan the document's waypoint table
 * from its start and compare names without case in the given locale. Find takes its names from
 * FindKeys, so entry i of one belongs to key i of the other. FindWaypointsByName is a separate
 * scan that relies on matching names standing next to each other in the table.
 */
#include "fndw/FND_NameCompletion.h"

#include "glo/GLO_Char.h"
#include "glo/GLO_NoCase.h"
#include "mpl/MPL_MixedCase.h"

namespace fnd {

std::wstring ToUpperText(const std::wstring& text, unsigned locale) { return glo::ToUpper(text, locale); }

std::wstring MixedCaseText(const std::wstring& text, unsigned locale) {
  std::wstring mixed = text;
  mpl::ToMixedCase(mixed, locale);
  return mixed;
}

WaypointSearchFunctor_t::WaypointSearchFunctor_t(const vdb::Database_t& database, unsigned locale)
    : m_database(&database), m_locale(locale) {}

std::vector<vdb::WaypointId_t> WaypointSearchFunctor_t::FindKeys(const std::wstring& text, bool exact) const {
  std::vector<vdb::WaypointId_t> keys;
  for (const auto& [key, waypoint] : m_database->GetWaypoints()) {
    if (!key.IsUserWaypoint()) continue;
    const int order = glo::CompareNoCase(m_locale, key.GetName().GetText(), text, __FILE__, __LINE__);
    // Without `exact` this is a starting point, not a prefix test: for "CAMP" it keeps "CAMP 2"
    // and also "DAM", and drops "BOAT".
    if (exact ? order == 0 : order >= 0) keys.push_back(key);
  }
  return keys;
}

std::vector<NameMatch_t> WaypointSearchFunctor_t::Find(const std::wstring& text, bool exact) const {
  std::vector<NameMatch_t> found;
  for (const vdb::WaypointId_t& key : FindKeys(text, exact)) {
    const std::wstring& name = key.GetName().GetText();
    found.push_back({name, name, name, 0});
  }
  return found;
}

bool WaypointSearchFunctor_t::SameName(const std::wstring& a, const std::wstring& b) const {
  return glo::CompareNoCase(m_locale, a, b, __FILE__, __LINE__) == 0;
}

std::vector<vdb::WaypointId_t> FindWaypointsByName(const vdb::Database_t& database, const std::wstring& text,
                                                   unsigned locale, std::size_t maximum) {
  std::vector<vdb::WaypointId_t> keys;
  for (const auto& [key, waypoint] : database.GetWaypoints()) {
    if (keys.size() >= maximum) break;
    const std::wstring& name = key.GetName().GetText();
    // Either side may be the shorter: "Camp" agrees with "Campsite" both ways round. An empty text
    // compares no characters and so agrees with every name.
    const std::size_t shorter = std::min(name.size(), text.size());
    const bool matches = glo::CompareNoCase(locale, std::wstring_view(name).substr(0, shorter),
                                            std::wstring_view(text).substr(0, shorter), __FILE__, __LINE__) == 0;
    if (!matches) {
      // One run of matches: the first waypoint after it ends the search.
      if (!keys.empty()) break;
      continue;
    }
    // A matching waypoint of another type neither ends the run nor counts towards `maximum`.
    if (key.IsUserWaypoint()) keys.push_back(key);
  }
  return keys;
}

}  // namespace fnd
