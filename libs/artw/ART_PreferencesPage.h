#pragma once
// The "Routing" page of the Preferences sheet (template 11103): route style,
// vehicle, the road features to avoid, faster or shorter routes, the bias
// between highways and minor roads, the driving speeds (their own dialog)
// and, through "Advanced...", the stored road and area avoidances (the
// avoidances dialog). Nothing is written while the user works: the sheet's
// OK or Apply writes the page's values, the speeds and the avoidances, and
// only when something on the page changed.

#include <wx/radiobut.h>
#include <wx/slider.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "afx/AFX_ComboBox.h"
#include "afx/AFX_Controls.h"
#include "afx/AFX_PropertySheet.h"
#include "artw/ART_DrivingSpeedsDialog.h"
#include "vdb/records/VDB_RoutePreferences.h"

namespace map {
class Window_t;
}

namespace art {

// What the page needs of the avoidances dialog.
class AvoidancesEditorIntf_t {
 public:
  virtual ~AvoidancesEditorIntf_t() = default;
  // Runs the dialog modally; its edits stay for the next run.
  virtual int DoModal() = 0;
  // Whether the dialog changed anything not yet written.
  virtual bool IsModified() const = 0;
  // Writes the changes into the stored avoidances.
  virtual void SaveAvoidances() = 0;
};

// The vehicles of the list: code and text, in code order.
const std::vector<std::pair<std::uint8_t, std::wstring>>& GetVehicleNames();

class PreferencesPage_t : public afx::PropertyPage_t {
 public:
  static constexpr unsigned kTemplateId = 11103;
  enum : int {
    kAutoRoutingId = 11127,
    kDirectRoutesId = 11128,
    kVehicleLabelId = 11130,
    kVehicleId = 11156,
    kAvoidGroupId = 11131,
    kTollRoadsId = 11141,
    kUnpavedRoadsId = 11143,
    kUTurnsId = 11142,
    kCarpoolLanesId = 11133,
    kFerriesId = 11184,
    kSeasonalClosuresId = 11185,
    kAdvancedId = 11134,
    kCalculationGroupId = 11129,
    kFasterTimeId = 11139,
    kShorterDistanceId = 11140,
    kRoadGroupId = 11132,
    kRoadSliderId = 11135,
    kMinorRoadsId = 11137,
    kHighwaysId = 11136,
    kDrivingSpeedsId = 11138,
  };
  static constexpr std::uint8_t kPedestrian = 4;
  // Makes the avoidances dialog of the page.
  using EditorMaker_t = std::function<std::unique_ptr<AvoidancesEditorIntf_t>()>;

  // The program's page over the main map window (not owned): the process-wide
  // route preferences and avoidances dialog; "Advanced..." is offered when an
  // installed product routes.
  PreferencesPage_t(wxWindow* book, map::Window_t* mainMapWindow);
  // The page over other preferences (borrowed) and another avoidances dialog.
  PreferencesPage_t(wxWindow* book, vdb::RoutePreferencesIntf_t& preferences, EditorMaker_t makeEditor,
                    bool routingProductAvailable);
  ~PreferencesPage_t() override;

  bool OnSetActive() override;
  void OnOK() override;

  // The handlers of the page's controls.
  void OnRouteStyle();
  void OnCalculationStyle();
  void OnAvoidClicked();
  void OnVehicleChanged();
  void OnAdvanced();
  void OnDrivingSpeeds();
  void OnRoadSlider();

  DrivingSpeedsDialog_t& GetDrivingSpeedsDialog() { return *m_speeds; }
  AvoidancesEditorIntf_t& GetAvoidancesEditor() { return *m_editor; }
  bool IsPageModified() const { return m_modified; }

 private:
  void BuildControls();
  void InitControls();
  void Exchange(bool saving);
  void ApplyRouteStyleRule();
  void ApplyVehicleRule();
  void MarkModified();
  void EnableItem(int id, bool enable);

  vdb::RoutePreferencesIntf_t& m_preferences;
  afx::ComboBox_t<std::uint8_t> m_vehicles;
  afx::Ctrl_t<wxSlider> m_roadSlider;
  afx::Ctrl_t<wxRadioButton> m_autoRouting;
  afx::Ctrl_t<wxRadioButton> m_directRoutes;
  bool m_avoidTollRoads = false;
  bool m_avoidUnpavedRoads = false;
  bool m_avoidUTurns = false;
  bool m_avoidCarpoolLanes = false;
  bool m_avoidFerries = false;
  bool m_avoidSeasonalClosures = false;
  bool m_useAutoroute = false;
  int m_calcType = 0;
  int m_roadsPref = 0;
  std::unique_ptr<AvoidancesEditorIntf_t> m_editor;
  std::unique_ptr<DrivingSpeedsDialog_t> m_speeds;
  bool m_routingProductAvailable = false;
  bool m_initialised = false;
  bool m_modified = false;
};

}  // namespace art
