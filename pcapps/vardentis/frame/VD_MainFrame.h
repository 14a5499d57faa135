#pragma once
// The program's one top-level window: seven dockable tool bars, a status bar
// of four panes and a splitter with the list pages (the form view) on the
// left and the map view on the right. The frame keeps its placement, the
// width of the list pane and the tool-bar layout across runs, and lets the
// list pane collapse to the width of its button.

#include <wx/aui/aui.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/VD_FormView.h"
#include "mapview/VD_MapView.h"
#include "mapview/VD_MapWindow.h"
#include "frame/VD_ToolBarView.h"
#include "afx/AFX_PropertySheet.h"
#include "afx/AFX_ToolBar.h"
#include "glo/GLO_Optional.h"
#include "map/link/MAP_SlaveModeManager.h"
#include "mat/MAT_Units.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_Registry.h"
#include "win/WIN_RegValue.h"

namespace map {
class SiblingSockets_t;
}

class wxCloseEvent;
class wxDropFilesEvent;
class wxMenu;
class wxMenuEvent;

namespace vd {

class ApplicationCommands_t;
class Document_t;

// The splitter of the frame: dragging its bar while the list pane is
// collapsed opens the pane first.
class SplitterWnd_t : public afx::LimitedSplitterWnd_t {
 public:
  explicit SplitterWnd_t(wxWindow* parent);
};

// A block of command ids, first to last.
struct CommandRange_t {
  int first = 0;
  int last = 0;
  bool Contains(int id) const { return id >= first && id <= last; }
};

class MainFrame_t : public wxFrame, public mat::UnitsListener_t {
 public:
  // Menu texts of the three submenus of View.
  static constexpr const wchar_t* kProductMenu = L"Switch to &Product";
  static constexpr const wchar_t* kScaleMenu = L"Change Map Sca&le";
  static constexpr const wchar_t* kDetailMenu = L"Map Detail";
  // Command ids of the built items are taken downwards from here (the
  // window system takes command ids below 0x7FFF only): products, a gap,
  // scales, details. The placeholders the blocks start from are 2622
  // (products), 2623 (scales) and 32900 (details).
  static constexpr int kLastMenuId = 0x6FFF;
  // The lowest id the blocks may reach, well above the table of mapped ids.
  static constexpr int kLowestMenuId = 0x6100;
  // The show/hide commands of the tool bars, File to Track Edit, and
  // "Show &All Toolbars" and "&Hide All Toolbars".
  static constexpr unsigned kToolBarToggles[] = {32818, 32819, 32820, 32821, 32822, 32823, 32824};
  enum : unsigned { kShowAllToolBars = 9207, kHideAllToolBars = 9208 };
  // The status panes by indicator id, left to right.
  static constexpr unsigned kStatusPanes[] = {9195, 9194, 9193, 9192};
  // The tool bars' resource ids, in the order they are made.
  static constexpr unsigned kToolBarIds[] = {141, 201, 140, 144, 8702, 212, 226};

  // The window's name is the main window class name. Without a client area
  // (tests) the splitter and its views are left out.
  MainFrame_t(Document_t& document, const std::wstring& className, bool createClient = true);
  ~MainFrame_t() override;
  MainFrame_t(const MainFrame_t&) = delete;
  MainFrame_t& operator=(const MainFrame_t&) = delete;

  // ---- The panes; glo::WindowDoesNotExist_t before the splitter's views exist ----
  FormView_t& GetFormView();
  MapView_t& GetMapView();
  vd::MapWindow_t& GetMapWindow() { return GetMapView().GetMapWindow(); }
  MiniMapWindow_t& GetMiniMapWindow() { return GetMapView().GetMiniMapWindow(); }
  SplitterWnd_t& GetSplitter() { return *m_splitter; }
  // The application's own commands on this frame's menus.
  ApplicationCommands_t& GetApplicationCommands() { return *m_commands; }

