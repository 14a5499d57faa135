/*
 * Shows one stored waypoint in read-only fields and lets the user centre the map on it. The
 * constructor copies the record out of the document, builds the controls from a language pack's
 * template or from the rectangles below, then fills them once; no code here writes a field back.
 * MakeMapPointFields turns the record into display texts, and DoDataExchange spreads these over
 * the controls by id, so the controls must exist before it runs. Show On Map moves the main map at
 * once and sets a flag, which Cancel reads to decide whether the saved view has to be restored.
 */
#include "dialogs/VD_NonUserWaypointDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "frame/VD_Application.h"
#include "VD_Document.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "afx/AFX_Dialog.h"
#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_ImageSelector.h"
#include "afx/AFX_WindowUtils.h"
#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_WaypointImages.h"
#include "vdb/records/VDB_WaypointType.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

// Template 8720, in dialog units: a label column, the fields, the buttons
// on the right; Show On Map sits by the Country row.
struct MapPointRow_t {
  const char* label;
  int id;
  afx::DlgRect_t field;
  // Zero means that the row has no unit label; BuildControls tests for it.
  int unitId;
};

constexpr afx::DlgRect_t kMapPointSize{0, 0, 272, 233};
constexpr MapPointRow_t kMapPointRows[] = {
    {"Name:", NonUserWaypointDialog_t::kName, {60, 7, 140, 12}, 0},
    {"Type:", NonUserWaypointDialog_t::kType, {60, 23, 140, 12}, 0},
    {"Position:", NonUserWaypointDialog_t::kPosition, {60, 39, 140, 12}, 0},
    {"Altitude:", NonUserWaypointDialog_t::kAltitude, {60, 55, 60, 12}, NonUserWaypointDialog_t::kAltitudeUnit},
    {"Depth:", NonUserWaypointDialog_t::kDepth, {60, 71, 60, 12}, NonUserWaypointDialog_t::kDepthUnit},
    {"Proximity:", NonUserWaypointDialog_t::kProximity, {60, 87, 60, 12}, NonUserWaypointDialog_t::kProximityUnit},
    {"Comment:", NonUserWaypointDialog_t::kComment, {60, 103, 140, 26}, 0},
    {"Facility:", NonUserWaypointDialog_t::kFacility, {60, 182, 140, 12}, 0},
    {"City:", NonUserWaypointDialog_t::kCity, {60, 198, 140, 12}, 0},
    {"Country:", NonUserWaypointDialog_t::kCountry, {60, 214, 140, 12}, 0},
};
// Symbol and Display have no entry in the row table, as they are not text fields. They fill the
// gap between Comment, which ends at 103 + 26 = 129, and Facility, which starts at 182.
constexpr afx::DlgRect_t kMapPointSymbol{60, 133, 28, 28};
constexpr afx::DlgRect_t kMapPointDisplay{60, 165, 100, 12};
constexpr afx::DlgRect_t kMapPointOk{208, 7, 57, 14};
constexpr afx::DlgRect_t kMapPointCancel{208, 24, 57, 14};
constexpr afx::DlgRect_t kMapPointShowOnMap{208, 212, 57, 14};

// Holds every id of Control_t, for the lookup after a pack template is loaded. A control added to
// the enum and expected in the template belongs here too.
constexpr int kMapPointControls[] = {
    NonUserWaypointDialog_t::kOk,       NonUserWaypointDialog_t::kCancel,       NonUserWaypointDialog_t::kName,
    NonUserWaypointDialog_t::kComment,  NonUserWaypointDialog_t::kProximity,    NonUserWaypointDialog_t::kFacility,
    NonUserWaypointDialog_t::kCountry,  NonUserWaypointDialog_t::kType,         NonUserWaypointDialog_t::kDepth,
    NonUserWaypointDialog_t::kAltitude, NonUserWaypointDialog_t::kSymbol,       NonUserWaypointDialog_t::kDisplay,
    NonUserWaypointDialog_t::kCity,     NonUserWaypointDialog_t::kShowOnMap,    NonUserWaypointDialog_t::kPosition,
    NonUserWaypointDialog_t::kAltitudeUnit, NonUserWaypointDialog_t::kProximityUnit, NonUserWaypointDialog_t::kDepthUnit,
};

std::wstring DialogText(unsigned id, unsigned line) {
  return win::ResourceString_t(id, "NonUserWaypointDialog", line).Get();
}

// The reference points at the database's own record. The constructor copies it into m_waypoint, so
// what the dialog shows stays the same while it is open.
const vdb::Waypoint_t& StoredWaypoint(const vdb::WaypointId_t& key) {
  const vdb::Waypoint_t* stored = Document_t::GetDocument().GetDatabase().FindWaypoint(key);
  if (stored == nullptr) throw glo::Exception_t("NonUserWaypointDialog", 58);
  return *stored;
}

