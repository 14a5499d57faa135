/*
 * Edits one route through a name, a colour, links and three pages, working on a copy of the stored
 * route. Renaming a stored route goes to the database at once, and the OnRte handlers bring
 * database changes back into the copy and the controls. Colour, links and notes wait in the copy
 * until OK writes them. The via points page keeps a journal of its own inside the dialog's, so it
 * has to be closed first when the dialog ends. Cancel hands over to that page and the base, and
 * puts the map view back if Show on Map moved it.
 */
#include "dialogs/VD_RouteDialog.h"

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

#include "frame/VD_Application.h"
#include "frame/VD_ColorImageList.h"
#include "VD_Document.h"
#include "pages/VD_DrivingDirectionsPage.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "dialogs/VD_RouteNotesPage.h"
#include "dialogs/VD_RouteStopsListCtrl.h"
#include "dialogs/VD_RouteStopsPage.h"
#include "VD_Selection.h"
#include "afx/AFX_Dialog.h"
#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_LinkBarDialog.h"
#include "afx/AFX_PropertySheet.h"
#include "afx/AFX_SizeGrip.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_String.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_VerticalProfiler.h"
#include "tdb/TDB_Product.h"
#include "vdb/records/VDB_Color.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr const char* kRouteDialogSource = "RouteDialog";

// Template 9270 in dialog units: name and colour on top beside OK and
// Cancel, the sheet, then the centring box, the links and Show on Map.
enum RouteControlKind_t { kRouteLabel, kRouteEdit, kRouteCheck, kRouteColour, kRouteButton, kRoutePlaceholder };
// One row serves both ways of making the dialog: as a control to create, or as an id to look for
// in a loaded template. An id of 0 marks a label nobody refers to.
struct RouteControl_t {
  RouteControlKind_t kind;
  int id;
  const char* text;
  afx::DlgRect_t rect;
};
constexpr afx::DlgRect_t kRouteDialogSize{0, 0, 309, 246};
constexpr RouteControl_t kRouteControls[] = {
    {kRouteLabel, 0, "Name:", {7, 9, 30, 10}},
    {kRouteEdit, RouteDialog_t::kName, "", {40, 7, 150, 12}},
    {kRouteCheck, RouteDialog_t::kAutoName, "Auto&name", {196, 7, 50, 12}},
    {kRouteLabel, RouteDialog_t::kColourLabel, "Color:", {7, 26, 30, 10}},
    {kRouteColour, RouteDialog_t::kColour, "", {40, 23, 100, 14}},
    {kRouteButton, RouteDialog_t::kOk, "OK", {252, 7, 50, 14}},
    {kRouteButton, RouteDialog_t::kCancel, "Cancel", {252, 24, 50, 14}},
    {kRoutePlaceholder, RouteDialog_t::kSheetPlaceholder, "", {7, 42, 295, 150}},
    {kRouteCheck, RouteDialog_t::kCentre, "Center &map on selected item(s)", {7, 198, 160, 10}},
    {kRoutePlaceholder, RouteDialog_t::kLinkPlaceholder, "", {7, 212, 223, 28}},
    {kRouteButton, RouteDialog_t::kShowOnMap, "&Show on Map", {242, 216, 60, 14}},
    {kRouteButton, RouteDialog_t::kActivate, "Activate", {242, 234, 1, 1}},
};

std::wstring RouteText(unsigned id, unsigned line) { return win::ResourceString_t(id, kRouteDialogSource, line).Get(); }

vdb::Database_t& RouteDatabase() { return Document_t::GetDocument().GetDatabase(); }

// Two keys are the same when neither sorts before the other. This uses the database's name order
// and not plain text equality, so names that differ in letter case alone match.
bool SameRouteKey(const vdb::RouteId_t& a, const vdb::RouteId_t& b) {
  return !vdb::NameOrder_t{}(a, b) && !vdb::NameOrder_t{}(b, a);
}

