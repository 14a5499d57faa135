/*
 * Shows the display settings as drop-down lists and a font button, and leaves the values and their
 * rules to the model. Build makes and fills the controls from one table, loads the model, copies
 * its selections into the lists and only then binds the events. After that each user choice goes
 * to the model, whose answer decides whether the page counts as modified.
 */
#include "dialogs/VD_DisplayPreferencesPage.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>

#include "frame/VD_Application.h"
#include "frame/VD_MainFrame.h"
#include "dialogs/VD_MapFontDialog.h"
#include "afx/AFX_DialogTemplate.h"
#include "glo/GLO_Exception.h"

namespace vd {

namespace {

using Page_t = DisplayPreferences_t;

// Template 168, 304 by 102 dialog units: the labels and lists in two
// columns, the font button below them.
struct DisplayPageList_t {
  Page_t::Control_t id;
  const char* label;
  afx::DlgRect_t labelRect;
  afx::DlgRect_t listRect;
};
// Drives the creation, filling, selection and binding of the lists, so a row added here is handled
// in all four. Labels start 3 units below the top of their list (10 against 7), which lines the
// texts up.
const DisplayPageList_t kDisplayPageLists[] = {
    {Page_t::kServices, "Services:", {7, 10, 62, 8}, {72, 7, 70, 60}},
    {Page_t::kMiniMapSize, "MiniMap Size:", {7, 30, 62, 8}, {72, 27, 70, 60}},
    {Page_t::kSymbolSize, "Symbol Size:", {7, 50, 62, 8}, {72, 47, 70, 80}},
    {Page_t::kRouteAvoidances, "Route Avoidances:", {155, 10, 72, 8}, {228, 7, 70, 60}},
    {Page_t::kSpotSoundings, "Spot Soundings:", {155, 30, 72, 8}, {228, 27, 70, 60}},
    {Page_t::kLightSectors, "Light Sectors:", {155, 50, 72, 8}, {228, 47, 70, 60}},
};
constexpr afx::DlgRect_t kDisplayPageSize{0, 0, 304, 102};
constexpr afx::DlgRect_t kChangeMapFontRect{7, 75, 80, 14};

// Gathers the program's shared settings objects; the callback looks up the main frame only when it
// is called, not when the page is built.
Page_t::Sources_t ProgramDisplaySources() {
  return Page_t::Sources_t{map::DisplaySettings_t::Instance(), DisplaySettings_t::Instance(), Registry_t::Instance(),
                           map::MapFont_t::Instance(), win::GetSettingsKey(),
                           [] { GetMainFrame().GetMiniMapWindow().UpdateSize(); }};
}

}  // namespace

DisplayPreferencesPage_t::DisplayPreferencesPage_t(wxWindow* book)
    : DisplayPreferencesPage_t(book, ProgramDisplaySources(), {}) {
  // Set after the delegated constructor, which got an empty chooser. Build does not call the
  // chooser, it only binds the button that later does.
  m_chooseFont = [this](LOGFONTW& font) { return RunMapFontDialog(this, font); };
}

DisplayPreferencesPage_t::DisplayPreferencesPage_t(wxWindow* book, DisplayPreferences_t::Sources_t sources,
                                                   FontChooser_t chooseFont)
    : afx::PropertyPage_t(book, kTemplateId),
      m_model(std::make_unique<DisplayPreferences_t>(std::move(sources))),
      m_chooseFont(std::move(chooseFont)) {
  Build();
}

DisplayPreferencesPage_t::~DisplayPreferencesPage_t() = default;

void DisplayPreferencesPage_t::Build() {
  SetClientSize(afx::DlgSize(*this, kDisplayPageSize));
  for (const DisplayPageList_t& list : kDisplayPageLists) {
    new wxStaticText(this, wxID_ANY, list.label, afx::DlgPos(*this, list.labelRect), afx::DlgSize(*this, list.labelRect));
    // A drop-down list: the template's height is that of the open list.
    const afx::DlgRect_t closed{list.listRect.x, list.listRect.y, list.listRect.w, 14};
    auto* choice = new wxChoice(this, list.id, afx::DlgPos(*this, closed), afx::DlgSize(*this, closed));
    for (const std::wstring& item : Page_t::GetItems(list.id)) {
      // The Append inside the check is what fills the list, so the check cannot be dropped on its
      // own. A negative index means the item was not added.
      glo::Assert(choice->Append(wxString(item)) >= 0, "DisplayPreferencesPage", 51);
    }
  }
  new wxButton(this, Page_t::kChangeMapFont, "Change Map &Font", afx::DlgPos(*this, kChangeMapFontRect),
               afx::DlgSize(*this, kChangeMapFontRect));

  // The model must be loaded before its selections are read, and the lists filled before an index
  // can be selected.
  m_model->OnInitDialog();
  for (const DisplayPageList_t& list : kDisplayPageLists) {
    static_cast<wxChoice*>(FindWindow(list.id))->SetSelection(m_model->GetSelection(list.id));
  }
  SetModified(false);

  for (const DisplayPageList_t& list : kDisplayPageLists) {
    // The id is copied into the handler, because the loop's reference does not outlive the loop.
    Bind(wxEVT_CHOICE, [this, id = list.id](wxCommandEvent& event) {
      if (m_model->OnSelectionChange(id, event.GetSelection())) SetModified(true);
    }, list.id);
  }
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChangeMapFont(); }, Page_t::kChangeMapFont);
}

void DisplayPreferencesPage_t::OnChangeMapFont() {
  if (m_model->OnChangeMapFont(m_chooseFont)) SetModified(true);
}

bool DisplayPreferencesPage_t::OnKillActive() {
  // The model is brought up to date, and leaving the page is never refused.
  m_model->UpdateData();
  return true;
}

void DisplayPreferencesPage_t::OnOK() {
  m_model->OnOK();
  SetModified(false);
}

}  // namespace vd
