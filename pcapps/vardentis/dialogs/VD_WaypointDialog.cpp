/*
 * Edits one or several stored waypoints in one form. m_copies holds a working copy for each key;
 * UpdateData refreshes the copies from the database and then moves values between them and the
 * controls. ApplyField runs such a pass for one field and stores the copies in which that field
 * changed, so edits reach the database while the dialog is open, and OnOK stores what is left.
 * With several waypoints the controls show merged values, and the edited flags keep an untouched
 * comment, address or phone field from overwriting them. OnInitDialog must run before the first
 * exchange, as it sets up controls the exchange uses.
 */
#include "dialogs/VD_WaypointDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/imaglist.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <optional>
#include <utility>

#include "frame/VD_Application.h"
#include "VD_Document.h"
#include "frame/VD_Images.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "VD_ProjectSpecific.h"
#include "VD_Registry.h"
#include "tools/VD_RouteTaskThreading.h"
#include "VD_RowValues.h"
#include "VD_Selection.h"
#include "VD_WaypointCategoryFilter.h"
#include "VD_WaypointDescriptive.h"
#include "VD_WaypointNameRule.h"
#include "afx/AFX_Controls.h"
#include "afx/AFX_Dialog.h"
#include "afx/AFX_Header.h"
#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_ImageSelector.h"
#include "afx/AFX_LinkBarDialog.h"
#include "art/ART_RouteSettings.h"
#include "geo/GEO_Box.h"
#include "geo/GEO_Grid.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_String.h"
#include "map/features/MAP_NearestFeatures.h"
#include "artw/ART_RouteUtils.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_WaypointCategoryNames.h"
#include "vdb/records/VDB_WaypointImages.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"
#include "mpl/MPL_MapFactory.h"

