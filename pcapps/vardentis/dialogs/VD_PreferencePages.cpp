/*
 * Builds six preference pages, each a thin window over a model that holds the values and the
 * rules. For each page one constructor makes the model over the program's settings and hands it to
 * a second, which takes any model, creates the controls and shows the model's values. User events
 * go to the model and mark the page modified. Where a page overrides OnKillActive, the model's
 * Save runs there, and a message it returns is shown and keeps the page open; OnOK then passes on
 * to the model and clears the modified mark. Texts written back by the code use ChangeValue, which
 * sends no event, so they do not count as edits.
 */
#include "dialogs/VD_PreferencePages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "frame/VD_Application.h"
#include "VD_Document.h"
#include "frame/VD_Images.h"
#include "frame/VD_MainFrame.h"
#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_FolderBrowser.h"
#include "afx/AFX_ImageSelector.h"
#include "afx/AFX_WindowUtils.h"
#include "geo/GEO_Heading.h"
#include "spo/SPO_SerialPortSettings.h"
#include "spo/SPO_SerialPorts.h"
#include "mapview/VD_MapWindow.h"
#include "vdb/records/VDB_WaypointType.h"
#include "win/WIN_MessageBox.h"

namespace vd {

namespace {

constexpr unsigned kBrowseTitle = 4121;

void PrefLabel(wxWindow& page, const char* text, const afx::DlgRect_t& rect) {
  new wxStaticText(&page, wxID_ANY, text, afx::DlgPos(page, rect), afx::DlgSize(page, rect));
}

// A refused value: its message, and the page stays.
bool PrefAccepted(const std::wstring& message) {
  // An empty message is the models' sign that the value was accepted.
  if (message.empty()) return true;
  win::ShowMessageBox(message, win::kMbOk);
  return false;
}

// A drop-down list: the template's height is that of the open list.
wxChoice* PrefChoice(wxWindow& page, int id, const afx::DlgRect_t& rect) {
  // Only the height is replaced: the serial port list's {24, 50, 120, 80} becomes {24, 50, 120,
  // 14}. wxWidgets sizes the open list itself.
  const afx::DlgRect_t closed{rect.x, rect.y, rect.w, 14};
  return new wxChoice(&page, id, afx::DlgPos(page, closed), afx::DlgSize(page, closed));
}

}  // namespace

// ---- File Location (template 169) ----

FileLocationPreferencesPage_t::FileLocationPreferencesPage_t(wxWindow* book)
    : FileLocationPreferencesPage_t(book, std::make_unique<FileLocationPreferences_t>(Registry_t::Instance())) {}

// The edit handler is bound after the folder has been shown and the modified mark cleared, so
// setting up the page does not count as a change by the user.
FileLocationPreferencesPage_t::FileLocationPreferencesPage_t(wxWindow* book,
                                                             std::unique_ptr<FileLocationPreferences_t> model)
    : afx::PropertyPage_t(book, kTemplateId), m_model(std::move(model)) {
  using Model_t = FileLocationPreferences_t;
  SetClientSize(afx::DlgSize(*this, {0, 0, 260, 60}));
  PrefLabel(*this, "Default &File Location:", {7, 10, 100, 8});
  const afx::DlgRect_t edit{7, 22, 190, 14};
  m_edit = new wxTextCtrl(this, Model_t::kFolderEdit, wxString(m_model->GetFolder()), afx::DlgPos(*this, edit),
                          afx::DlgSize(*this, edit));
  const afx::DlgRect_t browse{203, 22, 50, 14};
  new wxButton(this, Model_t::kBrowse, "Browse...", afx::DlgPos(*this, browse), afx::DlgSize(*this, browse));
  m_model->OnInitDialog();
  SetModified(false);
  m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    // Save is given this flag along with the text, so the model can tell a folder the user entered
    // from the one that was merely displayed.
    m_userModified = true;
    m_model->OnEditChange();
    SetModified(true);
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, Model_t::kBrowse);
}

