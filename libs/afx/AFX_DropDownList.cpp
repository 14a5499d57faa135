/*
 * Shows the model's items in a pop-up below the box and draws the rows itself. The model holds the
 * selection, the hover row and the top row; mouse, wheel, scroll bar and keys change it, and the
 * window then repaints and sets the thumb from it. A click is reported to the box by an event
 * handled before the call returns, and a timer closes the list afterwards.
 */
#include "afx/AFX_DropDownList.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/popupwin.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "afx/AFX_XpTheme.h"

namespace afx {

wxDEFINE_EVENT(EVT_DROPDOWN_LIST_DONE, wxCommandEvent);

namespace {
constexpr int kBorder = 1;
constexpr int kTextInset = 2;
constexpr int kAnimationStepMs = 10;
}  // namespace

DropDownList_t* DropDownList_t::Create(wxWindow* owner, bool noDefaultSelection) {
  glo::Assert(owner != nullptr, __FILE__, __LINE__);
  auto* popup = new wxPopupWindow(wxGetTopLevelParent(owner), wxBORDER_SIMPLE);
  return new DropDownList_t(popup, owner, noDefaultSelection);
}

DropDownList_t::DropDownList_t(wxPopupWindow* popup, wxWindow* owner, bool noDefaultSelection)
    : m_popup(popup), m_owner(owner), m_model(noDefaultSelection) {
  wxWindow::Create(popup, kControlId, wxPoint(0, 0), owner->GetSize(), wxWANTS_CHARS);
  // The buffered paint DC in OnPaint needs this style; without it the background would also be
  // erased separately.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_bar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
  wxClientDC dc(this);
  dc.SetFont(GetDefaultGuiFont());
  // The row height follows the GUI font and is at least 1, since the list's height is reckoned
  // from it.
  m_model.rowHeight = std::max(dc.GetTextExtent("Hg").GetHeight(), 1);
  Bind(wxEVT_PAINT, &DropDownList_t::OnPaint, this);
  Bind(wxEVT_MOTION, &DropDownList_t::OnMouseMove, this);
  Bind(wxEVT_LEFT_DOWN, &DropDownList_t::OnLeftDown, this);
  Bind(wxEVT_SIZE, &DropDownList_t::OnSize, this);
  m_bar->Bind(wxEVT_SCROLL_LINEUP, &DropDownList_t::OnScroll, this);
  m_bar->Bind(wxEVT_SCROLL_LINEDOWN, &DropDownList_t::OnScroll, this);
  m_bar->Bind(wxEVT_SCROLL_PAGEUP, &DropDownList_t::OnScroll, this);
  m_bar->Bind(wxEVT_SCROLL_PAGEDOWN, &DropDownList_t::OnScroll, this);
  m_bar->Bind(wxEVT_SCROLL_THUMBTRACK, &DropDownList_t::OnScroll, this);
  m_hideTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { HideList(true); });
  PlaceScrollBar();
}

DropDownList_t::~DropDownList_t() { m_hideTimer.Stop(); }

bool DropDownList_t::IsListVisible() const { return m_popup->IsShown(); }

void DropDownList_t::ShowList() {
  if (m_model.GetCount() == 0) {
    HideList(true);
    return;
  }
  // The timer of an earlier click could otherwise fire now, closing the list and clearing its new
  // items.
  m_hideTimer.Stop();
  m_model.Open();
  const wxRect box = m_owner->GetScreenRect();
  // Rows of 16 pixels and a page of 8 give 16 * 8 + 2 = 130, the 2 being the top and bottom
  // border.
  const int height = m_model.rowHeight * m_model.GetPageRows() + 2 * kBorder;
  // GetBottom is the box's last pixel row: a box at 100 with height 20 ends at 119, and the list
  // starts at 120.
  m_popup->SetSize(box.GetLeft(), box.GetBottom() + 1, box.GetWidth(), height);
  SetSize(m_popup->GetClientSize());
  // Called here as well as from OnSize, because the item count can change while the size stays the
  // same.
  UpdateScrollBar();
  m_bar->SetThumbPosition(0);
  Refresh();
  if (!m_popup->IsShown()) {
    m_popup->Show();
    SetCursor(wxCursor(wxCURSOR_ARROW));
  }
}

// Stopping the timer first keeps a late tick from closing a list that has been opened again.
// Without clear the items remain in the model.
void DropDownList_t::HideList(bool clear) {
  m_hideTimer.Stop();
  m_popup->Hide();
  if (clear) m_model.Clear();
}

void DropDownList_t::Send(int code) {
  wxCommandEvent done(EVT_DROPDOWN_LIST_DONE, kControlId);
  done.SetInt(code);
  done.SetEventObject(this);
  m_owner->GetEventHandler()->ProcessEvent(done);
}

// The selection is set before Send, because the box reads the choice from the model while it
// handles the event. The items must also last until then, so they are cleared only when the timer
// hides the list.
void DropDownList_t::Click(int row) {
  m_model.SetSelection(row);
  ScrollTo(row, true);
  Send(kDropDownItemClicked);
  // The chosen row stays in sight a moment before the list goes.
  m_hideTimer.StartOnce(kDropDownHideDelayMs);
}

bool DropDownList_t::CommitHover() {
  // A row under the mouse wins over the keyboard selection; false leaves the box to take the
  // model's choice.
  if (!m_model.IsHovering()) return false;
  Click(m_model.GetHover());
  return true;
}