  // ---- Tool bars ----
  ToolBarView_t& GetToolBarView() { return *m_toolBarView; }
  // A tool bar by resource id (141 View, 201 Transfer, 140 Tools, 144 File,
  // 8702 Edit, 212 Find, 226 Track Edit); glo::Exception_t for others.
  wxAuiToolBar& GetToolBar(unsigned id);
  wxAuiManager& GetDockManager() { return m_dock; }
  // The pane name of a tool bar in the saved layout.
  static wxString GetToolBarPaneName(unsigned id);
  // The default arrangement (View, Transfer, Tools shown on the top row),
  // then the layout saved under ToolBars\DockState when it names only bars
  // the frame has; the bars it marks visible are shown in any case.
  void DockToolBars();
  // Writes the current layout to ToolBars\DockState.
  void SaveToolBarLayout();
  bool IsToolBarShown(unsigned id);
  void ShowToolBar(unsigned id, bool show);
  // The ToolBars menu: the seven toggles, a separator, show all, hide all.
  static wxMenu* MakeToolBarsMenu();
  // The ToolBars menu as the context menu of a tool bar or of a list on
  // one; the point is in the source's client coordinates.
  void ShowToolBarsMenu(wxWindow& source, const wxPoint& point);

  // ---- The list pane ----
  // Lays the splitter out for the pane's state ("ShowingFormView"): the
  // stored width when shown; the button's width when collapsed, storing the
  // width it had.
  void LayOutListPane();
  // The first activation's part: the bar's minimum, and a collapsed pane
  // laid out.
  void OnFirstActivation();
  int GetListPaneWidth() const;

  // ---- Status bar ----
  // The pane of an indicator id; glo::Exception_t for an id without a pane.
  int GetStatusPane(unsigned indicatorId) const;
  // Sets a pane's text, ending a menu prompt first; a fixed pane grows for
  // a wider text and shrinks for one more than 8 pixels narrower (plus a
  // margin of 10). An unchanged text changes nothing. glo::Exception_t for
  // an id without a pane.
  using wxFrame::SetStatusText;
  void SetStatusText(unsigned indicatorId, const std::wstring& text);
  // The idle update of the selection summary (9195) and the datum (9194);
  // not while a menu prompt is shown.
  void UpdateStatusPanes();
  bool IsShowingMenuPrompt() const { return m_showingPrompt; }
  // A note across the status bar, shown as a menu prompt is, until a menu
  // is used or the note has stood kStatusNoteMilliseconds.
  static constexpr int kStatusNoteMilliseconds = 30000;
  void ShowStatusNote(const std::wstring& text);
  // The width pane 0 was made with, which it takes again after a prompt.
  int GetPromptPaneWidth() const { return m_promptPaneWidth; }

  // ---- Placement ----
  // The rectangle and state to remember; written to the registry only when
  // the frame is destroyed.
  const glo::Optional_t<win::Rect_t>& GetCachedFrameRect() const { return m_frameRect; }
  const glo::Optional_t<bool>& GetCachedStartMaximized() const { return m_startMaximized; }

  // "<document title> - <product name>".
  void UpdateTitle();
  // The three submenus of View: products (once, while the frame is made),
  // then scales and details, rebuilt whenever a menu opens.
  void BuildProductMenu(const tdb::ProductDir_t& directory);
  void BuildScaleMenu();
  void BuildDetailMenu();
  // The storage-card item, then the scale and detail submenus.
  void RebuildMenus();
  // "&Erase Korvex Storage Card..." (32886) before "Re&name GPS..." (9244)
  // while the programmer's drivers are installed.
  void UpdateEraseCardItem();
  // Tests decide by the programmer's driver files in the folder, as the item
  // did where drivers are files; the program asks the programmer back end.
  void SetDriversFolder(const std::wstring& folder);
  // The submenu holding the item of a window id; glo::Exception_t when none.
  wxMenu& FindSubMenu(int windowId);
  const CommandRange_t& GetProductRange() const { return m_productRange; }
  const CommandRange_t& GetScaleRange() const { return m_scaleRange; }
  const CommandRange_t& GetDetailRange() const { return m_detailRange; }
  void RecalcLayout();

  // A message from a sibling program (its socket is read on this thread):
  // passed to the slave mode with the map's current view, unless the frame
  // is minimised. True when it was a view and was applied.
  bool OnViewData(const map::CopyData_t& message);
  static bool PassViewData(bool minimised, const map::CopyData_t& message, const map::ProjectorView_t& current);
  // The map window's view: its centre and the scale of its zoom level.
  map::ProjectorView_t GetMapViewState();
  // This window's socket among the sibling programs; null when it could not
  // be opened (the program then runs without the exchange).
  map::SiblingSockets_t* GetSiblingSockets() const { return m_siblings.get(); }
  // The distance unit names the scales: the scale list and submenu again.
  void OnUnitsChanged() override;

  // The view that has the focus: the active list page while the focus is in
  // the list pane, else the map window; null without a client area.
  wxWindow* GetActiveView();

