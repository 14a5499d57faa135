/*
 * Lets the user search for places around a centre and shows them while a worker thread is still
 * finding them. The combo boxes and the text field feed StartSearch, which packs the choices into
 * a NearestRequest_t and posts it to m_shared, where the worker picks it up. The answers come back
 * through the registered listener reference: OnSearchStarted empties the list, each hit passes
 * through AddResultRow, and OnSearchFinished chooses a row. Nothing is posted until OnInitDialog
 * has set m_initialised. OK, Cancel and the destructor all go through StopWorker.
 */
#include "fndw/FND_NearestDialog.h"

#include <algorithm>
#include <utility>

#include <wx/activityindicator.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_UiThread.h"
#include "dio/DIO_AccessPoint.h"
#include "fnd/FND_MapResult.h"
#include "fnd/FND_PointResult.h"
#include "fnd/FND_Registry.h"
#include "fnd/FND_WaypointResult.h"
#include "fndw/FND_ComboItems.h"
#include "glo/GLO_Char.h"
#include "mapw/MAP_Window.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_SearchParameters.h"
#include "win/WIN_Locale.h"
#include "win/WIN_ResourceString.h"

namespace fnd {

namespace {

// Distances from the worker are integers in this unit, about 0.00933 m each, so 1,000,000 units
// are roughly 9,331 m. They are multiplied by this before being compared with a leg or formatted.
constexpr double kMetresPerUnit = 40075016.68557844 / 4294967296.0;
// Every point type of "All Points of Interest", whose leaf lists none.
constexpr std::uint16_t kFirstPointType = 1, kLastPointType = 315;

// The nearest dialog offers every category the parameters offer.
class NearestFilterFunctor_t : public mpl::ItemFilterFunctorIntf_t {
 public:
  bool operator()(mpl::Items_t) const override { return true; }
};

const NearestFilterFunctor_t& NearestFilter() {
  static const NearestFilterFunctor_t functor;
  return functor;
}

// The entries of a list: the fixed ones in order, then the others by name
// without regard to case.
mpl::ItemList_t Entries(mpl::ItemList_t fixed, mpl::ItemList_t sorted) {
  // The sort is stable, so names that differ only in case keep the order they came in. Both names
  // are folded with the same user locale, which keeps the comparison consistent.
  const unsigned locale = win::GetUserLocale();
  std::stable_sort(sorted.begin(), sorted.end(), [locale](const auto& a, const auto& b) {
    return glo::ToUpper(a.second, locale) < glo::ToUpper(b.second, locale);
  });
  // The filter is asked about the sorted entries alone; the fixed ones are kept without a check.
  for (auto& entry : sorted)
    if (NearestFilter()(entry.first)) fixed.push_back(std::move(entry));
  return fixed;
}

// Fills the box; with two entries or fewer it stays empty and disabled.
void FillBox(wxChoice& box, const mpl::ItemList_t& entries, std::int32_t current) {
  box.Clear();
  // Three entries are the smallest list that is shown. For a shorter one the box is left without a
  // selection, and the search goes on using the code the dialog has stored.
  if (entries.size() <= 2) {
    box.Disable();
    return;
  }
  for (const auto& [code, name] : entries) AddComboItem(box, name, static_cast<long>(code));
  box.Enable();
  // Row 0 is the fallback when no entry carries the current code. SetSelection raises no
  // wxEVT_CHOICE, so filling the box does not start a search by itself.
  box.SetSelection(0);
  for (unsigned i = 0; i < box.GetCount(); ++i)
    if (GetComboItemCode(box, static_cast<int>(i)) == current) box.SetSelection(static_cast<int>(i));
}

}  // namespace

NearestDialog_t::NearestDialog_t(map::Window_t& window, vdb::Database_t& database,
                                 const glo::Optional_t<geo::Position_t>& centre, const std::wstring& okText,
                                 const std::wstring& caption)
    : afx::Dialog_t(kTemplateId, Registry_t::Instance().GetKey(), L"Nearest", wxGetTopLevelParent(&window),
                    "Find Nearest Places", wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_window(window),
      m_database(database),
      m_centre(centre),
      m_okText(okText),
      m_caption(caption),
      m_category(Registry_t::Instance().nearestType.Get()),
      m_subcategory(Registry_t::Instance().nearestSubtype.Get()),
      m_fatalDialogRef(&m_fatalDialog),
      m_listenerRef(this),
      m_shared(std::make_shared<NearestSharedSearch_t>()),
      m_view(window) {
  m_params = std::make_unique<mpl::MdbSearchParameters_t>(HasUserWaypoints());
  // Both references are registered before OnInitDialog starts the worker, which addresses them by
  // the same class and number 1. Each refers to an object inside this dialog, so it has to be
  // unregistered before the dialog goes.
  m_target.GetLocalAccessPoint().Register({dio::kFatalDialogClass, 1}, &m_fatalDialogRef);
  m_target.GetLocalAccessPoint().Register({dio::kNearestListenerClass, 1}, &m_listenerRef);
  // The controls must exist before the bindings below, which use m_categoryBox, m_subcategoryBox,
  // m_containing and m_list directly.
  BuildControls();
  m_waitTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnWaitTimer(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  // Closing the window counts as Cancel, so the map is restored and the worker stopped on that way
  // out too.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MakeWaypoint(); }, kIdMakeWaypoint);
  Bind(wxEVT_BUTTON,
       [this](wxCommandEvent&) {
         if (m_selected >= 0) m_results.At(static_cast<std::size_t>(m_selected))->ShowProperties();
       },
       kIdProperties);
  m_categoryBox->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseCategory(m_categoryBox->GetSelection()); });
  m_subcategoryBox->Bind(wxEVT_CHOICE,
                         [this](wxCommandEvent&) { ChooseSubcategory(m_subcategoryBox->GetSelection()); });
  // Typing restarts the search; texts the program puts there do not.
  m_containing->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { StartSearch(); });
  m_list->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // Skip lets the list's own size handling run as well; without it this handler would swallow
    // the event.
    event.Skip();
    OnListResized();
  });
}

