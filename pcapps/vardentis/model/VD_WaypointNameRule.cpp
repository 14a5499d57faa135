/*
 * Splits a rename into a decision, which only reads the database, and its execution, which changes
 * it. DecideWaypointName returns the outcome with the keys that ApplyWaypointName needs. The
 * decision rests on who holds the name at that moment, so the database should not change between
 * the two calls.
 */
#include "VD_WaypointNameRule.h"

#include "glo/GLO_String.h"
#include "vdb/records/VDB_Name.h"
#include "vdb/database/VDB_Utilities.h"

namespace vd {

WaypointNameDecision_t DecideWaypointName(const vdb::Database_t& database, const vdb::WaypointId_t& oldKey,
                                          std::wstring text) {
  WaypointNameDecision_t decision;
  glo::TrimRight(text);
  if (text == oldKey.GetName().GetText()) return decision;
  if (text.empty()) {
    decision.outcome = WaypointNameDecision_t::kRefused;
    decision.message = 9035;
    return decision;
  }
  // Starting from the old key keeps everything in it but the name.
  decision.newKey = oldKey;
  decision.newKey.SetName(vdb::Name_t(text));
  // Checked again because the text held by the name object, not the typed one, is what counts from
  // here on.
  if (decision.newKey.GetName().GetText().empty()) {
    decision.outcome = WaypointNameDecision_t::kRefused;
    decision.message = 9035;
    return decision;
  }
  // Names can be equal while their texts differ, as in a change of letter case. This must come
  // before the lookup, which could otherwise find the waypoint itself and refuse the name as
  // taken.
  if (decision.newKey.GetName() == oldKey.GetName()) {
    decision.outcome = decision.newKey.GetName().GetText() == oldKey.GetName().GetText()
                           ? WaypointNameDecision_t::kUnchanged
                           : WaypointNameDecision_t::kRename;
    return decision;
  }
  const auto holder = database.GetWaypoints().find(decision.newKey);
  if (holder == database.GetWaypoints().end()) {
    decision.outcome = WaypointNameDecision_t::kRename;
  } else if (holder->first.IsUserWaypoint()) {
    decision.outcome = WaypointNameDecision_t::kRefused;
    decision.message = 9036;
  } else if (!holder->first.IsAutoRoutePoint()) {
    decision.outcome = WaypointNameDecision_t::kRefused;
    decision.message = 9181;
  } else {
    decision.outcome = WaypointNameDecision_t::kRenameDisplacing;
    decision.displacedKey = holder->first;
  }
  return decision;
}

vdb::WaypointId_t ApplyWaypointName(vdb::Database_t& database, const vdb::WaypointId_t& oldKey,
                                    const WaypointNameDecision_t& decision) {
  if (decision.outcome != WaypointNameDecision_t::kRename &&
      decision.outcome != WaypointNameDecision_t::kRenameDisplacing) {
    return oldKey;
  }
  // The route point has to give up the name before the waypoint can take it, so its change is
  // completed first.
  if (decision.outcome == WaypointNameDecision_t::kRenameDisplacing) {
    vdb::WaypointId_t moved = decision.displacedKey;
    vdb::MakeUniqueWaypointId(moved, {&database});
    database.ChangeWaypointKey(decision.displacedKey, moved);
    database.EndTransaction();
  }
  database.ChangeWaypointKey(oldKey, decision.newKey);
  database.EndTransaction();
  return decision.newKey;
}

}  // namespace vd
