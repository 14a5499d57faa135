/*
 * Runs tabbed pages in two kinds of sheet, a modal dialog and a panel embedded in a host window,
 * and keeps a splitter bar within a band. A tab change first asks the old page through
 * OnKillActive, which can veto it, and then tells the new page through OnSetActive. A resizable
 * page answers by posting EVT_PAGE_ACTIVATED, and the sheet that receives it lays the page out
 * after the switch. Changes made in code go through ChangeSelection, which sends no such events,
 * so the places that need OnSetActive call it themselves. The embedded sheet needs Create before
 * its book can be used, and from then on it follows the host's size events.
 */
#include "afx/AFX_PropertySheet.h"

#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include <algorithm>

#include "afx/AFX_Controls.h"
#include "afx/AFX_Dialog.h"
#include "afx/impl/AFX_WxLayoutWindow.h"
#include "afx/AFX_Placement.h"
#include "afx/AFX_WindowUtils.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_Library.h"

namespace afx {

wxDEFINE_EVENT(EVT_PAGE_ACTIVATED, wxCommandEvent);

PropertyPage_t::PropertyPage_t(wxWindow* parent, unsigned templateId)
    : wxPanel(parent, wxID_ANY), m_templateId(templateId) {
  // Enter on a focused button of the page clicks it instead of closing the
  // sheet; anything else goes on to the sheet.
  Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& key) {
    // A char hook sees the key before the focused control does, so a key not used here has to be
    // skipped or typing on the page would stop working.
    if (!ClickDefaultOnEnter(key, wxWindow::FindFocus(), nullptr)) key.Skip();
  });
}

void PropertyPage_t::DoSetClientSize(int width, int height) {
  wxPanel::DoSetClientSize(width, height);
  // IncTo grows each axis on its own and never shrinks it: 300 by 200 followed by 250 by 220
  // leaves 300 by 220. DoModal uses the result as the page's least size.
  m_templateClient.IncTo(wxSize(width, height));
}

void PropertyPage_t::SetModified(bool modified) {
  // Stored before the button is updated, because HasModifiedPage reads this page's flag too.
  m_modified = modified;
  wxWindow* sheet = wxGetTopLevelParent(this);
  if (sheet == nullptr) return;
  wxWindow* apply = sheet->FindWindow(wxID_APPLY);
  if (apply == nullptr) return;
  if (auto* pages = dynamic_cast<PropertySheet_t*>(sheet)) {
    apply->Enable(pages->HasModifiedPage());
  } else {
    apply->Enable(modified);
  }
}

// The header only declares this type, so the page's destructor, which deletes it through
// unique_ptr, has to be defined below this point.
class ResizablePropertyPage_t::Window_t : public impl::WxLayoutWindow_t {
 public:
  using impl::WxLayoutWindow_t::WxLayoutWindow_t;
};

ResizablePropertyPage_t::ResizablePropertyPage_t(wxWindow* parent, unsigned templateId, wxWindow* notifyWindow)
    : PropertyPage_t(parent, templateId),
      m_notifyWindow(notifyWindow),
      m_layoutWindow(std::make_unique<Window_t>(*this)) {
  // The layout base keeps a plain pointer while the page owns the object. It is set before any
  // control can be added, since AddControl and Layout both check for it.
  SetLayoutWindow(m_layoutWindow.get());
  Bind(wxEVT_SIZE, &ResizablePropertyPage_t::OnSize, this);
}

// Members are destroyed before base classes, so the base's pointer is cleared while its target
// still exists.
ResizablePropertyPage_t::~ResizablePropertyPage_t() { SetLayoutWindow(nullptr); }

bool ResizablePropertyPage_t::OnSetActive() {
  // Repeated activation posts nothing until OnKillActive has cleared the flag.
  if (m_active) return true;
  m_active = true;
  wxWindow* target = m_notifyWindow != nullptr ? m_notifyWindow : GetParent();
  if (target == nullptr) throw glo::Exception_t("libs/afx/AFX_ResizablePropertyPage", 59);
  // Posted: the receiver handles it after the page switch has completed.
  auto* event = new wxCommandEvent(EVT_PAGE_ACTIVATED);
  event->SetEventObject(this);
  // The queue takes ownership of the event, so it is not deleted here.
  wxQueueEvent(target->GetEventHandler(), event);
  return true;
}

