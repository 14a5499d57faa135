/*
 * Draws a chosen image in a dialog and lets the user pick another from a pop-up grid. The viewer
 * paints one image; the selector adds focus, keys and a drop button, and opens the drop-down, a
 * child of its own pop-up window that paints and scrolls the selector's ImageGrid_t. The drop-down
 * reports to the selector through EVT_DROPDOWN_LIST_DONE, and the selector tells its parent with
 * EVT_IMAGE_CHANGED. While the pop-up is open it may hold a GTK grab, so clicks and keys meant for
 * the selector are sent on to it by hand.
 */
#include "afx/AFX_ImageSelector.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/popupwin.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "afx/AFX_Controls.h"
#include "afx/AFX_DropDownEditCore.h"
#include "afx/AFX_DropDownList.h"
#include "afx/AFX_Image.h"
#include "afx/AFX_XpTheme.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageList.h"
#include "win/WIN_Error.h"
#include "win/WIN_Library.h"
#include "win/WIN_ResourceString.h"

namespace afx {

wxDEFINE_EVENT(EVT_IMAGE_CHANGED, wxCommandEvent);

namespace {

constexpr int kDropDownBorder = 1;
constexpr int kTitleInset = 5;
// Half of the 6 pixels that ImageSelectorGroup_t::SetImageSize adds to the image, so the picture
// sits in the middle of a cell made for it.
constexpr int kImageInset = 3;

int ScrollBarWidth(const wxWindow* window) { return wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, window); }

// Gives an invalid bitmap without a list or for an index outside it, such as the -1 of "no image";
// callers test IsOk before drawing.
wxBitmap ImageOf(const gdi::ImageList_t* list, int image) {
  if (list == nullptr || image < 0 || static_cast<std::size_t>(image) >= list->GetCount()) return wxBitmap();
  return wxBitmap(ToWxImage(list->GetImage(static_cast<std::size_t>(image))));
}

// Zero means that the selector has no use for the key, and the caller lets it pass on.
int SelectorKeyOf(int wxKey) {
  switch (wxKey) {
    case WXK_ESCAPE: return kVkEscape;
    case WXK_BACK: return kVkBack;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return kVkReturn;
    case WXK_END: return kVkGridEnd;
    case WXK_HOME: return kVkGridHome;
    case WXK_LEFT: return kVkLeft;
    case WXK_UP: return kVkGridUp;
    case WXK_RIGHT: return kVkRight;
    case WXK_DOWN: return kVkGridDown;
    default: return 0;
  }
}

// Below the owner where the screen has room for it, else above it, and
// moved in from the screen's sides; the screen's top wins over its bottom.
wxRect PlaceDropDown(const wxRect& owner, const wxSize& size, const wxRect& screen) {
  // wxRect's bottom is inclusive, hence the + 1. An owner from 700 to 723 and a list 200 high
  // would end at 923; on a screen ending at 767 the list moves up to 700 - 200 = 500.
  wxRect placed(wxPoint(owner.GetLeft(), owner.GetBottom() + 1), size);
  if (placed.GetBottom() > screen.GetBottom() && owner.GetTop() - size.GetHeight() >= screen.GetTop())
    placed.SetTop(owner.GetTop() - size.GetHeight());
  if (placed.GetRight() > screen.GetRight()) placed.SetLeft(screen.GetRight() + 1 - size.GetWidth());
  // This comes after the right edge so that a list wider than the screen keeps its left side
  // visible.
  if (placed.GetLeft() < screen.GetLeft()) placed.SetLeft(screen.GetLeft());
  if (placed.GetTop() < screen.GetTop()) placed.SetTop(screen.GetTop());
  return placed;
}

// GTK is reached through the process's own symbols: the build has the
// toolkit's libraries but not GTK's headers. Without them the pop-up keeps
// the toolkit's own stacking and grabs.
struct Gtk_t {
  using GetWindow_t = void* (*)(void*);
  using Object_t = void (*)(void*);
  // A function that is not found is null, so the helpers below test the pointers before they use
  // them.
  GetWindow_t getWindow = win::FindLoadedFunction<GetWindow_t>("gtk_widget_get_window");
  Object_t raise = win::FindLoadedFunction<Object_t>("gdk_window_raise");
  Object_t grabAdd = win::FindLoadedFunction<Object_t>("gtk_grab_add");
  Object_t grabRemove = win::FindLoadedFunction<Object_t>("gtk_grab_remove");
};

const Gtk_t& Gtk() {
  static const Gtk_t gtk;
  return gtk;
}

// On top of every window: the pop-up's window is older than a dialog made
// after it, and without a window manager only the program stacks windows.
// The toolkit's own Raise moves the window inside the pop-up, not the
// pop-up's.
void RaiseOnScreen(wxPopupWindow& popup) {
  const Gtk_t& gtk = Gtk();
  if (gtk.getWindow == nullptr || gtk.raise == nullptr || popup.GetHandle() == nullptr) return;
  if (void* window = gtk.getWindow(popup.GetHandle())) gtk.raise(window);
}

// A modal dialog's grab sends the mouse meant for any other window of the
// program to the dialog; while the grid is open it holds the grab above the
// dialog's, and gives it back when it closes.
bool AddGrab(wxPopupWindow& popup) {
  const Gtk_t& gtk = Gtk();
  // Both functions are required, so that no grab is taken that could not be given back. RemoveGrab
  // relies on this and may be called only after AddGrab returned true.
  if (gtk.grabAdd == nullptr || gtk.grabRemove == nullptr || popup.GetHandle() == nullptr) return false;
  gtk.grabAdd(popup.GetHandle());
  return true;
}

void RemoveGrab(wxPopupWindow& popup) {
  if (popup.GetHandle() != nullptr) Gtk().grabRemove(popup.GetHandle());
}

wxRect ScreenAreaOf(const wxWindow* window) {
  const int display = wxDisplay::GetFromWindow(window);
  // A window that is on no display is treated as being on the first.
  return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
}

}  // namespace

