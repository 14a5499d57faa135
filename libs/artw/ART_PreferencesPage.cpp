/*
 * Edits the route preferences on a property page and holds changes back until OK. The constructor
 * copies the settings into members, builds the controls, binds the handlers and has InitControls
 * fill the page; Exchange moves values between members and controls. Two rules decide what is
 * enabled: ApplyRouteStyleRule follows the auto-routing button and calls ApplyVehicleRule, which
 * turns off more for a pedestrian. The handlers mainly set m_modified. When that flag is set, OnOK
 * writes the preferences and has the avoidances editor and the speeds dialog, both kept as long as
 * the page, store their own edits.
 */
#include "artw/ART_PreferencesPage.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <map>

#include "afx/AFX_Dialog.h"
#include "afx/AFX_DialogTemplate.h"
#include "art/ART_RouteSettings.h"
#include "artw/ART_AvoidancesDialog.h"
#include "glo/GLO_Exception.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_ResourceString.h"

namespace art {

namespace {

constexpr const char* kPageSource = "libs/ART/pc/impl/ART_PreferencesPageImpl";

// The controls the route style turns on and off, and of those the ones the
// pedestrian does without.
constexpr int kRouteStyleControls[] = {
    PreferencesPage_t::kVehicleLabelId,     PreferencesPage_t::kVehicleId,         PreferencesPage_t::kAvoidGroupId,
    PreferencesPage_t::kTollRoadsId,        PreferencesPage_t::kUnpavedRoadsId,    PreferencesPage_t::kUTurnsId,
    PreferencesPage_t::kCarpoolLanesId,     PreferencesPage_t::kFerriesId,         PreferencesPage_t::kSeasonalClosuresId,
};
// Shares no id with the list above. A pedestrian loses these eight, while the vehicle list and the
// avoid boxes stay usable. kAdvancedId is in neither list, because it also depends on
// m_routingProductAvailable.
constexpr int kVehicleControls[] = {
    PreferencesPage_t::kCalculationGroupId, PreferencesPage_t::kFasterTimeId, PreferencesPage_t::kShorterDistanceId,
    PreferencesPage_t::kRoadGroupId,        PreferencesPage_t::kRoadSliderId, PreferencesPage_t::kMinorRoadsId,
    PreferencesPage_t::kHighwaysId,         PreferencesPage_t::kDrivingSpeedsId,
};

// The casts are to references, so a template that puts another kind of control under the id raises
// std::bad_cast at once.
wxCheckBox& CheckBox(wxWindow* page, int id) { return dynamic_cast<wxCheckBox&>(*afx::GetDlgItem(page, id)); }
wxRadioButton& Radio(wxWindow* page, int id) { return dynamic_cast<wxRadioButton&>(*afx::GetDlgItem(page, id)); }

void ExchangeCheck(wxWindow* page, int id, bool& value, bool saving) {
  if (saving)
    value = CheckBox(page, id).GetValue();
  else
    CheckBox(page, id).SetValue(value);
}

}  // namespace

const std::vector<std::pair<std::uint8_t, std::wstring>>& GetVehicleNames() {
  // Built once, on the first call, so the texts stay as they were first read. The map yields
  // ascending codes; 3 and 7 have no entry.
  static const std::vector<std::pair<std::uint8_t, std::wstring>> names = [] {
    const std::map<std::uint8_t, unsigned> ids{{0, 11166}, {1, 11165}, {2, 11170}, {4, 11169},
                                               {5, 11164}, {6, 11171}, {8, 11167}, {9, 11168}};
    std::vector<std::pair<std::uint8_t, std::wstring>> list;
    for (const auto& [code, id] : ids) list.emplace_back(code, win::ResourceString_t(id, __FILE__, __LINE__).Get());
    return list;
  }();
  return names;
}

namespace {

// One product that supports routing is enough; with none, the Advanced button stays off.
bool AnyProductRoutes() {
  for (const tdb::Product_t& product : tdb::ProductDir_t::Instance())
    if (product.SupportsRouting()) return true;
  return false;
}

}  // namespace

// The lambda keeps mainMapWindow for the avoidances dialog, which the other constructor creates
// right away.
PreferencesPage_t::PreferencesPage_t(wxWindow* book, map::Window_t* mainMapWindow)
    : PreferencesPage_t(book, RouteSettings_t::Instance().GetRoutePreferences(), [mainMapWindow] {
        return std::make_unique<AvoidancesDialog_t>(mainMapWindow, RouteSettings_t::Instance().GetRoutePreferences());
      }, AnyProductRoutes()) {}

// preferences is kept by reference here and in the speeds dialog, so it has to outlive the page.
PreferencesPage_t::PreferencesPage_t(wxWindow* book, vdb::RoutePreferencesIntf_t& preferences, EditorMaker_t makeEditor,
                                     bool routingProductAvailable)
    : afx::PropertyPage_t(book, kTemplateId), m_preferences(preferences) {
  m_avoidTollRoads = preferences.GetAvoidTollRoads();
  m_avoidUnpavedRoads = preferences.GetAvoidUnpavedRoads();
  m_avoidUTurns = preferences.GetAvoidUTurns();
  m_avoidCarpoolLanes = preferences.GetAvoidCarpoolLanes();
  m_avoidFerries = preferences.GetAvoidFerries();
  m_avoidSeasonalClosures = preferences.GetAvoidSeasonalClosures();
  m_useAutoroute = preferences.GetUseAutoroute();
  // Held as 1 for shorter distance and 0 for anything else; OnOK maps it back the same way.
  m_calcType = preferences.GetCalcType() == vdb::RoutePreferencesIntf_t::kShorterDistance ? 1 : 0;
  m_roadsPref = preferences.GetRoadsPref();
  m_editor = makeEditor();
  glo::Assert(m_editor != nullptr, kPageSource, __LINE__);
  m_speeds = std::make_unique<DrivingSpeedsDialog_t>(preferences);
  m_routingProductAvailable = routingProductAvailable;
  BuildControls();
  // wxWidgets sends these events for user actions and not for SetValue, so InitControls can fill
  // the controls without running the handlers.
  for (const int id : {kAutoRoutingId, kDirectRoutesId})
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnRouteStyle(); }, id);
  for (const int id : {kFasterTimeId, kShorterDistanceId})
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnCalculationStyle(); }, id);
  for (const int id : {kTollRoadsId, kUnpavedRoadsId, kUTurnsId, kCarpoolLanesId, kFerriesId, kSeasonalClosuresId})
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAvoidClicked(); }, id);
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnVehicleChanged(); }, kVehicleId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdvanced(); }, kAdvancedId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDrivingSpeeds(); }, kDrivingSpeedsId);
  Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnRoadSlider(); }, kRoadSliderId);
  InitControls();
}