// Carries no data because the user has already been told when it is thrown. UpdateData catches it
// and turns it into a false result.
struct RouteExchangeFailed_t {};
[[noreturn]] void RefuseName(unsigned message) {
  afx::MessageBox(RouteText(message, __LINE__), win::kMbOk | win::kMbIconWarning);
  throw RouteExchangeFailed_t{};
}

}  // namespace

// A key with a name opens that route, which must be stored. An empty key starts a new route with
// an automatic name, which takes its real key in OnRteInserted.
RouteDialog_t::RouteDialog_t(const vdb::RouteId_t& key, bool addSelectedWaypoints)
    : DatabaseDialog_t(RouteDatabase(), kTemplateId, win::GetSettingsKey(), L"RouteDialog", nullptr, {kName},
                       {kAutoName, kCancel}, "Route Properties",
                       wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_sheet(new afx::ModelessPropertySheet_t),
      m_centre(win::RegKey_t(win::GetSettingsKey(), L"RouteDialog"), L"CenterOnMap"),
      m_key(key),
      m_addSelectedWaypoints(addSelectedWaypoints) {
  const MapWindow_t& window = GetMainFrame().GetMapWindow();
  // Centre and zoom as they were before the dialog could move the map, for OnCancel.
  m_savedCentre = window.GetCenter();
  m_savedZoom = window.GetZoomLevel();
  if (!m_key.GetName().GetText().empty()) {
    const vdb::Route_t* stored = GetDatabase().FindRoute(m_key);
    glo::Assert(stored != nullptr, kRouteDialogSource, 123);
    m_route = *stored;
    // Colour, links and notes as stored, so that OnOK can tell whether there is anything to write.
    m_initialColour = stored->color;
    m_initialLinks = stored->links;
    m_initialNotes = stored->comment;
  } else {
    m_key.SetAutomaticName(true);
  }
  // The controls must exist before the sheet, which is created on the placeholder among them.
  BuildControls();
  wxWindow* holder = afx::GetDlgItem(this, kSheetPlaceholder)->GetParent();
  m_sheet->CreateOnPlaceholder(holder, kSheetPlaceholder, 2);
  // The via points first: its journal records from here on.
  m_stopsPage = new RouteStopsPage_t(&m_sheet->GetBook(), *this);
  m_directionsPage = new DrivingDirectionsPage_t(&m_sheet->GetBook(), *this);
  m_notesPage = new RouteNotesPage_t(&m_sheet->GetBook(), *this);
  m_sheet->AddPage(m_stopsPage, "Via Points");
  m_sheet->AddPage(m_directionsPage, "Directions");
  m_sheet->AddPage(m_notesPage, "Notes");

  // Enter and Escape, and closing the window, are led to these two buttons and so to OnOK and
  // OnCancel.
  SetAffirmativeId(kOk);
  SetEscapeId(kCancel);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, kOk);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, kCancel);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnShowOnMap(); }, kShowOnMap);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAutoNameClicked(); }, kAutoName);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCentreClicked(); }, kCentre);
  // The anchored controls move in the base's handler; the grip goes back
  // into the corner.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    // The grip is made in OnInitDialog, while size events can arrive earlier.
    if (m_initialised && m_grip != nullptr) m_grip->Reposition();
  });
}

RouteDialog_t::~RouteDialog_t() {
  // The page's journal ends before the dialog's, handing its changes on
  // (OK and Cancel have ended it already).
  if (m_stopsPage != nullptr) m_stopsPage->GetJournal().End(true);
  // An exception leaving a destructor would end the program, so it is held here.
  try {
    // A sheet without a parent was never made a real window and is simply deleted. One with a
    // parent goes through Destroy, the wxWidgets way to remove a window.
    if (m_sheet->GetParent() == nullptr) {
      delete m_sheet;
    } else {
      m_sheet->Destroy();
    }
  } catch (...) {
    // the pages go with the dialog in any case
  }
}