// ---------------------------------------------------------------- viewer

void ImageViewer_t::CreateInPlaceOf(wxWindow* parent, int controlId, long style) {
  wxWindow* item = InitControlMember(parent, controlId);
  Create(item->GetParent(), controlId, item->GetPosition(), item->GetSize(), style);
  // The tab order and the geometry are taken from the placeholder, so it can be destroyed only
  // after this.
  MoveAfterInTabOrder(item);
  item->Destroy();
  // wxAutoBufferedPaintDC requires this style; OnPaint then fills the whole background itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  wxWindow::Bind(wxEVT_PAINT, &ImageViewer_t::OnPaint, this);
}

void ImageViewer_t::Initialize(wxWindow* parent, int controlId, const gdi::ImageList_t* list) {
  CreateInPlaceOf(parent, controlId, wxBORDER_NONE);
  SetImageList(list);
}

void ImageViewer_t::SetImageList(const gdi::ImageList_t* list) {
  // Only the pointer is kept, so the list must live as long as the control uses it.
  m_list = list;
  m_imageWidth = list != nullptr ? list->GetCellWidth() : 0;
  m_imageHeight = list != nullptr ? list->GetCellHeight() : 0;
  FitToImage();
}

// The result tells whether the value names an image, not whether it changed. An index beyond the
// list is accepted and draws nothing.
bool ImageViewer_t::SetImageIndex(const gui::ImageIndex_t& value) {
  m_value = value;
  Refresh();
  return value.image >= 0;
}

wxRect ImageViewer_t::GetImageRect() const {
  wxRect rect(GetClientSize());
  // Without a theme two pixels are kept free on each side, which matches the 4 that FitToImage
  // adds.
  if (!XpTheme_t::IsActive()) rect.Deflate(2);
  return rect;
}

void ImageViewer_t::DrawBackground(wxDC& dc, const wxRect& imageRect) {
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.DrawRectangle(imageRect);
}

void ImageViewer_t::FitToImage() { SetSize(m_imageWidth + 4, m_imageHeight + 4); }