namespace vd {

namespace {

constexpr const char* kWaypointDialogSource = "WaypointDialog";

// Template 8708 in dialog units: name, symbol, position and altitude beside
// the buttons on top (the compact layout ends at 8905), then the other
// measured values, comment, display, date, links, address and phone on the
// left and the categories on the right (8908 ends the full layout).
enum WaypointControlKind_t {
  // BuildControls makes kEdit and kUpperEdit alike. A kMarker is a static text and a kHiddenButton
  // a button, and both are hidden as soon as they are made.
  kLabel,
  kEdit,
  kUpperEdit,
  kMultiEdit,
  kCheck3,
  kChoice,
  kPlaceholder,
  kButton,
  kHiddenButton,
  kMarker,
};
// One row of the built-in layout. An id of 0 means that no code looks the control up: it is
// created with wxID_ANY and is not demanded of a language pack's template.
struct WaypointControl_t {
  WaypointControlKind_t kind;
  int id;
  const char* text;
  afx::DlgRect_t rect;
};
constexpr afx::DlgRect_t kWaypointDialogSize{0, 0, 419, 292};
// The controls are created in this order, which wxWidgets also takes as their Tab order, so a new
// row belongs beside its neighbours on the screen.
constexpr WaypointControl_t kWaypointControls[] = {
    {kLabel, 9253, "Name:", {7, 9, 48, 10}},
    {kEdit, 8745, "", {58, 7, 200, 12}},
    {kLabel, WaypointDialog_t::kSymbolLabel, "Symbol:", {264, 9, 30, 10}},
    {kPlaceholder, 8758, "", {296, 6, 48, 16}},
    {kLabel, 9254, "Position:", {7, 25, 48, 10}},
    {kUpperEdit, 8744, "", {58, 23, 200, 12}},
    {kLabel, 0, "Altitude:", {7, 41, 48, 10}},
    {kEdit, 8757, "", {58, 39, 80, 12}},
    {kLabel, 8782, "", {142, 41, 30, 10}},
    {kCheck3, 8786, "&Unknown", {176, 39, 60, 12}},
    {kButton, 1, "OK", {355, 7, 57, 14}},
    {kButton, 2, "Cancel", {355, 24, 57, 14}},
    {kButton, 8769, "&Show On Map", {355, 41, 57, 14}},
    {kButton, 8911, "", {355, 58, 57, 14}},
    {kHiddenButton, 8791, "Route To It", {355, 75, 57, 14}},
    {kMarker, 8905, "", {0, 76, 1, 1}},
    {kLabel, 0, "Depth:", {7, 84, 48, 10}},
    {kEdit, 8753, "", {58, 82, 80, 12}},
    {kLabel, 8785, "", {142, 84, 30, 10}},
    {kCheck3, 8788, "Un&known", {176, 82, 60, 12}},
    {kLabel, 0, "Proximity:", {7, 100, 48, 10}},
    {kEdit, 8747, "", {58, 98, 80, 12}},
    {kLabel, 8783, "", {142, 100, 30, 10}},
    {kCheck3, 8787, "U&nknown", {176, 98, 60, 12}},
    {kLabel, 0, "Temperature:", {7, 116, 48, 10}},
    {kEdit, 8913, "", {58, 114, 80, 12}},
    {kLabel, 8914, "", {142, 116, 30, 10}},
    {kCheck3, 8915, "U&nknown", {176, 114, 60, 12}},
    {kLabel, 0, "Comment:", {7, 132, 48, 10}},
    {kMultiEdit, 8746, "", {58, 130, 200, 30}},
    {kLabel, 0, "Display:", {7, 168, 48, 10}},
    {kChoice, 8759, "", {58, 166, 100, 12}},
    {kLabel, 9255, "Date Modified:", {164, 168, 52, 10}},
    {kLabel, 8916, "", {218, 168, 44, 10}},
    {kMarker, 8904, "", {7, 182, 251, 28}},
    {kLabel, 0, "Street:", {7, 218, 48, 10}},
    {kEdit, 8754, "", {58, 216, 200, 12}},
    {kLabel, 0, "City:", {7, 234, 48, 10}},
    {kEdit, 8760, "", {58, 232, 90, 12}},
    {kLabel, 0, "State:", {152, 234, 30, 10}},
    {kEdit, 8917, "", {184, 232, 74, 12}},
    {kLabel, 0, "Postal Code:", {7, 250, 48, 10}},
    {kEdit, 8755, "", {58, 248, 90, 12}},
    {kLabel, 0, "Country:", {152, 250, 30, 10}},
    {kEdit, 8750, "", {184, 248, 74, 12}},
    {kLabel, 0, "Phone number:", {7, 266, 48, 10}},
    {kEdit, 8918, "", {58, 264, 200, 12}},
    {kLabel, 9411, "Categories:", {264, 84, 80, 10}},
    {kPlaceholder, 8907, "", {264, 96, 148, 180}},
    {kMarker, 8908, "", {0, 284, 1, 1}},
};

// The controls never shown: the hidden button, the bottom markers and the
// link bar's placeholder.
bool IsNeverShown(int id) {
  // ApplyDetailsLayout shows whatever lies above the bottom edge. Without this test the compact
  // marker, at 76 units with the edge at 77, would become visible.
  return id == WaypointDialog_t::kRouteToIt || id == WaypointDialog_t::kCompactBottom ||
         id == WaypointDialog_t::kFullBottom || id == WaypointDialog_t::kLinkPlaceholder;
}

// Handed to the base class as the fields that can be applied. An id added here also needs a branch
// in ApplyField, which otherwise ends in its last assert.
const std::vector<int>& CommitFields() {
  static const std::vector<int> fields = {
      WaypointDialog_t::kName,       WaypointDialog_t::kComment,     WaypointDialog_t::kPosition,
      WaypointDialog_t::kSymbol,     WaypointDialog_t::kDisplay,     WaypointDialog_t::kCategories,
      WaypointDialog_t::kAltitude,   WaypointDialog_t::kDepth,       WaypointDialog_t::kProximity,
      WaypointDialog_t::kTemperature, WaypointDialog_t::kStreet,     WaypointDialog_t::kCity,
      WaypointDialog_t::kPostalCode, WaypointDialog_t::kCountry,     WaypointDialog_t::kState,
      WaypointDialog_t::kPhone};
  return fields;
}

// The rows of the measured values with their edited flags.
struct MeasureRow_t {
  MeasuredValue_t value;
  WaypointDialog_t::Edited_t flag;
};
// A row's place must equal its MeasuredValue_t number, because ExchangeMeasure indexes this table
// directly with the value.
constexpr MeasureRow_t kMeasureRows[] = {
    {kMeasuredAltitude, WaypointDialog_t::kEditedAltitude},
    {kMeasuredDepth, WaypointDialog_t::kEditedDepth},
    {kMeasuredProximity, WaypointDialog_t::kEditedProximity},
    {kMeasuredTemperature, WaypointDialog_t::kEditedTemperature},
};
// Matches the edit field as well as its Unknown box, so a keystroke and a click lead to the same
// row. Null means the control belongs to no measured value, and callers use that to try the other
// kinds of field.
const MeasureRow_t* FindMeasureRow(int controlId) {
  for (const MeasureRow_t& row : kMeasureRows) {
    const MeasuredRowSpec_t& spec = GetMeasuredRowSpec(row.value);
    if (spec.edit == controlId || spec.unknownBox == controlId) return &row;
  }
  return nullptr;
}

// The address fields with their records' texts and edited flags.
struct TextField_t {
  int id;
  // The pointer to member lets ExchangeText and ApplyField serve all the address fields with the
  // same code.
  std::wstring vdb::Waypoint_t::*field;
  WaypointDialog_t::Edited_t flag;
};
const TextField_t kTextFields[] = {
    {WaypointDialog_t::kStreet, &vdb::Waypoint_t::streetAddress, WaypointDialog_t::kEditedStreet},
    {WaypointDialog_t::kCity, &vdb::Waypoint_t::city, WaypointDialog_t::kEditedCity},
    {WaypointDialog_t::kPostalCode, &vdb::Waypoint_t::postalCode, WaypointDialog_t::kEditedPostalCode},
    {WaypointDialog_t::kCountry, &vdb::Waypoint_t::country, WaypointDialog_t::kEditedCountry},
    {WaypointDialog_t::kState, &vdb::Waypoint_t::state, WaypointDialog_t::kEditedState},
};
const TextField_t* FindTextField(int controlId) {
  for (const TextField_t& field : kTextFields) {
    if (field.id == controlId) return &field;
  }
  return nullptr;
}

std::wstring WaypointText(unsigned id, unsigned line) {
  return win::ResourceString_t(id, kWaypointDialogSource, line).Get();
}

// A field refused its value: the exchange ends after the user was told.
struct ExchangeFailed_t {};
// Shows the message before throwing, so UpdateData only has to turn the exception into false.
// Fields that come later in the same pass are not read.
[[noreturn]] void Fail(const std::wstring& message) {
  afx::MessageBox(message, win::kMbOk | win::kMbIconWarning);
  throw ExchangeFailed_t{};
}

vdb::Database_t& DocumentDatabase() { return Document_t::GetDocument().GetDatabase(); }

void RefreshDocumentViews() {
  if (Document_t::Exists()) Document_t::GetDocument().GetHost().UpdateAllViews(0);
}

// A language pack's template may hold a control of another class under this id; the assert stops
// that before the pointer is used.
wxTextCtrl* TextCtrl(const afx::DataExchange_t& dx, int id) {
  auto* text = dynamic_cast<wxTextCtrl*>(dx.PrepareCtrl(id));
  glo::Assert(text != nullptr, kWaypointDialogSource, __LINE__);
  return text;
}

wxCheckBox* CheckCtrl(wxWindow* dialog, int id) {
  auto* box = dynamic_cast<wxCheckBox*>(afx::GetDlgItem(dialog, id));
  glo::Assert(box != nullptr, kWaypointDialogSource, __LINE__);
  return box;
}

// A window's top in the client area of the dialog, also when it sits on a
// language pack's panel.
int TopInDialog(const wxWindow& dialog, const wxWindow& window) {
  // GetPosition is relative to the parent, so the parents' offsets are added up to the dialog. A
  // control at 20 on a panel at 5 gives 25.
  int top = window.GetPosition().y;
  for (const wxWindow* parent = window.GetParent(); parent != nullptr && parent != &dialog;
       parent = parent->GetParent()) {
    top += parent->GetPosition().y;
  }
  return top;
}

}  // namespace

// The shared set-up behind the other constructors. The Form_t argument is not read; it only
// selects this overload. The category filter is saved here, before Show On Map can change it, so
// that OnCancel can put it back. The picker and the category list start without a window and get
// one in OnInitDialog.
WaypointDialog_t::WaypointDialog_t(Form_t /*form*/, int kind)
    : DatabaseDialog_t(DocumentDatabase(), kTemplateId, nullptr, CommitFields(), {kCancel}, wxString(),
                       wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_savedFilter(GetWaypointCategoryFilter()),
      m_categories(new afx::ListCtrl_t<int>()),
      m_kind(kind),
      m_symbol(new afx::ImageSelector_t()) {
  BuildControls();
  BindControls();
}

// A kind of 1 stands for a via point: it changes the title and keeps CommitPosition from
// recalculating routes.
WaypointDialog_t::WaypointDialog_t(const vdb::WaypointId_t& key, int kind) : WaypointDialog_t(Form_t::kOne, kind) {
  CopyStored(key);
}

// A set with one key behaves like the single form, since later code looks at the number of copies
// and not at the constructor used.
WaypointDialog_t::WaypointDialog_t(const vdb::Database_t::WaypointKeySet_t& keys)
    : WaypointDialog_t(Form_t::kSeveral, 0) {
  for (const vdb::WaypointId_t& key : keys) CopyStored(key);
}

// The maker runs once the controls exist. It must leave the new waypoint in the database and
// return its key, because Stored asserts that the key is found.
WaypointDialog_t::WaypointDialog_t(const WaypointMaker_t& makeWaypoint) : WaypointDialog_t(Form_t::kNew, 0) {
  AdoptNewWaypoint(makeWaypoint());
}

WaypointDialog_t::WaypointDialog_t(MapWindow_t& window, const geo::Position_t& position)
    : WaypointDialog_t([&window, &position] {
        // A feature without a label makes a plain waypoint there.
        return window.CreateWaypointFromFeature(map::NrstFeature_t(position), position, false);
      }) {}

WaypointDialog_t::WaypointDialog_t(MapWindow_t& window, const map::NrstFeature_t& feature)
    : WaypointDialog_t([&window, &feature] {
        // A feature without a position of its own puts the waypoint at the centre of the map. The
        // lambda may capture by reference because it is called before this constructor returns.
        return window.CreateWaypointFromFeature(
            feature, feature.position.IsSet() ? feature.position.Get() : window.GetCenter(), false);
      }) {}

// Once the picker and the list have a parent, wxWidgets deletes them with it, and deleting them
// here too would free them twice.
WaypointDialog_t::~WaypointDialog_t() {
  // Controls the dialog never placed have no parent to delete them.
  if (m_symbol->GetParent() == nullptr) delete m_symbol;
  if (m_categories->GetParent() == nullptr) delete m_categories;
}

void WaypointDialog_t::BuildControls() {
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) {
    // Every control must be there but the symbol's label, which a pack's
    // template may leave without an id.
    for (const WaypointControl_t& control : kWaypointControls) {
      if (control.id != 0 && control.id != kSymbolLabel) afx::GetDlgItem(this, control.id);
    }
    // The pack's template has its own positions, so the rectangles of the table are not applied to
    // it.
    return;
  }
  SetClientSize(afx::DlgSize(*this, kWaypointDialogSize));
  for (const WaypointControl_t& control : kWaypointControls) {
    const wxPoint at = afx::DlgPos(*this, control.rect);
    const wxSize size = afx::DlgSize(*this, control.rect);
    const int id = control.id != 0 ? control.id : wxID_ANY;
    wxWindow* made = nullptr;
    switch (control.kind) {
      case kLabel:
      case kMarker: made = new wxStaticText(this, id, control.text, at, size, wxST_NO_AUTORESIZE); break;
      case kEdit:
      case kUpperEdit: made = new wxTextCtrl(this, id, wxEmptyString, at, size); break;
      case kMultiEdit: made = new wxTextCtrl(this, id, wxEmptyString, at, size, wxTE_MULTILINE); break;
      case kCheck3: made = new wxCheckBox(this, id, control.text, at, size, wxCHK_3STATE); break;
      case kChoice: made = new wxChoice(this, id, at, size); break;
      case kPlaceholder: made = new wxPanel(this, id, at, size); break;
      case kButton:
      case kHiddenButton: made = new wxButton(this, id, control.text, at, size); break;
    }
    if (control.kind == kHiddenButton || control.kind == kMarker) made->Hide();
    // The cast relies on kOk standing in a kButton row of the table.
    if (control.id == kOk) static_cast<wxButton*>(made)->SetDefault();
  }
}

void WaypointDialog_t::BindControls() {
  // The template's OK and Cancel are 1 and 2.
  SetAffirmativeId(kOk);
  SetEscapeId(kCancel);
  // Bound handlers run before wxDialog's own button handling, and these do not skip the event. OK
  // therefore closes the dialog only through OnOK, which can refuse.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, kOk);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, kCancel);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnToggleDetails(); }, kDetails);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnShowOnMap(); }, kShowOnMap);
  for (int box : {int(kAltitudeUnknown), int(kDepthUnknown), int(kProximityUnknown), int(kTemperatureUnknown)}) {
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { OnUnknownClicked(event.GetId()); }, box);
  }
  // The name and the position are left out, since storing them at each keystroke would act on
  // half-typed text. Loading the controls does not come through here, because ChangeValue sends no
  // wxEVT_TEXT.
  for (int field : {int(kAltitude), int(kProximity), int(kDepth), int(kTemperature), int(kStreet), int(kCity),
                    int(kPostalCode), int(kCountry), int(kState), int(kPhone), int(kComment)}) {
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) { OnFieldChanged(event.GetId()); }, field);
  }
  Bind(afx::EVT_IMAGE_CHANGED, [this](wxCommandEvent&) {
    if (!FocusOnNoCommitControl()) ApplyField(kSymbol);
  });
}

