#pragma once
// The map point dialog: a read-only view of a waypoint of the document that
// is no user waypoint (a place taken from the map or a search and kept, for
// example as a route point). Show On Map centres the map on it; Cancel puts
// back the view the dialog found. Nothing is ever written to the database.

#include <wx/dialog.h>

#include "VD_MapPointFields.h"
#include "mapview/VD_SavedMapView.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"

namespace afx {
class ImageViewer_t;
}

namespace vd {

class NonUserWaypointDialog_t : public wxDialog {
 public:
  static constexpr unsigned kTemplateId = 8720;
  enum Control_t : int {
    kOk = 1,
    kCancel = 2,
    kName = 8745,
    kComment = 8746,
    kProximity = 8747,
    kFacility = 8749,
    kCountry = 8750,
    kType = 8752,
    kDepth = 8753,
    kAltitude = 8757,
    kSymbol = 8758,
    kDisplay = 8759,
    kCity = 8760,
    kShowOnMap = 8769,
    kPosition = 8778,
    kAltitudeUnit = 8782,
    kProximityUnit = 8783,
    kDepthUnit = 8785,
  };

  // kind 1: a via point of a route; any other value: a waypoint. A key the
  // document does not hold raises glo::Exception_t.
  NonUserWaypointDialog_t(const vdb::WaypointId_t& key, int kind);
  ~NonUserWaypointDialog_t() override;

  int DoModal() { return ShowModal(); }
  void OnShowOnMap();
  void OnCancel();
  bool MapViewMoved() const { return m_mapViewMoved; }
  afx::ImageViewer_t& GetSymbolViewer() { return *m_symbolViewer; }

 private:
  void BuildControls();
  void OnInitDialog();
  void DoDataExchange();
  void CutAddressRows();

  vdb::Waypoint_t m_waypoint;
  vdb::WaypointId_t m_key;
  afx::ImageViewer_t* m_symbolViewer;
  int m_kind;
  bool m_mapViewMoved = false;
  SavedMapView_t m_savedView;
};

}  // namespace vd
