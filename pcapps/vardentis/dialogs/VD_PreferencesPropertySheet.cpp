/*
 * Builds the preferences sheet from pages owned by several libraries, picks the tab it opens on
 * and carries the effect of applied settings to the running program. The constructors differ in
 * how the first page is made or the start tab is chosen, and they all end up in AddPages, which
 * fills the book and hooks the buttons. A file-level index holds the last tab between sheets:
 * RememberPage writes it when a button is pressed and the next constructor hands it to the base.
 * OnPagesApplied compares the default grid and datum with the ids taken in AddPages to decide
 * whether the status bar and frame need redrawing.
 */
#include "dialogs/VD_PreferencesPropertySheet.h"

#include "frame/VD_Application.h"
#include "frame/VD_FormView.h"
#include "frame/VD_MainFrame.h"
#include "dialogs/VD_PreferencePages.h"
#include "VD_StatusTexts.h"
#include "artw/ART_PreferencesPage.h"
#include "fndw/FND_PreferencesPage.h"
#include "geo/GEO_Settings.h"
#include "geow/GEOW_PositionPreferencesPage.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"
#include "wlxw/WLXW_PreferencesPage.h"

namespace vd {

namespace {

constexpr unsigned kTextPreferences = 8988;
constexpr unsigned kFindTemplate = fnd::PreferencesPage_t::kTemplateId;
constexpr unsigned kRoutingTemplate = art::PreferencesPage_t::kTemplateId;

// Kept for the run, never stored.
int g_rememberedPreferencesPage = 0;

// A free function because the text is needed for the base class initializer, before the sheet's
// own members exist.
wxString PreferencesSheetTitle() {
  return wxString(win::ResourceString_t(kTextPreferences, "PreferencesPropertySheet", __LINE__).Get());
}

}  // namespace

const std::vector<unsigned>& PreferencesPropertySheet_t::GetTemplates() {
  // Built once, on the first call. The order has to stay that of AddPages, so that a position here
  // is also a tab index: the Find template is entry 7 and its page is tab 7.
  static const std::vector<unsigned> templates{DisplayPreferencesPage_t::kTemplateId,
                                               UnitsPreferencesPage_t::kTemplateId,
                                               geow::PositionPreferencesPage_t::kTemplateId,
                                               FileLocationPreferencesPage_t::kTemplateId,
                                               WaypointPreferencesPage_t::kTemplateId,
                                               WaypointCategoryPreferencesPage_t::kTemplateId,
                                               TimePreferencesPage_t::kTemplateId,
                                               kFindTemplate,
                                               SerialPortPreferencesPage_t::kTemplateId,
                                               wlx::PreferencesPage_t::kTemplateId,
                                               kRoutingTemplate};
  return templates;
}

PreferencesPropertySheet_t::PreferencesPropertySheet_t(wxWindow* parent)
    : afx::PropertySheet_t(parent, PreferencesSheetTitle(), g_rememberedPreferencesPage) {
  AddPages(new DisplayPreferencesPage_t(&GetBook()));
}

// Delegates first, so the pages already exist when FindPage looks through them. The remembered
// start page set on the way is then replaced by the one asked for.
PreferencesPropertySheet_t::PreferencesPropertySheet_t(wxWindow* parent, unsigned startTemplate)
    : PreferencesPropertySheet_t(parent) {
  const int index = FindPage(startTemplate);
  glo::Assert(index >= 0, "PreferencesPropertySheet", __LINE__);
  SetStartPage(index);
  // Tells RememberPage that this tab was picked by the caller and not by the user.
  m_explicitStart = true;
}

PreferencesPropertySheet_t::PreferencesPropertySheet_t(wxWindow* parent, DisplayPreferences_t::Sources_t sources,
                                                       DisplayPreferencesPage_t::FontChooser_t chooseFont)
    : afx::PropertySheet_t(parent, PreferencesSheetTitle(), g_rememberedPreferencesPage) {
  AddPages(new DisplayPreferencesPage_t(&GetBook(), std::move(sources), std::move(chooseFont)));
}

PreferencesPropertySheet_t::~PreferencesPropertySheet_t() = default;

void PreferencesPropertySheet_t::AddPages(DisplayPreferencesPage_t* display) {
  // The ids in force when the sheet opens, kept as the baseline against which OnPagesApplied
  // detects a change.
  m_grid = geo::GetDefaultGrid().GetId();
  m_datum = geo::GetDefaultDatum().GetId();
  wxWindow* book = &GetBook();
  m_display = display;
  AddPage(display, "Display");
  AddPage(new UnitsPreferencesPage_t(book), "Units");
  AddPage(new geow::PositionPreferencesPage_t(book), "Position");
  AddPage(new FileLocationPreferencesPage_t(book), "File Location");
  AddPage(new WaypointPreferencesPage_t(book), "Waypoint");
  AddPage(new WaypointCategoryPreferencesPage_t(book), "Waypoint Categories");
  AddPage(new TimePreferencesPage_t(book), "Time");
  AddPage(new fnd::PreferencesPage_t(book), "Find");
  AddPage(new SerialPortPreferencesPage_t(book), "Transfer");
  AddPage(new wlx::PreferencesPage_t(book), "Web Links");
  // The page is made only when it is shown: a window on the book that is
  // not one of its pages would still be laid out by it.
  Application_t* app = GetApplication();
  // Routing comes last, so leaving it out does not shift the index of another tab. The page gets a
  // null map window while there is no main frame.
  if (app != nullptr && app->SupportsRouting()) {
    MainFrame_t* frame = app->GetMainWnd();
    AddPage(new art::PreferencesPage_t(book, frame != nullptr ? &frame->GetMapWindow() : nullptr), "Routing");
  }
  // A remembered page beyond the pages (none stays for a shorter sheet).
  if (GetStartPage() >= static_cast<int>(GetBook().GetPageCount())) SetStartPage(0);
  // The tab is noted before the button is passed on. Without Skip the click would end here, and
  // nothing further along would apply the pages or close the sheet.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    RememberPage();
    event.Skip();
  }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    RememberPage();
    event.Skip();
  }, wxID_CANCEL);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    RememberPage();
    event.Skip();
  }, wxID_APPLY);
}

