/*
 * Edits the active track held by Selection_t: its name, colour, links and points. Point edits run
 * through the list and are undone and redone by the points' journal, which lies inside the
 * dialog's own; the list reports back so that buttons and statistics follow. Colour and links go
 * to the active track on exchange and reach the database with OK. The dialog also listens to the
 * database, and detaches itself while it renames, stores or replays changes. The points' journal
 * must end before the dialog's, kept by OK and rolled back by Cancel.
 */
#include "dialogs/VD_TrackDialog.h"

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <utility>

#include "frame/VD_Application.h"
#include "frame/VD_ColorImageList.h"
#include "VD_Document.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "VD_Registry.h"
#include "VD_RowValues.h"
#include "VD_Selection.h"
#include "dialogs/VD_TrackFilterDialog.h"
#include "pages/VD_TrackPointsListCtrl.h"
#include "afx/AFX_Clipboard.h"
#include "afx/AFX_Controls.h"
#include "afx/AFX_Dialog.h"
#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_LinkBarDialog.h"
#include "afx/AFX_ToolBar.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_String.h"
#include "mat/MAT_Units.h"
#include "dialogs/VD_VerticalProfileDialog.h"
#include "vdb/records/VDB_Color.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr const char* kTrackDialogSource = "TrackDialog";

// Template 8717 in dialog units: name and colour beside OK and Cancel, the
// points list, the centring box and the statistics, then the links and the
// track's buttons.
enum TrackControlKind_t { kTrackLabel, kTrackEdit, kTrackCheck, kTrackColour, kTrackButton, kTrackPlaceholder,
                          kTrackValue };
// One row of the fallback layout. The kind picks the wx class in BuildDefaultControls, and the id
// is also used to look the control up when the template was loaded instead.
struct TrackControl_t {
  TrackControlKind_t kind;
  int id;
  const char* text;
  afx::DlgRect_t rect;
};
using Tdlg = TrackDialog_t;
constexpr afx::DlgRect_t kTrackDialogSize{0, 0, 330, 252};
// The rows are created in this order, which wx also takes as the Tab order. Placeholder rows only
// reserve an area: the tool bar, the points list and the link bar take their places later.
constexpr TrackControl_t kTrackControls[] = {
    {kTrackLabel, Tdlg::kNameLabel, "Name:", {7, 9, 30, 10}},
    {kTrackEdit, Tdlg::kName, "", {40, 7, 170, 12}},
    {kTrackLabel, Tdlg::kColourLabel, "Color:", {7, 26, 30, 10}},
    {kTrackColour, Tdlg::kColour, "", {40, 23, 100, 14}},
    {kTrackLabel, Tdlg::kHint, "Press OK to begin drawing", {146, 25, 120, 10}},
    {kTrackButton, Tdlg::kOk, "OK", {273, 7, 50, 14}},
    {kTrackButton, Tdlg::kCancel, "Cancel", {273, 24, 50, 14}},
    {kTrackPlaceholder, Tdlg::kToolBarPlaceholder, "", {7, 40, 130, 16}},
    {kTrackPlaceholder, Tdlg::kPointsList, "", {7, 58, 316, 106}},
    {kTrackCheck, Tdlg::kCentre, "&Center map on selected item(s)", {7, 168, 160, 10}},
    {kTrackLabel, Tdlg::kPointsCaption, "Points", {7, 182, 60, 10}},
    {kTrackLabel, Tdlg::kLengthCaption, "Length", {70, 182, 60, 10}},
    {kTrackLabel, Tdlg::kAreaCaption, "Area", {133, 182, 60, 10}},
    {kTrackLabel, Tdlg::kElapsedCaption, "Elapsed Time", {196, 182, 60, 10}},
    {kTrackLabel, Tdlg::kSpeedCaption, "Avg. Speed", {259, 182, 64, 10}},
    {kTrackValue, Tdlg::kPointsValue, "", {7, 193, 60, 10}},
    {kTrackValue, Tdlg::kLengthValue, "", {70, 193, 60, 10}},
    {kTrackValue, Tdlg::kAreaValue, "", {133, 193, 60, 10}},
    {kTrackValue, Tdlg::kElapsedValue, "", {196, 193, 60, 10}},
    {kTrackValue, Tdlg::kSpeedValue, "", {259, 193, 64, 10}},
    {kTrackPlaceholder, Tdlg::kLinkPlaceholder, "", {7, 208, 188, 28}},
    {kTrackButton, Tdlg::kInvert, "&Invert", {200, 210, 60, 14}},
    {kTrackButton, Tdlg::kFilter, "&Filter...", {263, 210, 60, 14}},
    {kTrackButton, Tdlg::kProfile, "Show &Profile...", {200, 230, 60, 14}},
    {kTrackButton, Tdlg::kShowOnMap, "&Show On Map", {263, 230, 60, 14}},
};

std::wstring TrackText(unsigned id, unsigned line) { return win::ResourceString_t(id, kTrackDialogSource, line).Get(); }