PreferencesPage_t::~PreferencesPage_t() = default;

// A language pack's template when it has one, else the English layout, in
// dialog units.
void PreferencesPage_t::BuildControls() {
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) return;  // binding the members checks the ids
  const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  SetClientSize(size({0, 0, 260, 177}));
  const auto box = [&](int id, const char* text, const afx::DlgRect_t& r) { new wxStaticBox(this, id, text, at(r), size(r)); };
  const auto check = [&](int id, const char* text, const afx::DlgRect_t& r) { new wxCheckBox(this, id, text, at(r), size(r)); };
  const auto label = [&](int id, const char* text, const afx::DlgRect_t& r, long style) {
    new wxStaticText(this, id, text, at(r), size(r), style | wxST_NO_AUTORESIZE);
  };
  box(wxID_STATIC, "Route Style", {7, 3, 246, 44});
  // wxRB_GROUP opens a group that the next radio button without the flag joins. The Calculation
  // Style pair opens its own, so a choice in one pair leaves the other alone.
  new wxRadioButton(this, kAutoRoutingId, "Use Auto-Routing", at({13, 15, 100, 10}), size({13, 15, 100, 10}), wxRB_GROUP);
  new wxRadioButton(this, kDirectRoutesId, "Use Direct Routes", at({13, 30, 100, 10}), size({13, 30, 100, 10}));
  label(kVehicleLabelId, "Vehicle:", {118, 16, 36, 8}, wxALIGN_LEFT);
  // With sorting by text, a position says nothing about the vehicle, so InitControls adds each
  // entry with its code and selects by code.
  new wxChoice(this, kVehicleId, at({156, 14, 90, 14}), size({156, 14, 90, 14}), 0, nullptr, wxCB_SORT);
  box(kAvoidGroupId, "Try to Avoid", {7, 50, 246, 58});
  check(kTollRoadsId, "Toll Roads", {13, 62, 78, 10});
  check(kUnpavedRoadsId, "Unpaved Roads", {13, 76, 78, 10});
  check(kUTurnsId, "U-Turns", {13, 90, 78, 10});
  check(kCarpoolLanesId, "Carpool Lanes", {95, 62, 96, 10});
  check(kFerriesId, "Ferries", {95, 76, 96, 10});
  check(kSeasonalClosuresId, "Date and Time Closures", {95, 90, 96, 10});
  new wxButton(this, kAdvancedId, "Advanced...", at({196, 88, 50, 14}), size({196, 88, 50, 14}));
  box(kCalculationGroupId, "Calculation Style", {7, 111, 100, 42});
  new wxRadioButton(this, kFasterTimeId, "Faster Time", at({13, 123, 88, 10}), size({13, 123, 88, 10}), wxRB_GROUP);
  new wxRadioButton(this, kShorterDistanceId, "Shorter Distance", at({13, 137, 88, 10}), size({13, 137, 88, 10}));
  box(kRoadGroupId, "Road Selection", {113, 111, 140, 42});
  label(kMinorRoadsId, "Prefer Minor Roads", {119, 121, 64, 8}, wxALIGN_LEFT);
  label(kHighwaysId, "Prefer Highways", {185, 121, 62, 8}, wxALIGN_RIGHT);
  new wxSlider(this, kRoadSliderId, 0, vdb::RoutePreferencesIntf_t::kMinRoadsPref, vdb::RoutePreferencesIntf_t::kMaxRoadsPref,
               at({119, 131, 128, 16}), size({119, 131, 128, 16}), wxSL_HORIZONTAL | wxSL_AUTOTICKS);
  new wxButton(this, kDrivingSpeedsId, "Driving Speeds...", at({7, 158, 70, 14}), size({7, 158, 70, 14}));
}