glo::Optional_t<DropDownItem_t> DropDownList_t::MoveSelection(int key) {
  const int top = m_model.GetTopRow();
  bool animate = false;
  const glo::Optional_t<DropDownItem_t> choice = m_model.MoveSelection(key, animate);
  const int target = m_model.GetTopRow();
  // The model has already moved to its new top row. Putting the old one back lets ScrollTo make
  // the move itself, from there and animated if asked: with top 0 and target 3, it starts again at
  // 0.
  m_model.SetTopRow(top);
  const int selection = m_model.GetSelection();
  if (target != top) {
    ScrollTo(selection, animate);
  } else {
    Refresh();
  }
  return choice;
}

void DropDownList_t::ScrollTo(int index, bool animate) {
  for (int top : m_model.ScrollTo(index)) {
    // Without animation the steps are passed over, and the thumb is set once below from the final
    // top row.
    if (!animate) continue;
    m_bar->SetThumbPosition(top);
    Refresh();
    // Refresh only marks the window for painting; Update paints before the sleep holds up the
    // event loop. Five steps hold it for at least 50 ms.
    Update();
    wxMilliSleep(kAnimationStepMs);
  }
  m_bar->SetThumbPosition(m_model.GetTopRow());
  Refresh();
}

WheelSupportWindow_t::Bars_t DropDownList_t::GetWheelBars() const {
  Bars_t bars;
  bars.vertical = m_model.IsScrollBarVisible();
  bars.verticalEnabled = bars.vertical;
  return bars;
}

bool DropDownList_t::ScrollBy(int, int dy, const wxPoint&) {
  const int code = dy > 0 ? 1 : 0;
  bool changed = false;
  // Scroll stands left of the ||, so it runs for every step even once something has changed. A dy
  // of -3 calls Scroll(0, 0) three times.
  for (int i = 0; i < std::abs(dy); ++i) changed = m_model.Scroll(code, 0) || changed;
  m_bar->SetThumbPosition(m_model.GetTopRow());
  if (changed) Refresh();
  return true;
}

void DropDownList_t::PlaceScrollBar() {
  const wxSize client = GetClientSize();
  const int width = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
  m_bar->SetSize(client.GetWidth() - width, 0, width, client.GetHeight());
}

void DropDownList_t::UpdateScrollBar() {
  PlaceScrollBar();
  if (m_model.GetCount() == 0) return;
  // The model gets the present height before the bar is given its page size and visibility.
  m_model.Layout(GetClientSize().GetHeight());
  m_bar->SetScrollbar(m_model.GetTopRow(), m_model.GetPageRows(), m_model.GetCount(), m_model.GetPageRows());
  m_bar->Show(m_model.IsScrollBarVisible());
}

void DropDownList_t::OnSize(wxSizeEvent& event) {
  event.Skip();
  UpdateScrollBar();
}

void DropDownList_t::OnScroll(wxScrollEvent& event) {
  if (m_model.Scroll(ScrollCodeOf(event), event.GetPosition())) Refresh();
  // The thumb is set from the model even when nothing changed, so the bar shows the row the model
  // settled on and not where it was dragged.
  m_bar->SetThumbPosition(m_model.GetTopRow());
}

void DropDownList_t::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
  dc.Clear();
  dc.SetFont(GetDefaultGuiFont());
  const int barWidth = m_model.IsScrollBarVisible() ? m_bar->GetSize().GetWidth() : 0;
  // The last page may be short: top row 4, a page of 8 and 10 items draw rows 4 to 9.
  const int last = std::min(m_model.GetTopRow() + m_model.GetPageRows(), m_model.GetCount());
  for (int i = m_model.GetTopRow(); i < last; ++i) {
    const int y = (i - m_model.GetTopRow()) * m_model.rowHeight;
    const wxRect row(kTextInset, y, client.GetWidth() - barWidth - kTextInset, m_model.rowHeight);
    const bool highlighted = i == m_model.GetHighlighted();
    if (highlighted) {
      dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
      dc.SetPen(*wxTRANSPARENT_PEN);
      // The highlight begins at 0, left of the text inset, and ends at the bar: a client width of
      // 200 with a bar of 16 gives 184.
      dc.DrawRectangle(0, y, row.GetRight() + 1, m_model.rowHeight);
    }
    dc.SetTextForeground(
        wxSystemSettings::GetColour(highlighted ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
    const wxString text =
        wxControl::Ellipsize(wxString(m_model.GetItem(i).display), dc, wxELLIPSIZE_END, row.GetWidth());
    dc.DrawLabel(text, row, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
  }
}

void DropDownList_t::OnMouseMove(wxMouseEvent& event) {
  const wxPoint p = event.GetPosition();
  const int barWidth = m_model.IsScrollBarVisible() ? m_bar->GetSize().GetWidth() : 0;
  // Over the bar or beside the list the hover row stays as it was.
  if (p.x < 0 || p.x >= GetClientSize().GetWidth() - barWidth) return;
  if (m_model.SetHover(m_model.RowAt(p.y))) Refresh();
}

void DropDownList_t::OnLeftDown(wxMouseEvent& event) {
  // Only the rows reach here: the bar takes its own clicks, and a click
  // outside the list goes where it lands (the box losing the focus closes
  // the list).
  const int row = m_model.RowAt(event.GetPosition().y);
  // A negative row means that the click met no item.
  if (row >= 0) Click(row);
}

}  // namespace afx
