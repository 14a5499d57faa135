/*
 * Runs the tabbed dialog that finds places by name. It offers the pages that the product's
 * directory, the basemap and the document's waypoints can serve, and sends a page's search to the
 * task for its type, which fills the shared result vector. Pages enter the notebook and m_pages in
 * the same order, so one index serves both, and the page handlers depend on that. Search texts
 * travel from the pages to the search partly through the settings singleton, which the destructor
 * reads afresh.
 */
#include "fndw/FND_NameDialog.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "afx/AFX_Controls.h"
#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_WindowUtils.h"
#include "fnd/FND_AddressStrategy.h"
#include "fnd/FND_InstalledMaps.h"
#include "fnd/FND_RecentResults.h"
#include "fnd/FND_Registry.h"
#include "fnd/FND_WaypointResult.h"
#include "fnd/FND_NameFilter.h"
#include "fndw/FND_NameEuroPostalPage.h"
#include "fndw/FND_NameFeaturePages.h"
#include "fndw/FND_NameJpnAddressPage.h"
#include "fndw/FND_NameJpnAddressWizardPage.h"
#include "fndw/FND_NamePlsPage.h"
#include "fndw/FND_NameStreetPages.h"
#include "glo/GLO_Char.h"
#include "mapw/MAP_Window.h"
#include "mpl/MPL_CscFilter.h"
#include "win/WIN_Locale.h"
#include "win/WIN_MessageBox.h"

namespace fnd {

namespace {

// A directory of the dialog's own: it is closed with the dialog, so the
// index files are read afresh by the next one.
std::unique_ptr<mpl::MapDirectory_t> OpenDirectory(std::uint32_t productKey) {
  // The family is the upper half of the product key: 0x00050012 gives family 5. Family 0 and a
  // family that fails to open both get a default-constructed directory, so the code below asks
  // IsOpen rather than testing for null.
  const auto family = static_cast<std::uint16_t>(productKey >> 16);
  if (family != 0) {
    try {
      return mpl::OpenFamilyDirectory(family);
    } catch (const glo::Exception_t&) {
      // A family whose index cannot be opened offers no map pages.
    }
  }
  return std::make_unique<mpl::MapDirectory_t>();
}

std::set<std::uint32_t> InstalledMapsOf(const mpl::MapDirectory_t& directory) {
  try {
    // This runs while the dialog is being constructed, where an escaping exception would keep it
    // from opening at all. With the empty set, RunSearch turns away every kind but 202.
    return GetInstalledMapNumbers(directory);
  } catch (const glo::Exception_t&) {
    // Without a readable map index no map counts as installed.
    return {};
  }
}

// The first field of a page that takes typing, in tab order.
wxWindow* FirstEditOf(wxWindow& parent) {
  // The search goes depth first. A hidden or disabled container is passed over with everything
  // inside it, and a read-only text box does not count as a field. The result is null when nothing
  // on the page takes typing.
  for (wxWindow* child : parent.GetChildren()) {
    if (!child->IsShown() || !child->IsEnabled()) continue;
    if (auto* edit = dynamic_cast<wxTextCtrl*>(child); edit != nullptr && edit->IsEditable()) return edit;
    if (wxWindow* inner = FirstEditOf(*child)) return inner;
  }
  return nullptr;
}

}  // namespace

void Beep() { wxBell(); }

std::size_t GetCaret(const wxTextCtrl& box) {
  const long point = box.GetInsertionPoint();
  // A negative position is caught before the cast, which would otherwise turn -1 into an enormous
  // caret.
  return point < 0 ? 0 : static_cast<std::size_t>(point);
}

void ReplaceBoxText(wxTextCtrl& box, const std::wstring& text, std::size_t caret) {
  // No text event: the change is not typing and starts no search.
  box.ChangeValue(wxString(text));
  // The caret goes in after the text, because setting the text moves it. It is held within the new
  // text: caret 9 in a text of 5 characters lands at 5.
  box.SetInsertionPoint(static_cast<long>(std::min(caret, text.size())));
  box.ShowPosition(box.GetInsertionPoint());
}

std::size_t GetMaxAutoComplete() { return Registry_t::Instance().maxAutoComplete.Get(); }

// --- pages

NamePageIntf_t::NamePageIntf_t(wxWindow* sheet, unsigned templateId)
    : wxPanel(sheet, wxID_ANY), m_templateId(templateId) {
  // Enter anywhere on a page is its Find.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    // The hook sees a key before the focused control does, so every key other than Enter must be
    // skipped onward; without that the fields would receive no typing.
    if (event.GetKeyCode() != WXK_RETURN && event.GetKeyCode() != WXK_NUMPAD_ENTER) {
      event.Skip();
      return;
    }
    // A focused button of the page (Select..., Reset) is pressed itself.
    if (!afx::ClickDefaultOnEnter(event, FindFocus(), FindWindow(kIdFind))) event.Skip();
  });
}