void SetFieldText(wxWindow& dialog, int id, const std::wstring& text) {
  // ChangeValue sets the text without sending wxEVT_TEXT. The cast is unchecked, so the id must be
  // that of a wxTextCtrl.
  static_cast<wxTextCtrl*>(afx::GetDlgItem(&dialog, id))->ChangeValue(wxString(text));
}

}  // namespace

// StoredWaypoint runs before the viewer is allocated, because m_waypoint is declared ahead of
// m_symbolViewer; an unknown key therefore throws with nothing to free. Filling comes last, since
// OnInitDialog looks up the controls that BuildControls makes.
NonUserWaypointDialog_t::NonUserWaypointDialog_t(const vdb::WaypointId_t& key, int kind)
    : wxDialog(nullptr, wxID_ANY, wxEmptyString),
      m_waypoint(StoredWaypoint(key)),
      m_key(key),
      m_symbolViewer(new afx::ImageViewer_t()),
      m_kind(kind) {
  BuildControls();
  SetAffirmativeId(kOk);
  // The ids are 1 and 2, not wxID_OK and wxID_CANCEL, so wxDialog has to be told which buttons
  // accept and dismiss. Escape then acts as a click on kCancel and reaches the handler bound
  // below, which puts the map view back.
  SetEscapeId(kCancel);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnShowOnMap(); }, kShowOnMap);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, kCancel);
  OnInitDialog();
}

NonUserWaypointDialog_t::~NonUserWaypointDialog_t() {
  // A viewer the dialog never placed has no parent to delete it.
  if (m_symbolViewer->GetParent() == nullptr) delete m_symbolViewer;
}

void NonUserWaypointDialog_t::BuildControls() {
  // A null result means that no pack template was loaded, and the controls are then built by hand
  // below.
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) {
    for (int id : kMapPointControls) afx::GetDlgItem(this, id);
    // The template's button column is narrower than the theme's padded
    // "Show On Map" needs.
    afx::WidenDialogForTexts(*this);
    return;
  }
  SetClientSize(afx::DlgSize(*this, kMapPointSize));
  // Tab order in wxWidgets follows creation order, so the controls are made in reading order.
  // Labels start 2 units below their field's top to line up with its text.
  for (const MapPointRow_t& row : kMapPointRows) {
    const afx::DlgRect_t label{7, row.field.y + 2, 50, 10};
    new wxStaticText(this, wxID_ANY, row.label, afx::DlgPos(*this, label), afx::DlgSize(*this, label));
    const long style = wxTE_READONLY | (row.id == kComment ? wxTE_MULTILINE : 0);
    new wxTextCtrl(this, row.id, wxEmptyString, afx::DlgPos(*this, row.field), afx::DlgSize(*this, row.field), style);
    if (row.unitId != 0) {
      // The unit label follows its field with a gap of 4: for Altitude, x is 60 + 60 + 4 = 124 and
      // y is 55 + 2 = 57.
      const afx::DlgRect_t unit{row.field.x + row.field.w + 4, row.field.y + 2, 40, 10};
      new wxStaticText(this, row.unitId, wxEmptyString, afx::DlgPos(*this, unit), afx::DlgSize(*this, unit));
    }
    // Symbol and Display are created straight after Comment, ahead of Facility, to keep their
    // place in the tab order.
    if (row.id == kComment) {
      const afx::DlgRect_t symbolLabel{7, kMapPointSymbol.y + 2, 50, 10};
      new wxStaticText(this, wxID_ANY, "Symbol:", afx::DlgPos(*this, symbolLabel), afx::DlgSize(*this, symbolLabel));
      new wxWindow(this, kSymbol, afx::DlgPos(*this, kMapPointSymbol), afx::DlgSize(*this, kMapPointSymbol));
      const afx::DlgRect_t displayLabel{7, kMapPointDisplay.y + 2, 50, 10};
      new wxStaticText(this, wxID_ANY, "Display:", afx::DlgPos(*this, displayLabel), afx::DlgSize(*this, displayLabel));
      new wxChoice(this, kDisplay, afx::DlgPos(*this, kMapPointDisplay), afx::DlgSize(*this, kMapPointDisplay));
    }
  }
  auto* ok = new wxButton(this, kOk, "OK", afx::DlgPos(*this, kMapPointOk), afx::DlgSize(*this, kMapPointOk));
  ok->SetDefault();
  new wxButton(this, kCancel, "Cancel", afx::DlgPos(*this, kMapPointCancel), afx::DlgSize(*this, kMapPointCancel));
  new wxButton(this, kShowOnMap, "&Show On Map", afx::DlgPos(*this, kMapPointShowOnMap),
               afx::DlgSize(*this, kMapPointShowOnMap));
  afx::WidenDialogForTexts(*this);
}