  // The recent-file entries of the File menu, after Save As.
  void BuildRecentFileMenu();
  wxMenu& GetFileMenu() { return *m_fileMenu; }
  wxMenu& GetProductMenu() { return *m_productMenu; }
  wxMenu& GetScaleMenu() { return *m_scaleMenu; }
  wxMenu& GetDetailMenu() { return *m_detailMenu; }
  // The product of a product menu command.
  const std::map<int, tdb::ProductId_t>& GetProductCommands() const { return m_productCommands; }

 protected:
  // Commands and their updates go to the active view first, then the
  // frame, then the application, then the other views; the command blocks
  // of the submenus are the frame's own.
  bool TryBefore(wxEvent& event) override;
  bool TryAfter(wxEvent& event) override;

 private:
  void OpenSiblingSockets();
  // The document while it lives; frames may outlast the application.
  Document_t* LiveDocument() const;
  void BuildMenus();
  void CreateToolBars();
  void CreateStatusPanes();
  void CreateClient();
  // Binds a menu command by its number.
  void BindCommand(unsigned command, void (MainFrame_t::*handler)());
  void BindCommandState(unsigned command, bool (MainFrame_t::*enabled)() const);
  void OnFileNew();
  void OnFileOpen();
  void OnFileSave();
  void OnFileSaveAs();
  void OnRecentFile(std::size_t index);
  void OnViewInGoogleEarth();
  void OnEditUndo();
  void OnEditRedo();
  void OnEditPaste();
  bool CanUndo() const;
  bool CanRedo() const;
  void OnClose(wxCloseEvent& event);
  void OnDropFiles(wxDropFilesEvent& event);
  void OnActivate(wxActivateEvent& event);
  // A button pressed in the frame: true when it is the click that brings
  // the frame back from another application, which activates the frame
  // and is not passed on (a release of that button is not either).
  bool TakeActivatingClick(wxWindow& clicked, wxEventType type);
  void OnSizeOrMove();
  void StorePlacement() noexcept;
  void OnIdleUpdate(wxIdleEvent& event);
  void BindFrameCommands();
  bool IsRoutable(const wxEvent& event) const;
  std::vector<wxWindow*> GetViews();
  void OnBlockCommand(int id);
  void OnBlockUpdate(wxUpdateUIEvent& event);
  void OnProductCommand(int id);
  void OnMenuOpen(wxMenuEvent& event);
  void OnMenuClose(wxMenuEvent& event);
  void OnMenuHighlight(wxMenuEvent& event);
  void WidenPromptPane();
  void RestorePromptPane();

  Document_t& m_document;
  wxAuiManager m_dock;
  ToolBarView_t* m_toolBarView = nullptr;
  std::map<unsigned, wxAuiToolBar*> m_toolBars;
  SplitterWnd_t* m_splitter = nullptr;
  FormView_t* m_formView = nullptr;
  MapView_t* m_mapView = nullptr;
  bool m_firstActivation = true;
  // Another application has the focus: the next click into the frame only
  // activates it. The button whose release is swallowed with it.
  bool m_deactivated = false;
  wxEventType m_eatenRelease = wxEVT_NULL;
  std::unique_ptr<wxEventFilter> m_activatingClick;
  glo::Optional_t<win::Rect_t> m_frameRect;
  glo::Optional_t<bool> m_startMaximized;
  wxMenu* m_fileMenu = nullptr;
  wxMenu* m_productMenu = nullptr;
  wxMenu* m_scaleMenu = nullptr;
  wxMenu* m_detailMenu = nullptr;
  std::map<int, tdb::ProductId_t> m_productCommands;
  CommandRange_t m_productRange{2622, 2622};
  CommandRange_t m_scaleRange{2623, 2623};
  CommandRange_t m_detailRange;
  std::wstring m_driversFolder;
  // Whether the Erase Korvex Storage Card item shows.
  std::function<bool()> m_cardProgrammerUsable;
  // Pane 0's width as made, the widths before a prompt widened it,
  // how many menus are open and whether pane 0 shows a prompt.
  int m_promptPaneWidth = 0;
  std::vector<int> m_widthsBeforePrompt;
  int m_openMenus = 0;
  bool m_showingPrompt = false;
  wxTimer m_noteTimer;
  bool m_listeningToUnits = false;
  std::unique_ptr<map::SiblingSockets_t> m_siblings;
  std::unique_ptr<ApplicationCommands_t> m_commands;
};

}  // namespace vd