FileLocationPreferencesPage_t::~FileLocationPreferencesPage_t() = default;

void FileLocationPreferencesPage_t::OnBrowse() {
  // The model decides where browsing starts and calls back for the window. The callback leaves its
  // first argument unused, as the title comes from kBrowseTitle.
  const std::wstring chosen = m_model->Browse(
      [this](const std::wstring&, const std::wstring& start) { return afx::BrowseForFolder(this, start, kBrowseTitle); });
  // An empty result means that no folder was chosen; the edit and the modified mark stay as they
  // were.
  if (chosen.empty()) return;
  // SetValue sends wxEVT_TEXT, so the handler bound in the constructor sets m_userModified and
  // tells the model. With ChangeValue the new folder would be shown but not reported as changed.
  m_edit->SetValue(wxString(chosen));  // counts as the user's change
}

bool FileLocationPreferencesPage_t::OnKillActive() {
  // The text is read from the control only now; the edit handler tells the model that something
  // changed, not what.
  if (PrefAccepted(m_model->Save(m_edit->GetValue().ToStdWstring(), m_userModified))) return true;
  m_edit->SetFocus();
  return false;
}

void FileLocationPreferencesPage_t::OnOK() {
  m_model->OnOK();
  SetModified(false);
}

// ---- Transfer (template 170) ----

SerialPortPreferencesPage_t::SerialPortPreferencesPage_t(wxWindow* book)
    : SerialPortPreferencesPage_t(
          book, std::make_unique<SerialPortPreferences_t>(spo::GetSerialPortSettings(), spo::EnumerateSerialPorts())) {}

SerialPortPreferencesPage_t::SerialPortPreferencesPage_t(wxWindow* book,
                                                         std::unique_ptr<SerialPortPreferences_t> model)
    : afx::PropertyPage_t(book, kTemplateId), m_model(std::move(model)) {
  using Model_t = SerialPortPreferences_t;
  SetClientSize(afx::DlgSize(*this, {0, 0, 260, 80}));
  const afx::DlgRect_t group{7, 7, 246, 66};
  new wxStaticBox(this, wxID_ANY, "Serial Devices", afx::DlgPos(*this, group), afx::DlgSize(*this, group));
  const afx::DlgRect_t ignore{14, 20, 230, 10};
  const afx::DlgRect_t search{14, 34, 230, 10};
  // wxRB_GROUP starts a new group and the next radio button joins it, which makes the two exclude
  // each other.
  auto* ignoreButton = new wxRadioButton(this, Model_t::kIgnore, "Ignore Korvex devices on serial ports",
                                         afx::DlgPos(*this, ignore), afx::DlgSize(*this, ignore), wxRB_GROUP);
  auto* searchButton = new wxRadioButton(this, Model_t::kSearch, "Search for Korvex devices on the following serial port",
                                         afx::DlgPos(*this, search), afx::DlgSize(*this, search));
  m_list = PrefChoice(*this, Model_t::kPortList, {24, 50, 120, 80});

  // The model is initialised before its check state, entries and selection are read for the
  // controls.
  m_model->OnInitDialog();
  (m_model->IsSearchChecked() ? searchButton : ignoreButton)->SetValue(true);
  for (const std::wstring& entry : m_model->GetEntries()) m_list->Append(wxString(entry));
  // The index refers to the entries just appended, so this must come after the loop.
  m_list->SetSelection(m_model->GetSelection());
  m_list->Enable(m_model->IsListEnabled());
  SetModified(false);

  // One handler serves the whole id range from kIgnore to kSearch, so kIgnore must not be the
  // larger of the two. The event's id tells the model which button was chosen, and the model then
  // decides whether the port list is usable.
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& event) {
    m_model->OnButton(static_cast<Model_t::Control_t>(event.GetId()));
    m_list->Enable(m_model->IsListEnabled());
    SetModified(true);
  }, Model_t::kIgnore, Model_t::kSearch);
  m_list->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
    // The list was filled in the order of GetEntries, so the position in it is also the index of
    // the entry.
    m_model->OnSelect(event.GetSelection());
    SetModified(true);
  });
}