vdb::Database_t& TrackDatabase() { return Document_t::GetDocument().GetDatabase(); }

struct TrackExchangeFailed_t {};

win::RegKey_t TrackDialogKey() { return win::RegKey_t(win::GetSettingsKey(), L"TrackDialog"); }

}  // namespace

// An active track must be set before the dialog is made, since the key, name, colour and links are
// read from it here. m_key is kept apart from the selection because an undo can take the active
// track away, and StepPointEdits then needs the key to set it again.
TrackDialog_t::TrackDialog_t(bool newTrackMode)
    : DatabaseDialog_t(TrackDatabase(), kTemplateId, win::GetSettingsKey(), L"TrackDialog", nullptr, {kName},
                       {kCancel}, "Track Properties", wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_list(new TrackPointsListCtrl_t(TrackDialogKey())),
      m_pointsJournal(TrackDatabase()),
      m_key(Selection_t::Instance().GetActiveTrackData().GetKey()),
      m_newTrackMode(newTrackMode) {
  const Selection_t::ActiveTrack_t& active = Selection_t::Instance().GetActiveTrackData();
  m_name = active.GetKey().GetName().GetText();
  // OnOK compares the track with these two opening values and stores it only if one of them
  // differs.
  m_openingColour = active.GetTrack().color;
  m_openingLinks = active.GetTrack().links;
  BuildControls();
  SetAffirmativeId(kOk);
  SetEscapeId(kCancel);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, kOk);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, kCancel);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnShowOnMap(); }, kShowOnMap);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInvert(); }, kInvert);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnShowProfile(); }, kProfile);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFilter(); }, kFilter);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCentreBox(); }, kCentre);
  // The hook sees a key before the focused control does, which lets the dialog take Ctrl+Z and
  // Ctrl+Y away from the name field.
  Bind(wxEVT_CHAR_HOOK, &TrackDialog_t::OnCharHook, this);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnNameTyped(); }, kName);
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
    if (event.GetEventObject() == m_list) {
      m_list->OnContextMenu(event.GetPosition());
    } else {
      event.Skip();
    }
  });
}

TrackDialog_t::~TrackDialog_t() {
  // The points' journal ends before the dialog's, handing its changes on
  // (OK and Cancel have ended it already).
  m_pointsJournal.End(true);
  // The list is a window of the dialog: it goes with it, but it must stop
  // telling the dialog first.
  if (m_list != nullptr) {
    m_list->GetPoints().SetOwner(nullptr);
    // The list gets its parent in OnInitDialog. A dialog destroyed without having been initialised
    // still owns it outright, and no parent window would delete it.
    if (m_list->GetParent() == nullptr) delete m_list;
  }
}

void TrackDialog_t::BuildControls() {
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) {
    for (const TrackControl_t& control : kTrackControls) afx::GetDlgItem(this, control.id);
  } else {
    BuildDefaultControls();
  }
  // Comes after both branches, because the tool bar needs its placeholder to exist.
  m_toolBar = afx::DialogToolBar_t::Create(this, 8702, kToolBarPlaceholder);
  for (int command : {int(kCutCommand), int(kCopyCommand), int(kPasteCommand), int(kDeleteCommand),
                      int(kUndoCommand), int(kRedoCommand)}) {
    Bind(wxEVT_TOOL, [this, command](wxCommandEvent&) { RunCommand(command); }, command);
    // The buttons follow their rules whenever the dialog is idle.
    Bind(wxEVT_UPDATE_UI, [this, command](wxUpdateUIEvent& event) { event.Enable(IsCommandEnabled(command)); },
         command);
  }
}

void TrackDialog_t::BuildDefaultControls() {
  SetClientSize(afx::DlgSize(*this, kTrackDialogSize));
  for (const TrackControl_t& control : kTrackControls) {
    const wxPoint at = afx::DlgPos(*this, control.rect);
    const wxSize size = afx::DlgSize(*this, control.rect);
    // A row with id 0 would get an automatic id.
    const int id = control.id != 0 ? control.id : wxID_ANY;
    switch (control.kind) {
      case kTrackLabel: new wxStaticText(this, id, control.text, at, size); break;
      case kTrackValue: new wxStaticText(this, id, wxEmptyString, at, size, wxALIGN_CENTRE_HORIZONTAL); break;
      case kTrackEdit: new wxTextCtrl(this, id, wxEmptyString, at, size); break;
      case kTrackCheck: new wxCheckBox(this, id, control.text, at, size); break;
      case kTrackColour:
        new wxBitmapComboBox(this, id, wxEmptyString, at, size, 0, nullptr, wxCB_READONLY);
        break;
      case kTrackPlaceholder: new wxPanel(this, id, at, size); break;
      case kTrackButton: {
        auto* button = new wxButton(this, id, control.text, at, size);
        if (id == kOk) button->SetDefault();
        break;
      }
    }
  }
  // The captions stand centred over their values.
  for (int id : {int(kPointsCaption), int(kLengthCaption), int(kAreaCaption), int(kElapsedCaption),
                 int(kSpeedCaption)})
    afx::GetDlgItem(this, id)->SetWindowStyle(wxALIGN_CENTRE_HORIZONTAL);
}

