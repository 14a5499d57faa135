/*
 * Builds the left pane: a sheet of four list pages under a button that collapses it. The sheet
 * observes the database, so a completed transaction renews the counts in the tab labels. The
 * stored ShowingFormView setting decides whether the pane is open; the constructor, the resize
 * handler and the clicks read it. A toggle first changes the setting, the picture and the sheet,
 * then asks the frame for a new layout. Activation and updates are passed on to the page in front.
 */
#include "frame/VD_FormView.h"

#include <wx/dcclient.h>
#include <wx/notebook.h>

#include <algorithm>

#include "frame/VD_Application.h"
#include "VD_Document.h"
#include "frame/VD_Images.h"
#include "frame/VD_MainFrame.h"
#include "VD_Registry.h"
#include "pages/VD_UserDataPage.h"
#include "pages/VD_MapsPage.h"
#include "pages/VD_RoutesPage.h"
#include "pages/VD_TracksPage.h"
#include "pages/VD_WaypointsPage.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_String.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

std::wstring FormViewText(unsigned id) { return win::ResourceString_t(id, "FormView", __LINE__).Get(); }

// Waypoints of other types are left out of the number on the Waypoints tab.
bool IsUserWaypointType(std::int32_t type) { return type == 0 || type == 14; }

}  // namespace

bool PropertyPage_t::OnSetActive() {
  // The hook runs before the base class answers, so it has taken effect even if the base returns
  // false.
  OnPageActivate();
  return afx::ResizablePropertyPage_t::OnSetActive();
}

bool PropertyPage_t::OnKillActive() {
  OnPageDeactivate();
  return afx::ResizablePropertyPage_t::OnKillActive();
}

std::wstring GetTabLabel(ListPage_t page, std::size_t count) {
  // Both tables follow the order of ListPage_t, which is not the order of the ids: Waypoints is 1
  // and takes 8995 with a count, 8999 without. A new page needs an entry in each.
  static const unsigned kWithCount[] = {8992, 8995, 8993, 8994};
  static const unsigned kPlain[] = {8996, 8999, 8997, 8998};
  const auto i = static_cast<std::size_t>(page);
  if (count == 0) return FormViewText(kPlain[i]);
  return win::ResourceString_t(kWithCount[i], "FormView", __LINE__)
      .Format(std::to_wstring(count), "FormView", __LINE__);
}

// ---- PropertySheet_t ----

namespace {
int StartPage() {
  const unsigned stored = Registry_t::Instance().ActivePage().Get();
  // The bound is the last ListPage_t value; with a fifth page it must grow, or that page's stored
  // index would open Maps.
  return stored <= 3 ? static_cast<int>(stored) : 0;
}
}  // namespace

PropertySheet_t::PropertySheet_t() : afx::ModelessPropertySheet_t(StartPage()) {}

PropertySheet_t::~PropertySheet_t() {
  // The document may be gone before the sheet, so it is asked for only while it exists. A
  // destructor must not throw, hence the catch for everything.
  if (m_attached && Document_t::Exists()) {
    try {
      Document_t::GetDocument().GetDatabase().GetBroadcaster().Detach(this);
    } catch (...) {
      // the sheet goes in any case
    }
  }
}