SerialPortPreferencesPage_t::~SerialPortPreferencesPage_t() = default;

// This page has no OnKillActive of its own: both handlers pass the choice to the model at once,
// and there is no typed text left to check.
void SerialPortPreferencesPage_t::OnOK() {
  m_model->OnOK();
  SetModified(false);
}

// ---- Time (template 8729) ----

TimePreferencesPage_t::TimePreferencesPage_t(wxWindow* book)
    : TimePreferencesPage_t(book, std::make_unique<TimePreferences_t>(win::GetTimeSettings())) {}

TimePreferencesPage_t::TimePreferencesPage_t(wxWindow* book, std::unique_ptr<TimePreferences_t> model)
    : afx::PropertyPage_t(book, kTemplateId), m_model(std::move(model)) {
  using Model_t = TimePreferences_t;
  SetClientSize(afx::DlgSize(*this, {0, 0, 260, 70}));
  const afx::DlgRect_t group{7, 7, 246, 56};
  new wxStaticBox(this, wxID_ANY, "Display Times", afx::DlgPos(*this, group), afx::DlgSize(*this, group));
  const afx::DlgRect_t local{14, 20, 230, 10};
  const afx::DlgRect_t offset{14, 38, 180, 10};
  auto* localButton = new wxRadioButton(this, Model_t::kLocalTime, "Use the &Local Time Zone on this computer ",
                                        afx::DlgPos(*this, local), afx::DlgSize(*this, local), wxRB_GROUP);
  auto* offsetButton = new wxRadioButton(this, Model_t::kUtcOffset, "Use an offset from &UTC ( -12 to + 13  hours ):",
                                         afx::DlgPos(*this, offset), afx::DlgSize(*this, offset));
  const afx::DlgRect_t edit{198, 36, 40, 14};
  m_edit = new wxTextCtrl(this, Model_t::kOffsetEdit, wxString(m_model->GetOffsetText()), afx::DlgPos(*this, edit),
                          afx::DlgSize(*this, edit));
  (m_model->UsesLocalTime() ? localButton : offsetButton)->SetValue(true);
  // The offset can be typed only while the offset button is the checked one; the radio handler
  // below keeps this up to date through the model.
  m_edit->Enable(!m_model->UsesLocalTime());
  m_model->OnInitDialog();
  SetModified(false);

  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    // The checked button is looked up in the group that begins at kLocalTime, not taken from the
    // event, in the same way as OnKillActive does it.
    const int checked = afx::GetCheckedRadioButton(this, TimePreferences_t::kLocalTime);
    m_model->OnButton(checked);
    m_edit->Enable(m_model->IsOffsetEditEnabled(checked));
    // The page is marked only if the model reports a change, so a click that changes nothing for
    // the model leaves the mark alone.
    if (m_model->IsDirty()) SetModified(true);
  }, Model_t::kLocalTime, Model_t::kUtcOffset);
  m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    // Only the fact of the edit is passed on. The text may be half typed here, so it is read and
    // checked in OnKillActive.
    m_model->OnOffsetEdit();
    SetModified(true);
  });
}

TimePreferencesPage_t::~TimePreferencesPage_t() = default;

bool TimePreferencesPage_t::OnKillActive() {
  const int checked = afx::GetCheckedRadioButton(this, TimePreferences_t::kLocalTime);
  // The model gets the checked button together with the text. If it refuses, the focus goes to the
  // offset for correction.
  if (PrefAccepted(m_model->Save(checked, m_edit->GetValue().ToStdWstring()))) return true;
  m_edit->SetFocus();
  return false;
}

void TimePreferencesPage_t::OnOK() {
  m_model->OnOK();
  SetModified(false);
}