const vdb::TrackId_t& TrackDialog_t::GetKey() const { return Selection_t::Instance().GetActiveTrackData().GetKey(); }

vdb::Track_t& TrackDialog_t::GetTrack() const { return Selection_t::Instance().GetActiveTrackData().GetTrack(); }

// The order of the test matters: GetKey reads the active track's data, so it is asked only when a
// track is active. Without one, no key matches.
bool TrackDialog_t::IsThisTrack(const vdb::TrackId_t& key) const {
  return Selection_t::Instance().IsActiveTrackSet() && key == GetKey();
}

// Two different tracks are called active: the database's is the one being recorded, Selection_t's
// is the one edited here. The answer is true only when they share a key.
bool TrackDialog_t::IsBeingRecorded() const {
  const glo::Optional_t<vdb::TrackId_t>& recording = GetDatabase().GetActiveTrack();
  return recording.IsSet() && IsThisTrack(recording.Get());
}

std::wstring TrackDialog_t::GetValueText(int id) const {
  return afx::GetDlgItem(const_cast<TrackDialog_t*>(this), id)->GetLabel().ToStdWstring();
}

// May run more than once. The resizing rules are rebuilt and the fields shown anew on each run,
// while m_initialised limits creating the list, the link bar and the colour entries to the first.
void TrackDialog_t::OnInitDialog() {
  RemoveAllControls();
  for (int id : {int(kOk), int(kCancel), int(kColourLabel), int(kColour), int(kHint)})
    AddControl(static_cast<unsigned>(id), 1, 0);
  AddControl(static_cast<unsigned>(kName), 2, 0);
  for (int id : {int(kCentre), int(kPointsCaption), int(kPointsValue), int(kLengthCaption), int(kLengthValue),
                 int(kAreaCaption), int(kAreaValue), int(kElapsedCaption), int(kElapsedValue), int(kSpeedCaption),
                 int(kSpeedValue)})
    AddControl(static_cast<unsigned>(id), 0, 1);
  for (int id : {int(kShowOnMap), int(kInvert), int(kProfile), int(kFilter)}) AddControl(static_cast<unsigned>(id), 1, 1);
  if (!m_initialised) {
    m_colour.Initialize(this, kColour);
    m_list->Initialize(this, kPointsList);
    m_list->GetPoints().SetOwner(this);
    m_linkBar = new afx::LinkBarDialog_t(afx::GetDlgItem(this, kLinkPlaceholder)->GetParent());
    m_linkBar->Create(kLinkPlaceholder);
    auto* hint = static_cast<wxStaticText*>(afx::GetDlgItem(this, kHint));
    if (m_newTrackMode) {
      hint->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
      hint->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
      hint->Show();
    } else {
      hint->Hide();
    }
    auto* colours = static_cast<wxBitmapComboBox*>(m_colour.Get());
    wxImageList& swatches = GetColorImageList();
    for (const auto& [colour, entry] : vdb::GetColorTable()) {
      // Each entry carries its colour value, so UpdateData reads and selects by colour and not by
      // row.
      const int at = m_colour.Add(wxString(entry.name), colour);
      glo::Assert(at >= 0, kTrackDialogSource, 498);
      // A colour outside the image list keeps its name but gets no swatch.
      if (colour >= 0 && colour < swatches.GetImageCount()) colours->SetItemBitmap(at, swatches.GetBitmap(colour));
    }
  }
  AddControl(static_cast<unsigned>(kPointsList), 2, 2);
  // The link bar, not the hidden placeholder it stands in for, moves with
  // the bottom edge (a larger dialog left it under the points list).
  AddControl(static_cast<unsigned>(m_linkBar->GetId()), 2, 1);
  if (!m_initialised) {
    m_list->Reload();
    m_list->AutosizeColumns(true);
  }
  RefreshStatistics();
  static_cast<wxCheckBox*>(afx::GetDlgItem(this, kCentre))->SetValue(false);
  if (!m_initialised) {
    // The size is saved before the placement is restored, otherwise a restored size would be taken
    // for the initial one.
    SaveInitialSize();
    RestorePlacement();
  }
  m_initialised = true;

  // The count decides what is offered: with 0 points neither Invert nor Show On Map, with 1 point
  // only Show On Map of the two, and from 2 points both. A recorded track has its editing controls
  // disabled whatever its count.
  const std::size_t points = GetTrack().GetPointCount();
  if (IsBeingRecorded()) {
    for (int id : {int(kOk), int(kName), int(kColour), int(kInvert), int(kProfile), int(kFilter)})
      afx::GetDlgItem(this, id)->Disable();
    m_linkBar->Disable();
  } else if (points < 2) {
    afx::GetDlgItem(this, kInvert)->Disable();
    if (points == 0) afx::GetDlgItem(this, kShowOnMap)->Disable();
    EnableProfile();
  } else {
    EnableProfile();
  }
  // A track that is not in the database yet cannot take links; OnTrackInserted enables the bar
  // once it is stored.
  if (!GetDatabase().HasTrack(GetKey())) m_linkBar->Disable();
  UpdateData(false);
  DatabaseDialog_t::OnInitDialog();
}

