/*
 * Derives the enabled state and caption of the Properties, Delete and Show On Map commands from
 * the current selection. Nothing is stored, so callers ask again after the selection changes.
 */
#include "VD_EditCommands.h"

#include "VD_Selection.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

std::wstring EditCommandText(unsigned id) { return win::ResourceString_t(id, "UserDataPage", __LINE__).Get(); }

CommandState_t NamedCommand(const Selection_t& selection, unsigned textId) {
  return {!selection.IsEmpty(), win::ResourceString_t(textId, "UserDataPage", __LINE__)
                                    .Format(selection.GetItemTypeName(), "UserDataPage", __LINE__)};
}

}  // namespace

CommandState_t GetPropertiesCommand(const Selection_t& selection) {
  std::size_t waypoints = 0;
  for (const vdb::WaypointId_t& key : selection.GetWaypoints()) waypoints += key.IsUserWaypoint() ? 1 : 0;
  const std::size_t all = selection.GetCount();
  // The zero check keeps an empty selection, where both counts are 0, from passing as waypoints
  // only. Three user waypoints give 9257; two and a route give the disabled 8964; a single route
  // gives 9068.
  const bool onlyWaypoints = waypoints != 0 && all == waypoints;
  if (onlyWaypoints) return {true, EditCommandText(9257)};
  if (all == 1) return NamedCommand(selection, 9068);
  return {false, EditCommandText(8964)};
}

CommandState_t GetDeleteCommand(const Selection_t& selection) { return NamedCommand(selection, 9065); }

CommandState_t GetShowOnMapCommand(const Selection_t& selection) { return NamedCommand(selection, 9067); }

}  // namespace vd