// ---- Units (template 8724) ----

namespace {

// One row of the Units page: a model control id with its label and list. The id selects the
// model's items and selection, and is also the window id of the list.
struct UnitsPageList_t {
  UnitsPreferences_t::Control_t id;
  const char* label;
  afx::DlgRect_t labelRect;
  afx::DlgRect_t listRect;
};
// Rows are 18 units apart, and each label starts 3 units below the top of its list. The height of
// 80 is that of the open list, which PrefChoice replaces. The doubled && shows as one ampersand,
// since a single one would mark a shortcut key.
const UnitsPageList_t kUnitsPageLists[] = {
    {UnitsPreferences_t::kDistance, "Distance && Speed:", {7, 10, 80, 8}, {90, 7, 100, 80}},
    {UnitsPreferences_t::kHeading, "Heading:", {7, 28, 80, 8}, {90, 25, 100, 80}},
    {UnitsPreferences_t::kElevation, "Altitude/Elevation:", {7, 46, 80, 8}, {90, 43, 100, 80}},
    {UnitsPreferences_t::kDepth, "Depth:", {7, 64, 80, 8}, {90, 61, 100, 80}},
    {UnitsPreferences_t::kArea, "Area:", {7, 82, 80, 8}, {90, 79, 100, 80}},
    {UnitsPreferences_t::kTemperature, "Temperature:", {7, 100, 80, 8}, {90, 97, 100, 80}},
};

// The magnetic variation where the main map is centred; none without a map.
double MainMapVariation() {
  // The page can be built without an application or a main window, and the map must not be asked
  // for then. The model is given this function, not a number, so each call reads the map centre of
  // that moment.
  if (GetApplication() == nullptr || GetApplication()->GetMainWnd() == nullptr) return 0.0;
  return geo::GetMagneticVariation(GetMainFrame().GetMapWindow().GetCenter());
}

}  // namespace

UnitsPreferencesPage_t::UnitsPreferencesPage_t(wxWindow* book)
    : UnitsPreferencesPage_t(book, std::make_unique<UnitsPreferences_t>(mat::GetUnitSettings(), geo::GetSettings(),
                                                                          &MainMapVariation)) {}

UnitsPreferencesPage_t::UnitsPreferencesPage_t(wxWindow* book, std::unique_ptr<UnitsPreferences_t> model)
    : afx::PropertyPage_t(book, kTemplateId), m_model(std::move(model)) {
  SetClientSize(afx::DlgSize(*this, {0, 0, 260, 120}));
  for (const UnitsPageList_t& list : kUnitsPageLists) {
    PrefLabel(*this, list.label, list.labelRect);
    wxChoice* choice = PrefChoice(*this, list.id, list.listRect);
    // The items go in before the selection is set, because the selection is an index into them.
    for (const geo::ComboItem_t& item : UnitsPreferences_t::GetItems(list.id)) choice->Append(wxString(item.text));
    choice->SetSelection(m_model->GetSelection(list.id));
    // The id is captured by value, so each list's handler keeps its own. The handlers use m_edit,
    // which is created only after the loop; that works because SetSelection sends no event and the
    // user cannot choose anything before the constructor is done.
    Bind(wxEVT_CHOICE, [this, id = list.id](wxCommandEvent& event) {
      m_model->OnSelect(id, event.GetSelection());
      // Of the six lists only Heading leads to a refresh of the variation field's text and state.
      if (id == UnitsPreferences_t::kHeading) ShowVariation();
      SetModified(true);
    }, list.id);
  }
  const afx::DlgRect_t edit{196, 25, 50, 14};
  m_edit = new wxTextCtrl(this, UnitsPreferences_t::kVariation, wxString(), afx::DlgPos(*this, edit),
                          afx::DlgSize(*this, edit));
  ShowVariation();
  m_model->OnInitDialog();
  SetModified(false);
  // The toolkit has no upper-case edit style: typed text is upper-cased
  // here, keeping the caret where it was.
  m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    const wxString typed = m_edit->GetValue();
    // The model receives every keystroke and returns the upper-case form, so Save needs no text
    // later.
    const std::wstring upper = m_model->OnVariationEdit(typed.ToStdWstring());
    // The control is rewritten only if the text differs. ChangeValue sends no event, so this
    // handler does not call itself, but it loses the caret: for "3.5e" with the caret at 4, the
    // text becomes "3.5E" and the caret is set to 4 again.
    if (wxString(upper) != typed) {
      const long caret = m_edit->GetInsertionPoint();
      m_edit->ChangeValue(wxString(upper));
      m_edit->SetInsertionPoint(caret);
    }
    if (m_model->IsDirty()) SetModified(true);
  });
}