bool ResizablePropertyPage_t::OnKillActive() {
  // An override that lets the page go without calling this leaves the flag set, and the next
  // OnSetActive then posts no activation.
  m_active = false;
  return true;
}

void ResizablePropertyPage_t::OnSize(wxSizeEvent& event) {
  event.Skip();
  // Size events also arrive before any control has been anchored; there is nothing to place then.
  if (!HasControls()) return;
  const wxSize s = GetClientSize();
  // The class name is needed because wxWindow has a Layout of its own, and the plain name would be
  // ambiguous between the two bases.
  ResizableWndBase_t::Layout(Size_t{s.GetWidth(), s.GetHeight()});
}

PropertySheet_t::PropertySheet_t(wxWindow* parent, const wxString& title, int startPage)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_book(new wxNotebook(this, wxID_ANY)),
      m_startPage(startPage) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_book, 1, wxEXPAND | wxALL, 4);
  sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxAPPLY), 0, wxEXPAND | wxALL, 4);
  SetSizer(sizer);
  // Apply starts disabled and is enabled once a page reports a change through SetModified.
  if (wxWindow* apply = FindWindow(wxID_APPLY)) apply->Enable(false);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The event is not skipped, so the dialog's own OK handling does not run and a page that
    // refuses its values keeps the sheet open.
    if (ApplyPages()) EndModal(wxID_OK);
  }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplyPages(); }, wxID_APPLY);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    CancelAllPages();
    // Skipping passes the click on to wxDialog, which closes the sheet after the pages have been
    // told.
    event.Skip();
  }, wxID_CANCEL);
  m_book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &PropertySheet_t::OnChanging, this);
  m_book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &PropertySheet_t::OnChanged, this);
  // Pages post to their parent, the book; the sheet serves the book's events.
  m_book->Bind(EVT_PAGE_ACTIVATED, &PropertySheet_t::OnPageActivated, this);
  // Serves pages whose notify window is the sheet itself. An event handled at the book does not
  // get here as well, since the handler does not skip it.
  Bind(EVT_PAGE_ACTIVATED, &PropertySheet_t::OnPageActivated, this);
}

wxBookCtrlBase& PropertySheet_t::GetBook() const { return *m_book; }

void PropertySheet_t::AddPage(PropertyPage_t* page, const wxString& caption) {
  // wxNotebook needs its pages to be its own children, so a page is created with GetBook() as its
  // parent.
  glo::Assert(page != nullptr && page->GetParent() == m_book, __FILE__, __LINE__);
  m_book->AddPage(page, caption, false);
}

PropertyPage_t* PropertySheet_t::Page(int index) const {
  // An index of -1, which the book gives for no selection, yields null, so callers can pass a
  // selection without testing it first.
  if (index < 0 || static_cast<std::size_t>(index) >= m_book->GetPageCount()) return nullptr;
  return dynamic_cast<PropertyPage_t*>(m_book->GetPage(static_cast<std::size_t>(index)));
}

int PropertySheet_t::DoModal() {
  glo::Assert(m_startPage >= 0 && static_cast<std::size_t>(m_startPage) < m_book->GetPageCount(), __FILE__, __LINE__);
  // The pages' texts first: the book's best size is that of its widest page.
  WidenDialogForTexts(*this);
  // A page's best size is the extent of its controls, which leaves the
  // largest page without the right and bottom margins of its template:
  // each page is at least as large as its template made it.
  for (int i = 0; i < static_cast<int>(m_book->GetPageCount()); ++i)
    if (PropertyPage_t* page = Page(i); page != nullptr && page->GetTemplateClientSize() != wxSize(0, 0))
      page->SetMinClientSize(page->GetTemplateClientSize());
  // Fit comes after the texts and the least page sizes are settled, because it sizes the dialog
  // from the best sizes those steps change.
  GetSizer()->Fit(this);
  SetActivePage(m_startPage);
  // SetActivePage sends no page events, so the start page is activated by hand. What it posts
  // waits in the queue until the modal loop runs.
  if (PropertyPage_t* page = Page(m_startPage)) page->OnSetActive();
  return ShowModal();
}