NearestDialog_t::~NearestDialog_t() {
  // The last category and subcategory are stored here and not in OnOk, so they are kept after
  // Cancel as well. An exception must not leave a destructor, hence the catch-all blocks.
  try {
    Registry_t::Instance().nearestType.Set(m_category);
    Registry_t::Instance().nearestSubtype.Set(m_subcategory);
  } catch (...) {
  }
  // The worker is stopped before the references it calls are unregistered. After OK or Cancel it
  // is already gone and this call does nothing.
  StopWorker();
  m_waitTimer.Stop();
  try {
    m_target.GetLocalAccessPoint().Unregister({dio::kNearestListenerClass, 1});
    m_target.GetLocalAccessPoint().Unregister({dio::kFatalDialogClass, 1});
  } catch (...) {
  }
}

bool NearestDialog_t::HasUserWaypoints() const { return !m_database.HasNoUserWaypoints(); }

void NearestDialog_t::BuildControls() {
  // When the template cannot be loaded, the same controls are built by hand with the same ids, so
  // the lookups below work either way.
  if (afx::LoadPackTemplate(this, kTemplateId) == nullptr) {
    const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
    const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
    SetClientSize(size({0, 0, 291, 196}));
    struct Label_t {
      const char* text;
      afx::DlgRect_t rect;
    };
    for (const Label_t& l : {Label_t{"Place Category:", {7, 7, 70, 8}}, Label_t{"Place Subcategory:", {7, 37, 70, 8}},
                             Label_t{"Containing:", {7, 67, 70, 8}}, Label_t{"Places:", {7, 97, 70, 8}}})
      new wxStaticText(this, wxID_STATIC, l.text, at(l.rect), size(l.rect));
    const afx::DlgRect_t category{7, 17, 205, 14}, sub{7, 47, 205, 14}, containing{7, 77, 205, 14};
    const afx::DlgRect_t list{7, 107, 205, 82}, props{220, 107, 64, 14}, make{220, 124, 64, 14};
    const afx::DlgRect_t ok{220, 158, 64, 14}, cancel{220, 175, 64, 14}, busy{230, 17, 40, 30},
        searching{220, 50, 64, 24};
    new wxChoice(this, kIdCategory, at(category), size(category));
    new wxChoice(this, kIdSubcategory, at(sub), size(sub));
    new wxTextCtrl(this, kIdContaining, wxString(), at(containing), size(containing));
    new wxPanel(this, kIdList, at(list), size(list));
    new wxButton(this, kIdProperties, "Properties...", at(props), size(props));
    new wxButton(this, kIdMakeWaypoint, "Make Waypoint...", at(make), size(make));
    new wxButton(this, wxID_OK, "OK", at(ok), size(ok));
    new wxButton(this, wxID_CANCEL, "Cancel", at(cancel), size(cancel));
    new wxActivityIndicator(this, kIdBusy, at(busy), size(busy));
    new wxStaticText(this, kIdSearching, "@ph@", at(searching), size(searching), wxALIGN_CENTRE_HORIZONTAL);
  }
  // dynamic_cast gives null for a missing control and for one of the wrong class, and the
  // assertion catches both. The pointers do not own anything: wxWidgets destroys child windows
  // with their parent.
  m_categoryBox = dynamic_cast<wxChoice*>(afx::GetDlgItem(this, kIdCategory));
  m_subcategoryBox = dynamic_cast<wxChoice*>(afx::GetDlgItem(this, kIdSubcategory));
  m_containing = dynamic_cast<wxTextCtrl*>(afx::GetDlgItem(this, kIdContaining));
  m_busy = dynamic_cast<wxActivityIndicator*>(afx::GetDlgItem(this, kIdBusy));
  m_searchingText = dynamic_cast<wxStaticText*>(afx::GetDlgItem(this, kIdSearching));
  glo::Assert(m_categoryBox && m_subcategoryBox && m_containing && m_busy && m_searchingText, __FILE__, __LINE__);
  m_list = new ResultsListCtrl_t(this, kIdList, GetKey(), true, false, true);
  m_list->SetListener(this);
  m_busy->Hide();
  m_searchingText->Hide();
  // Make Waypoint... stays hidden and disabled in this class; a derived dialog that supports it
  // has to show and enable it.
  afx::GetDlgItem(this, kIdMakeWaypoint)->Hide();
  afx::GetDlgItem(this, kIdMakeWaypoint)->Disable();
  afx::GetDlgItem(this, wxID_OK)->Disable();
  afx::GetDlgItem(this, kIdProperties)->Disable();
}