UnitsPreferencesPage_t::~UnitsPreferencesPage_t() = default;

// Shows the variation text and one of three states: disabled, enabled but read-only, or editable.
// Any state other than kDisabled and kEditable gives the read-only one, in which the text can
// still be selected and copied.
void UnitsPreferencesPage_t::ShowVariation() {
  m_edit->ChangeValue(wxString(m_model->GetVariationText()));
  const UnitsPreferences_t::EditState_t state = m_model->GetEditState();
  m_edit->Enable(state != UnitsPreferences_t::EditState_t::kDisabled);
  m_edit->SetEditable(state == UnitsPreferences_t::EditState_t::kEditable);
}

bool UnitsPreferencesPage_t::OnKillActive() {
  if (!PrefAccepted(m_model->Save())) {
    m_edit->SetFocus();
    return false;
  }
  // After a successful Save the field shows the text as the model now gives it, which may differ
  // from what was typed.
  m_edit->ChangeValue(wxString(m_model->GetVariationText()));
  return true;
}

void UnitsPreferencesPage_t::OnOK() {
  m_model->OnOK();
  SetModified(false);
}

// ---- Waypoint (template 8726) ----

namespace {

// Null when no document is open, so the model has to accept a null database.
vdb::Database_t* OpenDocumentDatabase() {
  return Document_t::Exists() ? &Document_t::GetDocument().GetDatabase() : nullptr;
}

}  // namespace

WaypointPreferencesPage_t::WaypointPreferencesPage_t(wxWindow* book)
    : WaypointPreferencesPage_t(book,
                                std::make_unique<WaypointPreferences_t>(vdb::WaypointPreferences_t::Instance(),
                                                                        OpenDocumentDatabase(),
                                                                        vdb::WaypointImages_t::ForCurrentThread()),
                                vdb::WaypointImages_t::ForCurrentThread()) {}