void NamePageIntf_t::BindAction(int id, std::function<void()> action) {
  Bind(wxEVT_BUTTON,
       [this, id, action = std::move(action)](wxCommandEvent&) {
         wxWindow* button = FindWindow(id);
         // The button is looked up at the time of the click. A disabled one does nothing, while an
         // id without a window on the page still runs the action. The wrapper shows a failed
         // search to the user instead of letting the exception leave the event handler.
         if (button == nullptr || button->IsEnabled()) RunShowingSearchFailure(action);
       },
       id);
}

NameWaypointPage_t::NameWaypointPage_t(NameDialog_t& owner, wxWindow* sheet, const vdb::Database_t& database)
    : NamePageIntf_t(sheet, kTemplateId), m_owner(owner), m_database(database) {
  // Without a template the page is laid out by hand in dialog units. Both ways must yield a text
  // box with kIdName and a button with kIdFind, since the code below and the Enter handling look
  // them up by id.
  if (afx::LoadPackTemplate(this, kTemplateId) == nullptr) {
    const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
    const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
    const afx::DlgRect_t label{7, 12, 30, 8}, field{40, 10, 180, 14}, find{228, 10, 50, 14};
    new wxStaticText(this, wxID_STATIC, "Name:", at(label), size(label));
    new wxTextCtrl(this, kIdName, wxString(), at(field), size(field));
    new wxButton(this, kIdFind, "Find", at(find), size(find));
  }
  m_name.Initialize(this, kIdName);
  // The functor keeps a pointer to the database, so the document has to outlive the page.
  m_name.SetFunctor(std::make_unique<WaypointSearchFunctor_t>(m_database, win::GetUserLocale()));
  BindAction(kIdFind, [this] { Find(); });
}

std::wstring NameWaypointPage_t::GetNameText() const {
  // A name taken from the drop-down wins over what stands in the box; the typed text counts only
  // while no entry is chosen.
  const std::wstring chosen = m_name.GetCurrent().text;
  if (!chosen.empty()) return chosen;
  return m_name.Get()->GetValue().ToStdWstring();
}

void NameWaypointPage_t::Find() {
  const wxBusyCursor wait;
  m_owner.ClearResults();
  Registry_t& settings = Registry_t::Instance();
  const std::size_t maximum = settings.maxResults.Get();
  // The search returns keys only, so each waypoint is looked up again, and a key that no longer
  // leads to one is left out of the results.
  for (const vdb::WaypointId_t& key : FindWaypointsByName(m_database, GetNameText(), win::GetUserLocale(), maximum)) {
    const vdb::Waypoint_t* waypoint = m_database.FindWaypoint(key);
    if (waypoint != nullptr)
      m_owner.GetResults().PushBack(new WaypointResult_t(key, *waypoint, m_owner.GetPropertiesProvider()));
  }
  m_owner.ShowResults();
  // OnInitDialog picks its page by nameType, so a finished search makes this page the remembered
  // one. A search that throws does not get this far and leaves the old choice standing.
  settings.nameType.Set(kPageType);
  settings.nameSubtype.Set(0);
}

