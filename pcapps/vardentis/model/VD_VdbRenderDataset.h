#pragma once
// What the map's user-data layers draw from: the open document's database,
// the waypoints to show, the program's selection, the active track's
// selected run and the active items. Every answer is read again at each
// paint, so the dataset follows a document that is opened or emptied.

#include "map/display/MAP_VdbRenderDatasetIntf.h"

namespace vd {

class VdbRenderDataset_t : public map::VdbRenderDatasetIntf_t {
 public:
  static VdbRenderDataset_t& Instance();

  // glo::Assert_t (source "Document") while there is no document.
  const vdb::Database_t& GetDatabase() const override;
  // Route-calculation points are never shown, and user waypoints only as
  // the lists' category filter lets them through.
  const vdb::FilterIntf_t& GetFilter() const override;
  const vdb::SelectionIntf_t& GetSelection() const override;
  const map::SubselectionIntf_t& GetSubselection() const override;
  const vdb::ActiveData_t& GetActiveData() const override;
};

}  // namespace vd