// The order matters: the vehicle list is filled before ApplyVehicleRule reads its selection, and
// the route style buttons are set before ApplyRouteStyleRule copies their state into
// m_useAutoroute.
void PreferencesPage_t::InitControls() {
  m_vehicles.Initialize(this, kVehicleId);
  m_roadSlider.Initialize(this, kRoadSliderId);
  for (const auto& [code, text] : GetVehicleNames()) m_vehicles.Add(wxString(text), code);
  m_vehicles.SelectValue(m_preferences.GetVehicleType());
  ApplyVehicleRule();
  m_autoRouting.Initialize(this, kAutoRoutingId);
  m_directRoutes.Initialize(this, kDirectRoutesId);
  if (m_useAutoroute)
    m_autoRouting->SetValue(true);
  else
    m_directRoutes->SetValue(true);
  ApplyRouteStyleRule();
  m_roadSlider->SetRange(vdb::RoutePreferencesIntf_t::kMinRoadsPref, vdb::RoutePreferencesIntf_t::kMaxRoadsPref);
  Exchange(false);
  m_initialised = true;
  // ApplyRouteStyleRule has just marked the page as modified, so the marks are cleared last;
  // otherwise OK on an untouched page would write the preferences.
  m_modified = false;
  SetModified(false);
}

bool PreferencesPage_t::OnSetActive() { return true; }

// The vehicle is not exchanged here; OnOK takes it straight from the list.
void PreferencesPage_t::Exchange(bool saving) {
  ExchangeCheck(this, kTollRoadsId, m_avoidTollRoads, saving);
  ExchangeCheck(this, kUnpavedRoadsId, m_avoidUnpavedRoads, saving);
  ExchangeCheck(this, kUTurnsId, m_avoidUTurns, saving);
  ExchangeCheck(this, kCarpoolLanesId, m_avoidCarpoolLanes, saving);
  ExchangeCheck(this, kFerriesId, m_avoidFerries, saving);
  ExchangeCheck(this, kSeasonalClosuresId, m_avoidSeasonalClosures, saving);
  if (saving) {
    m_useAutoroute = m_autoRouting->GetValue();
    m_roadsPref = m_roadSlider->GetValue();
    m_calcType = Radio(this, kShorterDistanceId).GetValue() ? 1 : 0;
  } else {
    // The direct routes button needs no call, since InitControls has set it before this runs.
    if (m_useAutoroute) m_autoRouting->SetValue(true);
    m_roadSlider->SetValue(m_roadsPref);
    Radio(this, m_calcType == 1 ? kShorterDistanceId : kFasterTimeId).SetValue(true);
  }
}

