// The track operations of the database.

#include <utility>

#include "glo/GLO_Exception.h"
#include "vdb/database/VDB_Actions.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Exception.h"

namespace vdb {

// Stores a copy; the caller keeps its track, with the polyline rebuilt.
Database_t::TrackTable_t::const_iterator Database_t::InsertTrack(const TrackId_t& key, Track_t& track) {
  return EmplaceTrack(key, track, false, false);
}

// Moves the track into the table, so the caller must not rely on its contents after success.
Database_t::TrackTable_t::const_iterator Database_t::InsertTrack(const TrackId_t& key, Track_t&& track) {
  return EmplaceTrack(key, track, true, false);
}

// Skips the polyline rebuild, so the track must arrive with its polyline already built.
Database_t::TrackTable_t::const_iterator Database_t::InsertBuiltTrack(const TrackId_t& key, Track_t&& track) {
  return EmplaceTrack(key, track, true, true);
}

// The three inserts meet here: take chooses moving over copying, built leaves the polyline alone.
// A taken key throws first, before the track is touched or moved from.
Database_t::TrackTable_t::const_iterator Database_t::EmplaceTrack(const TrackId_t& key, Track_t& track, bool take,
                                                                  bool built) {
  if (m_tracks.count(key)) throw KeyExists_t(key, __FILE__, __LINE__);
  if (!built) track.RebuildPolyline();
  BeginChange();
  SetFlag(kTracksChanged);
  if (IsRecording()) RecordAction(TrkInsert_t(this, key));
  auto [it, inserted] = take ? m_tracks.emplace(key, std::move(track)) : m_tracks.emplace(key, track);
  glo::Assert(inserted, __FILE__, __LINE__);
  m_broadcaster.NotifyTrackInserted(it->first, it->second);
  return it;
}

Database_t::TrackTable_t::const_iterator Database_t::UpdateTrack(const TrackId_t& key, Track_t& track) {
  auto it = m_tracks.find(key);
  if (it == m_tracks.end()) throw KeyNotFound_t(key, __FILE__, __LINE__);
  track.RebuildPolyline();
  Track_t newValue = track;  // the caller may pass the stored track itself
  BeginChange();
  SetFlag(kTracksChanged);
  // Must come before the assignment below, while the entry still holds the old value that an undo
  // needs.
  if (IsRecording()) RecordAction(TrkUpdate_t(this, it->first, it->second));
  it->second = std::move(newValue);
  m_broadcaster.NotifyTrackUpdated(it->first, it->second);
  return it;
}

std::size_t Database_t::EraseTrack(const TrackId_t& key) {
  auto it = m_tracks.find(key);
  if (it == m_tracks.end()) return 0;
  BeginChange();
  SetFlag(kTracksChanged);
  // Copied because erasing the entry destroys its key, and the argument may refer to that very
  // key.
  const TrackId_t erasedKey = it->first;
  // Recorded before the notification: an observer that throws must not
  // leave an erase that cannot be undone.
  if (IsRecording()) RecordAction(TrkErase_t(this, it->first, it->second));
  m_tracks.erase(it);
  // Cleared before the notification, so observers do not see an active track that is no longer in
  // the table.
  if (m_activeTrack.IsSet() && m_activeTrack.Get() == erasedKey) m_activeTrack.Reset();
  m_broadcaster.NotifyTrackErased(erasedKey);
  return 1;
}

// Names can compare equal while their texts differ. Such a change skips the clash test, which
// would find the track itself, but is still carried out. Identical texts return before the lookup,
// even for an unknown track.
void Database_t::ChangeTrackKey(const TrackId_t& oldKeyArg, const TrackId_t& newKeyArg) {
  const bool sameName = oldKeyArg.GetName() == newKeyArg.GetName();
  if (!sameName && m_tracks.count(newKeyArg)) throw KeyExists_t(newKeyArg, __FILE__, __LINE__);
  if (sameName && oldKeyArg.GetName().GetText() == newKeyArg.GetName().GetText()) return;
  auto it = m_tracks.find(oldKeyArg);
  if (it == m_tracks.end()) throw KeyNotFound_t(oldKeyArg, __FILE__, __LINE__);
  // The arguments may be keys stored in the table, so copies are taken before the entry is erased.
  const TrackId_t oldKey = oldKeyArg;
  const TrackId_t newKey = newKeyArg;
  BeginChange();
  SetFlag(kTracksChanged);
  if (IsRecording()) RecordAction(TrkChangeKey_t(this, oldKey, newKey));
  Track_t track = std::move(it->second);
  // Erased before the new entry is added, since a new key equal to the old one would otherwise be
  // refused and the moved track lost.
  m_tracks.erase(it);
  m_tracks.emplace(newKey, std::move(track));
  // The active track follows its track to the new key.
  if (m_activeTrack.IsSet() && m_activeTrack.Get() == oldKey) m_activeTrack = newKey;
  m_broadcaster.NotifyTrackKeyChanged(oldKey, newKey);
}

void Database_t::EraseAllTracks() {
  if (m_tracks.empty()) return;
  BeginChange();
  SetFlag(kTracksChanged);
  // Recorded while the table is still full, as the erase actions are made from its entries.
  RecordErasures<TrkErase_t>(m_tracks);
  m_tracks.clear();
  m_activeTrack.Reset();
  m_broadcaster.NotifyTracksCleared();
}

}  // namespace vdb
