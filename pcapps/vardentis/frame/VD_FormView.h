#pragma once
// The left pane of the main frame: the tab sheet of the user-data list pages
// (Maps, Waypoints, Routes, Tracks) and, in its top right corner, the button
// that collapses the pane to its own width and opens it again.

#include <wx/bmpbuttn.h>
#include <wx/panel.h>

#include <array>
#include <string>

#include "afx/AFX_PropertySheet.h"
#include "vdb/database/VDB_Observer.h"

namespace vd {

// The base of the list pages: hooks for becoming and ceasing to be the
// active page.
class PropertyPage_t : public afx::ResizablePropertyPage_t {
 public:
  PropertyPage_t(wxWindow* parent, unsigned templateId) : afx::ResizablePropertyPage_t(parent, templateId) {}
  virtual void OnPageActivate() {}
  virtual void OnPageDeactivate() {}
  // The document's views are updated: the page shows what changed.
  virtual void RefreshPage() {}
  bool OnSetActive() override;
  bool OnKillActive() override;
};

class UserDataPage_t;

// The tab labels: the word, and "(count)" after it when the count is not 0.
enum class ListPage_t { kMaps, kWaypoints, kRoutes, kTracks };
std::wstring GetTabLabel(ListPage_t page, std::size_t count);

// The sheet of the four pages; it follows the document's counts.
class PropertySheet_t : public afx::ModelessPropertySheet_t, public vdb::StdObserver_t {
 public:
  // Opens on the page of "ActivePage" (the first when it is out of range).
  PropertySheet_t();
  ~PropertySheet_t() override;
  // Creates the window below the host's top edge and the pages.
  void CreateSheet(wxWindow* host, int top);
  void UpdateTabLabels();
  void OnTransactionComplete(unsigned changeFlags) override;
  // The index of the page in the tabs (Maps 0, Waypoints 1, Routes 2, Tracks 3).
  static int IndexOf(ListPage_t page) { return static_cast<int>(page); }
  UserDataPage_t& GetPage(ListPage_t page) const { return *m_pages[static_cast<std::size_t>(page)]; }
  // The page whose tab is chosen, or null.
  UserDataPage_t* GetActivePage() const;
  // The width of the widest tab.
  int GetWidestTab() const;

 private:
  std::array<UserDataPage_t*, 4> m_pages{};
  bool m_attached = false;
};

// The collapse button: "hide" (198) while the pane is shown, "show" (199)
// while it is collapsed.
class ShowHideButton_t : public wxBitmapButton {
 public:
  enum : int { kId = 9364 };
  explicit ShowHideButton_t(wxWindow* parent);
  void ShowState(bool paneShown);
};

class FormView_t : public wxPanel {
 public:
  explicit FormView_t(wxWindow* parent);

  // Collapse and open the pane: the sheet, the button's picture and
  // "ShowingFormView" (stored); the focus goes to the map window or here.
  void HideListPane();
  void ShowListPane();
  // The button's click: toggle, then the frame lays the pane out again.
  void ToggleListPane();
  int GetButtonWidth() const;
  // The larger of the button and the widest tab.
  int GetMinimumWidth() const;
  // Passes the activation to the sheet's active page.
  void Activate(bool active);
  // Settings the lists show may have changed: the active page is drawn
  // again.
  void OnUpdate();
  int GetUpdateCount() const { return m_updates; }

  PropertySheet_t& GetSheet() { return *m_sheet; }
  ShowHideButton_t& GetButton() { return *m_button; }
  // The button's tool tip: 9366 while the pane is shown, else 9367.
  static std::wstring GetButtonTip(bool paneShown);

 private:
  void OnSize(wxSizeEvent& event);

  PropertySheet_t* m_sheet;
  ShowHideButton_t* m_button;
  bool m_active = false;
  int m_updates = 0;
};

}  // namespace vd