void NameWaypointPage_t::OnPropertiesChanged() {
  // Find clears the result list, so it waits until the handler that reported the change has
  // returned. By then that handler's error handling is gone too, hence the wrapper inside the
  // deferred call.
  CallAfter([this] { RunShowingSearchFailure([this] { Find(); }); });
}

// --- the dialog

NameDialog_t::NameDialog_t(map::Window_t& window, vdb::Database_t& database,
                           const glo::Optional_t<geo::Position_t>& reference, const std::wstring& okText,
                           const std::wstring& caption)
    : FindDialogBase_t(kTemplateId, window, L"Name", "Find Places", reference, okText, caption, true),
      m_directory(OpenDirectory(window.GetProduct().GetKey())),
      m_installedMaps(InstalledMapsOf(*m_directory)),
      m_database(database) {
  // The order matters: BuildControls makes the notebook, AddPages fills it and measures the
  // largest page, and FitSheetToPages needs that measure.
  BuildControls();
  AddPages();
  FitSheetToPages();
  // The Housing Area page hides the result area, Cancel with it: Escape
  // still cancels, as it does on every page (wx would look for a shown
  // Cancel to click and find none).
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& key) {
    if (!m_resultAreaHidden || key.GetKeyCode() != WXK_ESCAPE || key.HasAnyModifiers()) {
      key.Skip();
      return;
    }
    OnCancel();
  });
}

NameDialog_t::~NameDialog_t() {
  // Texts the pages changed only in memory are dropped.
  Registry_t& settings = Registry_t::Instance();
  for (win::RegValue_t<std::wstring>* text :
       {&settings.postalCode, &settings.streetNumber, &settings.firstStreetFullName, &settings.firstStreetBaseName,
        &settings.featureCityName, &settings.stateEditName, &settings.countryEditName, &settings.featureName,
        &settings.secondStreetFullName, &settings.secondStreetBaseName, &settings.addressCityName}) {
    // Each value has its own try, so one unreadable value does not stop the rest from being read
    // back. An exception leaving a destructor would also end the program.
    try {
      text->Read();
    } catch (const glo::Exception_t&) {
      // A value that cannot be read keeps what it holds.
    }
  }
}

void NameDialog_t::BuildControls() {
  // The hand-made layout repeats the template's ids, because the rest of the dialog finds its
  // controls by id whichever way they were made.
  if (afx::LoadPackTemplate(this, kTemplateId) == nullptr) {
    const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
    const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
    SetClientSize(size({0, 0, 310, 170}));
    const afx::DlgRect_t sheet{7, 7, 296, 66}, places{7, 77, 40, 8}, list{7, 87, 228, 78};
    const afx::DlgRect_t prefs{243, 87, 60, 14}, props{243, 103, 60, 14}, make{243, 119, 60, 14};
    const afx::DlgRect_t ok{243, 135, 60, 14}, cancel{243, 151, 60, 14};
    new wxStaticText(this, kIdSheet, wxString(), at(sheet), size(sheet));
    new wxStaticText(this, wxID_STATIC, "Places", at(places), size(places));
    new wxPanel(this, kIdList, at(list), size(list));
    new wxButton(this, kIdPreferences, "Preferences...", at(prefs), size(prefs));
    new wxButton(this, kIdProperties, "Properties...", at(props), size(props));
    new wxButton(this, kIdMakeWaypoint, "Make Waypoint...", at(make), size(make));
    new wxButton(this, kIdRouteToIt, "Route To It", at(make), size(make));
    new wxButton(this, wxID_OK, "OK", at(ok), size(ok));
    new wxButton(this, wxID_CANCEL, "Cancel", at(cancel), size(cancel));
  }
  // The static control with kIdSheet merely marks where the notebook goes. It is hidden for good,
  // which is why ShowResultArea leaves it out by its id.
  wxWindow* placeholder = afx::GetDlgItem(this, kIdSheet);
  m_sheet = new wxNotebook(this, wxID_ANY, placeholder->GetPosition(), placeholder->GetSize());
  placeholder->Hide();
  // Tab order as the template's: the pages come before the list (a
  // language pack's placeholder may lie on a panel of its own).
  if (placeholder->GetParent() == this) m_sheet->MoveAfterInTabOrder(placeholder);
  m_sheet->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, [this](wxBookCtrlEvent& event) {
    event.Skip();
    // The old selection is -1 when no page was active before; OnPageChanging checks the range and
    // ignores it.
    OnPageChanging(event.GetOldSelection());
  });
  m_sheet->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
    event.Skip();
    OnPageChanged(event.GetSelection());
  });
  AttachList();
  // Found places sort by a heading's click: the name column's ascending
  // arrow says so from the start.
  GetList().ShowSortArrow();
  // Focus can move between page and list in many ways, so the default button is worked out again
  // at each idle moment instead of in every place that moves the focus.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    event.Skip();
    UpdateDefaultButton();
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    // Deferred so that the resize is finished and the client area has its final height when the
    // sheet is measured against it. While the result area is shown the call does nothing.
    CallAfter([this] { StretchSheet(); });
  });
}

