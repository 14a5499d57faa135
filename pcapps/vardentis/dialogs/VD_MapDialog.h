#pragma once
// "Map Properties" (template 182): the name, area and device size of one map
// of the map set; Close ends it.

#include "afx/AFX_Dialog.h"
#include "vdb/records/VDB_Map.h"

namespace vd {

class MapDialog_t : public afx::NoRegDialog_t {
 public:
  static constexpr unsigned kTemplateId = 182;
  enum Control_t : int { kName = 1317, kArea = 1318, kSize = 1319 };

  explicit MapDialog_t(const vdb::Map_t& map);

  void OnInitDialog() override;
  const vdb::Map_t& GetMap() const { return m_map; }

 private:
  void BuildControls();

  vdb::Map_t m_map;
};

}  // namespace vd