int PropertySheet_t::GetActiveIndex() const { return m_book->GetSelection(); }

void PropertySheet_t::SetActivePage(int index) {
  glo::Assert(Page(index) != nullptr, __FILE__, __LINE__);
  // Neither OnKillActive of the page left nor OnSetActive of the page shown runs from here.
  m_book->ChangeSelection(static_cast<std::size_t>(index));
}

void PropertySheet_t::OnChanging(wxBookCtrlEvent& event) {
  event.Skip();
  if (PropertyPage_t* page = Page(event.GetOldSelection())) {
    // A veto keeps the old page selected, and no changed event follows, so no other page gets
    // OnSetActive.
    if (!page->OnKillActive()) event.Veto();
  }
}

void PropertySheet_t::OnChanged(wxBookCtrlEvent& event) {
  event.Skip();
  if (PropertyPage_t* page = Page(event.GetSelection())) page->OnSetActive();
}

// The event was posted, so the selection has settled by now; the page that is active at this
// moment is laid out, whichever one sent the event.
void PropertySheet_t::OnPageActivated(wxCommandEvent&) { LayoutPage(GetActiveIndex()); }

void PropertySheet_t::LayoutPage(int index) {
  PropertyPage_t* page = Page(index);
  if (page == nullptr) return;
  const wxRect area = m_book->GetPage(static_cast<std::size_t>(index))->GetRect();
  page->SetSize(area);
  if (auto* resizable = dynamic_cast<ResizablePropertyPage_t*>(page); resizable && resizable->HasControls()) {
    const wxSize s = page->GetClientSize();
    // Run directly, so the layout does not depend on SetSize causing a size event.
    resizable->ResizableWndBase_t::Layout(Size_t{s.GetWidth(), s.GetHeight()});
  }
}

void PropertySheet_t::OkActivePage() {
  if (PropertyPage_t* page = Page(GetActiveIndex())) page->OnOK();
}

bool PropertySheet_t::HasModifiedPage() const {
  for (int i = 0; i < static_cast<int>(m_book->GetPageCount()); ++i) {
    if (PropertyPage_t* page = Page(i); page && page->IsModified()) return true;
  }
  return false;
}

bool PropertySheet_t::ApplyPages() {
  const int active = GetActiveIndex();
  // This comes before any OnOK, so a refusal leaves the other pages unapplied as well.
  if (PropertyPage_t* page = Page(active); page && !page->OnKillActive()) return false;
  for (int i = 0; i < static_cast<int>(m_book->GetPageCount()); ++i) {
    // The modified flag is not cleared here. A page whose OnOK does not call SetModified(false)
    // leaves Apply enabled and gets OnOK again at the next apply.
    if (PropertyPage_t* page = Page(i); page && page->IsModified()) page->OnOK();
  }
  // The active page was left by its exchange; it stays the one shown.
  if (PropertyPage_t* page = Page(active)) page->OnSetActive();
  if (wxWindow* apply = FindWindow(wxID_APPLY)) apply->Enable(HasModifiedPage());
  // Reached only when the active page accepted; for OK the dialog is still open, since EndModal
  // follows the return.
  OnPagesApplied();
  return true;
}

void PropertySheet_t::CancelAllPages() {
  for (int i = 0; i < static_cast<int>(m_book->GetPageCount()); ++i) {
    if (PropertyPage_t* page = Page(i)) page->OnCancel();
  }
}

int PropertySheet_t::FindPage(unsigned templateId) const {
  for (int i = 0; i < static_cast<int>(m_book->GetPageCount()); ++i) {
    if (PropertyPage_t* page = Page(i); page && page->GetTemplateId() == templateId) return i;
  }
  return -1;
}