void NameDialog_t::AddPages() {
  // A remembered category this product does not offer gives way to the
  // defaults.
  Registry_t& settings = Registry_t::Instance();
  // This check comes before OnInitDialog selects a page by nameType. Type and subtype are tested
  // and replaced as a pair, since a subtype means something only together with its type.
  const NameFilterFunctor_t filter(static_cast<std::uint16_t>(GetMapWindow().GetProduct().GetKey() >> 16),
                                   m_parameters);
  if (!m_parameters.Contains(static_cast<mpl::Items_t>(settings.nameType.Get()),
                             static_cast<mpl::Items_t>(settings.nameSubtype.Get()), filter)) {
    glo::Assert(settings.nameType.GetDefault().IsSet() && settings.nameSubtype.GetDefault().IsSet(), __FILE__,
                __LINE__);
    settings.nameType.Set(settings.nameType.GetDefault().Get());
    settings.nameSubtype.Set(settings.nameSubtype.GetDefault().Get());
  }
  // One city page: over the directory when it finds cities, else over the
  // basemap when that has them (a product without an open basemap offers
  // none rather than failing).
  mpl::Map_t& basemap = GetMapWindow().GetMapFactory().GetBaseMap();
  // IsOpen is asked first here and for the other directory pages, so a directory that was never
  // opened is not asked about its indexes.
  if (m_directory->IsOpen() && m_directory->HasDirectoryCitySearch()) {
    auto* city = new NameCityPage_t(*this, m_sheet, m_parameters);
    AddSheetPage(city, "City");
    // The page joins m_pages only after the notebook has it. Should AddPage already raise a page
    // event, the index lies beyond m_pages and the handlers drop it; OnInitDialog activates the
    // first page later.
    m_pages.push_back(city);
  } else if (HasMdbCities(basemap)) {
    auto* city = new NameMdbCityPage_t(*this, m_sheet, basemap);
    AddSheetPage(city, "City");
    m_pages.push_back(city);
  }
  if (m_directory->IsOpen() && m_directory->HasFeatureIndex()) {
    auto* feature = new NameFeaturePage_t(*this, m_sheet, m_parameters);
    AddSheetPage(feature, "Feature");
    m_pages.push_back(feature);
  }
  if (m_directory->IsOpen() && m_directory->HasStreetIndex()) {
    auto* address = new NameAddressPage_t(*this, m_sheet);
    AddSheetPage(address, "Address");
    m_pages.push_back(address);
    auto* intersection = new NameIntersectionPage_t(*this, m_sheet);
    AddSheetPage(intersection, "Intersection");
    m_pages.push_back(intersection);
  }
  if (m_directory->IsOpen() && m_directory->HasEuroPostalCodes()) {
    auto* postal = new NameEuroPostalCodePage_t(*this, *m_directory, m_installedMaps, m_sheet);
    AddSheetPage(postal, "Postal Code");
    m_pages.push_back(postal);
  }
  if (m_directory->IsOpen() && m_directory->HasPlsIndex()) {
    auto* survey = new NamePlsPage_t(*this, *m_directory, m_sheet);
    AddSheetPage(survey, "Public Land Survey");
    m_pages.push_back(survey);
  }
  if (m_directory->IsOpen() && m_directory->HasSection41()) {
    auto* wizard = new NameMdbJpnAddressWizardPage_t(*this, basemap, m_sheet, *m_directory);
    AddSheetPage(wizard, "Housing Area");
    m_pages.push_back(wizard);
  }
  // The housing areas of the basemap, when the directory has no Japanese
  // address hierarchy to browse.
  if (!(m_directory->IsOpen() && m_directory->HasSection41()) && HasMdbJpnAddresses(basemap)) {
    // The condition is the wizard's turned round, so a sheet never holds two Housing Area tabs.
    auto* jpn = new NameMdbJpnAddressPage_t(*this, basemap, m_sheet);
    AddSheetPage(jpn, "Housing Area");
    m_pages.push_back(jpn);
  }
  // One user waypoint is enough for the page, so the scan stops at the first. The question is
  // asked once, during construction: waypoints added later do not bring up the tab.
  bool hasUserWaypoints = false;
  for (const auto& [key, waypoint] : m_database.GetWaypoints())
    if (key.IsUserWaypoint()) {
      hasUserWaypoints = true;
      break;
    }
  if (hasUserWaypoints) {
    m_waypointPage = new NameWaypointPage_t(*this, m_sheet, m_database);
    AddSheetPage(m_waypointPage, "Waypoint");
    m_pages.push_back(m_waypointPage);
  }
}