void ImageViewer_t::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  const wxRect imageRect = GetImageRect();
  DrawBackground(dc, imageRect);
  const wxBitmap image = ImageOf(m_list, GetImageIndex().image);
  if (!image.IsOk()) return;
  // A smaller image is centred: 16 pixels in a rectangle 20 wide starting at 2 are drawn at 2 + 2
  // = 4. One that does not fit starts at 0 and is cut off at the far side.
  const int x = m_imageWidth < imageRect.GetWidth() ? imageRect.GetLeft() + (imageRect.GetWidth() - m_imageWidth) / 2 : 0;
  const int y =
      m_imageHeight < imageRect.GetHeight() ? imageRect.GetTop() + (imageRect.GetHeight() - m_imageHeight) / 2 : 0;
  dc.DrawBitmap(image, x, y, true);
}

// ------------------------------------------------------------- drop-down

// The program's clicks reach the open drop-down before their windows, as a
// mouse hook would have them: holding the mouse instead takes the focus
// from the selector under GTK, which closes the drop-down at once.
class ImageSelectorDropDown_t::OutsideClicks_t : public wxEventFilter {
 public:
  // The filter list is global and holds this object's address. That is why the destructor must
  // take it out again and why copying is forbidden.
  explicit OutsideClicks_t(ImageSelectorDropDown_t& dropDown) : m_dropDown(dropDown) { wxEvtHandler::AddFilter(this); }
  ~OutsideClicks_t() override { wxEvtHandler::RemoveFilter(this); }
  OutsideClicks_t(const OutsideClicks_t&) = delete;
  OutsideClicks_t& operator=(const OutsideClicks_t&) = delete;

  // This runs for the program's events before their handlers do, whether the drop-down is open or
  // not, so the type is tested first and the methods called check IsOpen themselves.
  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    // Under the grid's grab a click elsewhere in the program reaches only
    // the pop-up, which the toolkit tells as a loss of focus.
    if (type == wxEVT_KILL_FOCUS && event.GetEventObject() == m_dropDown.m_popup) m_dropDown.OnClickUnderGrab();
    if (type != wxEVT_LEFT_DOWN && type != wxEVT_LEFT_UP) return Event_Skip;
    // The cast holds because only the two mouse types get this far. Event_Processed keeps the
    // click from its window.
    return m_dropDown.OnProgramMouse(static_cast<wxMouseEvent&>(event)) ? Event_Processed : Event_Skip;
  }

 private:
  ImageSelectorDropDown_t& m_dropDown;
};

ImageSelectorDropDown_t* ImageSelectorDropDown_t::Create(ImageSelector_t* owner, ImageGrid_t& grid) {
  // The pop-up belongs to the top-level window, and the drop-down is the pop-up's child, so
  // destroying the pop-up deletes the drop-down with its timer and filter.
  auto* popup = new wxPopupWindow(wxGetTopLevelParent(owner), wxBORDER_SIMPLE);
  return new ImageSelectorDropDown_t(popup, owner, grid);
}