void NearestDialog_t::OnInitDialog() {
  afx::Dialog_t::OnInitDialog();
  for (int id : {kIdCategory, kIdSubcategory, kIdContaining}) AddControl(static_cast<unsigned>(id), 2, 0);
  for (int id : {kIdBusy, kIdSearching, kIdProperties, kIdMakeWaypoint}) AddControl(static_cast<unsigned>(id), 1, 0);
  AddControl(static_cast<unsigned>(kIdList), 2, 2);
  AddControl(static_cast<unsigned>(wxID_OK), 1, 1);
  AddControl(static_cast<unsigned>(wxID_CANCEL), 1, 1);
  if (!m_okText.empty()) afx::GetDlgItem(this, wxID_OK)->SetLabel(wxString(m_okText));
  if (!m_caption.empty()) SetTitle(wxString(m_caption));
  // The order from here on matters. The placement is restored before the visible rows are counted,
  // the Waypoints category is dropped before the combo boxes are filled, and m_initialised is set
  // before NewSearch, since StartSearch returns at once without it.
  SaveInitialSize();
  RestorePlacement();
  m_list->FitNameColumn();
  if (!HasUserWaypoints()) m_params->RemoveWaypointsCategory();
  FillCombos();
  m_searchingText->SetLabel(wxString());
  m_rows = m_list->CountVisibleRows();
  StartWorker();
  m_initialised = true;
  NewSearch();
}