void NameDialog_t::AddSheetPage(NamePageIntf_t* page, const wxString& title) {
  // The page has its template's size until the sheet sizes it to its own.
  const wxSize size = page->GetSize(), best = page->GetBestSize();
  // Width and height grow separately: pages of 200 by 150 and 180 by 170 make the largest page 200
  // by 170, so both fit.
  m_largestPage.IncTo(wxSize(std::max(size.x, best.x), std::max(size.y, best.y)));
  m_sheet->AddPage(page, title);
}

void NameDialog_t::FitSheetToPages() {
  // The template's place for the sheet is lower than the tallest pages:
  // the sheet grows to hold them and what lies below it moves down by as
  // much, so that each page shows whole at the dialog's least size.
  const wxSize needed = m_sheet->CalcSizeFromPage(m_largestPage);
  m_sheet->SetSize(afx::MakeRoomInHost(*this, m_sheet, m_sheet->GetRect(), needed));
}

void NameDialog_t::UpdateDefaultButton() {
  // Enter is the active page's Find while the user is on the page, and OK
  // once the list of found places has the focus.
  wxWindow* focus = FindFocus();
  // The focus may sit on the list itself or on a window inside it; both count as being on the
  // list.
  const bool onList = focus != nullptr && (focus == &GetList() || GetList().IsDescendant(focus));
  wxWindow* chosen = nullptr;
  if (!onList) {
    const int page = m_sheet->GetSelection();
    if (page >= 0 && static_cast<std::size_t>(page) < m_pages.size())
      chosen = m_pages[static_cast<std::size_t>(page)]->FindWindow(NamePageIntf_t::kIdFind);
  } else if (wxWindow* ok = FindWindow(wxID_OK); ok != nullptr && ok->IsEnabled()) {
    chosen = ok;
  }
  // With the list focused and OK disabled nothing is chosen, and the earlier default stays. The
  // comparison keeps the idle handler from setting the same button over and over.
  if (chosen != nullptr && GetDefaultItem() != chosen) SetDefaultItem(chosen);
}

