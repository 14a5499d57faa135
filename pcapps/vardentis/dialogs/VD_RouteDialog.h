#pragma once
// The "Route Properties" dialog: a route's name (typed or automatic), its
// colour and links, and in a sheet its via points, directions and notes.
// With an empty key it makes a new route, which comes into being when the
// first via points are inserted.
//
// Name changes and via-point edits are written at once (Cancel takes them
// back); colour, links and notes only by OK, and only when they differ from
// the opening values. Everything done while the dialog was open is one
// Undo step of the document.

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/VD_DatabaseDialog.h"
#include "afx/AFX_Button.h"
#include "afx/AFX_ComboBox.h"
#include "geo/GEO_Position.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_RouteId.h"

namespace afx {
class LinkBarDialog_t;
class SizeGrip_t;
class ModelessPropertySheet_t;
class PropertyPage_t;
}  // namespace afx

namespace vd {

class DrivingDirectionsPage_t;
class RouteNotesPage_t;
class RouteStopsPage_t;

class RouteDialog_t : public DatabaseDialog_t {
 public:
  static constexpr unsigned kTemplateId = 9270;
  enum Control_t : int {
    kOk = 1,
    kCancel = 2,
    kName = 8748,
    kAutoName = 8764,
    kSheetPlaceholder = 8789,
    kCentre = 8821,
    kLinkPlaceholder = 8904,
    kShowOnMap = 8770,
    kActivate = 8790,
    kColour = 9391,
    kColourLabel = 9392,
  };

  // An empty key makes a new route; with addSelectedWaypoints the selected
  // waypoints become its via points when the dialog opens. A named key
  // the document lacks is glo::Assert_t.
  RouteDialog_t(const vdb::RouteId_t& key, bool addSelectedWaypoints);
  ~RouteDialog_t() override;

  bool ApplyField(int controlId) override;
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // Name, colour and links between the controls and the route; false when
  // the name was refused (the user was told).
  bool UpdateData(bool saving);
  // The controls from the route key: the name, what a new route cannot do.
  void RefreshControls();
  // Back to a new route (the route went).
  void ForgetRoute();
  void OnAutoNameClicked();
  void OnCentreClicked();
  void OnShowOnMap();

  vdb::RouteId_t& GetRouteKey() { return m_key; }
  vdb::Route_t& GetRoute() { return m_route; }
  bool IsInitialised() const { return m_initialised; }
  bool RouteNeedsRecalculation() const { return m_routeNeedsRecalculation; }
  void SetRouteNeedsRecalculation(bool needed) { m_routeNeedsRecalculation = needed; }
  bool IsMapViewMoved() const { return m_mapViewMoved; }
  void SetMapViewMoved() { m_mapViewMoved = true; }
  bool IsProfileAvailable() const { return m_profileAvailable; }
  bool IsCentreChecked() const;
  // Undoes the open step of the journal that records (the page's).
  void RollBackOpenStep();

  afx::ModelessPropertySheet_t& GetSheet() { return *m_sheet; }
  RouteStopsPage_t& GetStopsPage() { return *m_stopsPage; }
  DrivingDirectionsPage_t& GetDirectionsPage() { return *m_directionsPage; }
  RouteNotesPage_t& GetNotesPage() { return *m_notesPage; }
  afx::LinkBarDialog_t& GetLinkBar() { return *m_linkBar; }
  // Null until the dialog is set up.
  afx::SizeGrip_t* GetSizeGrip() { return m_grip; }

  // The stored route's points, with the working copy's colour, links and
  // notes, which wait for OK.
  void TakeStoredPoints(const vdb::Route_t& stored);

  void OnRteKeyChanged(const vdb::RouteId_t& oldKey, const vdb::RouteId_t& newKey) override;
  void OnRteInserted(const vdb::RouteId_t& key, const vdb::Route_t& route) override;
  void OnRteUpdated(const vdb::RouteId_t& key, const vdb::Route_t& route) override;

 private:
  void BuildControls();
  bool CommitName(std::wstring text);
  void Rename(vdb::RouteId_t newKey);
  void EnableShowOnMap();
  // Two via points or more, a shown product with elevation data whose
  // coverage holds the route, and maps with elevation data under its legs.
  bool IsProfileWorthShowing() const;

  afx::ModelessPropertySheet_t* m_sheet;
  RouteStopsPage_t* m_stopsPage = nullptr;
  DrivingDirectionsPage_t* m_directionsPage = nullptr;
  RouteNotesPage_t* m_notesPage = nullptr;
  afx::ComboBox_t<std::int32_t> m_colour;
  afx::CheckBox_t m_centre;
  vdb::RouteId_t m_key;
  vdb::Route_t m_route;
  bool m_initialised = false;
  bool m_routeNeedsRecalculation = false;
  bool m_mapViewMoved = false;
  geo::Position_t m_savedCentre;
  int m_savedZoom = 0;
  afx::LinkBarDialog_t* m_linkBar = nullptr;
  afx::SizeGrip_t* m_grip = nullptr;
  std::uint32_t m_initialColour = vdb::Route_t::kDefaultColor;
  std::vector<std::wstring> m_initialLinks;
  std::wstring m_initialNotes;
  bool m_profileAvailable = false;
  bool m_addSelectedWaypoints;
};

}  // namespace vd
