#pragma once
// Stand-in: the elevation profile of a track belongs to the elevation
// profiles, which are not built yet; the dialog says so with message 38300
// and changes nothing. That subsystem replaces this class, keeping its
// name and its use (built on the track, shown modally, destroyed).

#include "vdb/VDB_Track.h"

namespace vd {

class VerticalTrackProfileDialog_t {
 public:
  explicit VerticalTrackProfileDialog_t(const vdb::Track_t& track) : m_track(track) {}
  int DoModal();
  const vdb::Track_t& GetTrack() const { return m_track; }

 private:
  const vdb::Track_t& m_track;
};

}  // namespace vd