WaypointPreferencesPage_t::WaypointPreferencesPage_t(wxWindow* book, std::unique_ptr<WaypointPreferences_t> model,
                                                     vdb::WaypointImages_t& images)
    : afx::PropertyPage_t(book, kTemplateId), m_model(std::move(model)) {
  using Model_t = WaypointPreferences_t;
  SetClientSize(afx::DlgSize(*this, {0, 0, 260, 140}));
  PrefLabel(*this, "Limit application created names to", {7, 10, 120, 8});
  const afx::DlgRect_t length{130, 7, 40, 14};
  // An editable combo box: the user may type a length or pick one, so the value is handled as text
  // and checked by the model's Save.
  auto* lengthBox = new wxComboBox(this, Model_t::kNameLength, wxString(m_model->GetLengthText()),
                                   afx::DlgPos(*this, length), afx::DlgSize(*this, length));
  for (const std::wstring& choice : Model_t::GetLengthChoices()) lengthBox->Append(wxString(choice));
  PrefLabel(*this, "characters", {174, 10, 50, 8});
  const afx::DlgRect_t group{7, 28, 246, 106};
  new wxStaticBox(this, wxID_ANY, "Waypoint Defaults", afx::DlgPos(*this, group), afx::DlgSize(*this, group));
  PrefLabel(*this, "Name Prefix:", {14, 42, 60, 8});
  const afx::DlgRect_t prefix{80, 40, 100, 14};
  auto* prefixEdit = new wxTextCtrl(this, Model_t::kPrefix, wxString(m_model->GetPrefix()),
                                    afx::DlgPos(*this, prefix), afx::DlgSize(*this, prefix));
  PrefLabel(*this, "Example Name:", {14, 60, 60, 8});
  const afx::DlgRect_t example{80, 60, 100, 8};
  m_example = new wxStaticText(this, Model_t::kExample, wxString(), afx::DlgPos(*this, example),
                               afx::DlgSize(*this, example));
  PrefLabel(*this, "Symbol:", {14, 78, 60, 8});
  const afx::DlgRect_t symbol{80, 74, 30, 16};
  // An empty panel that only provides the place and the id kSymbol, which the image selector is
  // then initialised with.
  new wxPanel(this, Model_t::kSymbol, afx::DlgPos(*this, symbol), afx::DlgSize(*this, symbol));
  m_symbol = new afx::ImageSelector_t;
  m_symbol->InitializeWithGroups(this, Model_t::kSymbol, &images, GetSymbolSelectorGroups(images));
  m_symbol->SetImageIndex({m_model->GetImageIndex(), 0});
  PrefLabel(*this, "Display:", {14, 98, 60, 8});
  wxChoice* display = PrefChoice(*this, Model_t::kDisplay, {80, 96, 100, 60});
  for (std::int32_t mode : Model_t::GetDisplayModes()) display->Append(wxString(vdb::GetDisplayModeName(mode)));
  display->SetSelection(m_model->GetDisplayMode());
  const afx::DlgRect_t check{14, 116, 236, 10};
  auto* mapFeature = new wxCheckBox(this, Model_t::kMapFeature, "Also use these defaults for waypoints created on a map feature",
                                    afx::DlgPos(*this, check), afx::DlgSize(*this, check));
  mapFeature->SetValue(m_model->GetMapFeatureCheck());
  m_model->OnInitDialog();
  // Needs m_example and an initialised model, so it comes after both. The example is shown once
  // here and again after each change of prefix or length.
  ShowExample();
  SetModified(false);

  prefixEdit->Bind(wxEVT_TEXT, [this, prefixEdit](wxCommandEvent&) {
    m_model->OnPrefixEdit(prefixEdit->GetValue().ToStdWstring());
    ShowExample();
    SetModified(true);
  });
  // Typing and choosing an entry both end here; a chosen entry's text is
  // already in the edit.
  auto onLength = [this, lengthBox](wxCommandEvent&) {
    m_model->OnLengthEdit(lengthBox->GetValue().ToStdWstring());
    ShowExample();
    SetModified(true);
  };
  lengthBox->Bind(wxEVT_TEXT, onLength);
  lengthBox->Bind(wxEVT_COMBOBOX, onLength);
  // Bound on the page without an id, so it takes the image change event of any child; the symbol
  // selector is the only image selector on this page.
  Bind(afx::EVT_IMAGE_CHANGED, [this](wxCommandEvent&) {
    m_model->OnSymbol(m_symbol->GetImage());
    SetModified(true);
  });
  display->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
    // A negative selection means that nothing is chosen. Cast to size_t it would become a huge
    // index into the modes.
    if (event.GetSelection() < 0) return;
    // The list was filled from GetDisplayModes in order, so the position is turned back into a
    // mode through the same list.
    m_model->OnDisplayMode(Model_t::GetDisplayModes()[static_cast<std::size_t>(event.GetSelection())]);
    SetModified(true);
  });
  mapFeature->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
    m_model->OnMapFeature(event.IsChecked());
    // Marks the page only when the model reports a change, unlike the handlers above, which mark
    // it on each event.
    if (m_model->IsDirty()) SetModified(true);
  });
}