void PropertySheet_t::ArrangeButtons(unsigned mask) {
  // The sheet's buttons are OK and Cancel; Apply and Help exist when a
  // derived sheet adds them (wxID_APPLY, wxID_HELP).
  const int ids[4] = {wxID_OK, wxID_CANCEL, wxID_APPLY, wxID_HELP};
  wxWindow* buttons[4] = {};
  Rect_t rects[4];
  for (int i = 0; i < 4; ++i) {
    buttons[i] = FindWindow(ids[i]);
    if (buttons[i] == nullptr) continue;
    // Going through screen coordinates gives a position in the sheet's client area even when the
    // button sits in a nested panel; the move below converts back the same way.
    const wxPoint p = ScreenToClient(buttons[i]->GetScreenPosition());
    const wxSize s = buttons[i]->GetSize();
    rects[i] = {p.x, p.y, p.x + s.GetWidth(), p.y + s.GetHeight()};
  }
  glo::Assert(buttons[0] != nullptr && buttons[1] != nullptr, __FILE__, __LINE__);
  const wxSize client = GetClientSize();
  const auto placed = ArrangeSheetButtons(mask, rects[0], rects[1], rects[2], rects[3],
                                          Rect_t{0, 0, client.GetWidth(), client.GetHeight()});
  // With all four low bits set, the buttons stay where the sizer put them, and none is shown,
  // hidden or moved.
  if ((mask & 0xF) == 0xF) return;
  for (int i = 0; i < 4; ++i) {
    if (buttons[i] == nullptr) {
      glo::Assert(!placed[i].shown, __FILE__, __LINE__);  // a missing button asked for
      continue;
    }
    buttons[i]->Show(placed[i].shown);
    if (!placed[i].shown) continue;
    const wxPoint inParent = buttons[i]->GetParent()->ScreenToClient(ClientToScreen(wxPoint(placed[i].x, placed[i].y)));
    buttons[i]->Move(inParent);
  }
}

void ModelessPropertySheet_t::EnsureBook() {
  glo::Assert(m_book != nullptr, __FILE__, __LINE__);  // Create first
}

wxBookCtrlBase& ModelessPropertySheet_t::GetBook() {
  EnsureBook();
  return *m_book;
}

bool ModelessPropertySheet_t::Create(wxWindow* host, const Rect_t& requested, int vmode) {
  glo::Assert(host != nullptr, __FILE__, __LINE__);
  // The panel is built in two steps, and the window comes into being here. On failure m_book stays
  // null and m_created false, which the page lookups and Layout test for.
  if (!wxPanel::Create(host, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL)) return false;
  m_book = new wxNotebook(this, wxID_ANY);
  m_book->Bind(EVT_PAGE_ACTIVATED, [this](wxCommandEvent&) {
    // Activations that arrive while the sheet is still being set up are ignored; Create ends with
    // a full layout.
    if (m_created) LayoutPage(m_book->GetSelection());
  });
  m_book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, [this](wxBookCtrlEvent& e) {
    e.Skip();
    if (PropertyPage_t* page = Page(e.GetOldSelection()); page && !page->OnKillActive()) e.Veto();
  });
  m_book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
    e.Skip();
    if (PropertyPage_t* page = Page(e.GetSelection())) page->OnSetActive();
  });
  // A requested rectangle smaller than the sheet needs grows the host, and
  // the host's controls below it move down by the height difference.
  Rect_t rect = requested;
  // Swapped edges are put in order so width and height are not negative: left 200 and right 50
  // become 50 and 200, a width of 150.
  if (rect.right < rect.left) std::swap(rect.left, rect.right);
  if (rect.bottom < rect.top) std::swap(rect.top, rect.bottom);
  const wxSize natural = m_book->GetBestSize();
  const wxRect room = MakeRoomInHost(*host, this, wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), natural);
  rect.right = rect.left + room.width;
  rect.bottom = rect.top + room.height;
  // The flag makes a coordinate of -1 a real position; without it wxWidgets reads -1 as "leave
  // unchanged".
  SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, wxSIZE_ALLOW_MINUS_ONE);
  // Read after MakeRoomInHost, which can enlarge the host. Anchors measured against the earlier
  // size would shift the sheet at the first layout.
  const wxSize client = host->GetClientSize();
  // Horizontal mode 2 keeps both side distances. A sheet at 10 to 210 in a host 300 wide keeps 10
  // and 90, so at 400 it spans 10 to 310.
  m_anchors.Initialize(rect, Size_t{client.GetWidth(), client.GetHeight()}, 2, vmode);
  // Set before the final Layout, which returns at once while this is false.
  m_created = true;
  m_host = host;
  host->Bind(wxEVT_SIZE, &ModelessPropertySheet_t::OnHostSize, this);
  Layout(Size_t{client.GetWidth(), client.GetHeight()});
  return true;
}