void WaypointDialog_t::CopyStored(const vdb::WaypointId_t& key) {
  m_copies.insert_or_assign(key, Stored(key, __LINE__));
}

// The line is the caller's, so a failed assert points to the place that needed the waypoint. Each
// key in m_copies must stay in the database as long as the dialog works with it.
const vdb::Waypoint_t& WaypointDialog_t::Stored(const vdb::WaypointId_t& key, unsigned line) const {
  const vdb::Waypoint_t* stored = GetDatabase().FindWaypoint(key);
  glo::Assert(stored != nullptr, kWaypointDialogSource, line);
  return *stored;
}

void WaypointDialog_t::AdoptNewWaypoint(const vdb::WaypointId_t& key) {
  vdb::Waypoint_t copy = Stored(key, __LINE__);
  const unsigned filter = GetWaypointCategoryFilter();
  // With a single category as the filter, the new waypoint joins that category, or the filter
  // would hide it at once. Filter 3 sets bit 1 << 3 = 8, so categories 1 become 9. kAll names no
  // category and changes nothing.
  if (filter < WaypointCategoryFilter_t::kAll) {
    copy.categories = static_cast<std::uint16_t>(copy.categories | (1u << filter));
  }
  m_copies.insert_or_assign(key, copy);
  GetDatabase().UpdateWaypoint(key, copy);
  // Ending the transaction here stores the new waypoint before the dialog is shown.
  GetDatabase().EndTransaction();
}