void PropertySheet_t::CreateSheet(wxWindow* host, int top) {
  const wxSize client = host->GetClientSize();
  if (!Create(host, afx::Rect_t{0, top, client.GetWidth(), client.GetHeight()}, 2)) {
    throw glo::Exception_t(__FILE__, __LINE__, L"The list pages could not be made.");
  }
  wxBookCtrlBase& book = GetBook();
  // The pages are added in the order of ListPage_t, because IndexOf and the stored active page use
  // the enum value as the tab index.
  for (ListPage_t kind : {ListPage_t::kMaps, ListPage_t::kWaypoints, ListPage_t::kRoutes, ListPage_t::kTracks}) {
    UserDataPage_t* page = nullptr;
    if (kind == ListPage_t::kWaypoints) {
      page = new WaypointsPage_t(&book);
    } else if (kind == ListPage_t::kRoutes) {
      page = new RoutesPage_t(&book);
    } else if (kind == ListPage_t::kTracks) {
      page = new TracksPage_t(&book);
    } else {
      page = new MapsPage_t(&book);
    }
    m_pages[static_cast<std::size_t>(kind)] = page;
    AddPage(page, wxString(GetTabLabel(kind, 0)));
  }
  // Bound after the pages are added, so that a selection change during the adding cannot overwrite
  // the stored page.
  book.Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [](wxBookCtrlEvent& e) {
    e.Skip();
    // A selection of -1 means no page and would become a huge number as unsigned.
    if (e.GetSelection() >= 0) Registry_t::Instance().ActivePage().Set(static_cast<unsigned>(e.GetSelection()));
  });
  // Attached only once all pages exist, since a notification leads to UpdateTabLabels, which looks
  // up every page in the book.
  Document_t::GetDocument().GetDatabase().GetBroadcaster().Attach(this);
  m_attached = true;
  UpdateTabLabels();
}

void PropertySheet_t::UpdateTabLabels() {
  const vdb::Database_t& database = Document_t::GetDocument().GetDatabase();
  std::size_t waypoints = 0;
  for (const auto& [key, waypoint] : database.GetWaypoints()) waypoints += IsUserWaypointType(key.type) ? 1 : 0;
  wxBookCtrlBase& book = GetBook();
  const std::pair<ListPage_t, std::size_t> counts[] = {{ListPage_t::kMaps, database.GetMaps().size()},
                                                       {ListPage_t::kRoutes, database.GetRoutes().size()},
                                                       {ListPage_t::kTracks, database.GetTracks().size()},
                                                       {ListPage_t::kWaypoints, waypoints}};
  for (const auto& [kind, count] : counts) {
    // The tab is found by its page, so the order of the counts above does not matter.
    const int index = book.FindPage(m_pages[static_cast<std::size_t>(kind)]);
    glo::Assert(index != wxNOT_FOUND, "FormView", __LINE__);
    SetPageText(static_cast<std::size_t>(index), wxString(GetTabLabel(kind, count)));
  }
}

void PropertySheet_t::OnTransactionComplete(unsigned /*changeFlags*/) {
  if (m_attached) UpdateTabLabels();
}

UserDataPage_t* PropertySheet_t::GetActivePage() const {
  // Null comes back both when no tab is chosen and when the page is of another type.
  return dynamic_cast<UserDataPage_t*>(const_cast<PropertySheet_t*>(this)->GetBook().GetCurrentPage());
}

int PropertySheet_t::GetWidestTab() const {
  const wxBookCtrlBase& book = const_cast<PropertySheet_t*>(this)->GetBook();
  wxClientDC dc(const_cast<wxBookCtrlBase*>(&book));
  dc.SetFont(book.GetFont());
  int widest = 0;
  // A tab is its text with room for its borders.
  constexpr int kTabMargin = 16;
  // A widest text of 60 pixels gives 76; a book without pages gives 0.
  for (std::size_t i = 0; i < book.GetPageCount(); ++i) {
    widest = std::max(widest, dc.GetTextExtent(book.GetPageText(i)).GetWidth() + kTabMargin);
  }
  return widest;
}

// ---- ShowHideButton_t ----

ShowHideButton_t::ShowHideButton_t(wxWindow* parent)
    : wxBitmapButton(parent, kId, wxBitmap(LoadResourceWxImage(198, L"ICON")), wxDefaultPosition, wxDefaultSize,
                     wxBU_EXACTFIT | wxBORDER_NONE) {}

void ShowHideButton_t::ShowState(bool paneShown) {
  SetBitmap(wxBitmap(LoadResourceWxImage(paneShown ? 198 : 199, L"ICON")));
  SetToolTip(wxString(FormView_t::GetButtonTip(paneShown)));
}

// ---- FormView_t ----

