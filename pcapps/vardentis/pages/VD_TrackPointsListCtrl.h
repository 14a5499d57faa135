#pragma once
// The points list of the track dialog: the rows of VD_TrackPoints.h in a
// report list whose texts are made only for the rows shown. The list takes
// the mouse and the keys itself (one contiguous run of rows, no Ctrl+click)
// and offers Cut, Copy, Paste, Delete and Select All on its context menu.

#include <string>
#include <vector>

#include "pages/VD_TrackPoints.h"
#include "pages/VD_TrackPointsHeader.h"
#include "afx/AFX_ListCtrl.h"
#include "win/WIN_RegKey.h"

class wxKeyEvent;
class wxMouseEvent;

namespace vd {

class TrackPointsListCtrl_t : public afx::ListCtrlBase_t, public TrackPointsViewIntf_t {
 public:
  // Commands of the context menu.
  enum Command_t : int { kCopy = 57634, kCut = 57635, kPaste = 57637, kDelete = 9190, kSelectAll = 9196 };

  // The columns' layout lives under the dialog's key.
  explicit TrackPointsListCtrl_t(const win::RegKey_t& dialogKey);
  ~TrackPointsListCtrl_t() override;

  // Makes the list in place of the dialog's item.
  void Initialize(wxWindow* dialog, int controlId);
  TrackPoints_t& GetPoints() { return m_points; }
  const TrackPoints_t& GetPoints() const { return m_points; }
  TrackPointsHeader_t& GetHeader() { return m_header; }

  void Reload() { m_points.Reload(); }
  void Rebuild() { m_points.Rebuild(); }
  void ShowSelection() { m_points.ShowSelection(); }
  TrackRuns_t SelectedRuns() const { return m_points.SelectedRuns(); }
  bool HasElevations() const { return m_points.HasElevations(); }
  bool CanEditSelection() const { return m_points.CanEditSelection(); }
  // Reads the clipboard.
  bool CanPaste() const;

  // The edits (the owner's commands come here too).
  void OnCopy();
  void OnCut();
  void OnClear();
  void OnPaste();
  void Invert() { m_points.Invert(); }
  // The filters of the Filter button: one of the first four methods, and
  // the maximum-points filter under its progress dialog.
  void ApplyFilter(bool applyToSelection, const vdb::TrackFilterIntf_t& filter) {
    m_points.ApplyFilter(applyToSelection, filter);
  }
  void RunMaximumPointsFilter(bool applyToSelection, unsigned maxPoints);

  // The mouse and keys as the window hands them on (row -1: no row).
  void OnLeftButtonDown(int row, bool shift, bool ctrl);
  void OnRightButtonDown(int row);
  // False when the key takes the default handling.
  bool OnKey(int keyCode, bool shift, bool ctrl);
  // The menu at a point of the screen; runs the command chosen.
  void ShowContextMenu(const wxPoint& screenPoint);
  // A context menu asked for at a point of the screen: a right press on a
  // row outside the selection first selects that row.
  void OnContextMenu(const wxPoint& screenPoint);
  // The row under a point of the list's main window, -1 for none.
  int HitTestRow(const wxPoint& point) const;

  // TrackPointsViewIntf_t
  void LockRedraw(bool lock) override;
  void ResetRows(int count) override;
  void ChangeRowsFrom(int first, int count) override;
  void ShowSelectedRows(const afx::Selection_t& selection) override;

 protected:
  void MakeItem(int item, std::vector<std::wstring>& texts, int& image) const override;

 private:
  bool CopySelection();
  void ConnectGtkInput();
  void DisconnectGtkInput();
  // GTK's signals of the rows' window (the tree view, the event, this list).
  static int OnGtkButtonPress(void* view, void* event, void* data);
  static int OnGtkKeyPress(void* view, void* event, void* data);
  void OnMouseDown(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);

  TrackPointsHeader_t m_header;
  TrackPoints_t m_points;
  int m_redrawLocks = 0;
  std::vector<unsigned long> m_gtkHandlers;
};

}  // namespace vd