// The pointers lead into m_copies and go stale when ExchangeName rebuilds it, so callers ask for
// them afresh instead of keeping them. The same holds for MutableCopies.
std::vector<const vdb::Waypoint_t*> WaypointDialog_t::ConstCopies() const {
  std::vector<const vdb::Waypoint_t*> copies;
  for (const auto& [key, copy] : m_copies) copies.push_back(&copy);
  return copies;
}

std::vector<vdb::Waypoint_t*> WaypointDialog_t::MutableCopies() {
  std::vector<vdb::Waypoint_t*> copies;
  for (auto& [key, copy] : m_copies) copies.push_back(&copy);
  return copies;
}

// Cancel is the one control this dialog names as not applying. While it has the focus, a change
// reported by a control is not stored. No focus window at all counts as false.
bool WaypointDialog_t::FocusOnNoCommitControl() const {
  const wxWindow* focus = wxWindow::FindFocus();
  return focus != nullptr && IsNoApplyTarget(focus->GetId());
}

int WaypointDialog_t::GetCategoryState(unsigned category) const {
  for (int row = 0; row < m_categories->GetItemCount(); ++row) {
    // A row's check image is its state less one, so image 0 reads as state 1. That leaves 0 to say
    // that no row has this category.
    if (m_categories->GetItemKey(row) == static_cast<int>(category)) return m_categories->GetItemImage(row) + 1;
  }
  return 0;
}

// ---- Initialisation ----

void WaypointDialog_t::OnInitDialog() {
  // Anchors are registered from scratch on each run, while the block under m_initialised creates
  // its controls only once.
  RemoveAllControls();
  for (int id : {int(kName), int(kPosition), int(kAltitude), int(kDepth), int(kProximity), int(kTemperature),
                 int(kComment), int(kDisplay)}) {
    AddControl(static_cast<unsigned>(id), 2, 0);
  }
  for (int id : {int(kAltitudeUnit), int(kAltitudeUnknown), int(kDepthUnit), int(kDepthUnknown), int(kProximityUnit),
                 int(kProximityUnknown), int(kTemperatureUnit), int(kTemperatureUnknown), int(kOk), int(kCancel),
                 int(kShowOnMap), int(kDetails), int(kCategoriesLabel),
                 // Right of the fields that stretch: they go with the edge,
                 // or a larger dialog put the name field over the symbol
                 // and the display box over the date.
                 int(kDateLabel), int(kDate)}) {
    AddControl(static_cast<unsigned>(id), 1, 0);
  }
  // A pack's template may leave this label without an id, so it is anchored only when it is found.
  if (FindWindow(kSymbolLabel) != nullptr) AddControl(static_cast<unsigned>(kSymbolLabel), 1, 0);
  SetTitle(wxString(WaypointText(m_kind == 1 ? 9154 : 9153, __LINE__)));
  // Several waypoints share neither a name nor a position, so these fields are closed to typing.
  // ExchangeName and ExchangePosition do not save them either.
  if (m_copies.size() > 1) {
    for (int id : {int(kNameLabel), int(kName), int(kPositionLabel), int(kPosition), int(kDateLabel)}) {
      afx::GetDlgItem(this, id)->Disable();
    }
  }
  if (!m_initialised) {
    m_initialised = true;
    vdb::WaypointImages_t& images = vdb::WaypointImages_t::ForCurrentThread();
    m_symbol->InitializeWithGroups(this, kSymbol, &images, GetSymbolSelectorGroups(images));
    m_display.Initialize(this, kDisplay);
    for (const auto& [mode, name] : vdb::GetDisplayModeNames()) {
      // Modes that are not offered get no entry. ExchangeDisplayMode then shows an empty choice
      // for a waypoint that has one of them.
      if (IsOfferedDisplayMode(mode)) m_display.Add(wxString(name), mode);
    }
    for (const MeasureRow_t& row : kMeasureRows) {
      const MeasuredRowSpec_t& spec = GetMeasuredRowSpec(row.value);
      afx::GetDlgItem(this, spec.unitLabel)->SetLabel(wxString(GetMeasuredUnitName(row.value)));
    }
    // The bar gets the placeholder's own parent, which may be a language pack's panel and not the
    // dialog.
    m_linkBar = new afx::LinkBarDialog_t(afx::GetDlgItem(this, kLinkPlaceholder)->GetParent());
    m_linkBar->Create(kLinkPlaceholder);
    InitCategoryList();
  }
  // The picker and the list replace their placeholders when first set up.
  AddControl(static_cast<unsigned>(kSymbol), 1, 0);
  AddControl(static_cast<unsigned>(kCategories), 1, 0);
  // Must follow the set-up of the picker and the list, so that it hides the list too when the
  // compact layout cuts it off. Changing the height moves no anchored control, as the vertical
  // code is 0 in each registration above.
  ApplyDetailsLayout();
  UpdateData(false);
  DatabaseDialog_t::OnInitDialog();
}