// While the track is recorded this leaves the button as OnInitDialog set it, disabled. Otherwise
// the profile needs elevations in the list and a length other than zero.
void TrackDialog_t::EnableProfile() {
  if (IsBeingRecorded()) return;
  afx::GetDlgItem(this, kProfile)->Enable(m_list->HasElevations() && GetTrack().GetSummary().length != 0.0);
}

// ---- Data exchange ----

bool TrackDialog_t::ValidateName(const std::wstring& name) const {
  // An unchanged name passes before the other tests, so a track that already has an empty name can
  // still be confirmed.
  if (name == GetKey().GetName().GetText()) return true;
  if (name.empty()) {
    afx::MessageBox(TrackText(9123, __LINE__), win::kMbOk);
    return false;
  }
  const vdb::TrackId_t newKey{vdb::Name_t(name)};
  // Another letter case, or other blanks around it, is the same key.
  if (!(newKey == GetKey()) && GetDatabase().HasTrack(newKey)) {
    afx::MessageBox(TrackText(9124, __LINE__), win::kMbOk);
    return false;
  }
  return true;
}

// Saving moves the fields to the active track, and loading moves the track to the fields. A
// refused name returns before colour and links are touched, so the track is not left half updated.
// The name itself only reaches m_name here; CommitName applies it.
bool TrackDialog_t::UpdateData(bool saving) {
  auto* name = static_cast<wxTextCtrl*>(afx::GetDlgItem(this, kName));
  const afx::DataExchange_t dx(this, saving);
  vdb::Track_t& track = GetTrack();
  if (saving) {
    m_name = name->GetValue().ToStdWstring();
    // Only trailing blanks go: "Trail  " becomes "Trail", while leading ones stay in the text.
    glo::TrimRight(m_name);
    if (!ValidateName(m_name)) {
      name->SetFocus();
      return false;
    }
    // With no colour selected the pointer is null and the track keeps its colour.
    if (const std::int32_t* colour = m_colour.GetSelectedValue()) track.color = static_cast<std::uint32_t>(*colour);
    std::vector<std::wstring> links;
    m_linkBar->Exchange(dx, links);
    track.links = links;
  } else {
    m_name = GetKey().GetName().GetText();
    ShowName(m_name);
    m_colour.SelectValue(static_cast<std::int32_t>(track.color));
    std::vector<std::wstring> links = track.links;
    m_linkBar->Exchange(dx, links);
  }
  return true;
}

// Returns false only when the exchange refuses the name, so OnOK can stay open. A name equal to
// the current one changes nothing but has still saved colour and links to the active track.
bool TrackDialog_t::CommitName() {
  if (!UpdateData(true)) return false;
  if (m_name == GetKey().GetName().GetText()) return true;
  const vdb::TrackId_t newKey{vdb::Name_t(m_name)};
  Selection_t& selection = Selection_t::Instance();
  if (!GetDatabase().HasTrack(GetKey())) {
    // A new track: the name waits in the active track.
    selection.RenameActiveTrack(newKey);
    m_key = newKey;
    return true;
  }
  {
    // Detached, the dialog does not hear its own rename through OnTrackKeyChanged; the active
    // track and m_key are therefore updated by hand below.
    const vdb::Detach_t quiet(GetDatabase(), this);
    // GetKey returns a reference into the active track, which the rename changes, so the old key
    // is copied first.
    const vdb::TrackId_t oldKey = GetKey();
    GetDatabase().ChangeTrackKey(oldKey, newKey);
    selection.RenameActiveTrack(newKey);
    m_key = newKey;
    // A new edit ends what could be redone.
    m_pointsJournal.DropRedo();
    // The rename has a place in the list's selection history too, so that
    // the dialog's undo steps and the list's selections stay in step.
    m_list->GetPoints().GetSelection().PushEmptyEntry();
    GetDatabase().EndTransaction();
  }
  return true;
}

// The name is the one field applied on its own; another id that passes the assertion ends in the
// throw.
bool TrackDialog_t::ApplyField(int controlId) {
  glo::Assert(IsApplyField(controlId), kTrackDialogSource, 730);
  if (controlId == kName) return CommitName();
  throw glo::Assert_t(kTrackDialogSource, 738);
}

// ---- The name field's own undo ----

void TrackDialog_t::ShowName(const std::wstring& name) {
  // ChangeValue sends no text event, so OnNameTyped does not mistake the dialog's own text for
  // typing.
  static_cast<wxTextCtrl*>(afx::GetDlgItem(this, kName))->ChangeValue(wxString(name));
  // A text the dialog puts in ends what the field could undo.
  m_nameShown = name;
  m_nameUndo.reset();
}

