#pragma once
// The main frame, as far as start-up needs it: the menus with the product,
// scale and detail submenus, the view toolbar with its three lists, and the
// map view with a blank map window. The frame's own commands, the form view
// and the docking toolbars come with the main frame's issue.

#include <wx/frame.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "standin/MAP_Window.h"
#include "standin/VD_FormView.h"
#include "standin/VD_MiniMapWindow.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_Registry.h"

class wxChoice;
class wxCloseEvent;
class wxDropFilesEvent;
class wxMenu;

namespace vd {

class ApplicationCommands_t;
class Document_t;

// The map view pane: holds the map window and the mini map.
class MapView_t : public wxPanel {
 public:
  explicit MapView_t(wxWindow* parent);
  map::Window_t& GetMapWindow() { return *m_mapWindow; }
  MiniMapWindow_t& GetMiniMapWindow() { return *m_miniMapWindow; }

 private:
  map::Window_t* m_mapWindow;
  MiniMapWindow_t* m_miniMapWindow;
};

// The view toolbar's lists: product, map scale and map detail.
class ToolBarView_t {
 public:
  explicit ToolBarView_t(wxFrame& frame);
  void FillProductList(const tdb::ProductDir_t& directory, const tdb::Product_t& current);
  void FillScaleList(int zoomLevel);
  void FillDetailList();

  wxChoice& GetProductList() { return *m_products; }
  wxChoice& GetScaleList() { return *m_scales; }
  wxChoice& GetDetailList() { return *m_details; }

 private:
  wxChoice* m_products;
  wxChoice* m_scales;
  wxChoice* m_details;
  std::vector<tdb::ProductId_t> m_productIds;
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

  // The window's name is the main window class name.
  MainFrame_t(Document_t& document, const std::wstring& className);
  ~MainFrame_t() override;

  MapView_t& GetMapView();
  map::Window_t& GetMapWindow() { return GetMapView().GetMapWindow(); }
  MiniMapWindow_t& GetMiniMapWindow() { return GetMapView().GetMiniMapWindow(); }
  FormView_t& GetFormView();
  // The application's own commands on this frame's menus.
  ApplicationCommands_t& GetApplicationCommands() { return *m_commands; }
  ToolBarView_t& GetToolBarView() { return *m_toolBarView; }

  // "<document title> - <product name>".
  void UpdateTitle();
  void BuildProductMenu(const tdb::ProductDir_t& directory);
  void BuildScaleMenu();
  void BuildDetailMenu();
  void DockToolBars();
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
  bool CanUndo() const;
  bool CanRedo() const;
  void OnClose(wxCloseEvent& event);
  void OnDropFiles(wxDropFilesEvent& event);

  Document_t& m_document;
  wxMenu* m_fileMenu = nullptr;
  MapView_t* m_mapView = nullptr;
  std::unique_ptr<ToolBarView_t> m_toolBarView;
  wxMenu* m_productMenu = nullptr;
  wxMenu* m_scaleMenu = nullptr;
  wxMenu* m_detailMenu = nullptr;
  std::map<int, tdb::ProductId_t> m_productCommands;
  int m_firstScaleId = 0;
  std::unique_ptr<FormView_t> m_formView;
  std::unique_ptr<ApplicationCommands_t> m_commands;
};

// The detail names, "Lowest" (-3) to "Highest" (3).
std::vector<std::wstring> GetDetailNames();

}  // namespace vd