void WaypointDialog_t::InitCategoryList() {
  const wxImage strip = LoadResourceWxImage(9256, L"PNG");
  m_categoryImages = std::make_unique<wxImageList>(16, 16, true, 3);
  // The strip holds three 16 pixel squares side by side, taken at x = 0, 16 and 32. Yellow becomes
  // the transparent colour.
  for (int i = 0; i < 3; ++i) {
    wxImage image = strip.GetSubImage(wxRect(16 * i, 0, 16, 16));
    image.SetMaskColour(255, 255, 0);
    m_categoryImages->Add(wxBitmap(image));
  }
  m_categories->Initialize(this, kCategories, nullptr, afx::kListExFullRowSelect, afx::kListNoColumnHeader);
  m_categories->SetImageList(m_categoryImages.get(), afx::kImageListSmall);
  std::vector<std::wstring> names;
  vdb::WaypointCategoryNames_t::Instance().GetNames(names);
  // One row for each bit of the 16-bit categories field. The index serves as row and as key, and
  // the second assert holds the two together.
  for (int index = 0; index < 16; ++index) {
    const std::wstring& name = names.at(static_cast<std::size_t>(index));
    glo::Assert(!name.empty(), kWaypointDialogSource, __LINE__);
    const int at = m_categories->InsertItem(index, name, 0, index);
    glo::Assert(at == index, kWaypointDialogSource, __LINE__);
  }
  // Added once the rows are in, so that the width can be fitted to their names.
  m_categories->AppendListColumn(0, std::wstring(), 0, afx::kWidthFitContents, 0);
  int first = 0;
  for (int index = 0; index < 16 && first == 0; ++index) {
    for (const auto& [key, copy] : m_copies) {
      if ((copy.categories >> index) & 1u) {
        first = index;
        break;
      }
    }
  }
  m_categories->SetItemSelected(first, true);
  m_categories->SetFocusedItem(first);
  m_categories->EnsureItemVisible(first);
  // A click on a row's check, or Space on the focused row, toggles it.
  m_categories->GetMainWindow()->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
    // Skipping first lets the list select the row as usual.
    event.Skip();
    wxDataViewItem item;
    wxDataViewColumn* column = nullptr;
    m_categories->HitTest(event.GetPosition(), item, column);
    const int row = m_categories->GetItemIndex(item);
    // Only the strip with the check image toggles; a click farther right just selects the row.
    // FromDIP scales the 24 pixels to the screen's resolution.
    if (row >= 0 && event.GetX() < FromDIP(24)) OnCategoryClicked(row);
  });
  m_categories->GetMainWindow()->Bind(wxEVT_CHAR, [this](wxKeyEvent& event) {
    // Other keys go on to the list, so moving through the rows still works. Space is kept from it,
    // as it is fully handled here.
    if (event.GetKeyCode() != WXK_SPACE) {
      event.Skip();
      return;
    }
    const int row = m_categories->GetFocusedItem();
    if (row >= 0) OnCategoryClicked(row);
  });
}

// ---- Data exchange ----

bool WaypointDialog_t::UpdateData(bool saving) {
  try {
    DoDataExchange(afx::DataExchange_t(this, saving));
    return true;
  } catch (const ExchangeFailed_t&) {
    // The user has already seen the message. Copies changed before the refusal do no harm, because
    // the next pass reloads each of them from the database first.
    return false;
  }
}

void WaypointDialog_t::DoDataExchange(const afx::DataExchange_t& dx) {
  // The copies never drift from the database: what is not stored yet lives
  // in the controls.
  for (auto& [key, copy] : m_copies) copy = Stored(key, __LINE__);
  ExchangeName(dx);
  ExchangeComment(dx);
  ExchangeMeasure(dx, kMeasuredProximity);
  ExchangeMeasure(dx, kMeasuredDepth);
  ExchangeMeasure(dx, kMeasuredTemperature);
  ExchangeDateModified(dx);
  ExchangeMeasure(dx, kMeasuredAltitude);
  ExchangePosition(dx);
  ExchangeDisplayMode(dx);
  ExchangeSymbol(dx);
  ExchangeLinks(dx);
  ExchangeCategories(dx);
  for (const TextField_t& field : kTextFields) ExchangeText(dx, field.id, field.field, field.flag);
  ExchangePhone(dx);
}

void WaypointDialog_t::ExchangeName(const afx::DataExchange_t& dx) {
  wxTextCtrl* edit = TextCtrl(dx, kName);
  // With several waypoints the field shows a text with their number, and nothing is ever saved
  // from it.
  if (m_copies.size() != 1) {
    if (!dx.IsSaving()) {
      edit->ChangeValue(wxString(
          win::ResourceString_t(9249, kWaypointDialogSource, __LINE__)
              .Format(std::to_wstring(m_copies.size()), kWaypointDialogSource, __LINE__)));
    }
    return;
  }
  // Taken by value, because the map entry that holds the key is destroyed by the clear below.
  const vdb::WaypointId_t oldKey = m_copies.begin()->first;
  if (!dx.IsSaving()) {
    edit->ChangeValue(wxString(oldKey.GetName().GetText()));
    return;
  }
  const WaypointNameDecision_t decision =
      DecideWaypointName(GetDatabase(), oldKey, edit->GetValue().ToStdWstring());
  if (decision.outcome == WaypointNameDecision_t::kRefused) Fail(WaypointText(decision.message, __LINE__));
  if (decision.outcome == WaypointNameDecision_t::kUnchanged) return;
  const vdb::WaypointId_t newKey = ApplyWaypointName(GetDatabase(), oldKey, decision);
  // The record is moved out before the map is emptied and goes back under the new key. Stored
  // would fail its assert if the old key stayed in m_copies after the rename.
  vdb::Waypoint_t record = std::move(m_copies.begin()->second);
  m_copies.clear();
  m_copies.emplace(newKey, std::move(record));
}

void WaypointDialog_t::ExchangePosition(const afx::DataExchange_t& dx) {
  wxTextCtrl* edit = TextCtrl(dx, kPosition);
  if (!dx.IsSaving()) {
    m_shownPosition.clear();
    if (m_copies.size() == 1) {
      try {
        // Some positions cannot be written in the user's grid. The field then stays empty, and as
        // the remembered text is empty too, a later save sees no change and keeps the position.
        geo::FormatPosition(m_shownPosition, m_copies.begin()->second.position);
      } catch (const glo::OutOfRange_t&) {
        m_shownPosition.clear();
      }
    }
    edit->ChangeValue(wxString(m_shownPosition));
    return;
  }
  if (m_copies.size() != 1) return;
  const std::wstring text = edit->GetValue().ToStdWstring();
  // An unchanged text is never read again, so the position keeps every bit.
  if (text == m_shownPosition) return;
  vdb::Waypoint_t& copy = m_copies.begin()->second;
  try {
    geo::GetSettings();
    const geo::Position_t parsed = geo::GetDefaultGrid().Parse(geo::PositionText_t(text, copy.position.GetAltitude()),
                                                              geo::GetDefaultDatum());
    // Only latitude and longitude come from the text; the altitude already in the copy is carried
    // over.
    copy.position = geo::Position_t(parsed.GetLatitude(), parsed.GetLongitude(), copy.position.GetAltitude());
  } catch (const glo::InvalidInput_t& error) {
    Fail(WaypointText(9037, __LINE__) + error.GetInput());
  } catch (const glo::OutOfRange_t&) {
    Fail(WaypointText(9038, __LINE__));
  }
  // Remembered only after a successful parse. A refused text still differs from the remembered one
  // and is read again on the next save.
  m_shownPosition = text;
}