// With "Ride" put in by the dialog, typing "Rides" and then "Rides2" keeps "Ride" as the undo
// text, because it is set only while empty. One undo thus takes back the whole typing.
void TrackDialog_t::OnNameTyped() {
  const std::wstring now = static_cast<wxTextCtrl*>(afx::GetDlgItem(this, kName))->GetValue().ToStdWstring();
  // The typing since the dialog's text, or since the last undo, is one step.
  if (!m_nameUndo) m_nameUndo = m_nameShown;
  m_nameShown = now;
}

// Typing that ended at the starting text leaves nothing to undo.
bool TrackDialog_t::CanUndoNameTyping() const { return m_nameUndo && *m_nameUndo != m_nameShown; }

void TrackDialog_t::UndoNameTyping() {
  if (!CanUndoNameTyping()) return;
  // As an edit control's undo: once more takes the undo back.
  const std::wstring text = *m_nameUndo;
  // The two texts trade places: shown "Rides" with undo "Ride" becomes shown "Ride" with undo
  // "Rides". The copy above is needed because this line overwrites the undo text.
  m_nameUndo = m_nameShown;
  m_nameShown = text;
  auto* name = static_cast<wxTextCtrl*>(afx::GetDlgItem(this, kName));
  name->ChangeValue(wxString(text));
  name->SetInsertionPointEnd();
}

// ---- OK and Cancel ----

void TrackDialog_t::OnOK() {
  // The exchange, with a rename not applied yet.
  if (!CommitName()) return;
  // Journals end in reverse order: the points' first.
  m_pointsJournal.End(true);
  Selection_t& selection = Selection_t::Instance();
  // An existing track whose points were all deleted is erased on OK. In new track mode an empty
  // track is expected, since drawing starts after the dialog closes.
  if (!m_newTrackMode && selection.IsActiveTrackSet() && GetTrack().GetPointCount() == 0) {
    // The key is copied because the erase can take away the active track that GetKey refers into.
    const vdb::TrackId_t key = GetKey();
    const vdb::Detach_t quiet(GetDatabase(), this);
    GetDatabase().EraseTrack(key);
    GetDatabase().EndTransaction();
  } else if (selection.IsActiveTrackSet() && GetDatabase().HasTrack(GetKey()) &&
             (GetTrack().color != m_openingColour || GetTrack().links != m_openingLinks)) {
    // Up to here changed colour and links exist only in the active track; UpdateTrack passes them
    // to the database from a copy.
    const vdb::TrackId_t key = GetKey();
    vdb::Track_t copy = GetTrack();
    const vdb::Detach_t quiet(GetDatabase(), this);
    GetDatabase().UpdateTrack(key, copy);
    GetDatabase().EndTransaction();
  }
  SavePlacement();
  m_list->GetHeader().ReadLayout(*m_list);
  DatabaseDialog_t::OnOK();
}

void TrackDialog_t::OnCancel() {
  // The rollback neither repaints the list nor reaches the dialog.
  m_list->LockRedraw(true);
  m_list->GetPoints().SetOwner(nullptr);
  // The saved view comes back only if this dialog moved the map.
  if (m_mapViewMoved) m_savedView.Restore();
  SavePlacement();
  m_list->GetHeader().ReadLayout(*m_list);
  {
    // One detachment spans both rollbacks, the points' journal first and then the dialog's own in
    // the base class.
    const vdb::Detach_t quiet(GetDatabase(), this);
    m_pointsJournal.End(false);
    DatabaseDialog_t::OnCancel();
  }
  m_list->LockRedraw(false);
}

// ---- Statistics and the map ----

void TrackDialog_t::ShowStatistics(std::size_t first, std::size_t end) {
  const vdb::Track_t& track = GetTrack();
  // The range is half open, so 3 and 8 mean the five points 3 to 7. Only a track without points
  // may have an empty range.
  glo::Assert(first < end || track.GetPointCount() == 0, kTrackDialogSource, 1333);
  const vdb::TrackSummary_t summary = track.GetSummary(track.IteratorAt(first), track.IteratorAt(end));
  const mat::Units_t& units = mat::GetUnitSettings();
  const auto set = [this](int id, const std::wstring& text) { afx::GetDlgItem(this, id)->SetLabel(wxString(text)); };
  set(kPointsValue, std::to_wstring(end - first));
  set(kLengthValue, MeasureText(units.GetDistanceConverter(), summary.length));
  set(kAreaValue, MeasureText(units.GetAreaConverter(), summary.GetArea()));
  set(kElapsedValue, SpanText(summary.GetDuration()));
  set(kSpeedValue, MeasureText(units.GetSpeedConverter(), summary.GetAverageSpeed()));
}

void TrackDialog_t::RefreshStatistics() {
  const TrackRuns_t runs = m_list->SelectedRuns();
  const std::size_t count = GetTrack().GetPointCount();
  // A run that starts at or past the point count holds no point to measure: in a track of 10
  // points, a run starting at 10 shows the whole track instead.
  if (runs.empty() || runs.front().FirstPoint() >= count) {
    ShowStatistics(0, count);
  } else {
    ShowStatistics(runs.front().FirstPoint(), runs.front().EndPoint());
  }
}

