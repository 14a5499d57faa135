#pragma once
// The one avoidance selected in the avoidances dialog: a road (the key of its
// route) or an area (its name), or nothing. The selection follows the
// database: a renamed road or area stays selected under its new key, an
// erased one is no longer selected. Its listeners hear every change, with
// the origin of the change so that they can ignore their own.

#include <cstdint>
#include <string>
#include <vector>

#include "art/ART_AvoidancesDatabase.h"
#include "glo/GLO_Optional.h"
#include "vdb/records/VDB_RouteId.h"

namespace art {

// Who changed the selection.
enum SelectionOrigin : std::int32_t {
  kSelectionFollowsDatabase = 0,  // a rename in the database
  kSelectionFromList = 1,         // the avoidances list
  kSelectionFromMap = 2,          // the map tools
};

class AvoidancesSelectionListener_t {
 public:
  virtual ~AvoidancesSelectionListener_t() = default;
  virtual void OnSelectionCleared() = 0;
  virtual void OnAreaAvoidanceSelected(const std::wstring& name, SelectionOrigin origin) = 0;
  virtual void OnRoadAvoidanceSelected(const vdb::RouteId_t& key, SelectionOrigin origin) = 0;
};

class AvoidancesSelection_t : public AvoidancesDatabaseListener_t {
 public:
  // Empty; attached to the database until destroyed.
  explicit AvoidancesSelection_t(AvoidancesDatabase_t& database);
  ~AvoidancesSelection_t() override;
  AvoidancesSelection_t(const AvoidancesSelection_t&) = delete;
  AvoidancesSelection_t& operator=(const AvoidancesSelection_t&) = delete;

  // At most one of the two is set.
  const glo::Optional_t<vdb::RouteId_t>& GetRoad() const { return m_road; }
  const glo::Optional_t<std::wstring>& GetArea() const { return m_area; }

  // Nothing is sent when nothing was selected.
  void Clear();
  // Sent also when the item was selected already.
  void SelectAreaAvoidance(const std::wstring& name, SelectionOrigin origin);
  void SelectRoadAvoidance(const vdb::RouteId_t& key, SelectionOrigin origin);

  // Listeners are called in the order they were added; one added twice is
  // called twice. A null listener is glo::Assert_t.
  void AddListener(AvoidancesSelectionListener_t* listener);
  // Removes its first occurrence.
  void RemoveListener(AvoidancesSelectionListener_t* listener);

  void OnRteKeyChanged(const vdb::RouteId_t& oldKey, const vdb::RouteId_t& newKey) override;
  void OnRteErased(const vdb::RouteId_t& key) override;
  void OnAreaAvoidanceKeyChanged(const std::wstring& oldName, const std::wstring& newName) override;
  void OnAreaAvoidanceErased(const std::wstring& name) override;

 private:
  bool IsSelectedRoad(const vdb::RouteId_t& key) const;
  bool IsSelectedArea(const std::wstring& name) const { return m_area.IsSet() && m_area.Get() == name; }
  template <class Call>
  void Notify(Call&& call);

  AvoidancesDatabase_t* m_database;
  glo::Optional_t<vdb::RouteId_t> m_road;
  glo::Optional_t<std::wstring> m_area;
  std::vector<AvoidancesSelectionListener_t*> m_listeners;
};

}  // namespace art