void PreferencesPropertySheet_t::RememberPage() {
  const int active = GetActiveIndex();
  // With a caller's start tab, a button pressed while that tab is still active leaves the
  // remembered index alone. Opened on Find (7) with 2 remembered, OK on Find keeps 2, while OK
  // after moving to Units stores 1.
  if (!m_explicitStart || active != GetStartPage()) g_rememberedPreferencesPage = active;
  m_explicitStart = false;
}

void PreferencesPropertySheet_t::OnPagesApplied() {
  Application_t* app = GetApplication();
  // Counted up before the frame and the form view are refreshed, whether or not grid or datum
  // changed.
  if (app != nullptr) app->IncrementPreferencesGeneration();
  MainFrame_t* frame = app != nullptr ? app->GetMainWnd() : nullptr;
  const geo::Grids_t grid = geo::GetDefaultGrid().GetId();
  const geo::Datums_t datum = geo::GetDefaultDatum().GetId();
  if (grid != m_grid || datum != m_datum) {
    if (frame != nullptr) {
      frame->SetStatusText(9194, GetDatumPaneText());
      // Refresh marks the frame for repainting and Update carries it out now, while the sheet may
      // still be open after Apply.
      frame->Refresh();
      frame->Update();
    }
    // The new ids become the baseline, so a second Apply without another change skips the redraw.
    m_grid = grid;
    m_datum = datum;
  }
  if (frame != nullptr) frame->GetFormView().OnUpdate();
}

int PreferencesPropertySheet_t::GetRememberedPage() { return g_rememberedPreferencesPage; }
void PreferencesPropertySheet_t::SetRememberedPage(int index) { g_rememberedPreferencesPage = index; }

void PreferencesPropertySheet_t::ShowFindPage(wxWindow* parent) {
  PreferencesPropertySheet_t sheet(parent, kFindTemplate);
  sheet.DoModal();
}

}  // namespace vd