void TrackDialog_t::CentreOnSelection(const TrackRuns_t& runs) {
  if (!static_cast<wxCheckBox*>(afx::GetDlgItem(this, kCentre))->GetValue()) return;
  const vdb::Track_t& track = GetTrack();
  if (runs.empty() || runs.front().FirstPoint() >= track.GetPointCount()) return;
  MapWindow_t& window = GetMainFrame().GetMapWindow();
  const TrackRun_t& run = runs.front();
  // A single point has no extent to fit, so it is centred and the zoom raised; a longer run is
  // fitted by its bounds. Only the first selected run counts.
  if (run.EndPoint() - run.FirstPoint() == 1) {
    window.CenterOn(track.IteratorAt(run.FirstPoint())->position);
    window.RaiseZoomLevelTo(24);
  } else {
    window.ZoomToBox(track.GetSummary(track.IteratorAt(run.FirstPoint()), track.IteratorAt(run.EndPoint())).bounds);
  }
  // Tells OnCancel to put the earlier map view back.
  m_mapViewMoved = true;
}

void TrackDialog_t::OnCentreBox() {
  const TrackRuns_t runs = m_list->SelectedRuns();
  // Ticking the box moves the map at once if rows are selected; clearing it leaves the map where
  // it is.
  if (static_cast<wxCheckBox*>(afx::GetDlgItem(this, kCentre))->GetValue() && !runs.empty()) CentreOnSelection(runs);
}

void TrackDialog_t::OnShowOnMap() {
  glo::Assert(GetTrack().GetPointCount() > 0, kTrackDialogSource, 948);
  // Shows the track as the database stores it, all of it, whatever is selected. Both assertions
  // rely on the button being disabled for a track without points.
  const vdb::Track_t* stored = GetDatabase().FindTrack(GetKey());
  glo::Assert(stored != nullptr, kTrackDialogSource, 952);
  MapWindow_t& window = GetMainFrame().GetMapWindow();
  if (stored->GetPointCount() == 1) {
    window.CenterOn(stored->BeginPoints()->position);
  } else {
    window.ZoomToBox(stored->GetSummary().bounds);
  }
  m_mapViewMoved = true;
}

void TrackDialog_t::OnInvert() {
  if (IsBeingRecorded()) return;
  m_list->Invert();
}

// Counts the rows of the first run only, the end row excluded: rows 4 to 9 give 5. A run beyond
// the points counts as 0.
unsigned TrackDialog_t::GetSelectedCount() const {
  const TrackRuns_t runs = m_list->SelectedRuns();
  if (runs.empty() || runs.front().FirstPoint() >= GetTrack().GetPointCount()) return 0;
  return static_cast<unsigned>(runs.front().endRow - runs.front().firstRow);
}

void TrackDialog_t::OnFilter() {
  if (IsBeingRecorded()) return;
  Registry_t& settings = Registry_t::Instance();
  TrackFilterDialog_t filter(settings.FilterMethod().Get(), settings.TimeFilterThreshold().Get(),
                             settings.DistanceFilterThreshold().Get(), settings.AutoFilterThreshold().Get(),
                             settings.DouglasFilterThreshold().Get(), GetSelectedCount(), this);
  if (filter.DoModal() != TrackFilterDialog_t::kOk) return;
  // The settings are written before the filter runs, because the lines below read the method and
  // the point limit back from them.
  if (filter.IsChanged()) {
    settings.FilterMethod().Set(filter.GetMethod());
    settings.TimeFilterThreshold().Set(filter.GetTimeThreshold());
    settings.DistanceFilterThreshold().Set(filter.GetDistanceThreshold());
    settings.AutoFilterThreshold().Set(filter.GetLevel());
    settings.DouglasFilterThreshold().Set(filter.GetMaximumPoints());
  }
  // This method has its own path through the list and takes a point limit, while the others hand
  // over a filter object the dialog makes.
  if (settings.FilterMethod().Get() == vdb::TrackFilterIntf_t::kMaximumPoints) {
    m_list->RunMaximumPointsFilter(filter.IsApplyToSelection(), settings.DouglasFilterThreshold().Get());
  } else {
    const wxBusyCursor wait;
    m_list->ApplyFilter(filter.IsApplyToSelection(), filter.MakeFilter());
  }
  RefreshStatistics();
  // Undo and Redo reach the points only while the list has the focus, so the filter can be undone
  // straight away.
  m_list->SetFocus();
}

void TrackDialog_t::OnShowProfile() {
  VerticalTrackProfileDialog_t profile(GetTrack(), this);
  profile.DoModal();
}

// ---- What the list tells ----