WaypointPreferencesPage_t::~WaypointPreferencesPage_t() = default;

// Refreshes the sample name and greys it out when the model says that no example applies.
void WaypointPreferencesPage_t::ShowExample() {
  m_example->Enable(m_model->IsExampleEnabled());
  m_example->SetLabel(wxString(m_model->GetExample()));
}

bool WaypointPreferencesPage_t::OnKillActive() {
  if (PrefAccepted(m_model->Save())) return true;
  // The length box is not kept in a member, so it is found again by its id among the page's
  // children.
  FindWindow(WaypointPreferences_t::kNameLength)->SetFocus();
  return false;
}

void WaypointPreferencesPage_t::OnOK() {
  m_model->OnOK();
  SetModified(false);
}

// ---- Waypoint Categories (template 9271) ----

WaypointCategoryPreferencesPage_t::WaypointCategoryPreferencesPage_t(wxWindow* book)
    : WaypointCategoryPreferencesPage_t(
          book, std::make_unique<WaypointCategoryPreferences_t>(vdb::WaypointCategoryNames_t::Instance())) {}

WaypointCategoryPreferencesPage_t::WaypointCategoryPreferencesPage_t(
    wxWindow* book, std::unique_ptr<WaypointCategoryPreferences_t> model)
    : afx::PropertyPage_t(book, kTemplateId), m_model(std::move(model)) {
  using Model_t = WaypointCategoryPreferences_t;
  SetClientSize(afx::DlgSize(*this, {0, 0, 260, 140}));
  // Two columns of eight.
  for (std::size_t i = 0; i < Model_t::kCount; ++i) {
    // For i = 10 the column is 1 and the row 2: label "11 -" at x 7 + 126 = 133, y 10 + 32 = 42,
    // and its edit at x 151, y 39. The layout holds 16 names; a larger kCount would start a third
    // column outside the page's width of 260.
    const int column = static_cast<int>(i / 8);
    const int row = static_cast<int>(i % 8);
    const std::string label = std::to_string(i + 1) + " -";
    PrefLabel(*this, label.c_str(), {7 + column * 126, 10 + row * 16, 16, 8});
    const afx::DlgRect_t rect{25 + column * 126, 7 + row * 16, 100, 14};
    // The ids run on from kFirstEdit, one for each name, so that range has to stay free of other
    // controls.
    auto* edit = new wxTextCtrl(this, Model_t::kFirstEdit + static_cast<int>(i), wxString(m_model->GetNames()[i]),
                                afx::DlgPos(*this, rect), afx::DlgSize(*this, rect));
    edit->SetMaxLength(Model_t::kMaxNameLength);
    // The model learns only that something changed; OnKillActive collects the texts.
    edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
      m_model->OnEdit();
      SetModified(true);
    });
    // The position in m_edits is the category's index, on which both loops of OnKillActive rely.
    m_edits.push_back(edit);
  }
  m_model->OnInitDialog();
  SetModified(false);
}

WaypointCategoryPreferencesPage_t::~WaypointCategoryPreferencesPage_t() = default;

bool WaypointCategoryPreferencesPage_t::OnKillActive() {
  std::vector<std::wstring> texts;
  for (wxTextCtrl* edit : m_edits) texts.push_back(edit->GetValue().ToStdWstring());
  // Save gets all names in category order. Its result is not looked at, and this page never
  // refuses to be left.
  m_model->Save(texts);
  // The edits are refilled from the model, so they show the names as it holds them after Save.
  // ChangeValue keeps this from reaching the edit handler and marking the page modified again.
  for (std::size_t i = 0; i < m_edits.size(); ++i) m_edits[i]->ChangeValue(wxString(m_model->GetNames()[i]));
  return true;
}

void WaypointCategoryPreferencesPage_t::OnOK() {
  m_model->OnOK();
  SetModified(false);
}

}  // namespace vd
