/*
 * Converts a family record to and from its stream form, with both directions in the same field
 * order; reading fills a separate family that replaces this one only when complete.
 */
#include "tdb/TDB_Family.h"

#include "tdb/TDB_Region.h"
#include "win/WIN_Path.h"

namespace tdb {

bool Family_t::Read(bin::istream& s) {
  Family_t read;
  s >> read.m_id;
  if (s.fail() || !impl::ReadUtf8(s, read.m_name)) return false;
  s >> read.m_searchIndexKind;
  if (s.fail()) return false;
  for (auto& path : read.m_paths) {
    std::wstring text;
    if (!impl::ReadUtf8(s, text)) return false;
    // An empty string leaves the path unset, the counterpart of what Write stores for an unset
    // path.
    if (!text.empty()) path = text;
  }
  // The lane-assist file is optional data installed apart from the family.
  if (read.m_paths[kLaneAssist].IsSet() && !win::FileExists(read.m_paths[kLaneAssist].Get()))
    read.m_paths[kLaneAssist] = glo::Optional_t<std::wstring>();
  *this = std::move(read);
  return true;
}

void Family_t::Write(bin::ostream& s) const {
  s << m_id;
  impl::WriteUtf8(s, m_name);
  s << m_searchIndexKind;
  for (const auto& path : m_paths) impl::WriteUtf8(s, path.IsSet() ? path.Get() : std::wstring());
}

}  // namespace tdb
