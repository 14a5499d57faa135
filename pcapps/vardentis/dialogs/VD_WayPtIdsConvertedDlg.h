#pragma once
// The dialog the document shows after opening a file whose waypoints had to
// be renamed: the old and new names of each waypoint whose name changed,
// with Copy All. It only shows and copies. It can be made larger (the list
// grows, the buttons follow the bottom-right corner) but not smaller than
// it was at first.

#include <wx/dialog.h>

#include <vector>

#include "VD_DocumentHost.h"
#include "afx/AFX_AnchoredCtrl.h"
#include "afx/AFX_ListCtrl.h"
#include "afx/AFX_SizeGrip.h"

class wxButton;
class wxStaticText;

namespace vd {

class WayPtIdsConvertedDlg_t : public wxDialog {
 public:
  static constexpr unsigned kTemplateId = 8728;
  enum Control_t : int { kList = 8835, kText = 8836, kCopyAll = 8837 };

  WayPtIdsConvertedDlg_t(const std::vector<RenamedWaypoint_t>& names, wxWindow* parent);
  ~WayPtIdsConvertedDlg_t() override;
  int DoModal() { return ShowModal(); }

  afx::ListCtrl_t<int>& GetList() { return *m_list; }
  void OnCopyAll();

 private:
  void FillList();
  void OnSize(wxSizeEvent& event);

  std::vector<RenamedWaypoint_t> m_names;
  afx::ListCtrl_t<int>* m_list = nullptr;
  afx::AnchoredCtrl_t<wxWindow> m_textAnchor;
  afx::AnchoredCtrl_t<wxWindow> m_listAnchor;
  afx::AnchoredCtrl_t<wxWindow> m_copyAnchor;
  afx::AnchoredCtrl_t<wxWindow> m_closeAnchor;
  afx::SizeGrip_t* m_grip = nullptr;
  bool m_initialised = false;
};

}  // namespace vd
