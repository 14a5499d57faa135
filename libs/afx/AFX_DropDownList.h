#pragma once
// The drop-down of a search-as-you-type box: a pop-up below the box that
// never takes the keyboard focus from it, with its own scroll bar, a hover
// highlight and keyboard moves that scroll smoothly on short lists. It
// holds no grab of the mouse: a click outside it goes where it lands, and
// the box closes the list as it loses the focus. It tells its box with
// EVT_DROPDOWN_LIST_DONE (0x800D), handled when the call returns: GetInt()
// 513 an item was clicked (675, closed by a click outside, is the box's
// own when it loses the focus); the event's id is the list's control id
// (1).

#include <wx/event.h>
#include <wx/timer.h>

#include "afx/AFX_DropDownEditCore.h"
#include "afx/AFX_Wheel.h"

class wxPopupWindow;
class wxScrollBar;

namespace afx {

wxDECLARE_EVENT(EVT_DROPDOWN_LIST_DONE, wxCommandEvent);

class DropDownList_t : public WheelSupportWindow_t, public DropDownListIntf_t {
 public:
  enum : int { kControlId = 1 };

  // A list is made on the heap for its box (wx owns it, with the pop-up
  // it lives in, which is a child of the box's top-level window).
  static DropDownList_t* Create(wxWindow* owner, bool noDefaultSelection);
  ~DropDownList_t() override;

  DropDownListModel_t& GetModel() override { return m_model; }
  bool IsListVisible() const override;
  void ShowList() override;
  void HideList(bool clear) override;
  bool CommitHover() override;
  glo::Optional_t<DropDownItem_t> MoveSelection(int key) override;

  wxPopupWindow* GetPopup() const { return m_popup; }
  // Scrolls the item into view, step by step when animating.
  void ScrollTo(int index, bool animate);

  int GetVertLineSize() const override { return 1; }
  int GetVertPageSize() const override { return m_model.GetPageRows(); }
  bool ScrollBy(int dx, int dy, const wxPoint& cursor) override;

 protected:
  Bars_t GetWheelBars() const override;

 private:
  DropDownList_t(wxPopupWindow* popup, wxWindow* owner, bool noDefaultSelection);
  void Send(int code);
  void Click(int row);
  void PlaceScrollBar();
  void UpdateScrollBar();
  void OnPaint(wxPaintEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnScroll(wxScrollEvent& event);
  void OnSize(wxSizeEvent& event);

  wxPopupWindow* m_popup;
  wxWindow* m_owner;
  wxScrollBar* m_bar = nullptr;
  DropDownListModel_t m_model;
  wxTimer m_hideTimer;
};

}  // namespace afx