void RouteDialog_t::BuildControls() {
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) {
    for (const RouteControl_t& control : kRouteControls) {
      if (control.id != 0) afx::GetDlgItem(this, control.id);
    }
    return;
  }
  SetClientSize(afx::DlgSize(*this, kRouteDialogSize));
  for (const RouteControl_t& control : kRouteControls) {
    const wxPoint at = afx::DlgPos(*this, control.rect);
    const wxSize size = afx::DlgSize(*this, control.rect);
    // The nameless label gets wxID_ANY, as 0 is not meant as a window id.
    const int id = control.id != 0 ? control.id : wxID_ANY;
    switch (control.kind) {
      case kRouteLabel: new wxStaticText(this, id, control.text, at, size); break;
      case kRouteEdit: new wxTextCtrl(this, id, wxEmptyString, at, size); break;
      case kRouteCheck: new wxCheckBox(this, id, control.text, at, size); break;
      case kRouteColour:
        new wxBitmapComboBox(this, id, wxEmptyString, at, size, 0, nullptr, wxCB_READONLY);
        break;
      case kRoutePlaceholder: new wxPanel(this, id, at, size); break;
      case kRouteButton: {
        auto* button = new wxButton(this, id, control.text, at, size);
        if (id == kOk) button->SetDefault();
        if (id == kActivate) button->Hide();
        break;
      }
    }
  }
}

// Can run more than once. The anchors are cleared and registered afresh on every run, while
// m_initialised keeps the bindings, the link bar, the grip and the colour list from being made
// twice.
void RouteDialog_t::OnInitDialog() {
  RemoveAllControls();
  AddControl(static_cast<unsigned>(kName), 2, 0);
  // The name field stretches towards the automatic-name box: the box goes
  // with the right edge, or a larger dialog put the field over it.
  for (int id : {int(kAutoName), int(kColourLabel), int(kColour), int(kOk), int(kCancel)})
    AddControl(static_cast<unsigned>(id), 1, 0);
  AddControl(static_cast<unsigned>(kCentre), 0, 1);
  AddControl(static_cast<unsigned>(kShowOnMap), 1, 1);
  if (!m_initialised) {
    m_colour.Initialize(this, kColour);
    m_centre.Initialize(this, kCentre);
    m_linkBar = new afx::LinkBarDialog_t(afx::GetDlgItem(this, kLinkPlaceholder)->GetParent());
    m_linkBar->Create(kLinkPlaceholder);
    m_grip = new afx::SizeGrip_t;
    m_grip->Create(this);
  }
  // The link bar stands in the hidden placeholder's place: the bar is what
  // moves with the bottom edge, or a larger dialog left it under the sheet.
  AddControl(static_cast<unsigned>(m_linkBar->GetId()), 2, 1);
  if (!m_initialised) {
    auto* colours = static_cast<wxBitmapComboBox*>(m_colour.Get());
    wxImageList& swatches = GetColorImageList();
    for (const auto& [colour, entry] : vdb::GetColorTable()) {
      const int at = m_colour.Add(wxString(entry.name), colour);
      glo::Assert(at >= 0, kRouteDialogSource, 298);
      // The colour value doubles as the index of its swatch. A value outside the image list is
      // still offered, by name without a picture.
      if (colour >= 0 && colour < swatches.GetImageCount()) colours->SetItemBitmap(at, swatches.GetBitmap(colour));
    }
  }
  RefreshControls();
  UpdateData(false);
  if (!m_initialised) {
    // The size is recorded before the saved placement is restored, or the user's last size would
    // be taken for the initial one.
    SaveInitialSize();
    RestorePlacement();
  }
  m_initialised = true;
  if (m_addSelectedWaypoints) {
    // Cleared before the insertion, so that another run of this method does not add the selected
    // waypoints again.
    m_addSelectedWaypoints = false;
    RouteStops_t::Keys_t keys;
    for (const vdb::WaypointId_t& key : Selection_t::Instance().GetWaypoints()) keys.push_back(key);
    m_stopsPage->GetList().InsertWaypoints(keys);
  }
  DatabaseDialog_t::OnInitDialog();
}