ImageSelectorDropDown_t::ImageSelectorDropDown_t(wxPopupWindow* popup, ImageSelector_t* owner, ImageGrid_t& grid)
    : m_popup(popup), m_owner(owner), m_grid(grid) {
  // The size is a placeholder; ShowAt sets the real one each time the list opens.
  wxWindow::Create(popup, DropDownList_t::kControlId, wxPoint(0, 0), wxSize(10, 10));
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_bar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
  wxClientDC dc(this);
  dc.SetFont(GetDefaultGuiFont());
  // The title height must be known before InitializeWithGroups adds groups, because each group
  // copies it.
  m_grid.SetTitleHeight(dc.GetTextExtent("Hg").GetHeight());
  Bind(wxEVT_PAINT, &ImageSelectorDropDown_t::OnPaint, this);
  Bind(wxEVT_MOTION, &ImageSelectorDropDown_t::OnMotion, this);
  Bind(wxEVT_LEFT_DOWN, &ImageSelectorDropDown_t::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &ImageSelectorDropDown_t::OnLeftUp, this);
  m_bar->Bind(wxEVT_SCROLL_LINEUP, &ImageSelectorDropDown_t::OnScroll, this);
  m_bar->Bind(wxEVT_SCROLL_LINEDOWN, &ImageSelectorDropDown_t::OnScroll, this);
  m_bar->Bind(wxEVT_SCROLL_PAGEUP, &ImageSelectorDropDown_t::OnScroll, this);
  m_bar->Bind(wxEVT_SCROLL_PAGEDOWN, &ImageSelectorDropDown_t::OnScroll, this);
  m_bar->Bind(wxEVT_SCROLL_THUMBTRACK, &ImageSelectorDropDown_t::OnScroll, this);
  Bind(wxEVT_CHAR_HOOK, &ImageSelectorDropDown_t::OnKey, this);
  Bind(wxEVT_KEY_DOWN, &ImageSelectorDropDown_t::OnKey, this);
  m_hideTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Hide(); });
  m_outside = std::make_unique<OutsideClicks_t>(*this);
}

ImageSelectorDropDown_t::~ImageSelectorDropDown_t() {
  m_hideTimer.Stop();
  ReleaseGrab();
}

// Clearing the flag makes a second call harmless, as when Hide is followed by the destructor.
void ImageSelectorDropDown_t::ReleaseGrab() {
  if (m_grabbed) RemoveGrab(*m_popup);
  m_grabbed = false;
}

bool ImageSelectorDropDown_t::IsOpen() const { return m_popup->IsShown(); }

void ImageSelectorDropDown_t::ShowAt(int image) {
  if (m_grid.GetGroups().empty()) return;
  // A delayed hide left over from an earlier pick would otherwise close the list just after it
  // opened again.
  m_hideTimer.Stop();
  // Open sets the page size that GetDropDownSize needs. UpdateScrollBar then recomputes it from
  // the client height the window really got.
  m_grid.Open(image);
  const wxSize size = m_grid.GetDropDownSize(ScrollBarWidth(this), kDropDownBorder);
  m_popup->SetSize(PlaceDropDown(m_owner->GetScreenRect(), size, ScreenAreaOf(m_owner)));
  SetSize(m_popup->GetClientSize());
  UpdateScrollBar();
  Refresh();
  if (!m_popup->IsShown()) m_popup->Show();
  // A click that opened it takes the grab once its button is up, so that
  // the selector has its button-up.
  if (!m_grabbed && !wxGetMouseState().LeftIsDown()) m_grabbed = AddGrab(*m_popup);
  RaiseOnScreen(*m_popup);
  // The click that opened it raises its dialog once the click is handled.
  CallAfter([this] {
    // The list may have been closed before this runs.
    if (IsOpen()) RaiseOnScreen(*m_popup);
  });
}

void ImageSelectorDropDown_t::Hide() {
  m_hideTimer.Stop();
  ReleaseGrab();
  m_popup->wxWindow::Hide();
}

// Sees left presses and releases before their window does. True, which swallows the event, is
// returned only for a press outside both the list and the selector.
bool ImageSelectorDropDown_t::OnProgramMouse(wxMouseEvent& event) {
  if (!IsOpen()) return false;
  auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
  if (window == nullptr) return false;
  const wxEventType type = event.GetEventType();
  // Takes the grab that ShowAt put off because the button was still down.
  if (type == wxEVT_LEFT_UP && !m_grabbed) m_grabbed = AddGrab(*m_popup);
  const wxPoint screen = window->ClientToScreen(event.GetPosition());
  if (type == wxEVT_LEFT_UP && window != m_owner) {
    // The selector's button pops up wherever the mouse button is let go.
    wxMouseEvent up(wxEVT_LEFT_UP);
    // The event sent on passes through the filter again; with the selector as its object it fails
    // the test above, so it is not sent on a second time.
    up.SetEventObject(m_owner);
    up.SetPosition(m_owner->ScreenToClient(screen));
    m_owner->GetEventHandler()->ProcessEvent(up);
  }
  if (m_popup->GetScreenRect().Contains(screen)) return false;
  // The selector's own click closes it there.
  if (type != wxEVT_LEFT_DOWN || m_owner->GetScreenRect().Contains(screen)) return false;
  // The selector hears of the closing while the list is still open, since Send returns only after
  // the event was handled.
  Send(kDropDownClosedOutside);
  Hide();
  return true;
}

