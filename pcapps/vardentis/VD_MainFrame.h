#pragma once
// The program's one top-level window: seven dockable tool bars, a status bar
// of four panes and a splitter with the list pages (the form view) on the
// left and the map view on the right. The frame keeps its placement, the
// width of the list pane and the tool-bar layout across runs, and lets the
// list pane collapse to the width of its button.

#include <wx/aui/aui.h>
#include <wx/frame.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VD_FormView.h"
#include "VD_MapView.h"
#include "VD_ToolBarView.h"
#include "afx/AFX_PropertySheet.h"
#include "afx/AFX_ToolBar.h"
#include "glo/GLO_Optional.h"
#include "standin/MAP_Window.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_Registry.h"
#include "win/WIN_RegValue.h"

class wxCloseEvent;
class wxDropFilesEvent;
class wxMenu;

namespace vd {

class ApplicationCommands_t;
class Document_t;

// The splitter of the frame: dragging its bar while the list pane is
// collapsed opens the pane first.
class SplitterWnd_t : public afx::LimitedSplitterWnd_t {
 public:
  explicit SplitterWnd_t(wxWindow* parent);
};

class MainFrame_t : public wxFrame {
 public:
  // Menu texts of the three submenus of View.
  static constexpr const wchar_t* kProductMenu = L"Switch to &Product";
  static constexpr const wchar_t* kScaleMenu = L"Change Map Sca&le";
  static constexpr const wchar_t* kDetailMenu = L"Map Detail";
  // Command ids of the built items are taken downwards from here (the
  // window system takes command ids below 0x7FFF only).
  static constexpr int kLastMenuId = 0x6FFF;
  // The status panes by indicator id, left to right.
  static constexpr unsigned kStatusPanes[] = {9195, 9194, 9193, 9192};
  // The tool bars' resource ids, in the order they are made.
  static constexpr unsigned kToolBarIds[] = {141, 201, 140, 144, 8702, 212, 226};

  // The window's name is the main window class name. Without a client area
  // (tests) the splitter and its views are left out.
  MainFrame_t(Document_t& document, const std::wstring& className, bool createClient = true);
  ~MainFrame_t() override;

  // ---- The panes; glo::WindowDoesNotExist_t before the splitter's views exist ----
  FormView_t& GetFormView();
  MapView_t& GetMapView();
  map::Window_t& GetMapWindow() { return GetMapView().GetMapWindow(); }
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

  // ---- Placement ----
  // The rectangle and state to remember; written to the registry only when
  // the frame is destroyed.
  const glo::Optional_t<win::Rect_t>& GetCachedFrameRect() const { return m_frameRect; }
  const glo::Optional_t<bool>& GetCachedStartMaximized() const { return m_startMaximized; }

  // "<document title> - <product name>".
  void UpdateTitle();
  void BuildProductMenu(const tdb::ProductDir_t& directory);
  void BuildScaleMenu();
  void BuildDetailMenu();
  void RecalcLayout();

  // The recent-file entries of the File menu, after Save As.
  void BuildRecentFileMenu();
  wxMenu& GetFileMenu() { return *m_fileMenu; }
  wxMenu& GetProductMenu() { return *m_productMenu; }
  wxMenu& GetScaleMenu() { return *m_scaleMenu; }
  wxMenu& GetDetailMenu() { return *m_detailMenu; }
  // The product of a product menu command.
  const std::map<int, tdb::ProductId_t>& GetProductCommands() const { return m_productCommands; }

 private:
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
  void OnSizeOrMove();
  void StorePlacement() noexcept;
  void OnIdleUpdate(wxIdleEvent& event);

  Document_t& m_document;
  wxAuiManager m_dock;
  ToolBarView_t* m_toolBarView = nullptr;
  std::map<unsigned, wxAuiToolBar*> m_toolBars;
  SplitterWnd_t* m_splitter = nullptr;
  FormView_t* m_formView = nullptr;
  MapView_t* m_mapView = nullptr;
  bool m_firstActivation = true;
  glo::Optional_t<win::Rect_t> m_frameRect;
  glo::Optional_t<bool> m_startMaximized;
  wxMenu* m_fileMenu = nullptr;
  wxMenu* m_productMenu = nullptr;
  wxMenu* m_scaleMenu = nullptr;
  wxMenu* m_detailMenu = nullptr;
  std::map<int, tdb::ProductId_t> m_productCommands;
  int m_firstScaleId = 0;
  std::unique_ptr<ApplicationCommands_t> m_commands;
};

// The detail names, "Lowest" (-3) to "Highest" (3).
std::vector<std::wstring> GetDetailNames();

}  // namespace vd
