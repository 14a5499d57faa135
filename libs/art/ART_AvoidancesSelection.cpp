/*
 * Holds the current selection, either one road or one area, and tells its listeners when it is set
 * or cleared. Selecting one kind resets the other before the listeners are called, so they find at
 * most one of them set. The object follows the database from construction to destruction and must
 * not outlive it. When the selected item is renamed the selection moves to the new name, and when
 * it is erased the selection is cleared.
 */
#include "art/ART_AvoidancesSelection.h"

#include <algorithm>

#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_Key.h"

namespace art {

AvoidancesSelection_t::AvoidancesSelection_t(AvoidancesDatabase_t& database) : m_database(&database) {
  m_database->AttachListener(this);
}

AvoidancesSelection_t::~AvoidancesSelection_t() { m_database->DetachListener(this); }

template <class Call>
void AvoidancesSelection_t::Notify(Call&& call) {
  // A copy: a listener may add or remove listeners when it hears.
  const std::vector<AvoidancesSelectionListener_t*> listeners = m_listeners;
  for (AvoidancesSelectionListener_t* listener : listeners) call(*listener);
}

void AvoidancesSelection_t::Clear() {
  // With nothing selected no one is notified, so a second Clear in a row is silent.
  if (!m_road.IsSet() && !m_area.IsSet()) return;
  m_road.Reset();
  m_area.Reset();
  Notify([](AvoidancesSelectionListener_t& l) { l.OnSelectionCleared(); });
}

void AvoidancesSelection_t::SelectAreaAvoidance(const std::wstring& name, SelectionOrigin origin) {
  // The name may be the one held (a rename's new name never is).
  const std::wstring selected = name;
  m_area = selected;
  m_road.Reset();
  Notify([&](AvoidancesSelectionListener_t& l) { l.OnAreaAvoidanceSelected(selected, origin); });
}

void AvoidancesSelection_t::SelectRoadAvoidance(const vdb::RouteId_t& key, SelectionOrigin origin) {
  // Copied first because the key may refer to the value m_road holds. Listeners also get this
  // copy, which stays the same if one of them changes the selection during the call.
  const vdb::RouteId_t selected = key;
  m_road = selected;
  m_area.Reset();
  Notify([&](AvoidancesSelectionListener_t& l) { l.OnRoadAvoidanceSelected(selected, origin); });
}

void AvoidancesSelection_t::AddListener(AvoidancesSelectionListener_t* listener) {
  glo::Assert(listener != nullptr, __FILE__, __LINE__);
  // A listener added twice is called twice, and RemoveListener takes out one entry at a time.
  m_listeners.push_back(listener);
}

void AvoidancesSelection_t::RemoveListener(AvoidancesSelectionListener_t* listener) {
  const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
  if (found != m_listeners.end()) m_listeners.erase(found);
}

bool AvoidancesSelection_t::IsSelectedRoad(const vdb::RouteId_t& key) const {
  const vdb::NameOrder_t less;
  // Two keys match when neither sorts before the other, so the test follows the name order and not
  // an equality operator.
  return m_road.IsSet() && !less(m_road.Get(), key) && !less(key, m_road.Get());
}

void AvoidancesSelection_t::OnRteKeyChanged(const vdb::RouteId_t& oldKey, const vdb::RouteId_t& newKey) {
  // Goes through the normal selection path, so listeners hear of the new key, with an origin that
  // tells them the database caused it.
  if (IsSelectedRoad(oldKey)) SelectRoadAvoidance(newKey, kSelectionFollowsDatabase);
}

void AvoidancesSelection_t::OnRteErased(const vdb::RouteId_t& key) {
  if (IsSelectedRoad(key)) Clear();
}

void AvoidancesSelection_t::OnAreaAvoidanceKeyChanged(const std::wstring& oldName, const std::wstring& newName) {
  if (IsSelectedArea(oldName)) SelectAreaAvoidance(newName, kSelectionFollowsDatabase);
}

void AvoidancesSelection_t::OnAreaAvoidanceErased(const std::wstring& name) {
  if (IsSelectedArea(name)) Clear();
}

}  // namespace art