void ImageSelectorDropDown_t::OnClickUnderGrab() {
  // Focus is lost for other reasons too; it counts as a click only while the grab is held and the
  // left button is down.
  if (!IsOpen() || !m_grabbed || !wxGetMouseState().LeftIsDown()) return;
  const wxPoint screen = wxGetMousePosition();
  if (m_owner->GetScreenRect().Contains(screen)) {
    // The selector's own click, which closes it there.
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetEventObject(m_owner);
    down.SetPosition(m_owner->ScreenToClient(screen));
    down.SetLeftDown(true);
    m_owner->GetEventHandler()->ProcessEvent(down);
    return;
  }
  Send(kDropDownClosedOutside);
  Hide();
}

// Under the grid's grab the keys come to the grid: the selector handles
// them as its own.
void ImageSelectorDropDown_t::OnKey(wxKeyEvent& event) {
  // A copy goes to the selector with its type unchanged, so a CHAR_HOOK reaches OnCharHook and a
  // KEY_DOWN reaches OnKeyDown. A key the selector does not take goes on its normal way.
  wxKeyEvent forwarded(event);
  forwarded.SetEventObject(m_owner);
  if (!m_owner->GetEventHandler()->ProcessEvent(forwarded)) event.Skip();
}

void ImageSelectorDropDown_t::UpdateScrollBar() {
  const wxSize client = GetClientSize();
  const int width = ScrollBarWidth(this);
  m_bar->SetSize(client.GetWidth() - width, 0, width, client.GetHeight());
  // Layout must run before the bar is set, because it computes the page size and visibility and
  // may pull the top row back.
  m_grid.Layout(client.GetHeight());
  m_bar->SetScrollbar(m_grid.GetTopRow(), m_grid.GetPageRows(), m_grid.GetTotalRows(), m_grid.GetPageRows());
  m_bar->Show(m_grid.IsScrollBarVisible());
}

void ImageSelectorDropDown_t::Send(int code) {
  wxCommandEvent done(EVT_DROPDOWN_LIST_DONE, DropDownList_t::kControlId);
  done.SetInt(code);
  done.SetEventObject(this);
  m_owner->GetEventHandler()->ProcessEvent(done);
}

bool ImageSelectorDropDown_t::CommitHover() {
  if (!m_grid.TakeHover()) return false;
  // The steps returned are ignored: the list jumps to the final row without showing the scroll.
  m_grid.EnsureVisible(m_grid.GetCurrent());
  Send(kDropDownItemClicked);
  // The list stays up for a moment after the pick; ShowAt and Hide both stop the timer.
  m_hideTimer.StartOnce(kDropDownHideDelayMs);
  return true;
}

WheelSupportWindow_t::Bars_t ImageSelectorDropDown_t::GetWheelBars() const {
  Bars_t bars;
  bars.vertical = bars.verticalEnabled = m_grid.IsScrollBarVisible();
  return bars;
}

bool ImageSelectorDropDown_t::ScrollBy(int, int dy, const wxPoint&) {
  // Each row is a scroll of its own: a dy of -3 makes three calls with code 0, a dy of 2 makes two
  // with code 1.
  for (int i = 0; i < std::abs(dy); ++i) m_grid.Scroll(dy > 0 ? 1 : 0, 0);
  m_bar->SetThumbPosition(m_grid.GetTopRow());
  Refresh();
  return true;
}