ModelessPropertySheet_t::~ModelessPropertySheet_t() {
  // The host can outlive the sheet and would otherwise call into a destroyed object. Unbind finds
  // the handler by the same method and object that Bind was given.
  if (m_host != nullptr) m_host->Unbind(wxEVT_SIZE, &ModelessPropertySheet_t::OnHostSize, this);
}

void ModelessPropertySheet_t::OnHostSize(wxSizeEvent& event) {
  event.Skip();
  LayoutInHost();
}

void ModelessPropertySheet_t::LayoutInHost() {
  if (m_host == nullptr) return;
  const wxSize s = m_host->GetClientSize();
  Layout(Size_t{s.GetWidth(), s.GetHeight()});
}

void ModelessPropertySheet_t::CreateOnPlaceholder(wxWindow* host, int placeholderId, int vmode) {
  wxWindow* placeholder = GetDlgItem(host, placeholderId);
  // The placeholder is hidden but not destroyed: its rectangle positions the sheet, and its place
  // in the tab order is taken over afterwards.
  placeholder->Hide();
  glo::Assert(Create(host, ToRect(placeholder->GetRect()), vmode), __FILE__, __LINE__);
  MoveAfterInTabOrder(placeholder);
}

void ModelessPropertySheet_t::AddPage(PropertyPage_t* page, const wxString& caption) {
  EnsureBook();
  glo::Assert(page != nullptr && page->GetParent() == m_book, __FILE__, __LINE__);
  m_book->AddPage(page, caption, false);
  const int count = static_cast<int>(m_book->GetPageCount());
  // The first page is shown until the start page arrives. With m_startPage 2, the first call
  // selects page 0, the second selects nothing and the third selects page 2.
  if (count == 1 || count - 1 == m_startPage) {
    m_book->ChangeSelection(static_cast<std::size_t>(count - 1));
    page->OnSetActive();
  }
}

void ModelessPropertySheet_t::SetPageText(std::size_t index, const wxString& caption) {
  EnsureBook();
  // An unchanged caption cannot alter the tab strip's width, so the layout is spared.
  if (m_book->GetPageText(index) == caption) return;
  m_book->SetPageText(index, caption);
  LayoutInHost();
}

PropertyPage_t* ModelessPropertySheet_t::Page(int index) const {
  if (m_book == nullptr || index < 0 || static_cast<std::size_t>(index) >= m_book->GetPageCount()) return nullptr;
  return dynamic_cast<PropertyPage_t*>(m_book->GetPage(static_cast<std::size_t>(index)));
}

namespace {

// The least width GTK lays the book out in, its tabs' strip: asked with the
// book's own size request set aside, since the toolkit keeps the size last
// given to the book as its request.
int TabStripLeastWidth(wxWindow& book) {
  using SetRequest_t = void (*)(void*, int, int);
  using GetRequest_t = void (*)(void*, int*, int*);
  // Looked up once, at run time. Where the functions are not found the result is 0, and the
  // caller's std::max then uses the plain client width.
  static const auto setRequest = win::FindLoadedFunction<SetRequest_t>("gtk_widget_set_size_request");
  static const auto getRequest = win::FindLoadedFunction<GetRequest_t>("gtk_widget_get_size_request");
  void* widget = book.GetHandle();
  if (setRequest == nullptr || getRequest == nullptr || widget == nullptr) return 0;
  int width = -1, height = -1;
  getRequest(widget, &width, &height);
  // The request is cleared only for the measurement and put back right after; left in place, the
  // book's current width would be reported as its minimum.
  setRequest(widget, -1, -1);
  const int least = ToolkitMinimumSize(book).GetWidth();
  setRequest(widget, width, height);
  return least;
}

}  // namespace