// False until OnInitDialog has bound the box, so pages may ask at an earlier time.
bool RouteDialog_t::IsCentreChecked() const { return m_centre.IsBound() && m_centre.IsChecked(); }

void RouteDialog_t::RollBackOpenStep() { m_stopsPage->GetJournal().RollBackOpenTransaction(); }

// Needs a named route with at least one via point. A new route therefore starts with the button
// off.
void RouteDialog_t::EnableShowOnMap() {
  bool vias = false;
  for (auto via = m_route.BeginVias(); via != m_route.EndVias(); ++via) vias = true;
  afx::GetDlgItem(this, kShowOnMap)->Enable(vias && !m_key.GetName().GetText().empty());
}

// Requires two via points, a product with elevation data, elevation coverage of the route's box
// and an open base map, and finally that the product's bounds contain the box. The first condition
// that fails ends the work.
bool RouteDialog_t::IsProfileWorthShowing() const {
  std::size_t vias = 0;
  // Stops counting at two, as more would not change the answer.
  for (auto via = m_route.BeginVias(); via != m_route.EndVias() && vias < 2; ++via) ++vias;
  if (vias < 2) return false;
  // The shown product has elevation data and covers the route.
  const tdb::Product_t& product = GetMainFrame().GetMapWindow().GetProductSelection();
  if (!product.GetRecord().hasElevation) return false;
  // Starts empty and grows by each point of the paths between the route points, so detours beyond
  // the via points count too.
  geo::Box_t box;
  for (const vdb::RoutePoint_t& point : m_route.points)
    for (const geo::Position_t& p : point.path.polyline.GetPoints()) box.Extend(geo::Box_t(p, p));
  if (box.IsEmpty() || !mpl::HasElevationCoverage(box)) return false;
  const mpl::MapFactory_t factory;
  const mpl::Map_t& basemap = factory.GetBaseMap();
  if (!basemap.IsOpen()) return false;
  const geo::Box_t basemapBounds = basemap.GetBounds();
  const geo::Box_t coverage = product.GetBounds(&basemapBounds);
  // Testing two opposite corners is enough for a box: if both lie inside the coverage, the other
  // two do as well.
  return !coverage.IsEmpty() && coverage.ContainsPosition(box.GetNorthEast()) &&
         coverage.ContainsPosition(box.GetSouthWest());
}

void RouteDialog_t::RefreshControls() {
  const bool named = !m_key.GetName().GetText().empty();
  auto* autoName = static_cast<wxCheckBox*>(afx::GetDlgItem(this, kAutoName));
  auto* name = static_cast<wxTextCtrl*>(afx::GetDlgItem(this, kName));
  autoName->Enable(named);
  // A route without a name is shown as automatic, with the box ticked but disabled and the name
  // field locked.
  const bool automatic = m_key.IsAutomaticName() || !named;
  autoName->SetValue(automatic);
  name->SetEditable(!automatic);
  m_profileAvailable = named && IsProfileWorthShowing();
  // The bar does not exist until OnInitDialog has run.
  if (m_linkBar != nullptr) m_linkBar->Enable(named);
  name->ChangeValue(named ? wxString(m_key.GetName().GetText()) : wxString());
  EnableShowOnMap();
  // The stops page works out its buttons when it is made, before the
  // profile is known; Show Profile follows it from here.
  if (m_stopsPage != nullptr) m_stopsPage->UpdateCommands();
}

// Returns the dialog to the state of a new route. Bounds and line are worked out again after the
// points are cleared, as they would otherwise still describe the old route. Colour, links and
// notes stay in the copy.
void RouteDialog_t::ForgetRoute() {
  m_key = vdb::RouteId_t();
  m_key.SetAutomaticName(true);
  m_route.points.clear();
  m_route.RecalculateBounds();
  m_route.RebuildPolyline();
  RefreshControls();
}