void NearestDialog_t::StartWorker() {
  glo::Assert(m_centre.IsSet(), __FILE__, __LINE__);
  // The worker gets the product key and the centre as values and shares only m_shared, so it has
  // no need to reach into the map window from its own thread.
  auto params = std::make_shared<NearestWorkerParams_t>();
  params->shared = m_shared;
  params->productId = m_window.GetProduct().GetKey();
  params->centre = m_centre.Get();
  m_worker = std::make_unique<afx::UiThread_t>();
  m_worker->Start(&NearestThreadMain, m_target.GetHandle(), dio::WM_ACCESS_POINT, params);
}

void NearestDialog_t::StopWorker() {
  // This makes a second call harmless: OnOk and OnCancel stop the worker, and the destructor calls
  // here again.
  if (!m_worker) return;
  // The stop first: calls that fail once the way is closed end the worker
  // quietly.
  m_worker->RequestStop(0);
  m_target.Close();
  m_worker->Stop();
  m_worker.reset();
}

void NearestDialog_t::FillCombos() {
  const mpl::Items_t category = static_cast<mpl::Items_t>(m_category);
  const mpl::Items_t subcategory = static_cast<mpl::Items_t>(m_subcategory);
  // The stored pair may name something the parameters do not offer. Both codes are then replaced
  // together by the registry defaults, because a subcategory has meaning only under its own
  // category.
  if (!m_params->Contains(category, subcategory, NearestFilter())) {
    const Registry_t& settings = Registry_t::Instance();
    glo::Assert(settings.nearestType.GetDefault().IsSet() && settings.nearestSubtype.GetDefault().IsSet(), __FILE__,
                __LINE__);
    m_category = settings.nearestType.GetDefault().Get();
    m_subcategory = settings.nearestSubtype.GetDefault().Get();
  }
  mpl::ItemList_t fixed, sorted;
  m_params->ListCategoriesForFind(fixed, sorted);
  const mpl::ItemList_t entries = Entries(std::move(fixed), std::move(sorted));
  // The category box shows even a short list: it is the only way to choose.
  m_categoryBox->Clear();
  for (const auto& [code, name] : entries) AddComboItem(*m_categoryBox, name, static_cast<long>(code));
  m_categoryBox->Enable(!entries.empty());
  for (unsigned i = 0; i < m_categoryBox->GetCount(); ++i)
    if (GetComboItemCode(*m_categoryBox, static_cast<int>(i)) == m_category)
      m_categoryBox->SetSelection(static_cast<int>(i));
  // The subcategories depend on m_category, so they are filled after it is settled.
  FillSubcategories();
}

void NearestDialog_t::FillSubcategories() {
  mpl::ItemList_t fixed, sorted;
  const mpl::Items_t category = static_cast<mpl::Items_t>(m_category);
  m_params->ListSubcategoriesForFind(category, fixed, sorted);
  FillBox(*m_subcategoryBox, Entries(std::move(fixed), std::move(sorted)), m_subcategory);
}

void NearestDialog_t::ChooseCategory(int row) {
  // wxChoice reports -1 when no row is selected, and then there is nothing to choose.
  if (row < 0) return;
  const std::int32_t code = static_cast<std::int32_t>(GetComboItemCode(*m_categoryBox, row));
  const std::int32_t waypoints = static_cast<std::int32_t>(mpl::kWaypointsItem);
  // Waypoint identities and map object ids are not comparable.
  if ((code == waypoints) != (m_category == waypoints)) {
    // This runs when exactly one of the old and new categories is Waypoints, in either direction.
    // Between two map categories the id is kept, so a place that both contain can be selected
    // again.
    m_rememberedId = -1;
    m_rememberedState = false;
  }
  // Picking the current category again leaves the subcategory alone but still starts a new search.
  // A different one resets the subcategory to its first entry before the second box is refilled.
  if (code != m_category) {
    m_category = code;
    m_subcategory = static_cast<std::int32_t>(m_params->GetFirstSubcategory(static_cast<mpl::Items_t>(code)));
    FillSubcategories();
    OnCategoryChanged();
  }
  NewSearch();
}

void NearestDialog_t::ChooseSubcategory(int row) {
  if (row < 0) return;
  m_subcategory = static_cast<std::int32_t>(GetComboItemCode(*m_subcategoryBox, row));
  NewSearch();
}

