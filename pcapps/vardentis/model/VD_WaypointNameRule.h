#pragma once
// What a name typed into the waypoint dialog does, without the dialog: kept,
// refused with a message, or a rename of the stored waypoint, which may
// first move an automatic route point off the name it wants.

#include <string>

#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_WaypointId.h"

namespace vd {

struct WaypointNameDecision_t {
  enum Outcome_t {
    kUnchanged,
    // message holds the string to show; nothing changes.
    kRefused,
    kRename,
    // The name is an automatic route point's: that point takes a free name
    // first (displacedKey is its key now).
    kRenameDisplacing,
  };
  Outcome_t outcome = kUnchanged;
  unsigned message = 0;
  vdb::WaypointId_t newKey;
  vdb::WaypointId_t displacedKey;
};

// The entered text loses trailing and leading blanks. Text that is the
// current name exactly keeps it; no text is refused with 9035, another
// user waypoint's name in any letter case with 9036 and a kept map point's
// with 9181. A name that differs from the current one only in letter case
// renames without looking further.
WaypointNameDecision_t DecideWaypointName(const vdb::Database_t& database, const vdb::WaypointId_t& oldKey,
                                          std::wstring text);

// Carries out a rename or displacing rename in the database, one completed
// transaction per change as the dialog's exchange makes them; the other
// outcomes change nothing. Returns the waypoint's key afterwards.
vdb::WaypointId_t ApplyWaypointName(vdb::Database_t& database, const vdb::WaypointId_t& oldKey,
                                    const WaypointNameDecision_t& decision);

}  // namespace vd