void PreferencesPage_t::MarkModified() {
  SetModified(true);
  m_modified = true;
}

void PreferencesPage_t::EnableItem(int id, bool enable) { afx::GetDlgItem(this, id)->Enable(enable); }

void PreferencesPage_t::ApplyRouteStyleRule() {
  const bool on = m_autoRouting->GetValue();
  // Set before ApplyVehicleRule runs, which reads this member and not the button.
  m_useAutoroute = on;
  for (const int id : kRouteStyleControls) EnableItem(id, on);
  EnableItem(kAdvancedId, on && m_routingProductAvailable);
  // With auto-routing all eight come on first, and ApplyVehicleRule then takes them away for a
  // pedestrian. With direct routes they go off and that call is skipped.
  for (const int id : kVehicleControls) EnableItem(id, on);
  if (on) ApplyVehicleRule();
  MarkModified();
}

void PreferencesPage_t::ApplyVehicleRule() {
  const std::uint8_t* code = m_vehicles.GetSelectedValue();
  if (code == nullptr) return;
  // Compared with the stored type, so selecting the stored vehicle in InitControls marks nothing.
  // Changing to another vehicle and back leaves the page marked.
  if (*code != m_preferences.GetVehicleType()) MarkModified();
  // Under direct routes these controls stay off whatever the vehicle, so they are left alone.
  if (m_useAutoroute)
    for (const int id : kVehicleControls) EnableItem(id, *code != kPedestrian);
}

void PreferencesPage_t::OnRouteStyle() { ApplyRouteStyleRule(); }

void PreferencesPage_t::OnCalculationStyle() {
  const bool faster = Radio(this, kFasterTimeId).GetValue(), shorter = Radio(this, kShorterDistanceId).GetValue();
  glo::Assert(faster || shorter, kPageSource, __LINE__);
  // Clicks do not write m_calcType, so it still holds the loaded or last saved choice. With 0
  // loaded, choosing the shorter distance gives 1 and marks the page.
  if ((shorter ? 1 : 0) != m_calcType) MarkModified();
}

void PreferencesPage_t::OnAvoidClicked() { MarkModified(); }

void PreferencesPage_t::OnVehicleChanged() { ApplyVehicleRule(); }

void PreferencesPage_t::OnRoadSlider() { MarkModified(); }

void PreferencesPage_t::OnAdvanced() {
  m_editor->DoModal();
  // The editor's own flag decides, not how the dialog was closed. OnOK later calls SaveAvoidances
  // on the same object.
  if (m_editor->IsModified()) MarkModified();
}

void PreferencesPage_t::OnDrivingSpeeds() {
  m_speeds->DoModal();
  // An edit from an earlier opening that is not applied yet marks the page too, as the flag
  // outlives the closing of the dialog.
  if (m_speeds->IsModified()) MarkModified();
}

void PreferencesPage_t::OnOK() {
  if (!m_modified) return;
  // The controls are read first, because most setters below take their values from the members.
  Exchange(true);
  m_preferences.SetAvoidTollRoads(m_avoidTollRoads);
  m_preferences.SetAvoidUnpavedRoads(m_avoidUnpavedRoads);
  m_preferences.SetAvoidUTurns(m_avoidUTurns);
  m_preferences.SetAvoidCarpoolLanes(m_avoidCarpoolLanes);
  m_preferences.SetAvoidFerries(m_avoidFerries);
  m_preferences.SetAvoidSeasonalClosures(m_avoidSeasonalClosures);
  m_preferences.SetUseAutoroute(m_useAutoroute);
  m_preferences.SetCalcType(m_calcType == 1 ? vdb::RoutePreferencesIntf_t::kShorterDistance
                                            : vdb::RoutePreferencesIntf_t::kFasterTime);
  // With nothing selected the stored vehicle type stays.
  if (const std::uint8_t* code = m_vehicles.GetSelectedValue()) m_preferences.SetVehicleType(*code);
  m_preferences.SetRoadsPref(m_roadsPref);
  m_editor->SaveAvoidances();
  // Checks its own flag as well, so a page changed elsewhere leaves the speeds alone.
  m_speeds->ApplySpeeds();
  // A second call without new changes then returns at the top and writes nothing.
  m_modified = false;
  SetModified(false);
}

}  // namespace art