void ImageSelectorDropDown_t::OnScroll(wxScrollEvent& event) {
  if (m_grid.Scroll(ScrollCodeOf(event), event.GetPosition())) Refresh();
  // The thumb is set from the grid even when nothing changed, so it cannot stay at a position the
  // grid did not take.
  m_bar->SetThumbPosition(m_grid.GetTopRow());
}

void ImageSelectorDropDown_t::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
  dc.Clear();
  dc.SetFont(GetDefaultGuiFont());
  const wxSize client = GetClientSize();
  // This also refreshes the rectangles used by hit tests, so after a scroll they are out of date
  // until the next paint.
  m_grid.LayoutGroups(client.GetWidth() - (m_grid.IsScrollBarVisible() ? ScrollBarWidth(this) : 0));
  const auto& groups = m_grid.GetGroups();
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const ImageSelectorGroup_t& group = groups[g];
    const wxRect band = group.GetPaintedRect();
    if (band.IsEmpty()) continue;
    // Cell rectangles are ordered by position, so the first is the topmost. If it begins at the
    // band's top, the title has been scrolled away; if there are no cells, the band is the title
    // alone.
    if (group.GetCellRects().empty() || group.GetCellRects().begin()->second.GetTop() > band.GetTop()) {
      // The title row is at the band's top.
      const wxRect title(band.GetLeft(), band.GetTop(), band.GetWidth(), group.GetCellHeight());
      dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION)));
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.DrawRectangle(title);
      dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_CAPTIONTEXT));
      dc.DrawLabel(wxControl::Ellipsize(wxString(group.GetTitle()), dc, wxELLIPSIZE_END, title.GetWidth() - kTitleInset),
                   wxRect(title.GetLeft() + kTitleInset, title.GetTop(), title.GetWidth() - kTitleInset, title.GetHeight()),
                   wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }
    const GridCell_t highlighted = m_grid.GetHighlightedCell(static_cast<int>(g));
    for (const auto& [position, rect] : group.GetCellRects()) {
      const GridCell_t cell = group.CellOf(position);
      if (cell == highlighted) {
        // The highlight has to be painted before the image, which is drawn over it with its
        // transparency.
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(rect);
      }
      const wxBitmap image = ImageOf(m_list, group.GetItem(cell).image);
      if (image.IsOk()) dc.DrawBitmap(image, rect.GetLeft() + kImageInset, rect.GetTop() + kImageInset, true);
    }
  }
}

void ImageSelectorDropDown_t::OnMotion(wxMouseEvent& event) {
  // False for an unchanged cell as well, so the repaint and the tip lookup happen only when the
  // mouse enters another cell.
  if (!m_grid.HoverAt(event.GetPosition())) return;
  Refresh();
  // The tip names the image under the mouse.
  const GridPosition_t& hover = m_grid.GetHover();
  const glo::Optional_t<unsigned> text = m_grid.GetGroups()[static_cast<std::size_t>(hover.group)].GetTextId(hover.cell);
  wxString tip;
  if (text.IsSet()) {
    try {
      tip = wxString(win::ResourceString_t(text.Get(), __FILE__, __LINE__).Get());
    } catch (const glo::Exception_t&) {
      // an image without a name shows no tip
    }
  }
  // An empty tip is set as well, or the name of the cell left behind would stay.
  SetToolTip(tip);
}

void ImageSelectorDropDown_t::OnLeftDown(wxMouseEvent& event) {
  // A press in the strip of the scroll bar that reaches the grid itself scrolls here: code 2 in
  // the upper half, code 3 in the lower.
  if (m_grid.IsScrollBarVisible() && event.GetPosition().x >= GetClientSize().GetWidth() - ScrollBarWidth(this)) {
    if (m_grid.Scroll(event.GetPosition().y < GetClientSize().GetHeight() / 2 ? 2 : 3, 0)) Refresh();
    m_bar->SetThumbPosition(m_grid.GetTopRow());
  }
}

void ImageSelectorDropDown_t::OnLeftUp(wxMouseEvent& event) {
  if (!GetScreenRect().Contains(ClientToScreen(event.GetPosition()))) return;
  // HoverAt is false when the mouse was already over that cell, as it usually is after a motion,
  // so IsHovering has to be asked too.
  if (m_grid.HoverAt(event.GetPosition()) || m_grid.IsHovering()) CommitHover();
}

