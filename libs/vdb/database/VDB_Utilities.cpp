#include "vdb/database/VDB_Utilities.h"

#include <algorithm>

#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"

namespace vdb {

namespace {

std::wstring Padded(std::uint32_t n, std::size_t width) {
  std::wstring digits = std::to_wstring(n);
  if (digits.size() < width) digits.insert(0, width - digits.size(), L'0');
  return digits;
}

}  // namespace

WaypointId_t MakeNumberedWaypointId(const WaypointId_t& key, std::uint32_t n, unsigned maxLength) {
  const std::wstring digits = std::to_wstring(n);
  const std::wstring& base = key.GetName().GetText();
  const std::size_t keep = maxLength > digits.size() ? maxLength - digits.size() : 0;
  WaypointId_t numbered = key;
  numbered.SetName(Name_t(base.substr(0, std::min(keep, base.size())) + digits));
  return numbered;
}

RouteId_t MakeNumberedRouteId(const RouteId_t& key, std::uint32_t n) {
  RouteId_t numbered = key;
  numbered.ReplaceName(Name_t(key.GetName().GetText() + L" " + std::to_wstring(n)));
  return numbered;
}

TrackId_t MakeNumberedTrackId(const TrackId_t& key, std::uint32_t n) {
  TrackId_t numbered = key;
  numbered.SetName(Name_t(key.GetName().GetText() + L" " + Padded(n, 3)));
  return numbered;
}

void MakeUniqueWaypointId(WaypointId_t& key, const DatabaseList_t& databases) {
  if (databases.empty()) throw glo::Assert_t("VDB_Utilities", 60);
  for (const Database_t* database : databases)
    if (!database) throw glo::Assert_t("VDB_Utilities", 76);
  if (key.GetName().IsEmpty()) databases.front()->AssignNewWaypointName(key);

  unsigned maxLength = databases.front()->GetMaxWaypointNameLength();
  for (const Database_t* database : databases) maxLength = std::min(maxLength, database->GetMaxWaypointNameLength());
  const auto isTaken = [&](const WaypointId_t& candidate) {
    return std::any_of(databases.begin(), databases.end(),
                       [&](const Database_t* database) { return database->HasWaypoint(candidate); });
  };

  const std::wstring& text = key.GetName().GetText();
  WaypointId_t candidate = key;
  candidate.SetName(Name_t(text.substr(0, std::min<std::size_t>(maxLength, text.size()))));
  for (std::uint32_t n = 1; isTaken(candidate); ++n) {
    // A number longer than the maximum would make the name longer too.
    if (std::to_wstring(n).size() > maxLength)
      throw glo::OutOfRange_t(__FILE__, __LINE__, L"No free name for " + key.Describe());
    candidate = MakeNumberedWaypointId(key, n, maxLength);
  }
  key.SetName(candidate.GetName());
}

void MakeUniqueRouteId(RouteId_t& key, const DatabaseList_t& databases, const RouteId_t* ownKey) {
  if (databases.empty()) throw glo::Assert_t("VDB_Utilities", 125);
  for (const Database_t* database : databases) glo::Assert(database != nullptr, __FILE__, __LINE__);
  const auto isFree = [&](const RouteId_t& candidate) {
    if (ownKey && candidate == *ownKey) return true;
    return std::none_of(databases.begin(), databases.end(),
                        [&](const Database_t* database) { return database->HasRoute(candidate); });
  };
  RouteId_t candidate = key;
  for (std::uint32_t n = 1; !isFree(candidate); ++n) candidate = MakeNumberedRouteId(key, n);
  key.ReplaceName(candidate.GetName());
}

void MakeUniqueTrackId(TrackId_t& key, const DatabaseList_t& databases) {
  if (databases.empty()) throw glo::Assert_t("VDB_Utilities", 165);
  for (const Database_t* database : databases) glo::Assert(database != nullptr, __FILE__, __LINE__);
  const auto isTaken = [&](const TrackId_t& candidate) {
    return std::any_of(databases.begin(), databases.end(),
                       [&](const Database_t* database) { return database->HasTrack(candidate); });
  };
  TrackId_t candidate = key;
  for (std::uint32_t n = 1; isTaken(candidate); ++n) candidate = MakeNumberedTrackId(key, n);
  key.SetName(candidate.GetName());
}

std::wstring MakeAutoRouteName(const Route_t& route) {
  if (route.points.empty()) return win::ResourceString_t(5089, __FILE__, __LINE__).Get();
  return win::ResourceString_t(5090, __FILE__, __LINE__)
      .FormatArgs({route.points.front().key.GetName().GetText(), route.points.back().key.GetName().GetText()}, __FILE__,
                  __LINE__);
}

RouteId_t MakeAutoRouteId(const Route_t& route, const DatabaseList_t& databases, const RouteId_t* current) {
  if (databases.empty()) throw glo::Assert_t("VDB_Utilities", 125);
  RouteId_t key(Name_t(MakeAutoRouteName(route)), true);
  MakeUniqueRouteId(key, databases, current);
  return key;
}

bool HasChangedNames(const WaypointRenameMap_t& renames) {
  return std::any_of(renames.begin(), renames.end(), [](const auto& entry) {
    return entry.first.GetName().GetText() != entry.second.GetName().GetText();
  });
}

}  // namespace vdb