// Typing, resizing and changed properties call StartSearch directly instead, so they do not reset
// the list's sort order.
void NearestDialog_t::NewSearch() {
  m_window.ClearFound();
  m_window.Refresh();
  m_list->SortBy(ResultsListCtrl_t::kDistanceColumn, true);
  StartSearch();
}

void NearestDialog_t::StartSearch() {
  // Size and text events can arrive while the dialog is still being set up, and without an open
  // base map there is nothing to search; in both cases no request is posted.
  if (!m_initialised || !m_window.GetMapFactory().GetBaseMap().IsOpen()) return;
  NearestRequest_t request;
  request.category = m_category;
  request.subcategory = m_subcategory;
  request.text = m_containing->GetValue().ToStdWstring();
  // The first radius is worked out once and reused by later searches until OnPreferences resets
  // it, since it depends on the distance unit.
  if (!m_radius.IsSet()) m_radius = GetFirstNearestRadius(mat::GetUnitSettings().GetDistanceConverter());
  request.radius = m_radius.Get();
  const mpl::Items_t category = static_cast<mpl::Items_t>(m_category);
  if (category == mpl::kWaypointsItem) {
    // A copy of the waypoints as they are now: the worker never reads the
    // document, which Make Waypoint... may change meanwhile.
    request.waypoints = CopyNearestWaypoints(m_database);
  } else {
    mpl::FeatureTypeFilter_t filter(mpl::FeatureTypeFilter_t::kInclude);
    if (m_params->Contains(category, static_cast<mpl::Items_t>(m_subcategory), NearestFilter()))
      m_params->GetItem(category, static_cast<mpl::Items_t>(m_subcategory)).AddToFindFilter(filter);
    if (filter.IsEmpty() && category == mpl::kAllPointTypesItem)
      filter = mpl::FeatureTypeFilter_t(kFirstPointType, kLastPointType, mpl::FeatureTypeFilter_t::kInclude);
    // This merge comes after the emptiness test above. Merged earlier, the extended points could
    // make the filter non-empty, and the range 1 to 315 would not be put in for all point types.
    if (category != mpl::MdbSearchParameters_t::kPublicLandSurveyItem) filter.Merge(mpl::GetExtendedPointFilter());
    request.filter = filter;
  }
  // Each request restarts the one-shot timer. With keystrokes 100 ms apart it does not expire
  // between them, so the busy display waits until 400 ms after the last one.
  m_waitTimer.Stop();
  m_waitTimer.StartOnce(kWaitTimerMs);
  m_list->SetHighlight(glo::ToUpper(request.text, win::GetUserLocale()), win::GetUserLocale());
  m_searching = true;
  ++m_requests;
  m_shared->Post(request);
}

bool NearestDialog_t::IsBusyShown() const { return m_busy->IsShown(); }

void NearestDialog_t::OnWaitTimer() {
  m_waitTimer.Stop();
  if (m_busy->IsShown()) return;
  // The busy display is left out when more than half the visible rows are filled. With m_rows at
  // 10, six results suppress it and five do not; the division rounds down, so with 9 rows five
  // results are enough.
  if (m_results.Size() > static_cast<std::size_t>(m_rows / 2)) return;
  m_busy->Show();
  m_busy->Start();
  m_searchingText->SetLabel(wxString());
  m_searchingText->Show();
}

void NearestDialog_t::OnSearchStarted() {
  // The selected place is noted before the rows are deleted, so that the new search can select it
  // again. If no real result is selected, the id remembered earlier stays in force, which lets it
  // survive a search that found nothing.
  const std::vector<int> selected = m_list->GetSelectedRows();
  if (!selected.empty() && !m_list->HasNoResults()) {
    const DisplayItem_t& item = m_list->GetRow(static_cast<std::size_t>(selected.front()));
    if (item.result != nullptr) {
      m_rememberedId = static_cast<std::int32_t>(item.result->GetIdentity());
      m_rememberedState = true;
    }
  }
  // Rows point to their results through item.result, so the rows are removed before the results
  // are cleared.
  m_list->DeleteAllRows();
  m_results.Clear();
  m_selected = -1;
  m_window.ClearFound();
  DisableButtons();
}