void NonUserWaypointDialog_t::OnInitDialog() {
  SetTitle(wxString(DialogText(m_kind == 1 ? 9154 : 9153, __LINE__)));
  // The viewer must be attached to the kSymbol control before DoDataExchange gives it an image
  // index.
  m_symbolViewer->Initialize(this, kSymbol, &vdb::WaypointImages_t::ForCurrentThread());
  auto* display = static_cast<wxChoice*>(afx::GetDlgItem(this, kDisplay));
  // The names have to be in the list before DoDataExchange selects one by its text. The list is
  // disabled because the mode is shown only.
  for (const auto& [mode, name] : vdb::GetDisplayModeNames()) display->Append(wxString(name));
  display->Disable();
  if (!HasAddressRows(m_key.type)) CutAddressRows();
  DoDataExchange();
}

// Shortens the dialog for a waypoint type without address rows: the button moves up, the rows from
// Facility down are hidden, and the client area ends where Facility began.
void NonUserWaypointDialog_t::CutAddressRows() {
  for (int id : {int(kFacility), int(kCity), int(kCountry)}) afx::GetDlgItem(this, id)->Disable();
  wxWindow* display = afx::GetDlgItem(this, kDisplay);
  wxWindow* showOnMap = afx::GetDlgItem(this, kShowOnMap);
  const wxRect combo = display->GetRect();
  // Lines up the button's bottom edge with that of the Display list. GetBottom is the last row
  // inside the rectangle, hence the + 1: a list at y 300, 21 high, has bottom 320, so a button 23
  // high goes to 321 - 23 = 298.
  showOnMap->Move(showOnMap->GetPosition().x, combo.GetBottom() + 1 - showOnMap->GetSize().GetHeight());
  // The Facility field's top in the dialog's client area, also when the
  // controls sit on a language pack's panel.
  wxWindow* facility = afx::GetDlgItem(this, kFacility);
  // The rows cut off go with their labels: a window shown outside the
  // client area would still be there for the keyboard and the toolkit.
  const int cut = facility->GetPosition().y;
  for (wxWindow* row : facility->GetParent()->GetChildren())
    if (row != showOnMap && !row->IsTopLevel() && row->GetPosition().y >= cut) row->Hide();
  int top = facility->GetPosition().y;
  // GetPosition is relative to the direct parent, so the offsets of the panels in between are
  // added. With Facility at 290 on a panel at 10, top is 300; with no panel the loop does nothing.
  for (wxWindow* parent = facility->GetParent(); parent != nullptr && parent != this; parent = parent->GetParent()) {
    top += parent->GetPosition().y;
  }
  SetClientSize(GetClientSize().GetWidth(), top);
}

void NonUserWaypointDialog_t::DoDataExchange() {
  const MapPointFields_t fields = MakeMapPointFields(m_key, m_waypoint);
  SetFieldText(*this, kName, fields.name);
  SetFieldText(*this, kType, fields.type);
  SetFieldText(*this, kComment, fields.comment);
  SetFieldText(*this, kProximity, fields.proximity);
  SetFieldText(*this, kDepth, fields.depth);
  SetFieldText(*this, kPosition, fields.position);
  SetFieldText(*this, kAltitude, fields.altitude);
  afx::GetDlgItem(this, kAltitudeUnit)->SetLabel(wxString(fields.altitudeUnit));
  afx::GetDlgItem(this, kDepthUnit)->SetLabel(wxString(fields.depthUnit));
  afx::GetDlgItem(this, kProximityUnit)->SetLabel(wxString(fields.proximityUnit));
  static_cast<wxChoice*>(afx::GetDlgItem(this, kDisplay))->SetStringSelection(wxString(fields.displayMode));
  // The image comes from the stored record's symbol, not from the text fields.
  m_symbolViewer->SetImageIndex({vdb::WaypointImages_t::ForCurrentThread().GetImageIndex(m_waypoint.symbol), 0});
  // Without an address the three fields stay empty.
  if (fields.hasAddress) {
    SetFieldText(*this, kFacility, fields.facility);
    SetFieldText(*this, kCity, fields.city);
    SetFieldText(*this, kCountry, fields.country);
  }
}

void NonUserWaypointDialog_t::OnShowOnMap() {
  GetMainFrame().GetMapWindow().CenterOn(m_waypoint.position);
  m_mapViewMoved = true;
}

void NonUserWaypointDialog_t::OnCancel() {
  // The view is touched only if Show On Map was used. Leaving with OK does not come here, so the
  // map then stays centred on the waypoint.
  if (m_mapViewMoved) m_savedView.Restore();
  // EndModal may only be called while the dialog runs modally; otherwise just the return code is
  // recorded. Callers see wxID_CANCEL, not kCancel.
  if (IsModal()) {
    EndModal(wxID_CANCEL);
  } else {
    SetReturnCode(wxID_CANCEL);
  }
}

}  // namespace vd
