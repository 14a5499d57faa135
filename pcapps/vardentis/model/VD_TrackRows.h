#pragma once
// What the Tracks page shows, without its window: the eight columns, the
// texts of a track's cells and the order of each column.

#include <string>
#include <vector>

#include "VD_RowValues.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_TrackId.h"

namespace vd {

enum TrackColumn_t : int {
  kTrackColor = 0,
  kTrackName = 1,
  kTrackPoints = 2,
  kTrackStartTime = 3,
  kTrackElapsedTime = 4,
  kTrackLength = 5,
  kTrackArea = 6,
  kTrackAvgSpeed = 7,
  kTrackColumnCount = 8
};
const ListColumnSpec_t& GetTrackColumnSpec(int column);

// The eight cell texts in column-index order. Color is empty (the row's
// image shows it); absent times and speeds leave their cells empty.
std::vector<std::wstring> MakeTrackCells(const vdb::TrackId_t& key, const vdb::Track_t& track);

// The order of two tracks in a column other than Name (0 for a tie):
// absent start times, durations and speeds first. A column outside 0 to 7
// throws glo::Exception_t.
int CompareTrackValues(const vdb::Track_t& a, const vdb::Track_t& b, int column);

}  // namespace vd