// -------------------------------------------------------------- selector

ImageSelector_t::ImageSelector_t() : ImageSelectorLogic_t(m_grid) {}

ImageSelector_t::~ImageSelector_t() {
  // The pop-up is not a child of the selector and would outlive it, leaving the drop-down with a
  // dead owner and grid.
  if (wxWindow* popup = m_popup.get()) popup->Destroy();
}

void ImageSelector_t::Initialize(wxWindow* parent, int controlId, const gdi::ImageList_t* list) {
  CreateInPlaceOf(parent, controlId, wxBORDER_NONE | wxWANTS_CHARS | wxTAB_TRAVERSAL);
  SetImageList(list);
}

void ImageSelector_t::InitializeWithGroups(wxWindow* parent, int controlId, const gdi::ImageList_t* list,
                                           const std::vector<ImageSelectorGroupDesc_t>& groups) {
  Initialize(parent, controlId, list);
  // Initialize comes first because it sets the image size the groups are made with. It ran without
  // a drop-down, so the list is handed over separately. A selector set up by Initialize alone has
  // no drop-down and no input handlers.
  m_dropDown = ImageSelectorDropDown_t::Create(this, m_grid);
  m_popup = m_dropDown->GetPopup();
  m_dropDown->SetImageList(list);
  for (const auto& group : groups) m_grid.AddGroup(group.title, group.images, m_imageWidth, m_imageHeight);
  Bind();
}

void ImageSelector_t::Bind() {
  // The qualified name is needed because this class's own Bind hides wxWindow's.
  wxWindow::Bind(wxEVT_LEFT_DOWN, &ImageSelector_t::OnLeftDown, this);
  wxWindow::Bind(wxEVT_LEFT_UP, &ImageSelector_t::OnLeftUp, this);
  wxWindow::Bind(wxEVT_KEY_DOWN, &ImageSelector_t::OnKeyDown, this);
  wxWindow::Bind(wxEVT_CHAR_HOOK, &ImageSelector_t::OnCharHook, this);
  wxWindow::Bind(wxEVT_MOUSEWHEEL, &ImageSelector_t::OnWheel, this);
  wxWindow::Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    // Focus events must be skipped so that the toolkit can do its own focus handling.
    e.Skip();
    OnFocusGained();
  });
  wxWindow::Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    OnFocusLost();
  });
  wxWindow::Bind(EVT_DROPDOWN_LIST_DONE, [this](wxCommandEvent& e) { OnDropDownDone(e.GetInt()); });
}

void ImageSelector_t::SetImageList(const gdi::ImageList_t* list) {
  // The base class updates m_imageWidth and m_imageHeight, which the grid is given below.
  ImageViewer_t::SetImageList(list);
  if (m_dropDown != nullptr) m_dropDown->SetImageList(list);
  m_grid.SetImageSize(m_imageWidth, m_imageHeight);
}

bool ImageSelector_t::SetImageIndex(const gui::ImageIndex_t& value) { return ImageSelectorLogic_t::SetImageIndex(value); }

wxRect ImageSelector_t::GetImageRect() const {
  wxRect rect = ImageViewer_t::GetImageRect();
  // The right end of the control, as wide as a scroll bar, belongs to the drop button.
  rect.SetWidth(rect.GetWidth() - ScrollBarWidth(this));
  return rect;
}

