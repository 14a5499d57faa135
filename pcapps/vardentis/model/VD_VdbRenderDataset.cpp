#include "VD_VdbRenderDataset.h"

#include "VD_Document.h"
#include "VD_Selection.h"
#include "VD_WaypointCategoryFilter.h"
#include "vdb/records/VDB_Filter.h"

namespace vd {

namespace {

// The map shows what the Waypoints list shows under its category filter,
// and never the turn points route calculation adds to the database.
class WaypointFilter_t : public vdb::Filter_t {
 public:
  bool AcceptWaypoint(const vdb::WaypointId_t& key) const override {
    if (key.IsAutoRoutePoint()) return false;
    return WaypointCategoryFilter_t::GetCurrent().Accepts(key, Document_t::GetDocument().GetDatabase());
  }
};

}  // namespace

VdbRenderDataset_t& VdbRenderDataset_t::Instance() {
  static VdbRenderDataset_t dataset;
  return dataset;
}

const vdb::Database_t& VdbRenderDataset_t::GetDatabase() const { return Document_t::GetDocument().GetDatabase(); }

const vdb::FilterIntf_t& VdbRenderDataset_t::GetFilter() const {
  static const WaypointFilter_t filter;
  return filter;
}

const vdb::SelectionIntf_t& VdbRenderDataset_t::GetSelection() const { return Selection_t::Instance(); }

const map::SubselectionIntf_t& VdbRenderDataset_t::GetSubselection() const { return Subselection_t::Instance(); }

const vdb::ActiveData_t& VdbRenderDataset_t::GetActiveData() const { return Selection_t::Instance(); }

}  // namespace vd