std::wstring FormView_t::GetButtonTip(bool paneShown) {
  std::wstring tip = FormViewText(paneShown ? 9366 : 9367);
  glo::TrimRight(tip);
  return tip;
}

FormView_t::FormView_t(wxWindow* parent) : wxPanel(parent, wxID_ANY), m_sheet(new PropertySheet_t) {
  SetWindowStyleFlag(GetWindowStyleFlag() | wxCLIP_CHILDREN | wxTAB_TRAVERSAL);
  m_button = new ShowHideButton_t(this);
  const bool shown = Registry_t::Instance().ShowingFormView().Get();
  m_button->ShowState(shown);
  // The button comes first because its height is the sheet's top edge. The sheet is created even
  // for a collapsed pane, so that it only has to be shown later.
  m_sheet->CreateSheet(this, m_button->GetSize().GetHeight());
  if (!shown) m_sheet->Hide();
  Bind(wxEVT_SIZE, &FormView_t::OnSize, this);
  m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToggleListPane(); });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    // While the pane is collapsed, a click on its bare area opens it as the button does.
    if (!Registry_t::Instance().ShowingFormView().Get()) ToggleListPane();
    e.Skip();
  });
}

void FormView_t::OnSize(wxSizeEvent& event) {
  event.Skip();
  const wxSize size = event.GetSize();
  // Keeps the button at the right edge: in a pane 200 wide, a button 20 wide moves to 180.
  m_button->Move(size.GetWidth() - m_button->GetSize().GetWidth(), 0);
  m_button->Refresh();
  if (!Registry_t::Instance().ShowingFormView().Get()) m_sheet->Hide();
}

int FormView_t::GetButtonWidth() const { return m_button->GetSize().GetWidth(); }

int FormView_t::GetMinimumWidth() const { return std::max(GetButtonWidth(), m_sheet->GetWidestTab()); }

void FormView_t::HideListPane() {
  m_button->ShowState(false);
  m_sheet->Hide();
  // Stored before the map window is asked for, so a missing one cannot lose the new state.
  Registry_t::Instance().ShowingFormView().Set(false);
  try {
    GetMainFrame().GetMapWindow().SetFocus();
  } catch (const glo::WindowDoesNotExist_t&) {
    // no map window to take the focus
  }
}

void FormView_t::ShowListPane() {
  m_button->ShowState(true);
  m_sheet->Show();
  Registry_t::Instance().ShowingFormView().Set(true);
  SetFocus();
  try {
    GetMainFrame().GetMapWindow().Refresh();
  } catch (const glo::WindowDoesNotExist_t&) {
    // no map window to redraw
  }
}

void FormView_t::ToggleListPane() {
  if (Registry_t::Instance().ShowingFormView().Get()) {
    HideListPane();
  } else {
    ShowListPane();
  }
  // Laid out last, when the setting and the sheet have already switched.
  try {
    GetMainFrame().LayOutListPane();
  } catch (const glo::WindowDoesNotExist_t&) {
    // no frame to lay out
  }
}

void FormView_t::OnUpdate() {
  ++m_updates;
  wxWindow* page = m_sheet->IsCreated() ? m_sheet->GetBook().GetCurrentPage() : nullptr;
  if (page == nullptr) return;
  // A page of another type has nothing to refresh and is only repainted.
  if (auto* listPage = dynamic_cast<PropertyPage_t*>(page)) listPage->RefreshPage();
  page->Refresh();
}

void FormView_t::Activate(bool active) {
  m_active = active;
  const int index = m_sheet->GetBook().GetSelection();
  if (index == wxNOT_FOUND) return;
  // The same hooks also run from OnSetActive and OnKillActive when the tab changes, so a page must
  // bear getting one of them twice in a row.
  auto* page = dynamic_cast<PropertyPage_t*>(m_sheet->GetBook().GetPage(static_cast<std::size_t>(index)));
  glo::Assert(page != nullptr, "FormView", __LINE__);
  if (active) {
    page->OnPageActivate();
  } else {
    page->OnPageDeactivate();
  }
}

}  // namespace vd