void ModelessPropertySheet_t::Layout(const Size_t& hostClientSize) {
  if (!m_created) return;
  const Rect_t old = GetWindowRect(*this);
  const Rect_t placed = m_anchors.Place(old, hostClientSize);
  // SetSize is left out when nothing moved, but the book and pages below are still fitted, since a
  // caption change can alter the strip's width alone.
  if (!(placed == old)) {
    SetSize(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top, wxSIZE_ALLOW_MINUS_ONE);
  }
  // GTK cannot lay a tab strip out narrower than its scroll arrows and a
  // tab, and complains when given less: a sheet narrower than that keeps the
  // book at the strip's width, and the sheet cuts what it has no room for.
  const wxSize client = wxPanel::GetClientSize();
  m_book->SetSize(std::max(client.GetWidth(), TabStripLeastWidth(*m_book)), client.GetHeight());
  // Pages come after the book, whose size determines theirs. Hidden pages are laid out too.
  for (int i = 0; i < static_cast<int>(m_book->GetPageCount()); ++i) LayoutPage(i);
  Refresh();
}

void ModelessPropertySheet_t::LayoutPage(int index) {
  if (!m_created) return;
  PropertyPage_t* page = Page(index);
  if (page == nullptr) return;
  auto* resizable = dynamic_cast<ResizablePropertyPage_t*>(page);
  glo::Assert(resizable != nullptr, __FILE__, __LINE__);  // a modeless sheet holds resizable pages
  if (resizable->HasControls()) {
    const wxSize s = page->GetClientSize();
    resizable->ResizableWndBase_t::Layout(Size_t{s.GetWidth(), s.GetHeight()});
  }
}

void ModelessPropertySheet_t::OkActivePage() {
  // Without a book the index is -1, for which Page returns null, so nothing happens.
  if (PropertyPage_t* page = Page(m_book != nullptr ? m_book->GetSelection() : -1)) page->OnOK();
}

void ModelessPropertySheet_t::CancelAllPages() {
  if (m_book == nullptr) return;
  for (int i = 0; i < static_cast<int>(m_book->GetPageCount()); ++i) {
    if (PropertyPage_t* page = Page(i)) page->OnCancel();
  }
}

int ModelessPropertySheet_t::FindPage(unsigned templateId) const {
  if (m_book == nullptr) return -1;
  for (int i = 0; i < static_cast<int>(m_book->GetPageCount()); ++i) {
    if (PropertyPage_t* page = Page(i); page && page->GetTemplateId() == templateId) return i;
  }
  return -1;
}

// Both limits are allowed positions: with 100 and 300, 80 becomes 100, 300 stays and 350 becomes
// 300. The minimum must not exceed the maximum, which SetLimits sees to for the splitter.
int ClampSplitterBar(int position, int minimum, int maximum) {
  if (position < minimum) return minimum;
  if (position > maximum) return maximum;
  return position;
}

LimitedSplitterWnd_t::LimitedSplitterWnd_t(wxWindow* parent, wxWindowID id)
    : wxSplitterWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxSP_3D | wxSP_LIVE_UPDATE) {
  Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, &LimitedSplitterWnd_t::OnChanging, this);
}

void LimitedSplitterWnd_t::SetLimits(int minimum, int maximum) {
  m_minimum = minimum;
  // Limits in the wrong order collapse to the minimum: 200 and 150 give a band of just 200. The
  // bar itself is not moved here.
  m_maximum = maximum < minimum ? minimum : maximum;
}

void LimitedSplitterWnd_t::OnChanging(wxSplitterEvent& event) {
  // The position written back into the event is the one the splitter uses, so the bar stops at the
  // limit during the drag.
  event.SetSashPosition(LimitBar(event.GetSashPosition()));
}

}  // namespace afx