void NameDialog_t::OnInitDialog() {
  afx::Dialog_t::OnInitDialog();
  const int first = m_sheet->GetSelection();
  SelectPage(Registry_t::Instance().nameType.Get());
  // SelectPage leaves the selection alone when the remembered type is already in front or no page
  // has it. The page in front would then never be activated, so it is told here. After a real
  // change SelectPage has told the new page already, and a second call would activate it twice.
  if (m_sheet->GetSelection() == first) OnPageChanged(first);
  InitializeFrame();
  // The keyboard opens in the page's first field, where the name is typed
  // (GTK would give it to the page tabs).
  const int page = m_sheet->GetSelection();
  if (page >= 0 && static_cast<std::size_t>(page) < m_pages.size())
    SetFirstFocus(FirstEditOf(*m_pages[static_cast<std::size_t>(page)]));
}

void NameDialog_t::OnPageChanging(int page) {
  if (page >= 0 && static_cast<std::size_t>(page) < m_pages.size())
    Guarded([&] { m_pages[static_cast<std::size_t>(page)]->OnKillActive(); });
}

void NameDialog_t::OnPageChanged(int page) {
  if (page >= 0 && static_cast<std::size_t>(page) < m_pages.size()) {
    // The result area is settled first, so that OnSetActive runs with the sheet already at the
    // size this page gets. Only the Housing Area wizard's page type hides the area.
    ShowResultArea(m_pages[static_cast<std::size_t>(page)]->GetPageType() != NameMdbJpnAddressWizardPage_t::kPageType);
    Guarded([&] { m_pages[static_cast<std::size_t>(page)]->OnSetActive(); });
  }
}

void NameDialog_t::ShowResultArea(bool show) {
  // The flag says hidden while the argument says shown, so equality with its negation means there
  // is nothing to do. Without this return a second hide would save the stretched height as the one
  // to go back to.
  if (show == !m_resultAreaHidden) return;
  if (!show) {
    for (wxWindow* child : GetChildren()) {
      const int id = child->GetId();
      // Labels such as "Places" have no id of their own and are recognised by their class.
      const bool resultArea = id == kIdList || id == kIdPreferences || id == kIdProperties ||
                              id == kIdMakeWaypoint || id == kIdRouteToIt || id == wxID_OK || id == wxID_CANCEL ||
                              (dynamic_cast<wxStaticText*>(child) != nullptr && id != kIdSheet);
      // What the dialog itself hides stays hidden when the area returns.
      if (resultArea && child->IsShown()) {
        child->Hide();
        m_hiddenResultArea.push_back(child);
      }
    }
    // The height is saved before the stretch overwrites it, and the flag must be set before
    // StretchSheet, which returns at once while the area counts as shown.
    m_sheetHeight = m_sheet->GetSize().GetHeight();
    m_resultAreaHidden = true;
    StretchSheet();
  } else {
    for (wxWindow* child : m_hiddenResultArea) child->Show();
    m_hiddenResultArea.clear();
    // The flag is cleared before the old height returns, so a StretchSheet still waiting from a
    // resize finds nothing to do and cannot stretch the sheet again.
    m_resultAreaHidden = false;
    m_sheet->SetSize(-1, -1, -1, m_sheetHeight, wxSIZE_USE_EXISTING);
  }
}

void NameDialog_t::StretchSheet() {
  if (!m_resultAreaHidden) return;
  const int bottom = GetClientSize().GetHeight();
  // The sheet reaches down to the dialog's lower edge: a client height of 400 with the sheet at 10
  // gives 390. The -1 values keep position and width, and the lower bound of 0 covers a dialog
  // shrunk above the sheet's top.
  m_sheet->SetSize(-1, -1, -1, std::max(0, bottom - m_sheet->GetPosition().y), wxSIZE_USE_EXISTING);
}

void NameDialog_t::Search() {
  const wxBusyCursor wait;
  ClearResults();
  // RunSearch may return without having searched. The results were cleared before it, so the list
  // then shows empty rather than keeping the previous search's places.
  RunSearch();
  ShowResults();
}

