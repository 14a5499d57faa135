#pragma once
// The route dialog's "Via Points" page: the stops list with its tool bars
// (editing, undo and redo, moving) and buttons. Every edit is written at
// once; the page's own journal offers Undo and Redo of its edits while the
// dialog is open and ends before the dialog's (kept by OK, undone by
// Cancel). Leaving the page recalculates a route whose legs are straight.

#include <functional>
#include <memory>

#include "VD_PageJournal.h"
#include "afx/AFX_PropertySheet.h"

namespace afx {
class DialogToolBar_t;
}

namespace fnd {
class ResultIntf_t;
}

namespace vd {

class RouteDialog_t;
class RouteStopsListCtrl_t;

class RouteStopsPage_t : public afx::ResizablePropertyPage_t {
 public:
  static constexpr unsigned kTemplateId = 8710;
  enum Control_t : int {
    kList = 8765,
    kProperties = 8917,
    kInsertWaypoint = 8761,
    kInvert = 8762,
    kRecalculate = 8763,
    kShowProfile = 8842,
    kEditBar = 8822,
    kMoveBar = 8882,
  };
  enum Command_t : int {
    kCut = 9241,
    kCopy = 9240,
    kPaste = 9239,
    kDelete = 9238,
    kUndo = 9237,
    kRedo = 9236,
    kMoveUp = 9242,
    kMoveDown = 9243,
    kFindPlace = 9245,
    kFindNearest = 9246,
    kFindRecent = 9247,
    kViaProperties = 32770,
    kFindNearestStop = 32771,
    kShowSelected = 32772,
    kMenuProperties = 9235,
    kMenuShowOnMap = 8963,
    kMenuSelectAll = 9196,
  };

  RouteStopsPage_t(wxWindow* book, RouteDialog_t& dialog);
  ~RouteStopsPage_t() override;

  bool OnSetActive() override;
  bool OnKillActive() override;
  // The dialog's Cancel: the page's edits are undone.
  void OnCancel() override;

  RouteStopsListCtrl_t& GetList() { return *m_list; }
  PageJournal_t& GetJournal() { return m_journal; }

  // The commands (tests run them as the buttons do).
  void OnInsertWaypoint();
  // A place found by name, inserted before the selected stop.
  void OnFindPlace();
  void OnInvert();
  void OnRecalculate();
  // The route's elevation profile, modally.
  void OnShowProfile();
  void OnViaPointProperties();
  void OnDelete();
  // Cut, Copy or Paste.
  void OnClipboard(int command);
  void OnMove(bool up);
  void OnUndo();
  void OnRedo();
  // Find and insert the nearest place (9246 around the map's centre, 32771
  // around the selected via point) or a recently found place (9247): the
  // place chosen by OK goes before the selected row.
  void OnFindAndInsert(int command);
  // Centres the map on one selected via point (zoom at least 24) or fits
  // several; the "<end>" row alone moves nothing.
  void ShowSelectedOnMap();
  // The list's context menu, built each time; the chosen command runs.
  void ShowContextMenu(const wxPoint& point);
  // What the buttons and the tool bars offer now.
  void UpdateCommands();
  bool IsCommandEnabled(int command) const;

 private:
  void BuildControls();
  void Refresh();
  void OnListKey(wxKeyEvent& event);
  void InsertFoundPlace(const fnd::ResultIntf_t& place);
  // An edit of the stops that recalculates the route: a cancelled
  // recalculation rolls the open transaction back; either way the redo
  // list goes and the commands follow.
  void RunRouteEdit(const std::function<void()>& edit);

  RouteDialog_t& m_dialog;
  RouteStopsListCtrl_t* m_list;
  afx::DialogToolBar_t* m_editBar = nullptr;
  afx::DialogToolBar_t* m_moveBar = nullptr;
  PageJournal_t m_journal;
};

}  // namespace vd