void NearestDialog_t::AddResultRow(ResultIntf_t* result, std::uint32_t distance) {
  m_results.PushBack(result);
  // The index is the place in m_results, which stays fixed while sorting moves the rows. It comes
  // back through OnResultSelected, so it must not be taken for a row number.
  const int index = static_cast<int>(m_results.Size() - 1);
  const bool remembered =
      m_rememberedId != -1 && static_cast<std::int32_t>(result->GetIdentity()) == m_rememberedId;
  // A place farther than the last row is appended; a nearer one sorts.
  bool sort = true;
  if (!m_list->HasNoResults() && m_list->GetRowCount() > 0) {
    const DisplayItem_t& last = m_list->GetRow(m_list->GetRowCount() - 1);
    const double lastMetres = last.leg.IsSet() ? last.leg.Get().GetDistance() : 0.0;
    // For example, with the last row at 500 m, a hit at 60,000 units is about 560 m and is
    // appended without sorting, while one at 50,000 units is about 467 m and triggers Resort. An
    // equal distance sorts too.
    if (lastMetres < distance * kMetresPerUnit) sort = false;
  }
  m_list->AddResult(*result, index, m_centre, remembered && m_rememberedState);
  if (sort) m_list->Resort();
}

void NearestDialog_t::OnPointFound(const NearestPointHit_t& hit) {
  AddResultRow(new PointResult_t(hit), hit.distance);
}

void NearestDialog_t::OnAreaFound(const NearestAreaHit_t& hit) { AddResultRow(new AreaResult_t(hit), hit.distance); }

void NearestDialog_t::OnWaypointFound(const NearestWaypointHit_t& hit) {
  // GetWaypointProperties returns null unless a derived dialog supplies an object.
  AddResultRow(new WaypointResult_t(hit, GetWaypointProperties()), hit.distance);
}

void NearestDialog_t::OnSearchRadius(std::uint32_t radius) {
  // Radius reports are dropped until the wait timer has shown the text, so a quick search displays
  // none.
  if (!m_searchingText->IsShown()) return;
  const std::wstring distance =
      mat::GetUnitSettings().GetDistanceConverter().FormatWithUnit(radius * kMetresPerUnit, false, {});
  m_searchingText->SetLabel(
      wxString(win::ResourceString_t(kTextSearching, __FILE__, __LINE__).FormatArgs({distance}, __FILE__, __LINE__)));
}

void NearestDialog_t::OnSearchFinished() {
  m_searching = false;
  m_waitTimer.Stop();
  if (m_busy->IsShown()) {
    m_busy->Stop();
    m_busy->Hide();
    m_searchingText->Hide();
  }
  // The row for an empty result has no entry in m_results, so m_selected stays -1 and the buttons
  // stay disabled.
  if (m_list->GetRowCount() == 0) {
    m_list->AddNoItemsRow();
    return;
  }
  // The first row marked as remembered is selected, or the top row if none is.
  int row = 0;
  for (std::size_t i = 0; i < m_list->GetRowCount(); ++i)
    if (m_list->IsRowRemembered(i)) {
      row = static_cast<int>(i);
      break;
    }
  m_list->SelectItem(row);
}

void NearestDialog_t::OnResultActivated() { OnOk(); }

void NearestDialog_t::OnSelectionCleared() {
  m_selected = -1;
  DisableButtons();
}

void NearestDialog_t::OnResultsSelected(const std::vector<DisplayItem_t>&, bool) {
  // The list takes one row at a time here.
}

void NearestDialog_t::OnResultSelected(int index, bool notify) {
  glo::Assert(index >= 0 && static_cast<std::size_t>(index) < m_results.Size(), __FILE__, __LINE__);
  m_selected = index;
  // Without notify the index is recorded, but the map and the buttons are left as they are.
  if (!notify) return;
  m_view.Show(*m_results.At(static_cast<std::size_t>(index)));
  EnableButtons();
}