// Moves data from the controls into the copy when saving and the other way when not. The result is
// false only for a refused name, and then colour and links have not been taken over, because the
// name is handled first.
bool RouteDialog_t::UpdateData(bool saving) {
  try {
    auto* name = static_cast<wxTextCtrl*>(afx::GetDlgItem(this, kName));
    const afx::DataExchange_t dx(this, saving);
    if (saving) {
      std::wstring text = name->GetValue().ToStdWstring();
      // Blanks at the end do not count: "Home  " typed over "Home" is no change and skips the
      // rename.
      glo::TrimRight(text);
      if (text != m_key.GetName().GetText()) CommitName(std::move(text));
      // With no colour selected the pointer is null and the copy keeps the colour it has.
      if (const std::int32_t* colour = m_colour.GetSelectedValue()) m_route.color = static_cast<std::uint32_t>(*colour);
      std::vector<std::wstring> links;
      m_linkBar->Exchange(dx, links);
      m_route.links = links;
    } else {
      name->ChangeValue(wxString(m_key.GetName().GetText()));
      m_colour.SelectValue(static_cast<std::int32_t>(m_route.color));
      std::vector<std::wstring> links = m_route.links;
      m_linkBar->Exchange(dx, links);
    }
    return true;
  } catch (const RouteExchangeFailed_t&) {
    return false;
  }
}

// Both refusals leave by exception, so a return means the rename went through. Changing "Home" to
// "HOME" passes, while the name of another stored route is refused.
bool RouteDialog_t::CommitName(std::wstring text) {
  if (text.empty()) RefuseName(11160);
  const vdb::RouteId_t newKey{vdb::Name_t(text)};
  // Letter case alone is no conflict.
  if (!SameRouteKey(newKey, m_key) && GetDatabase().HasRoute(newKey)) RefuseName(11161);
  Rename(newKey);
  return true;
}

// A route already in the database is renamed there and the step is closed. One not stored yet
// changes its key in the dialog alone.
void RouteDialog_t::Rename(vdb::RouteId_t newKey) {
  if (!m_key.GetName().GetText().empty() && GetDatabase().HasRoute(m_key)) {
    // A copy, because OnRteKeyChanged assigns m_key and a notification during the call would
    // otherwise alter the old key in use.
    const vdb::RouteId_t oldKey = m_key;
    GetDatabase().ChangeRouteKey(oldKey, newKey, newKey.IsAutomaticName());
    GetDatabase().EndTransaction();
  }
  m_key = newKey;
  RefreshControls();
}

bool RouteDialog_t::ApplyField(int controlId) {
  glo::Assert(controlId == kName, kRouteDialogSource, 672);
  // An automatic name is not the user's to edit, so there is nothing to take from the field.
  if (m_key.IsAutomaticName()) return true;
  return UpdateData(true);
}

void RouteDialog_t::OnAutoNameClicked() {
  auto* box = static_cast<wxCheckBox*>(afx::GetDlgItem(this, kAutoName));
  // The change is made on a copy and goes through Rename, so that m_key still holds the old key
  // when the database is told.
  vdb::RouteId_t copy = m_key;
  const bool checked = box->GetValue();
  if (checked) {
    copy.SetAutomaticName(true);
  } else {
    copy.SetName(copy.GetName());
  }
  Rename(copy);
  if (checked) UpdateData(false);
  static_cast<wxTextCtrl*>(afx::GetDlgItem(this, kName))->SetEditable(!m_key.IsAutomaticName());
}

void RouteDialog_t::OnCentreClicked() {
  if (!IsCentreChecked()) return;
  const int page = m_sheet->GetBook().GetSelection();
  // Page 0 is Via Points and 1 is Directions. Notes, page 2, has nothing to show on the map.
  if (page == 0) m_stopsPage->ShowSelectedOnMap();
  if (page == 1) m_directionsPage->ShowSelectionOnMap();
}