void TrackDialog_t::OnListSelectionChanged(const TrackRuns_t& runs) {
  if (!runs.empty() && runs.front().FirstPoint() < GetTrack().GetPointCount()) {
    CentreOnSelection(runs);
    ShowStatistics(runs.front().FirstPoint(), runs.front().EndPoint());
  } else {
    ShowStatistics(0, GetTrack().GetPointCount());
  }
  // The map is repainted for an empty selection as well.
  GetMainFrame().GetMapWindow().Refresh();
}

// Applies the same limits as OnInitDialog, 1 point for Show On Map and 2 for Invert. The early
// return keeps a recorded track's buttons from being enabled again.
void TrackDialog_t::OnListPointsChanged() {
  if (IsBeingRecorded()) return;
  const std::size_t points = GetTrack().GetPointCount();
  afx::GetDlgItem(this, kShowOnMap)->Enable(points > 0);
  afx::GetDlgItem(this, kInvert)->Enable(points >= 2);
  EnableProfile();
  RefreshStatistics();
}

// ---- The database ----

void TrackDialog_t::OnTrackKeyChanged(const vdb::TrackId_t& oldKey, const vdb::TrackId_t& newKey) {
  // Both keys are tested because the active track may still have the old one or already carry the
  // new one.
  if (!IsThisTrack(oldKey) && !IsThisTrack(newKey)) return;
  Selection_t::Instance().RenameActiveTrack(newKey);
  m_key = newKey;
  m_name = newKey.GetName().GetText();
  // Replaces whatever was typed in the name field and ends its undo.
  ShowName(m_name);
}

// The dialog hears no change of its own undo and redo (it is detached
// while they replay): whatever it hears of its track ends the redo.
void TrackDialog_t::DropRedo(const vdb::TrackId_t& key) {
  // Compares with m_key, not GetKey, since after an erase there may be no active track to ask.
  if (key == m_key) m_pointsJournal.DropRedo();
}

void TrackDialog_t::OnTrackErased(const vdb::TrackId_t& key) {
  DropRedo(key);
  // The link bar is null until OnInitDialog, and database changes can arrive before that.
  if (IsThisTrack(key) && m_linkBar != nullptr) m_linkBar->Disable();
}

void TrackDialog_t::OnTrackInserted(const vdb::TrackId_t& key, const vdb::Track_t& /*track*/) {
  DropRedo(key);
  if (IsThisTrack(key) && m_linkBar != nullptr && !IsBeingRecorded()) m_linkBar->Enable();
}

void TrackDialog_t::OnTrackUpdated(const vdb::TrackId_t& key, const vdb::Track_t& /*track*/) { DropRedo(key); }

// ---- The dialog's own undo and redo ----

bool TrackDialog_t::FocusOnList() const {
  const wxWindow* focus = wxWindow::FindFocus();
  // The focus may sit in a child window of the list, which counts as the list.
  return focus != nullptr && (focus == m_list || focus->GetParent() == m_list);
}

bool TrackDialog_t::FocusOnName() const {
  const wxWindow* focus = wxWindow::FindFocus();
  return focus != nullptr && focus->GetId() == kName;
}

// Answers by focus: the same button serves the points while the list has it and the text while the
// name field has it. With the focus anywhere else nothing is offered.
bool TrackDialog_t::IsCommandEnabled(int command) const {
  const bool recording = IsBeingRecorded();
  // Copying changes nothing, so it alone remains possible while the track is recorded.
  if (command != kCopyCommand && recording) return false;
  const auto* name = static_cast<const wxTextCtrl*>(afx::GetDlgItem(const_cast<TrackDialog_t*>(this), kName));
  if (FocusOnList()) {
    switch (command) {
      case kCopyCommand:
      case kCutCommand:
      case kDeleteCommand: return m_list->CanEditSelection();
      case kPasteCommand: return m_list->CanPaste();
      case kUndoCommand: return m_pointsJournal.CanUndo();
      case kRedoCommand: return m_pointsJournal.CanRedo();
      default: return false;
    }
  }
  if (FocusOnName()) {
    long from = 0;
    long to = 0;
    name->GetSelection(&from, &to);
    switch (command) {
      case kCopyCommand:
      case kCutCommand:
      case kDeleteCommand: return from != to;
      case kPasteCommand: return afx::IsClipboardFormatAvailable(afx::kCfUnicodeText);
      case kUndoCommand: return CanUndoNameTyping();
      // Redo falls here for the name field, whose second undo already takes the first one back.
      default: return false;
    }
  }
  return false;
}