void NameDialog_t::RunSearch() {
  const int kind = GetActivePage().GetPageType();
  // Kind 202 is the exception in SearchByName too, where its filter is not restricted to the
  // installed maps and the city name is left out.
  if (m_installedMaps.empty() && kind != 202) return;
  if (kind == NameEuroPostalCodePage_t::kPageType) return RunEuroPostalCodeSearch();
  if (kind == NamePlsPage_t::kPageType) return RunPlsSearch();
  SearchByName(kind);
  // An icon index beyond the shared icons is worked out again when shown.
  ResultVector_t& results = GetResults();
  for (std::size_t i = 0; i < results.Size(); ++i) results.At(i)->OnImagesChanged();
}

void NameDialog_t::OnOk() {
  const int page = m_sheet->GetSelection();
  // OK concerns the active page alone, whereas OnCancel tells every page. In both cases the pages
  // hear of it before the base class acts.
  if (page >= 0 && static_cast<std::size_t>(page) < m_pages.size()) m_pages[static_cast<std::size_t>(page)]->OnOK();
  FindDialogBase_t::OnOk();
}

void NameDialog_t::OnCancel() {
  for (NamePageIntf_t* page : m_pages) page->OnCancel();
  FindDialogBase_t::OnCancel();
}

void NameDialog_t::RunEuroPostalCodeSearch() {
  auto* page = dynamic_cast<NameEuroPostalCodePage_t*>(&GetActivePage());
  // Search must not be started on this page until a postal code is chosen. The test for a positive
  // number also makes the cast to unsigned below lossless.
  glo::Assert(page != nullptr && page->GetChosenPostalCode() > 0, __FILE__, __LINE__);
  RunTask(new NameEuroPostalCodeTask_t(*m_directory, page->MakeCriteria(),
                                       static_cast<std::uint32_t>(page->GetChosenPostalCode()),
                                       static_cast<std::uint16_t>(Registry_t::Instance().maxResults.Get()), GetResults()));
}

void NameDialog_t::RunPlsSearch() {
  auto* page = dynamic_cast<NamePlsPage_t*>(&GetActivePage());
  // A chosen section is a precondition here as well; 0 stands for none.
  glo::Assert(page != nullptr && page->GetChosenSection() != 0, __FILE__, __LINE__);
  RunTask(new NamePlsTask_t(*m_directory, page->MakeCriteria(),
                            static_cast<std::uint16_t>(Registry_t::Instance().maxResults.Get()), GetResults()));
}

void NameDialog_t::RunTask(tui::ProgressTask_t* task) {
  // The task is a fresh allocation and goes straight into the smart pointer, so callers must not
  // keep or delete it. DoModal returns only when the progress dialog has closed, so the filter and
  // strategy that SearchByName holds as locals are still alive while it runs.
  const glo::SmartPtr_t<tui::ProgressTask_t> held(task);
  tui::ProgressTaskDlg_t progress(held, 0);
  // Any ending other than OK empties the vector, so a cancelled search leaves no partial list
  // behind.
  if (progress.DoModal() != win::kIdOk) GetResults().Clear();
}

