#pragma once
// The model of the "Waypoint Categories" preference page (template 9271):
// the names of the sixteen waypoint categories. They are written, and the
// category-name listeners told, only from OnOK after a change.

#include <string>
#include <vector>

#include "vdb/records/VDB_WaypointCategoryNames.h"

namespace vd {

class WaypointCategoryPreferences_t {
 public:
  static constexpr unsigned kTemplateId = 9271;
  static constexpr int kFirstEdit = 9274;  // to 9289
  static constexpr std::size_t kCount = 16;
  static constexpr std::size_t kMaxNameLength = 16;

  explicit WaypointCategoryPreferences_t(vdb::WaypointCategoryNames_t& names);
  WaypointCategoryPreferences_t(const WaypointCategoryPreferences_t&) = delete;
  WaypointCategoryPreferences_t& operator=(const WaypointCategoryPreferences_t&) = delete;

  void OnInitDialog() { m_dirty = false; }
  const std::vector<std::wstring>& GetNames() const { return m_names; }
  void OnEdit() { m_dirty = true; }
  // The data exchange: trailing blanks are dropped and an empty name takes
  // its category's default.
  void Save(const std::vector<std::wstring>& edits);
  // The sheet's OK or Apply.
  void OnOK();
  bool IsDirty() const { return m_dirty; }

 private:
  vdb::WaypointCategoryNames_t& m_table;
  std::vector<std::wstring> m_names;
  std::vector<std::wstring> m_defaults;
  bool m_dirty = false;
};

}  // namespace vd