void WaypointDialog_t::ExchangeMeasure(const afx::DataExchange_t& dx, MeasuredValue_t value) {
  const MeasuredRowSpec_t& spec = GetMeasuredRowSpec(value);
  const MeasureRow_t& row = kMeasureRows[value];
  wxTextCtrl* edit = TextCtrl(dx, spec.edit);
  wxCheckBox* box = CheckCtrl(this, spec.unknownBox);
  ShownMeasure_t& shown = m_shownMeasures[static_cast<std::size_t>(value)];
  if (!dx.IsSaving()) {
    const MeasuredRowState_t merged = MergeMeasuredValues(ConstCopies(), value);
    // Keeps what was loaded, so that a save can tell whether the row is still as shown.
    shown = {merged.state, merged.text};
    edit->Enable(merged.state == 0);
    // The merged state uses wxCheckBoxState's numbers: 0 unchecked, 1 checked, 2 undetermined.
    // Only 0, a known value, leaves the edit field open.
    box->Set3StateValue(static_cast<wxCheckBoxState>(merged.state));
    edit->ChangeValue(wxString(merged.text));
    return;
  }
  const int state = static_cast<int>(box->Get3StateValue());
  const std::wstring text = edit->GetValue().ToStdWstring();
  const bool edited = m_edited[static_cast<std::size_t>(row.flag)];
  // A row still as it was loaded keeps each waypoint's own value, which
  // the shown text may round.
  if (!edited && state == shown.state && text == shown.text) return;
  const MeasuredApply_t applied = ApplyMeasuredValue(MutableCopies(), value, state, text, edited);
  if (applied.failed) Fail(applied.message);
}

void WaypointDialog_t::ExchangeComment(const afx::DataExchange_t& dx) {
  wxTextCtrl* edit = TextCtrl(dx, kComment);
  if (!dx.IsSaving()) {
    edit->ChangeValue(wxString(MergeWaypointComment(ConstCopies())));
    return;
  }
  std::wstring text = edit->GetValue().ToStdWstring();
  glo::TrimRight(text);
  // Without this test, saving another field would write the merged text over the differing
  // comments of several waypoints.
  if (!m_edited[kEditedComment]) return;
  for (vdb::Waypoint_t* copy : MutableCopies()) copy->SetComment(text);
}

void WaypointDialog_t::ExchangeDateModified(const afx::DataExchange_t& dx) {
  wxWindow* label = dx.PrepareCtrl(kDate);
  if (dx.IsSaving()) return;
  std::wstring text;
  // Several waypoints have no common date, so the label stays empty. A single one without a
  // modified time gets a fixed text instead.
  if (m_copies.size() == 1) {
    const vdb::Waypoint_t& copy = m_copies.begin()->second;
    text = copy.modifiedTime.IsSet() ? UserDateTimeText(copy.modifiedTime.Get()) : WaypointText(8953, __LINE__);
  }
  label->SetLabel(wxString(text));
}

void WaypointDialog_t::ExchangeDisplayMode(const afx::DataExchange_t& dx) {
  if (!dx.IsSaving()) {
    const std::int32_t mode = MergeDisplayMode(ConstCopies());
    if (!m_display.SelectValue(mode)) m_display->SetSelection(wxNOT_FOUND);
    return;
  }
  const std::int32_t* mode = m_display.GetSelectedValue();
  // No selection means that the loaded mode had no entry in the list and the user chose none, so
  // each waypoint keeps its own.
  if (mode == nullptr) return;
  for (vdb::Waypoint_t* copy : MutableCopies()) copy->displayMode = *mode;
}

void WaypointDialog_t::ExchangeSymbol(const afx::DataExchange_t& dx) {
  const vdb::WaypointImages_t& images = vdb::WaypointImages_t::ForCurrentThread();
  if (!dx.IsSaving()) {
    int image = -1;
    bool first = true;
    for (const vdb::Waypoint_t* copy : ConstCopies()) {
      const int index = images.GetImageIndex(copy->symbol);
      // The flag tells the starting -1 from an index already read. Indices 4, 4 and 7 end as -1,
      // which shows no common symbol; 4, 4 and 4 end as 4.
      if (first) {
        image = index;
        first = false;
      } else if (index != image) {
        image = -1;
        break;
      }
    }
    m_symbol->SetImageIndex({image, 0});
    return;
  }
  const int image = m_symbol->GetImage();
  // Nothing common was shown and nothing was picked, so each waypoint keeps its symbol.
  if (image < 0) return;
  for (vdb::Waypoint_t* copy : MutableCopies()) copy->symbol = images.GetSymbol(image);
}

void WaypointDialog_t::ExchangeLinks(const afx::DataExchange_t& dx) {
  if (!dx.IsSaving()) {
    std::optional<std::vector<std::wstring>> common = MergeLinks(ConstCopies());
    std::vector<std::wstring> links;
    if (common.has_value()) {
      links = std::move(*common);
    } else {
      m_linkBar->SetVarious();
    }
    m_linkBar->Exchange(dx, links);
    return;
  }
  std::vector<std::wstring> links;
  m_linkBar->Exchange(dx, links);
  // The bar is read in any case, but only a list the user changed replaces the waypoints' links;
  // otherwise differing lists would be overwritten with the empty one loaded for them.
  if (!m_linkBar->GetCombo().IsModified()) return;
  for (vdb::Waypoint_t* copy : MutableCopies()) copy->SetLinks(links);
}

void WaypointDialog_t::ExchangeCategories(const afx::DataExchange_t& dx) {
  for (int row = 0; row < m_categories->GetItemCount(); ++row) {
    const unsigned index = static_cast<unsigned>(m_categories->GetItemKey(row));
    if (!dx.IsSaving()) {
      m_categories->SetItemImage(row, MergeCategory(ConstCopies(), index) - 1);
    } else {
      // The check image is the only place the user's choice is kept, so the state is worked out
      // from it again.
      const int state = m_categories->GetItemImage(row) + 1;
      glo::Assert(state >= kCategoryUnchecked && state <= kCategoryIndeterminate, kWaypointDialogSource, __LINE__);
      ApplyCategoryState(MutableCopies(), index, static_cast<CategoryState_t>(state));
    }
  }
}

void WaypointDialog_t::ExchangeText(const afx::DataExchange_t& dx, int controlId,
                                    std::wstring vdb::Waypoint_t::*field, Edited_t flag) {
  wxTextCtrl* edit = TextCtrl(dx, controlId);
  if (!dx.IsSaving()) {
    edit->ChangeValue(wxString(MergeWaypointText(ConstCopies(), field)));
    return;
  }
  // The flag must be set before the pass that is to store the text, which is why OnFieldChanged
  // sets it ahead of ApplyField.
  if (!m_edited[static_cast<std::size_t>(flag)]) return;
  const std::wstring text = edit->GetValue().ToStdWstring();
  for (vdb::Waypoint_t* copy : MutableCopies()) copy->*field = text;
}