void RouteDialog_t::OnShowOnMap() {
  std::vector<vdb::WaypointId_t> vias;
  for (auto via = m_route.BeginVias(); via != m_route.EndVias(); ++via) vias.push_back(via->key);
  if (vias.empty()) return;
  MapWindow_t& window = GetMainFrame().GetMapWindow();
  // A single via point spans no area to zoom to, so the map is centred on it and the zoom level
  // stays.
  if (vias.size() == 1) {
    const vdb::Waypoint_t* waypoint = GetDatabase().FindWaypoint(vias.front());
    glo::Assert(waypoint != nullptr, kRouteDialogSource, 481);
    window.CenterOn(waypoint->position);
  } else {
    window.ZoomToBox(m_route.bounds);
  }
  // Makes OnCancel restore the saved view. Leaving early without via points does not set it.
  m_mapViewMoved = true;
}

void RouteDialog_t::OnOK() {
  // A recalculation that does not succeed keeps the dialog open with nothing saved yet.
  if (m_routeNeedsRecalculation && !m_stopsPage->GetList().RecalculateRoute()) return;
  SavePlacement();
  // The active page finishes before the copy is read and compared below, so what it still hands
  // over is included.
  m_sheet->OkActivePage();
  if (!UpdateData(true)) return;
  // The page's journal ends first: journals end in reverse order.
  m_stopsPage->GetJournal().End(true);
  // Writes only if colour, links or notes differ from the stored ones, so OK on an untouched route
  // adds no database step.
  if (!m_key.GetName().GetText().empty() &&
      (m_route.color != m_initialColour || m_route.links != m_initialLinks || m_route.comment != m_initialNotes)) {
    vdb::RouteId_t key = m_key;
    GetDatabase().UpdateRoute(key, m_route);
    GetDatabase().EndTransaction();
  }
  DatabaseDialog_t::OnOK();
}

// The via points page goes first and the base last, the same inner before outer order as in OnOK.
void RouteDialog_t::OnCancel() {
  m_stopsPage->OnCancel();
  if (m_mapViewMoved) {
    MapWindow_t& window = GetMainFrame().GetMapWindow();
    window.SetZoomLevel(m_savedZoom);
    window.CenterOn(m_savedCentre);
  }
  SavePlacement();
  m_sheet->CancelAllPages();
  DatabaseDialog_t::OnCancel();
}

// Takes the points and the rest from the database but keeps colour, links and notes, which may
// hold edits not stored before OK. They are moved out first because the assignment overwrites the
// whole copy.
void RouteDialog_t::TakeStoredPoints(const vdb::Route_t& stored) {
  const std::uint32_t colour = m_route.color;
  std::vector<std::wstring> links = std::move(m_route.links);
  std::wstring notes = std::move(m_route.comment);
  m_route = stored;
  m_route.color = colour;
  m_route.links = std::move(links);
  m_route.comment = std::move(notes);
}

void RouteDialog_t::OnRteKeyChanged(const vdb::RouteId_t& oldKey, const vdb::RouteId_t& newKey) {
  // Changes to other routes are none of this dialog's concern.
  if (!SameRouteKey(oldKey, m_key)) return;
  m_key = newKey;
  RefreshControls();
}

void RouteDialog_t::OnRteInserted(const vdb::RouteId_t& key, const vdb::Route_t& route) {
  // There is no comparison of keys here, unlike in the other two handlers: a new route has an
  // empty key until now and takes over the inserted one. The refresh then enables the controls
  // that need a name.
  m_key = key;
  TakeStoredPoints(route);
  RefreshControls();
}

void RouteDialog_t::OnRteUpdated(const vdb::RouteId_t& key, const vdb::Route_t& route) {
  if (!SameRouteKey(key, m_key)) return;
  // A change of via points can also alter whether Show on Map and the profile are available, hence
  // the refresh after the copy is renewed.
  TakeStoredPoints(route);
  RefreshControls();
}

}  // namespace vd