void NameDialog_t::SearchByName(int kind) {
  Registry_t& settings = Registry_t::Instance();
  mpl::MapDirectory_t& directory = *m_directory;
  const unsigned locale = directory.GetLocale();
  const bool streets = kind == NameAddressPage_t::kPageType || kind == NameIntersectionPage_t::kPageType;
  // The postal code plays a part only on the two street pages; the other kinds pass an empty one.
  const std::wstring postal = streets ? glo::ToUpper(settings.postalCode.Get(), locale) : std::wstring();
  const std::wstring city = kind != 202 ? glo::ToUpper(settings.addressCityName.Get(), locale) : std::wstring();
  const std::wstring state = glo::ToUpper(settings.stateEditName.Get(), locale);
  const std::wstring country = glo::ToUpper(settings.countryEditName.Get(), locale);
  // The postal code alone does not call for a place filter: with a postal code but no city, state
  // or country the unrestricted filter is used. The street tasks receive the chosen code
  // separately, by its index.
  mpl::CscFilterPtr_t filter = !city.empty() || !state.empty() || !country.empty()
                                   ? mpl::CreateCscFilter(directory, postal, city, state, country)
                                   : mpl::CreateUnrestrictedCscFilter(directory);
  // No filter means no search, and the results stay empty as Search left them.
  if (!filter) return;
  if (kind != 202) filter->Restrict(m_installedMaps);
  const std::uint32_t maximum = settings.maxResults.Get();
  const auto postalIndex = [](std::int32_t index) {
    // The pages report a missing postal code as a negative index. A plain cast would make -1 the
    // index 0xFFFFFFFF, so it becomes kNoPlace instead.
    return index < 0 ? mpl::kNoPlace : static_cast<std::uint32_t>(index);
  };
  if (kind == NameAddressPage_t::kPageType) {
    auto* page = dynamic_cast<NameAddressPage_t*>(&GetActivePage());
    glo::Assert(page != nullptr, __FILE__, __LINE__);
    const glo::Optional_t<mpl::FoundStreet_t> street = page->GetFoundStreet();
    // An address whose street was not found ends quietly with no results, while the intersection
    // search below asserts that both streets are there.
    if (!street.IsSet()) return;
    const std::unique_ptr<AddressStrategy_t> strategy = MakeAddressStrategy(filter->GetFirstKind(), directory);
    RunTask(new NameAddressTask_t(*filter, directory, page->GetNameText(), street.Get().index,
                                  postalIndex(page->GetPostalCodeIndex()), *strategy, maximum, GetResults()));
    return;
  }
  if (kind == NameIntersectionPage_t::kPageType) {
    auto* page = dynamic_cast<NameIntersectionPage_t*>(&GetActivePage());
    // Zero is a valid street index, so only negative values count as not chosen.
    glo::Assert(page != nullptr && page->GetFirstStreetIndex() >= 0 && page->GetSecondStreetIndex() >= 0, __FILE__,
                __LINE__);
    const std::unique_ptr<IntersectionStrategy_t> strategy =
        MakeIntersectionStrategy(filter->GetFirstKind(), directory);
    RunTask(new NameIntersectionTask_t(*filter, directory, static_cast<std::uint32_t>(page->GetFirstStreetIndex()),
                                       static_cast<std::uint32_t>(page->GetSecondStreetIndex()),
                                       postalIndex(page->GetPostalCodeIndex()), *strategy, maximum, GetResults()));
    return;
  }
  // Every kind not handled above ends here, and the page supplies just its name text and subtype.
  // The criteria carry the installed maps themselves, in addition to the filter's place
  // restriction.
  const NamePageIntf_t& page = GetActivePage();
  const mpl::FeatureCriteria_t criteria =
      m_parameters.MakeCriteria(page.GetNameText(), locale, directory.GetCodePage(), static_cast<mpl::Items_t>(kind),
                                static_cast<mpl::Items_t>(page.GetPageSubtype()), m_installedMaps, 3);
  RunTask(new NameFeatureTask_t(criteria, *filter, directory, static_cast<std::uint16_t>(maximum), GetResults()));
}

NamePageIntf_t& NameDialog_t::GetActivePage() const {
  const int page = m_sheet->GetSelection();
  // A selected page is a precondition here, unlike in the page handlers, which ignore an index out
  // of range. Callers use the reference without a further check.
  glo::Assert(page >= 0 && static_cast<std::size_t>(page) < m_pages.size(), __FILE__, __LINE__);
  return *m_pages[static_cast<std::size_t>(page)];
}

void NameDialog_t::SelectPage(int pageType) {
  // The first page of the wanted type is taken, and an unknown type leaves the selection as it is.
  for (std::size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i]->GetPageType() == pageType) {
      // No notebook events: the pages are told here, once.
      const int before = m_sheet->GetSelection();
      // A page already in front is not told again, so a caller that needs it activated has to do
      // that itself, as OnInitDialog does.
      if (before == static_cast<int>(i)) return;
      OnPageChanging(before);
      m_sheet->ChangeSelection(i);
      OnPageChanged(static_cast<int>(i));
      return;
    }
}

}  // namespace fnd