// The phone has its own merge and apply functions because a record keeps a list of contact entries
// and not a single text as for the address.
void WaypointDialog_t::ExchangePhone(const afx::DataExchange_t& dx) {
  wxTextCtrl* edit = TextCtrl(dx, kPhone);
  if (!dx.IsSaving()) {
    edit->ChangeValue(wxString(MergeWaypointPhone(ConstCopies())));
    return;
  }
  if (!m_edited[kEditedPhone]) return;
  ApplyWaypointPhone(MutableCopies(), edit->GetValue().ToStdWstring());
}

// ---- Commits ----

void WaypointDialog_t::OnFieldChanged(int controlId) {
  if (FocusOnNoCommitControl()) return;
  if (controlId == kComment) {
    // Typing only marks the comment as edited. It is stored when kComment itself is applied, or
    // with OK.
    m_edited[kEditedComment] = true;
    return;
  }
  if (const MeasureRow_t* row = FindMeasureRow(controlId)) {
    // The flag comes after the commit: a first keystroke that does not
    // read as a number is no error yet.
    ApplyField(controlId);
    m_edited[static_cast<std::size_t>(row->flag)] = true;
    return;
  }
  // A text cannot be refused: the first keystroke is stored as well.
  if (const TextField_t* field = FindTextField(controlId)) {
    m_edited[static_cast<std::size_t>(field->flag)] = true;
  } else if (controlId == kPhone) {
    m_edited[kEditedPhone] = true;
  }
  ApplyField(controlId);
}

// Each branch runs a saving pass over all fields but compares only its own to decide which
// waypoints to store. False means that a field in the pass was refused.
bool WaypointDialog_t::ApplyField(int controlId) {
  glo::Assert(IsApplyField(controlId), kWaypointDialogSource, __LINE__);
  using W = vdb::Waypoint_t;
  switch (controlId) {
    // ExchangeName renames the waypoint in the database itself, so no comparison has to follow.
    case kName: return UpdateData(true);
    case kPosition: return CommitPosition();
    case kComment: return CommitCompared([](const W& s, const W& c) { return s.comment == c.comment; }, false);
    case kSymbol: return CommitCompared([](const W& s, const W& c) { return s.symbol == c.symbol; }, false);
    case kDisplay:
      return CommitCompared([](const W& s, const W& c) { return s.displayMode == c.displayMode; }, false);
    case kCategories:
      return CommitCompared([](const W& s, const W& c) { return s.categories == c.categories; }, false);
    case kPhone: return CommitPhone();
    default: break;
  }
  if (const MeasureRow_t* row = FindMeasureRow(controlId)) {
    const MeasuredValue_t value = row->value;
    // A changed measured value also updates the modified time, as a changed position does. The
    // other fields pass false.
    return CommitCompared(
        [value](const W& s, const W& c) {
          return SameMeasuredValue(GetMeasuredValue(s, value), GetMeasuredValue(c, value));
        },
        true);
  }
  const TextField_t* field = FindTextField(controlId);
  glo::Assert(field != nullptr, kWaypointDialogSource, __LINE__);
  const auto member = field->field;
  return CommitCompared([member](const W& s, const W& c) { return s.*member == c.*member; }, false);
}

bool WaypointDialog_t::CommitCompared(const Same_t& same, bool stamp) {
  if (!UpdateData(true)) return false;
  bool stored = false;
  for (auto& [key, copy] : m_copies) {
    if (same(Stored(key, __LINE__), copy)) continue;
    if (stamp) copy.modifiedTime = glo::Time_t();
    // The whole copy is written, so other edits read in the same pass are stored with it. If only
    // other fields changed, nothing is written and their values wait in the controls.
    GetDatabase().UpdateWaypoint(key, copy);
    stored = true;
  }
  // All changed waypoints go into one transaction, and a pass without a change ends none.
  if (stored) GetDatabase().EndTransaction();
  return true;
}

bool WaypointDialog_t::CommitPhone() {
  if (!UpdateData(true)) return false;
  bool stored = false;
  for (auto& [key, copy] : m_copies) {
    std::optional<std::vector<vdb::ContactInfo_t>> list = PhoneListToStore(Stored(key, __LINE__), copy);
    // No list means that this waypoint's stored phone entries stand as they are.
    if (!list.has_value()) continue;
    copy.phoneNumbers = std::move(*list);
    GetDatabase().UpdateWaypoint(key, copy);
    stored = true;
  }
  if (stored) GetDatabase().EndTransaction();
  return true;
}

bool WaypointDialog_t::CommitPosition() {
  // The position of several waypoints cannot be edited, so there is nothing to store, and that is
  // not a failure.
  if (m_copies.size() != 1) return true;
  // A full copy, taken before the exchange, since the update below replaces the stored record.
  const vdb::Waypoint_t before = Stored(m_copies.begin()->first, __LINE__);
  if (!UpdateData(true)) return false;
  // The exchange may have renamed the waypoint.
  const vdb::WaypointId_t key = m_copies.begin()->first;
  vdb::Waypoint_t& copy = m_copies.begin()->second;
  if (copy.position == Stored(key, __LINE__).position) return true;
  copy.modifiedTime = glo::Time_t();
  // Stored before the routes are recalculated, and the transaction stays open until they are done.
  // The new position and the new routes are therefore kept or dropped together.
  GetDatabase().UpdateWaypoint(key, copy);
  try {
    // A via point's own route is recalculated by the route dialog.
    if (m_kind != 1) RecalculateRoutesThrough(key);
  } catch (const art::RouteAborted_t&) {
    // When the calculation is aborted, this takes back the position and any routes already
    // updated. The reload then shows the old position again, and true is returned because no input
    // was refused.
    RollBackOpenTransaction();
    m_copies.begin()->second = before;
    UpdateData(false);
    return true;
  }
  GetDatabase().EndTransaction();
  return true;
}

