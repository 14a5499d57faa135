#pragma once
// The texts and states the edit commands of the list pages take from the
// selection, without windows.

#include <string>

namespace vd {

class Selection_t;

struct CommandState_t {
  bool enabled = false;
  std::wstring text;
};

// Properties: enabled for one item of any kind or for user waypoints only;
// "Waypoint(s) Properties..." for user waypoints only, "Route
// Pr&operties..." and the like for one item, else "Pr&operties...".
CommandState_t GetPropertiesCommand(const Selection_t& selection);
// "Delete Routes", "Show Selected Routes On Map" and the like: enabled with
// anything selected.
CommandState_t GetDeleteCommand(const Selection_t& selection);
CommandState_t GetShowOnMapCommand(const Selection_t& selection);

}  // namespace vd
