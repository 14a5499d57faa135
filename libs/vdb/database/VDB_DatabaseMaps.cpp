// The operations on the smaller tables: the map set and its name, the KML
// overlays and the route-0 mark.

#include <utility>

#include "glo/GLO_Exception.h"
#include "vdb/database/VDB_Actions.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Exception.h"

namespace vdb {

Database_t::MapTable_t::const_iterator Database_t::InsertMap(const Map_t& map) {
  // Checked before BeginChange, so a duplicate leaves no open transaction, no change flag and no
  // recorded action behind.
  if (m_maps.count(map)) throw KeyExists_t(map, __FILE__, __LINE__);
  // Copied before BeginChange notifies observers, so the recorded action and the table get the
  // same value even if the caller's object changes meanwhile.
  const Map_t inserted = map;
  BeginChange();
  SetFlag(kMapsChanged);
  if (IsRecording()) RecordAction(MapInsert_t(this, inserted));
  auto [it, done] = m_maps.insert(inserted);
  glo::Assert(done, __FILE__, __LINE__);
  // Passing the stored name back in rebuilds it from the maps, so this must follow the table
  // insertion. When the name changes, observers hear of that before they hear of the map.
  SetVolumeLabel(GetVolumeLabel());
  m_broadcaster.NotifyMapInserted(*it);
  return it;
}

std::size_t Database_t::EraseMap(const Map_t& map) {
  auto it = m_maps.find(map);
  if (it == m_maps.end()) return 0;
  // The copy outlives the table entry: the notification below still needs the value after the
  // erase, and the argument may itself refer to that entry.
  const Map_t erased = *it;
  BeginChange();
  SetFlag(kMapsChanged);
  if (IsRecording()) RecordAction(MapErase_t(this, erased));
  m_maps.erase(it);
  SetVolumeLabel(GetVolumeLabel());
  m_broadcaster.NotifyMapErased(erased);
  return 1;
}

void Database_t::EraseAllMaps() {
  if (m_maps.empty()) return;
  BeginChange();
  SetFlag(kMapsChanged);
  // Runs while the table is still full. With three maps and a journal this records three erase
  // actions and at most one name update, yet sends a single cleared notification.
  if (IsRecording())
    for (const Map_t& map : m_maps) RecordAction(MapErase_t(this, map));
  m_maps.clear();
  SetVolumeLabel(GetVolumeLabel());
  m_broadcaster.NotifyMapsCleared();
}

void Database_t::SetVolumeLabel(const VolumeLabel_t& label) {
  // Worked out before anything changes: label may be the stored entry.
  VolumeLabel_t rebuilt = label;
  // Rebuilding a copy keeps the old name intact for the comparison in StoreVolumeLabel; rebuilt in
  // place, a change would compare equal and be neither recorded nor sent.
  rebuilt.Rebuild(m_maps);
  StoreVolumeLabel(std::move(rebuilt), false);
}

void Database_t::ResetVolumeLabel() {
  VolumeLabel_t rebuilt;  // empty and automatic
  rebuilt.Rebuild(m_maps);
  StoreVolumeLabel(std::move(rebuilt), true);
}

void Database_t::StoreVolumeLabel(VolumeLabel_t label, bool reset) {
  VolumeLabel_t& stored = m_volumeLabel.front();
  // An unchanged name ends here, so a map change that leaves the name alone adds no second action
  // or notification.
  if (label == stored) return;
  BeginChange();
  SetFlag(kVolumeLabelChanged);
  // Records the old name, which the next line overwrites.
  if (IsRecording()) RecordAction(VolUpdate_t(this, stored));
  stored = std::move(label);
  if (reset)
    m_broadcaster.NotifyVolumeLabelReset();
  else
    m_broadcaster.NotifyVolumeLabelChanged(stored);
}

Database_t::KmlOverlayTable_t::const_iterator Database_t::InsertKmlOverlay(const KmlOverlayDataId_t& key,
                                                                           const KmlOverlayData_t& overlay) {
  if (m_kmlOverlays.count(key)) throw KeyExists_t(key, __FILE__, __LINE__);
  BeginChange();
  SetFlag(kKmlOverlaysChanged);
  if (IsRecording()) RecordAction(KovlInsert_t(this, key));
  auto [it, inserted] = m_kmlOverlays.emplace(key, overlay);
  glo::Assert(inserted, __FILE__, __LINE__);
  m_broadcaster.NotifyKmlOverlayInserted(it->first, it->second);
  return it;
}

Database_t::KmlOverlayTable_t::const_iterator Database_t::InsertNewKmlOverlay(const KmlOverlayDataId_t& key,
                                                                              KmlOverlayData_t& overlay) {
  // Written to the caller's overlay before the duplicate check, so the new time stays there even
  // when the insertion throws.
  overlay.time = glo::Time_t();
  return InsertKmlOverlay(key, overlay);
}

std::size_t Database_t::EraseKmlOverlay(const KmlOverlayDataId_t& key) {
  auto it = m_kmlOverlays.find(key);
  if (it == m_kmlOverlays.end()) return 0;
  BeginChange();
  SetFlag(kKmlOverlaysChanged);
  // Erasing the entry destroys its key, which the notification still needs.
  const KmlOverlayDataId_t erasedKey = it->first;
  // Recorded before the notification: an observer that throws must not
  // leave an erase that cannot be undone (or files that nothing deletes).
  if (IsRecording()) RecordAction(KovlErase_t(this, it->first, it->second));
  m_kmlOverlays.erase(it);
  m_broadcaster.NotifyKmlOverlayErased(erasedKey);
  return 1;
}

void Database_t::EraseAllKmlOverlays() {
  if (m_kmlOverlays.empty()) return;
  BeginChange();
  SetFlag(kKmlOverlaysChanged);
  RecordErasures<KovlErase_t>(m_kmlOverlays);
  m_kmlOverlays.clear();
  m_broadcaster.NotifyKmlOverlaysCleared();
}

void Database_t::InsertRoute0(const Route0Entry_t& entry) {
  // Keeps the table at one entry at most, which is why the other route-0 operations look only at
  // the front.
  if (!m_route0.empty()) throw KeyExists_t(m_route0.front().route, __FILE__, __LINE__);
  if (!m_routes.count(entry.route)) throw KeyNotFound_t(entry.route, __FILE__, __LINE__);
  const Route0Entry_t inserted = entry;
  BeginChange();
  SetFlag(kRoute0Changed);
  if (IsRecording()) RecordAction(Rt0Insert_t(this));
  m_route0.push_back(inserted);
  m_broadcaster.NotifyRoute0Inserted(m_route0.front());
}

void Database_t::EraseRoute0() {
  if (m_route0.empty()) return;
  BeginChange();
  SetFlag(kRoute0Changed);
  if (IsRecording()) RecordAction(Rt0Erase_t(this, m_route0.front()));
  m_route0.clear();
  m_broadcaster.NotifyRoute0Erased();
}

void Database_t::EraseAllRoute0() {
  if (m_route0.empty()) return;
  BeginChange();
  SetFlag(kRoute0Changed);
  // One action covers the whole table; only the notification differs from EraseRoute0.
  if (IsRecording()) RecordAction(Rt0Erase_t(this, m_route0.front()));
  m_route0.clear();
  m_broadcaster.NotifyRoute0Cleared();
}

}  // namespace vdb