void ImageSelector_t::DrawBackground(wxDC& dc, const wxRect& imageRect) {
  const wxRect client(GetClientSize());
  XpTheme_t edit(this, L"Edit");
  edit.DrawBackground(dc, XpTheme_t::kPartEdit, XpTheme_t::kStateNormal, client);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
  dc.DrawRectangle(wxRect(imageRect).Deflate(1));
  // While the list is open its own highlighted cell shows the choice, so the field is drawn plain.
  if (ImageSelectorLogic_t::HasFocus() && !IsDropDownVisible()) {
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
    dc.DrawRectangle(wxRect(imageRect).Deflate(2));
  }
  // The button takes the scroll bar's width at the right; moving the left
  // edge alone would keep the whole width and run the button off the edge.
  const wxRect inner = wxRect(client).Deflate(1);
  const int width = ScrollBarWidth(this);
  // In a client area 100 wide inner ends at 98; with a bar width of 16 the button starts at 98 + 1
  // - 16 = 83 and covers 83 to 98.
  const wxRect button(inner.GetRight() + 1 - width, inner.GetTop(), width, inner.GetHeight());
  XpTheme_t combo(this, L"Combobox");
  if (!combo.DrawBackground(dc, XpTheme_t::kPartComboDropButton,
                            m_pressed ? XpTheme_t::kStatePressed : XpTheme_t::kStateNormal, button)) {
    // DrawBackground returns false when no theme part was drawn, and the stock bitmap takes its
    // place.
    OemBitmap_t(OemBitmap_t::kCombo).Draw(dc, button);
  }
}

void ImageSelector_t::FitToImage() { SetSize(m_imageWidth + 9 + ScrollBarWidth(this), m_imageHeight + 5); }

bool ImageSelector_t::IsDropDownVisible() const { return m_dropDown != nullptr && m_dropDown->IsOpen(); }

void ImageSelector_t::ShowDropDown(int image) {
  if (m_dropDown != nullptr) m_dropDown->ShowAt(image);
}

void ImageSelector_t::HideDropDown() {
  if (m_dropDown != nullptr) m_dropDown->Hide();
}

bool ImageSelector_t::CommitDropDownHover() { return m_dropDown != nullptr && m_dropDown->CommitHover(); }

void ImageSelector_t::PostImageChanged() {
  wxWindow* parent = GetParent();
  if (parent == nullptr) return;
  auto* changed = new wxCommandEvent(EVT_IMAGE_CHANGED, GetId());
  changed->SetEventObject(this);
  // The queue owns the event, and the parent handles it after the current input event is finished.
  wxQueueEvent(parent->GetEventHandler(), changed);
}

void ImageSelector_t::OnLeftDown(wxMouseEvent& event) {
  event.Skip();
  SetFocus();
  // A click on the selector toggles the list. The drop-down's filter leaves such clicks alone; if
  // it closed the list first, this would open it again.
  if (IsDropDownVisible()) {
    HideDropDown();
  } else {
    ShowDropDown(GetImage());
  }
  m_pressed = true;
  Refresh();
}

// Also gets the releases that OnProgramMouse sends on, so the button does not stay pressed when
// the mouse is let go elsewhere.
void ImageSelector_t::OnLeftUp(wxMouseEvent& event) {
  event.Skip();
  m_pressed = false;
  Refresh();
}

void ImageSelector_t::OnKeyDown(wxKeyEvent& event) {
  const int key = SelectorKeyOf(event.GetKeyCode());
  // Keys that are not used are skipped, so Tab and the like keep working.
  if (key == 0 || !HandleKey(key)) event.Skip();
}

void ImageSelector_t::OnCharHook(wxKeyEvent& event) {
  const int key = SelectorKeyOf(event.GetKeyCode());
  // CHAR_HOOK comes before the dialog acts on Escape and Enter. With the list open they go to the
  // list; otherwise the dialog gets them.
  if ((key == kVkEscape || key == kVkReturn) && IsDropDownVisible() && HandleKey(key)) return;
  event.Skip();
}

void ImageSelector_t::OnWheel(wxMouseEvent& event) {
  if (IsDropDownVisible()) {
    event.SetEventObject(m_dropDown);
    m_dropDown->GetEventHandler()->ProcessEvent(event);
    return;
  }
  // With the list closed the wheel acts as an arrow key: a rotation of -120 is one Down and 120
  // one Up, whatever the size of the turn.
  HandleKey(event.GetWheelRotation() <= 0 ? kVkGridDown : kVkGridUp);
}

}  // namespace afx