void NearestDialog_t::OnWaypointKeyChanged(const std::wstring& name) {
  for (std::size_t i = 0; i < m_results.Size(); ++i) {
    const ResultIntf_t& result = *m_results.At(i);
    if (result.GetName() == name) {
      // The new identity is stored so that the next search can find the renamed waypoint again.
      // The first result with that name decides; later ones are not looked at.
      if (result.IsWaypoint()) m_rememberedId = static_cast<std::int32_t>(result.GetIdentity());
      return;
    }
  }
}

void NearestDialog_t::OnWaypointInserted(const vdb::WaypointId_t&, const vdb::Waypoint_t&) {
  mpl::ItemList_t fixed, sorted;
  m_params->ListCategoriesForFind(fixed, sorted);
  const auto has = [](const mpl::ItemList_t& list) {
    return std::any_of(list.begin(), list.end(), [](const auto& e) { return e.first == mpl::kWaypointsItem; });
  };
  // If the category is already listed, the boxes need no refill. This observer is attached only
  // while MakeWaypoint runs.
  if (has(fixed) || has(sorted)) return;
  m_params->AddWaypointsCategory();
  FillCombos();
}

void NearestDialog_t::OnListResized() {
  if (!m_initialised) return;
  // The names get the width the distance columns leave, as in every find
  // dialog's list.
  m_list->FitNameColumn();
  if (m_results.Size() == 0) return;
  const std::uint16_t rows = m_list->CountVisibleRows();
  const std::uint16_t before = m_rows;
  m_rows = rows;
  // A taller list asks again only if it has room to spare. Going from 10 to 14 rows with 10
  // results starts a search for up to 14, while shrinking back merely lowers m_rows, which
  // GetMaxResults hands to the worker.
  if (rows > before && m_results.Size() < rows) StartSearch();
}

void NearestDialog_t::OnPreferences() {
  // No search is posted here; the next StartSearch works out the radius in the new unit.
  m_radius.Reset();
  m_list->UpdateDistanceTexts();
}

void NearestDialog_t::EnableButtons() {
  const bool properties = m_selected >= 0 && m_results.At(static_cast<std::size_t>(m_selected))->HasProperties();
  afx::GetDlgItem(this, kIdProperties)->Enable(properties);
  afx::GetDlgItem(this, wxID_OK)->Enable(true);
}

void NearestDialog_t::DisableButtons() {
  afx::GetDlgItem(this, kIdProperties)->Disable();
  afx::GetDlgItem(this, wxID_OK)->Disable();
}

void NearestDialog_t::MakeWaypoint() {
  // The selection is checked before the observer is attached, so a failed assertion leaves nothing
  // to detach. After Attach, both the normal path and the exception path must detach.
  const ResultIntf_t& result = GetSelectedResult();
  vdb::Broadcaster_t& broadcaster = m_database.GetBroadcaster();
  broadcaster.Attach(this);
  try {
    if (CreateWaypoint(result)) RememberResult(result);
  } catch (...) {
    broadcaster.Detach(this);
    throw;
  }
  broadcaster.Detach(this);
}

void NearestDialog_t::RememberResult(const ResultIntf_t& result) {
  StoreRecentResult(Registry_t::Instance().recentResults, result);
}

const ResultIntf_t& NearestDialog_t::GetSelectedResult() const {
  // The reference points into m_results, so callers must be done with it before OnSearchStarted
  // clears the results.
  glo::Assert(m_selected >= 0 && static_cast<std::size_t>(m_selected) < m_results.Size(), __FILE__, __LINE__);
  return *m_results.At(static_cast<std::size_t>(m_selected));
}

void NearestDialog_t::OnOk() {
  // The worker is stopped first so that no later search clears the results while the chosen one is
  // being stored.
  StopWorker();
  if (m_results.Size() > 0 && m_selected >= 0) RememberResult(GetSelectedResult());
  SavePlacement();
  EndModal(wxID_OK);
}

void NearestDialog_t::OnCancel() {
  StopWorker();
  // With the selection dropped, GetSelectedIndex reports -1 to the caller after Cancel.
  m_selected = -1;
  m_view.Restore();
  SavePlacement();
  EndModal(wxID_CANCEL);
}

}  // namespace fnd