void TrackDialog_t::RunCommand(int command) {
  // Undo and Redo leave first for the handlers the keyboard uses too; both choose their target by
  // focus themselves.
  if (command == kUndoCommand) {
    OnUndo();
    return;
  }
  if (command == kRedoCommand) {
    OnRedo();
    return;
  }
  const wxBusyCursor wait;
  if (FocusOnList()) {
    switch (command) {
      case kCopyCommand: m_list->OnCopy(); break;
      case kCutCommand: m_list->OnCut(); break;
      case kDeleteCommand: m_list->OnClear(); break;
      case kPasteCommand:
        // Asked again here, although the button follows the same rule, because the clipboard may
        // have changed since.
        if (Selection_t::Instance().IsActiveTrackSet() && m_list->CanPaste()) {
          m_list->OnPaste();
          // The track now has points, so the invitation to draw no longer fits.
          afx::GetDlgItem(this, kHint)->Hide();
        }
        break;
      default: break;
    }
    return;
  }
  if (!FocusOnName()) return;
  auto* name = static_cast<wxTextCtrl*>(afx::GetDlgItem(this, kName));
  switch (command) {
    case kCopyCommand: name->Copy(); break;
    case kCutCommand: name->Cut(); break;
    case kDeleteCommand: {
      long from = 0;
      long to = 0;
      name->GetSelection(&from, &to);
      if (from != to) name->Remove(from, to);
      break;
    }
    case kPasteCommand: name->Paste(); break;
    default: break;
  }
}

void TrackDialog_t::OnCharHook(wxKeyEvent& event) {
  const int code = event.GetKeyCode();
  // Ctrl+V on the list of a new track: the drawing hint goes once points
  // come from the clipboard (the list pastes).
  if (event.ControlDown() && !event.ShiftDown() && code == 'V' && !IsBeingRecorded() && FocusOnList() &&
      m_list->CanPaste())
    afx::GetDlgItem(this, kHint)->Hide();
  // Every other key is skipped on to its control, including the Ctrl+V above, which the list then
  // handles. Ctrl+Z and Ctrl+Y stop here, so the name field's built-in undo does not run as well.
  if (!event.ControlDown() || event.ShiftDown() || (code != 'Z' && code != 'Y') || IsBeingRecorded()) {
    event.Skip();
    return;
  }
  if (code == 'Z') {
    OnUndo();
  } else {
    OnRedo();
  }
}

void TrackDialog_t::OnUndo() {
  const wxBusyCursor wait;
  if (FocusOnList()) {
    StepPointEdits(true);
    return;
  }
  if (FocusOnName()) UndoNameTyping();
}

// Does nothing for the name field, which keeps no redo text.
void TrackDialog_t::OnRedo() {
  const wxBusyCursor wait;
  if (FocusOnList()) StepPointEdits(false);
}

// Moves one step in the journal and the matching step in the list's selection history. The two
// must stay equally long, which the assertions check before anything moves.
void TrackDialog_t::StepPointEdits(bool back) {
  if (IsBeingRecorded()) return;
  TrackPoints_t& points = m_list->GetPoints();
  afx::Selection_t& rows = points.GetSelection();
  // Every step of the journal has its selection in the list's history.
  glo::Assert(rows.GetEarlierStates().empty() == !m_pointsJournal.CanUndo(), kTrackDialogSource, 982);
  glo::Assert(rows.GetForwardStates().empty() == !m_pointsJournal.CanRedo(), kTrackDialogSource, 823);
  // Decided before the step, because Undo and Redo change what the journal answers afterwards.
  const bool stepped = back ? m_pointsJournal.CanUndo() : m_pointsJournal.CanRedo();
  if (stepped) {
    // Without the detachment the replayed changes would arrive as foreign ones and DropRedo would
    // discard the steps still to be redone.
    const vdb::Detach_t quiet(GetDatabase(), this);
    if (back) {
      m_pointsJournal.Undo();
    } else {
      m_pointsJournal.Redo();
    }
  }
  // A rename taken back or done again reached the active track through the
  // selection; an insertion taken back took the track away.
  Selection_t& selection = Selection_t::Instance();
  if (selection.IsActiveTrackSet()) {
    m_key = selection.GetActiveTrackData().GetKey();
  } else {
    // Undoing the insertion of a new track leaves no active track; setting it again by key gives
    // GetTrack something to return for the calls below.
    selection.SetActiveTrack(m_key);
  }
  // The rows are rebuilt before the selection steps, so that the restored selection meets the rows
  // it belongs to.
  m_list->Rebuild();
  if (stepped) {
    if (back) {
      rows.StepBack();
    } else {
      rows.StepForward();
    }
  }
  m_list->ShowSelection();
  m_name = m_key.GetName().GetText();
  // The field shows the track's key after the step, so unconfirmed typing in it is replaced.
  ShowName(m_name);
  OnListPointsChanged();
  RefreshStatistics();
}

void TrackDialog_t::OnTrackPointAppended(const vdb::TrackId_t& key, const vdb::Trackpoint_t& point) {
  if (!IsThisTrack(key)) return;
  m_list->GetPoints().AppendTrackpoint(point);
  // Called directly, since OnListPointsChanged returns early for a track being recorded.
  RefreshStatistics();
}

void TrackDialog_t::OnLastTrackPointErased(const vdb::TrackId_t& key) {
  // Events for other tracks are ignored, as the list holds only the active one's points.
  if (!IsThisTrack(key)) return;
  m_list->GetPoints().EraseLastTrackpoint();
  RefreshStatistics();
}

}  // namespace vd