void WaypointDialog_t::RecalculateRoutesThrough(const vdb::WaypointId_t& key) {
  vdb::Database_t& database = GetDatabase();
  const vdb::RoutePreferencesIntf_t& preferences = art::RouteSettings_t::Instance().GetRoutePreferences();
  // One factory serves all the routes of the loop.
  const mpl::MapFactory_t shared;
  for (const vdb::RouteId_t& routeKey : database.GetRoutesUsingWaypoint(key)) {
    const vdb::Route_t* stored = database.FindRoute(routeKey);
    // A route with a single point has no leg to calculate.
    if (stored == nullptr || stored->points.size() == 1) continue;
    // Works on a copy, so a RouteAborted_t thrown halfway leaves this route's stored record as it
    // was. The exception passes through to CommitPosition.
    vdb::Route_t route = *stored;
    route.SetPreferences(preferences);
    art::RecalculateRouteLegs(GetRouteTaskThreading(), preferences, ProjectSpecific_t::Instance(), route, &shared,
                              database);
    vdb::RouteId_t stays = routeKey;
    database.UpdateRoute(stays, route);
  }
}

// ---- Buttons and clicks ----

void WaypointDialog_t::OnUnknownClicked(int boxId) {
  const MeasureRow_t* row = FindMeasureRow(boxId);
  if (row == nullptr) return;
  const MeasuredRowSpec_t& spec = GetMeasuredRowSpec(row->value);
  wxCheckBox* box = CheckCtrl(this, boxId);
  // A click toggles between checked and unchecked; the third state is only
  // shown after loading.
  if (box->Get3StateValue() == wxCHK_UNDETERMINED) box->Set3StateValue(wxCHK_UNCHECKED);
  auto* edit = static_cast<wxTextCtrl*>(afx::GetDlgItem(this, spec.edit));
  const bool unknown = box->Get3StateValue() == wxCHK_CHECKED;
  // Clearing the box writes a 0, so the field holds a readable number at once. ChangeValue sends
  // no event, which is why OnFieldChanged is called by hand below.
  edit->ChangeValue(unknown ? wxString() : wxString("0"));
  edit->Enable(!unknown);
  OnFieldChanged(spec.edit);
}

void WaypointDialog_t::OnCategoryClicked(int row) {
  // The list's check cycles; a click never leaves the indeterminate state.
  const int state = m_categories->GetItemImage(row) + 1;
  const CategoryState_t next = state == kCategoryUnchecked ? kCategoryChecked : kCategoryUnchecked;
  // The image must change first, because ApplyField reads the new state back from it. An unchecked
  // row becomes checked; a checked or indeterminate one becomes unchecked.
  m_categories->SetItemImage(row, next - 1);
  if (!FocusOnNoCommitControl()) ApplyField(kCategories);
}

void WaypointDialog_t::OnShowOnMap() {
  MapWindow_t& window = GetMainFrame().GetMapWindow();
  if (m_copies.size() == 1) {
    window.CenterOn(m_copies.begin()->second.position);
  } else {
    geo::Box_t box;
    // Each waypoint joins as a box without extent, so the result just encloses all positions. They
    // come from the copies, so text typed but not yet read does not count.
    for (const auto& [key, copy] : m_copies) box.Extend(geo::Box_t(copy.position, copy.position));
    window.ZoomToBox(box);
  }
  // Tells OnCancel that the map view has to be put back.
  m_edited[kMapMoved] = true;
  // The waypoints shown must not be hidden by the category filter.
  if (GetWaypointCategoryFilter() != WaypointCategoryFilter_t::kAll) {
    SetWaypointCategoryFilter(WaypointCategoryFilter_t::kAll);
    RefreshDocumentViews();
  }
}

void WaypointDialog_t::OnToggleDetails() {
  win::RegValue_t<bool>& more = Registry_t::Instance().MoreWptDetails();
  // The choice is kept in the registry, so the next dialog opens in the same layout;
  // ApplyDetailsLayout reads it from there.
  more.Set(!more.Get());
  ApplyDetailsLayout();
}

void WaypointDialog_t::ApplyDetailsLayout() {
  const bool more = Registry_t::Instance().MoreWptDetails().Get();
  wxWindow* marker = afx::GetDlgItem(this, more ? kFullBottom : kCompactBottom);
  afx::GetDlgItem(this, kDetails)->SetLabel(wxString(WaypointText(more ? 9177 : 9176, __LINE__)));
  // The client area ends just below the marker. In the built-in layout that is 76 + 1 = 77 units
  // for the compact form and 284 + 1 = 285 for the full one.
  const int bottom = TopInDialog(*this, *marker) + marker->GetSize().GetHeight();
  SetClientSize(GetClientSize().GetWidth(), bottom);
  // A control the layout cuts off is hidden, so Tab never reaches it.
  wxWindow* holder = afx::GetDlgItem(this, kName)->GetParent();
  // Walks the children of the name field's parent, which is the panel when a language pack
  // supplied the controls.
  for (wxWindow* child : holder->GetChildren()) {
    // The drop-downs' popups are children of the dialog too: they show
    // only while dropped down.
    if (child->IsTopLevel() || IsNeverShown(child->GetId())) continue;
    // In the compact form the Depth row, at 82 units and below, is past the edge at 77 and gets
    // hidden, while the Altitude row at 39 stays.
    child->Show(TopInDialog(*this, *child) < bottom);
  }
}

void WaypointDialog_t::OnOK() {
  // After a refusal the dialog stays open for the user to correct the field.
  if (!UpdateData(true)) return;
  bool stored = false;
  for (const auto& [key, copy] : m_copies) {
    // Compares whole records, which also catches edits that no ApplyField call has stored, such as
    // a comment just typed.
    if (copy == Stored(key, __LINE__)) continue;
    GetDatabase().UpdateWaypoint(key, copy);
    stored = true;
  }
  if (stored) GetDatabase().EndTransaction();
  const WaypointCategoryFilter_t filter = WaypointCategoryFilter_t::GetCurrent();
  for (const auto& [key, copy] : m_copies) {
    // An edit may have taken a waypoint out of the category being shown. It is deselected so that
    // no hidden waypoint stays selected.
    if (!filter.Accepts(key, copy)) Selection_t::Instance().DeselectWaypoint(key);
  }
  DatabaseDialog_t::OnOK();
}

// Puts back the filter and the map view, each only if it was changed. Nothing here reverses field
// values that were stored while the dialog was open.
void WaypointDialog_t::OnCancel() {
  if (GetWaypointCategoryFilter() != m_savedFilter) {
    SetWaypointCategoryFilter(m_savedFilter);
    RefreshDocumentViews();
  }
  if (m_edited[kMapMoved]) m_savedView.Restore();
  DatabaseDialog_t::OnCancel();
}

}  // namespace vd
