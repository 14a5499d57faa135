/*
 * Builds the program's top-level window and keeps its state across runs. The constructor creates
 * the menus, docking manager, status bar and tool bars in that order, then the splitter with its
 * two views, and last the socket for sibling programs. The document commands bound here go through
 * LiveDocument and do nothing once the document is gone. The list pane's state lives in
 * Registry_t, where a drag of the bar, LayOutListPane, OnFirstActivation and OnClose share it.
 * Activation events and an application-wide mouse filter together swallow the click that brings
 * the window back from another application. The placement is gathered on size and move events and
 * written by the destructor, the tool-bar layout on closing.
 */
#include "frame/VD_MainFrame.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <iterator>
#include <limits>

#include "frame/VD_Application.h"
#include "frame/VD_ApplicationCommands.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_FileOpen.h"
#include "VD_FrameLayout.h"
#include "frame/VD_Images.h"
#include "VD_RecentFileList.h"
#include "VD_Registry.h"
#include "afx/AFX_Dialog.h"
#include "glo/GLO_NoCase.h"
#include "glo/GLO_StringConv.h"
#include "map/link/pc/MAP_SiblingSockets.h"
#include "updw/UPDW_Updater.h"
#include "usb/USB_ProgrammerTransport.h"
#include "vdres/ToolBars.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_DebugServer.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {
// New, Open, Save, Save As, a separator, Print, Print Preview, Print Setup
// and a separator come first.
constexpr std::size_t kFirstRecentFilePosition = 9;

// The map window's tool commands with their menu texts, in the order of the
// Tools menu; they are check items, and buttons that stay pressed on the
// tool bars.
const std::pair<unsigned, const char*> kToolMenu[] = {
    {124, "&Map\tm"},           {9186, "&Zoom\tz"},         {9198, "&Hand\th"},
    {8712, "&Waypoint\tw"},     {8709, "&Route\tr"},        {8707, "&Selection\ts"},
    {8713, "&Distance/Bearing\td"}, {9386, "Track Draw\tt"}, {9387, "Track Erase\te"},
    {9388, "Track Point Select\tp"}, {9389, "Track Join\tj"}, {9390, "Track Divide\tc"}};
// The zoom commands below them.
const std::pair<unsigned, const char*> kZoomMenu[] = {
    {9183, "Zoom &In\t+"}, {9184, "Zoom &Out\t-"}, {9187, "Zoom In &Max\tCtrl++"}, {9188, "Zoom Out &Region\tCtrl+-"}};

// Decides whether a tool-bar button stays pressed: 9186 from the Tools menu's first table does,
// 9183 from the zoom table acts once and does not.
bool IsToolCommand(unsigned command) {
  return std::any_of(std::begin(kToolMenu), std::end(kToolMenu), [&](const auto& item) { return item.first == command; });
}
}  // namespace

// ---- SplitterWnd_t ----

SplitterWnd_t::SplitterWnd_t(wxWindow* parent) : afx::LimitedSplitterWnd_t(parent, wxID_ANY) {
  // The handler runs for each step of a drag, but its work is done while the registry says the
  // pane is collapsed.
  Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, [this](wxSplitterEvent& e) {
    e.Skip();
    // A drag of the bar opens a collapsed list pane; the width is the drag's.
    // The pane takes it before the sheet shows: shown in the collapsed pane,
    // the sheet's tabs would be laid out in the button's width.
    if (!Registry_t::Instance().ShowingFormView().Get()) {
      try {
        // GetFormView throws until CreateClient has made the view, which the catch below turns
        // into an ordinary drag.
        FormView_t& form = GetMainFrame().GetFormView();
        const int width = LimitBar(e.GetSashPosition());
        // The width goes back into the event as well as to the bar, so the drag under way and the
        // position set here agree.
        e.SetSashPosition(width);
        SetSashPosition(width);
        form.ShowListPane();
      } catch (const glo::WindowDoesNotExist_t&) {
        // no form view yet
      }
    }
  });
}

// ---- MainFrame_t ----

namespace {

// The union of the displays.
win::Rect_t VirtualScreen() {
  // The rectangle starts empty, and wx ignores an empty rectangle in a union, so the point 0,0 is
  // not added when no display covers it.
  wxRect all;
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) all.Union(wxDisplay(i).GetGeometry());
  // Right and bottom lie one past the last pixel, unlike wxRect::GetRight: a display at 0 with a
  // width of 1920 gives 1920, not 1919.
  return win::Rect_t{all.GetLeft(), all.GetTop(), all.GetLeft() + all.GetWidth(), all.GetTop() + all.GetHeight()};
}

// The show/hide commands of View, Show Toolbars, by tool bar.
const std::pair<unsigned, unsigned> kToolBarCommands[] = {{32818, 144}, {32819, 8702}, {32820, 201}, {32821, 141},
                                                         {32822, 212},  {32823, 140},  {32824, 226}};
// The title strings of the tool bars.
const std::pair<unsigned, unsigned> kToolBarTitles[] = {{141, 9054}, {201, 9168}, {140, 9055}, {144, 9052},
                                                       {8702, 9053}, {212, 9173}, {226, 9408}};

std::wstring FrameText(unsigned id) { return win::ResourceString_t(id, "MainFrame", __LINE__).Get(); }

win::RegKey_t DockStateKey() { return win::RegKey_t(win::GetSettingsKey(), L"ToolBars\\DockState"); }
constexpr const wchar_t* kLayoutValue = L"Layout";

}  // namespace

// The order of the steps counts: the submenus must exist before they are filled, and the docking
// manager must know its window before a pane is added.
MainFrame_t::MainFrame_t(Document_t& document, const std::wstring& className, bool createClient)
    : wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxSize(1000, 700), wxDEFAULT_FRAME_STYLE,
              wxString(className)),
      m_document(document) {
  Registry_t& settings = Registry_t::Instance();
  // A stored rectangle that fails the test against the displays is ignored, and the frame keeps
  // the 1000 by 700 default given to wxFrame above.
  if (settings.FrameRect().IsSet() && IsPlacementOnScreen(settings.FrameRect().Get(), VirtualScreen())) {
    const win::Rect_t r = settings.FrameRect().Get();
    // The registry holds edges while wx takes a size: left 100 and right 1100 give a width of
    // 1000.
    SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  wxIcon icon;
  icon.CopyFromBitmap(wxBitmap(LoadResourceWxImage(103, L"ICON")));
  SetIcon(icon);
  m_driversFolder = win::GetDriversFolder();
  // There are no driver files here: the programmers are reachable while
  // their back end starts.
  m_cardProgrammerUsable = [] { return usb::IsProgrammerBackEndUsable(); };
  BuildMenus();
  m_dock.SetManagedWindow(this);
  CreateStatusPanes();
  CreateToolBars();
  BuildProductMenu(tdb::ProductDir_t::Instance());
  RebuildMenus();
  BindFrameCommands();
  mat::GetUnitSettings().AddListener(this);
  m_listeningToUnits = true;
  // Without a client area the splitter, form view and map view stay null, which is why later
  // methods test these pointers before using them.
  if (createClient) CreateClient();
  // The docking manager applies added panes when it is updated, so one call here lays out the bars
  // and the client area together.
  m_dock.Update();
  Bind(wxEVT_ACTIVATE, &MainFrame_t::OnActivate, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    OnSizeOrMove();
  });
  Bind(wxEVT_MOVE, [this](wxMoveEvent& e) {
    e.Skip();
    OnSizeOrMove();
  });
  Bind(wxEVT_IDLE, &MainFrame_t::OnIdleUpdate, this);
  m_commands = std::make_unique<ApplicationCommands_t>(*this);
  UpdateTitle();
  OpenSiblingSockets();
}

// A failure to open the socket is logged and leaves m_siblings null; the slave mode then gets no
// transport from this frame.
void MainFrame_t::OpenSiblingSockets() {
  // Sibling programs find this window by its socket, as they found a
  // window by its title; slave mode sends through it.
  try {
    m_siblings = std::make_unique<map::SiblingSockets_t>(
        map::SiblingSockets_t::GetRuntimeFolder(),
        map::SiblingSockets_t::MakeName(glo::ToUtf8(win::GetAppMetaData().GetProductName())),
        [this](const map::CopyData_t& message) { OnViewData(message); });
  } catch (const glo::Exception_t& e) {
    // The program works without; only the exchange of views is lost.
    win::GetDebugServer() << L"No socket for sibling programs: " << e.GetMessage() << L"\n";
    return;
  }
  // The manager gets a plain pointer while the frame keeps ownership, so the destructor has to
  // withdraw it before the sockets go.
  map::SlaveModeManager_t::Instance().SetTransport(m_siblings.get());
}

// Creates the menu bar and binds the commands the frame handles itself. The positions in the File
// menu matter, as the recent files are inserted by index.
void MainFrame_t::BuildMenus() {
  m_fileMenu = new wxMenu;
  // In the item texts wx takes what follows the tab as the keyboard shortcut, so editing that part
  // changes the key as well as the label.
  m_fileMenu->Append(ToWindowId(cmd::kFileNew), "&New\tCtrl+N");
  m_fileMenu->Append(ToWindowId(cmd::kFileOpen), "&Open...\tCtrl+O");
  m_fileMenu->Append(ToWindowId(cmd::kFileSave), "&Save\tCtrl+S");
  m_fileMenu->Append(ToWindowId(cmd::kFileSaveAs), "Save &As...");
  m_fileMenu->AppendSeparator();
  m_fileMenu->Append(ToWindowId(cmd::kFilePrint), "&Print...\tCtrl+P");
  m_fileMenu->Append(ToWindowId(cmd::kFilePrintPreview), "Print Pre&view");
  m_fileMenu->Append(ToWindowId(cmd::kFilePrintSetup), "Print Set&up...");
  m_fileMenu->AppendSeparator();
  // Exit lands at position 9, which is kFirstRecentFilePosition. An item added above it must be
  // counted in that constant, or the recent files go to the wrong place.
  m_fileMenu->Append(ToWindowId(cmd::kAppExit), "E&xit");
  auto* edit = new wxMenu;
  edit->Append(ToWindowId(cmd::kEditUndo), "&Undo\tCtrl+Z");
  edit->Append(ToWindowId(cmd::kEditRedo), "R&edo\tCtrl+Y");
  edit->AppendSeparator();
  edit->Append(ToWindowId(cmd::kEditCut), "Cu&t");
  edit->Append(ToWindowId(cmd::kEditCopy), "&Copy");
  edit->Append(ToWindowId(cmd::kEditPaste), "&Paste\tCtrl+V");
  edit->Append(ToWindowId(cmd::kEditDelete), "&Delete");
  edit->Append(ToWindowId(9201), "Remo&ve Waypoint(s) from Route\tCtrl+Del");
  edit->AppendSeparator();
  edit->Append(ToWindowId(cmd::kEditSelectAll), "Select &All");
  edit->Append(ToWindowId(cmd::kEditProperties), "Pr&operties...");
  edit->AppendSeparator();
  edit->Append(ToWindowId(32810), "New &Waypoint...\tCtrl+W");
  edit->Append(ToWindowId(9203), "New &Route...\tCtrl+R");
  edit->Append(ToWindowId(32867), "New &Track...\tCtrl+Shift+T");
  edit->Append(ToWindowId(2624), "New Route using &Selected Waypoint(s)...\tCtrl+Shift+R");
  edit->Append(ToWindowId(9204), "Dup&licate Route");
  edit->Append(ToWindowId(32909), "&Join selected tracks\tCtrl+J");
  edit->Append(ToWindowId(MapWindow_t::kSelectMapsAroundCommand), "Select Maps Around Item(s)");
  edit->AppendSeparator();
  edit->Append(ToWindowId(cmd::kPreferences), "Pre&ferences...\tCtrl+Shift+P");
  auto* view = new wxMenu;
  view->Append(ToWindowId(cmd::kGoToPosition), "Go &To Position...\tCtrl+T");
  view->Append(ToWindowId(MapWindow_t::kZoomToSelectedCommand), "Zoom to Sele&cted Item(s)\tCtrl+D");
  view->Append(ToWindowId(MapWindow_t::kFindPlacesCommand), "&Find Places...\tCtrl+F");
  view->Append(ToWindowId(MapWindow_t::kFindNearestCommand), "Find &Nearest Places...\tCtrl+Shift+F");
  view->Append(ToWindowId(MapWindow_t::kFindRecentCommand), "&Recently Found Places...\tCtrl+Alt+F");
  view->AppendSeparator();
  view->AppendCheckItem(ToWindowId(cmd::kBasicMapOnly), "Basic Map Onl&y\tCtrl+G");
  view->Append(ToWindowId(cmd::kShowCrosshair), "Show Cross&hair\tCtrl+H");
  view->AppendSeparator();
  view->Append(ToWindowId(cmd::kShowStatusBar), "Show &Status Bar");
  view->Append(ToWindowId(cmd::kShowUserDataTabs), "Show &User Data Tabs");
  view->Append(ToWindowId(cmd::kShowMiniMap), "Hide &MiniMap\tCtrl+Shift+M");
  view->AppendSeparator();
  m_productMenu = new wxMenu;
  m_scaleMenu = new wxMenu;
  m_detailMenu = new wxMenu;
  // The placeholders until the submenus are built.
  m_productMenu->Append(m_productRange.first, "First Product");
  m_scaleMenu->Append(m_scaleRange.first, "First Map Scale");
  // The detail block begins as a single id, first equal to last. The product and scale blocks
  // begin the same way, but from their member initialisers.
  m_detailRange = {ToWindowId(32900), ToWindowId(32900)};
  m_detailMenu->Append(m_detailRange.first, "First Map Detail");
  view->AppendSubMenu(m_productMenu, wxString(kProductMenu));
  view->AppendSubMenu(m_scaleMenu, wxString(kScaleMenu));
  view->AppendSubMenu(m_detailMenu, wxString(kDetailMenu));
  view->AppendSeparator();
  view->AppendSubMenu(MakeToolBarsMenu(), "Show Tool&bars");
  view->AppendSeparator();
  view->Append(ToWindowId(cmd::kViewInGoogleEarth), "View in &Google Earth...",
               wxString(win::ResourceString_t(cmd::kViewInGoogleEarth, __FILE__, __LINE__).Get()));
  auto* tools = new wxMenu;
  for (const auto& [command, text] : kToolMenu) tools->AppendCheckItem(ToWindowId(command), text);
  tools->AppendSeparator();
  for (const auto& [command, text] : kZoomMenu) tools->Append(ToWindowId(command), text);
  auto* transfer = new wxMenu;
  transfer->Append(ToWindowId(cmd::kSendToDevice), "&Send To Device...");
  transfer->Append(ToWindowId(cmd::kReceiveFromDevice), "&Receive From Device...");
  auto* utilities = new wxMenu;
  utilities->Append(ToWindowId(cmd::kEraseStorageCard), "&Erase Korvex Storage Card...");
  utilities->Append(ToWindowId(cmd::kRenameGps), "Re&name GPS...");
  utilities->Append(ToWindowId(cmd::kGetUnitId), "Get Unit &ID...");
  utilities->Append(ToWindowId(cmd::kSetPcClock), "Set &PC Clock...");
  utilities->AppendSeparator();
  utilities->Append(ToWindowId(cmd::kCelestialInformation), "&Celestial Information...\tCtrl+L");
  auto* help = new wxMenu;
  help->Append(ToWindowId(cmd::kHelp), "&Vardentis Help");
  help->AppendSeparator();
  help->Append(ToWindowId(cmd::kAppAbout), "&About Vardentis...");
  // The software-update entry follows the About command.
  upd::AddUpdateMenuItem(*help);
  auto* bar = new wxMenuBar;
  bar->Append(m_fileMenu, "&File");
  bar->Append(edit, "&Edit");
  bar->Append(view, "&View");
  bar->Append(tools, "T&ools");
  bar->Append(transfer, "&Transfer");
  bar->Append(utilities, "&Utilities");
  bar->Append(help, "&Help");
  // The frame owns the bar and the bar its menus from here on, so the menu pointers kept as
  // members are never deleted by hand.
  SetMenuBar(bar);
  // Must come after Exit was appended, because the rebuild looks for that item to know where to
  // stop.
  BuildRecentFileMenu();
  // Close sends a close event that can be vetoed, so Exit passes through OnClose and its question
  // about unsaved changes.
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, ToWindowId(cmd::kAppExit));
  BindCommand(cmd::kFileNew, &MainFrame_t::OnFileNew);
  BindCommand(cmd::kFileOpen, &MainFrame_t::OnFileOpen);
  BindCommand(cmd::kFileSave, &MainFrame_t::OnFileSave);
  BindCommand(cmd::kFileSaveAs, &MainFrame_t::OnFileSaveAs);
  BindCommand(cmd::kViewInGoogleEarth, &MainFrame_t::OnViewInGoogleEarth);
  BindCommand(cmd::kEditUndo, &MainFrame_t::OnEditUndo);
  BindCommand(cmd::kEditRedo, &MainFrame_t::OnEditRedo);
  BindCommand(cmd::kEditPaste, &MainFrame_t::OnEditPaste);
  BindCommandState(cmd::kEditUndo, &MainFrame_t::CanUndo);
  BindCommandState(cmd::kEditRedo, &MainFrame_t::CanRedo);
  // One handler serves all recent-file slots: the id kFileMru1 + 2 gives index 2. This needs
  // ToWindowId to keep the slots' ids consecutive.
  Bind(
      wxEVT_MENU,
      [this](wxCommandEvent& e) {
        OnRecentFile(FromWindowId(e.GetId()) - cmd::kFileMru1);
      },
      ToWindowId(cmd::kFileMru1), ToWindowId(cmd::kFileMru1 + cmd::kRecentFileSlots - 1));
  Bind(wxEVT_CLOSE_WINDOW, &MainFrame_t::OnClose, this);
  Bind(wxEVT_DROP_FILES, &MainFrame_t::OnDropFiles, this);
}

// Makes the four panes of kStatusPanes. The first three are measured from sample texts, and the
// last takes the remaining width.
void MainFrame_t::CreateStatusPanes() {
  wxStatusBar* bar = CreateStatusBar(static_cast<int>(std::size(kStatusPanes)));
  // Each pane as wide as its indicator text: the selection summary's
  // "0 Items Selected", then room for the datum, the position and the tool.
  const std::wstring indicators[] = {FrameText(9195), std::wstring(27, L' '), std::wstring(45, L' ')};
  wxClientDC dc(bar);
  // The samples are measured in the font the bar draws with; another font would give widths that
  // do not fit the texts.
  dc.SetFont(bar->GetFont());
  int widths[std::size(kStatusPanes)];
  for (std::size_t i = 0; i < std::size(indicators); ++i) widths[i] = dc.GetTextExtent(wxString(indicators[i])).GetWidth();
  // A negative width makes a wx status pane variable, so this one absorbs changes in the window's
  // width.
  widths[std::size(kStatusPanes) - 1] = -1;  // the tool's text stretches
  bar->SetStatusWidths(static_cast<int>(std::size(kStatusPanes)), widths);
  m_promptPaneWidth = widths[0];
  // Menu prompts are the frame's own (pane 0, widened).
  SetStatusBarPane(-1);
}

// The position in kStatusPanes is the pane number: 9195 gives 0 and 9192 gives 3.
int MainFrame_t::GetStatusPane(unsigned indicatorId) const {
  for (std::size_t i = 0; i < std::size(kStatusPanes); ++i) {
    if (kStatusPanes[i] == indicatorId) return static_cast<int>(i);
  }
  throw glo::Exception_t(__FILE__, __LINE__, L"Status pane " + std::to_wstring(indicatorId));
}

// Makes the bars of kToolBarIds. The View bar is a class of its own with boxes, while the others
// are filled with buttons from their resource.
void MainFrame_t::CreateToolBars() {
  for (unsigned id : kToolBarIds) {
    wxAuiToolBar* bar = nullptr;
    if (id == ToolBarView_t::kResourceId) {
      m_toolBarView = new ToolBarView_t(this);
      m_toolBarView->CreateBoxes(tdb::ProductDir_t::Instance());
      bar = m_toolBarView;
    } else {
      bar = new afx::ToolBarNoClose_t(this, static_cast<int>(id));
      bar->SetToolBitmapSize(wxSize(19, 19));
      const vdres::ToolBarResource_t* resource = vdres::FindToolBar(id);
      glo::Assert(resource != nullptr, "MainFrame", __LINE__);
      // Images are counted apart from the entries because separators have none: for the commands
      // A, 0, B the button B is entry 2 but image 1.
      std::size_t button = 0;
      for (std::size_t i = 0; i < resource->count; ++i) {
        const unsigned command = resource->commands[i];
        // A zero in the resource's command list stands for a separator.
        if (command == 0) {
          bar->AddSeparator();
          continue;
        }
        const auto tip = afx::GetToolTipText(command);
        bar->AddTool(ToWindowId(command), wxString(), GetToolBarButtonImage(id, button++),
                     tip.IsSet() ? wxString(tip.Get()) : wxString(), IsToolCommand(command) ? wxITEM_CHECK : wxITEM_NORMAL);
      }
      bar->Realize();
    }
    unsigned title = 0;
    // Inside this loop the name bar means a resource id and hides the window pointer, which is
    // meant again below it.
    for (const auto& [bar, text] : kToolBarTitles) {
      if (bar == id) title = text;
    }
    wxAuiPaneInfo pane = afx::ToolBarNoClose_t::MakePaneInfo(GetToolBarPaneName(id)).Caption(wxString(FrameText(title)));
    // The View tool bar docks at the top only.
    if (id == ToolBarView_t::kResourceId) pane.TopDockable(true).BottomDockable(false).LeftDockable(false).RightDockable(false);
    // The pane's name, such as ToolBar141, is what a saved layout refers to. Changing the naming
    // would make layouts already stored unknown to DockToolBars.
    m_dock.AddPane(bar, pane);
    m_toolBars[id] = bar;
  }
}

// Creates the splitter and its two views and places the bar from the registry. The windows are wx
// children, so wx destroys them and the members only refer to them.
void MainFrame_t::CreateClient() {
  m_splitter = new SplitterWnd_t(this);
  m_formView = new FormView_t(m_splitter);
  m_mapView = new MapView_t(m_splitter);
  Registry_t& settings = Registry_t::Instance();
  const int clientWidth = GetClientSize().GetWidth();
  const bool showing = settings.ShowingFormView().Get();
  glo::Optional_t<int> splitSize;
  if (settings.SplitSize().IsSet()) splitSize = settings.SplitSize().Get();
  int width = GetInitialListWidth(showing, splitSize, clientWidth);
  // The window system keeps a pane at least as wide as the button.
  if (!showing) width = m_formView->GetButtonWidth();
  // A minimum of 0 would let a drag to the edge unsplit the window.
  m_splitter->SetMinimumPaneSize(1);
  // A position of 0 asks wx to split in the middle, so the width is kept at 1 or more.
  m_splitter->SplitVertically(m_formView, m_mapView, std::max(width, 1));
  m_mapView->OnInitialUpdate();
  m_dock.AddPane(m_splitter, wxAuiPaneInfo().Name("Client").CenterPane());
}

// Undoes what was registered outside the frame while its members still exist: the mouse filter,
// the slave-mode transport, the units listener and the docking manager.
MainFrame_t::~MainFrame_t() {
  // The filter hangs on the whole application and refers to this frame, so it must be taken out
  // before either is destroyed.
  if (m_activatingClick != nullptr) wxEvtHandler::RemoveFilter(m_activatingClick.get());
  map::SlaveModeManager_t& slave = map::SlaveModeManager_t::Instance();
  // The transport is cleared only if it is still this frame's, so that one set by somebody else
  // stays in place.
  if (m_siblings != nullptr && slave.GetTransport() == m_siblings.get()) slave.SetTransport(nullptr);
  m_siblings.reset();
  // wx sends the destroy event from the base destructor, after these members
  // are gone, so the placement is stored here.
  StorePlacement();
  if (m_listeningToUnits) {
    try {
      mat::GetUnitSettings().RemoveListener(this);
    } catch (...) {
      // the frame goes in any case
    }
  }
  // wxAuiManager hooks itself into the window it manages, and wx requires it to be released before
  // that window is gone.
  m_dock.UnInit();
}

FormView_t& MainFrame_t::GetFormView() {
  if (m_formView == nullptr) throw glo::WindowDoesNotExist_t("MainFrame", 413);
  return *m_formView;
}

wxString MainFrame_t::GetToolBarPaneName(unsigned id) { return wxString::Format("ToolBar%u", id); }

// Takes a show/hide command as well as a resource id: 32821 is first turned into 141, and 141
// itself is looked up as it is.
wxAuiToolBar& MainFrame_t::GetToolBar(unsigned id) {
  for (const auto& [command, bar] : kToolBarCommands) {
    if (command == id) id = bar;
  }
  const auto found = m_toolBars.find(id);
  if (found == m_toolBars.end()) throw glo::Exception_t(__FILE__, __LINE__, L"Tool bar " + std::to_wstring(id));
  return *found->second;
}

// Sets the default arrangement first and then puts the saved layout over it, so each early return
// below leaves the default standing.
void MainFrame_t::DockToolBars() {
  // View, Transfer and Tools shown on the top row; the others right of them,
  // hidden.
  const unsigned order[] = {141, 201, 140, 226, 212, 144, 8702};
  int position = 0;
  for (unsigned id : order) {
    wxAuiPaneInfo& pane = m_dock.GetPane(m_toolBars.at(id));
    // Positions run from 0 for View to 6 for Edit. Hidden bars get one too, so that each has its
    // place when it is shown.
    pane.Top().Row(0).Position(position++).Show(id == 141 || id == 201 || id == 140);
  }
  m_dock.Update();

  // Reading makes no key: a layout that was reset stays so until it is saved.
  if (!win::GetSettingsKey().SubKeyExists(L"ToolBars\\DockState")) return;
  const win::RegKey_t key = DockStateKey();
  if (!key.HasValue(kLayoutValue)) return;
  wxString layout;
  try {
    layout = wxString(key.GetStringValue(kLayoutValue));
  } catch (const win::RegException_t&) {
    return;  // a value of another type: the default stands
  }
  // This is the mark with which wxAuiManager begins its layout strings; a text without it cannot
  // be loaded.
  if (!layout.StartsWith("layout2|")) return;
  std::vector<wxAuiPaneInfo> panes;
  bool known = true;
  // The backslash is the escape character, so a bar character escaped within a pane's text does
  // not split it. Parts that do not begin with a name, such as dock sizes, are skipped.
  for (const wxString& part : wxSplit(layout, '|', '\\')) {
    if (!part.StartsWith("name=")) continue;
    wxAuiPaneInfo info;
    m_dock.LoadPaneInfo(part, info);
    // One unknown name rejects the whole arrangement. A layout that names the Client pane, for
    // example, is not taken by a frame made without a client area.
    if (!m_dock.GetPane(info.name).IsOk()) known = false;
    panes.push_back(info);
  }
  // Passing false puts off the redraw, so the visibility set below and the layout appear with the
  // single update at the end.
  if (known) m_dock.LoadPerspective(layout, false);
  // Whether or not the layout was taken, the bars it shows are shown.
  for (const wxAuiPaneInfo& info : panes) {
    wxAuiPaneInfo& pane = m_dock.GetPane(info.name);
    // For an unknown name wx returns a shared null pane, which must not be changed; IsOk tells it
    // apart.
    if (pane.IsOk() && !info.IsFloating() && info.IsShown()) pane.Show();
  }
  m_dock.Update();
}

void MainFrame_t::SaveToolBarLayout() { DockStateKey().SetStringValue(kLayoutValue, m_dock.SavePerspective().ToStdWstring()); }

int MainFrame_t::GetListPaneWidth() const { return m_splitter != nullptr ? m_splitter->GetSashPosition() : 0; }

// Moves the bar to suit the stored state of the pane; the caller changes that state beforehand.
// With a button of 20 and a pane of 260, collapsing stores 260 and sets 20, and a second call
// finds 20 and stores nothing.
void MainFrame_t::LayOutListPane() {
  if (m_splitter == nullptr || m_formView == nullptr) return;
  Registry_t& settings = Registry_t::Instance();
  int width = 0;
  if (settings.ShowingFormView().Get()) {
    glo::Optional_t<int> splitSize;
    if (settings.SplitSize().IsSet()) splitSize = settings.SplitSize().Get();
    width = GetShownListWidth(splitSize, m_splitter->GetClientSize().GetWidth());
  } else {
    const int button = m_formView->GetButtonWidth();
    const int current = GetListPaneWidth();
    // The width the pane had is kept for the next time it opens. A pane of
    // the button's width is already collapsed (the splitter cannot make it
    // narrower), so its width is not one to remember.
    if (current > button) settings.SplitSize().Set(current);
    width = button;
  }
  m_splitter->SetSashPosition(std::max(width, 1));
}

// Does its work once, on the first activation after the form view exists. The lower limit of the
// bar depends on the button and the widest tab of the sheet.
void MainFrame_t::OnFirstActivation() {
  if (!m_firstActivation || m_formView == nullptr) return;
  m_firstActivation = false;
  m_splitter->SetLimits(GetListPaneMinimum(m_formView->GetButtonWidth(), m_formView->GetSheet().GetWidestTab()),
                        std::numeric_limits<int>::max());
  if (!Registry_t::Instance().ShowingFormView().Get()) {
    m_formView->HideListPane();
    m_splitter->SetSashPosition(std::max(m_formView->GetButtonWidth(), 1));
  }
}

namespace {

// Dialogs and floating windows of the program count too, so moving from the frame to one of them
// is not taken for leaving the application.
bool AnyOwnWindowActive() {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(window);
    if (top != nullptr && top->IsShown() && top->IsActive()) return true;
  }
  return false;
}

// The presses of the frame's windows go to the frame first.
class ActivatingClickFilter_t : public wxEventFilter {
 public:
  // The function is copied, so a temporary may be passed. The frame is held by reference and must
  // outlive the filter's registration.
  explicit ActivatingClickFilter_t(MainFrame_t& frame, const std::function<bool(wxWindow&, wxEventType)>& take)
      : m_frame(frame), m_take(take) {}
  // wx calls this for events of the whole application, so the type is tested before anything
  // dearer. Event_Skip lets the event go on as usual, and Event_Processed ends it before a handler
  // sees it.
  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_LEFT_DOWN && type != wxEVT_RIGHT_DOWN && type != wxEVT_MIDDLE_DOWN && type != wxEVT_LEFT_UP &&
        type != wxEVT_RIGHT_UP && type != wxEVT_MIDDLE_UP && type != wxEVT_LEFT_DCLICK)
      return Event_Skip;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    // Presses in dialogs or floating tool bars belong to another top-level window and pass
    // untouched.
    if (window == nullptr || wxGetTopLevelParent(window) != &m_frame) return Event_Skip;
    return m_take(*window, type) ? Event_Processed : Event_Skip;
  }

 private:
  MainFrame_t& m_frame;
  std::function<bool(wxWindow&, wxEventType)> m_take;
};

}  // namespace

void MainFrame_t::OnActivate(wxActivateEvent& event) {
  event.Skip();
  if (event.GetActive()) OnFirstActivation();
  if (m_mapView != nullptr) m_mapView->GetMapWindow().OnAppActivate(event.GetActive());
  // The filter is installed once, with the first activation event, and stays until the destructor
  // removes it.
  if (m_activatingClick == nullptr) {
    m_activatingClick = std::make_unique<ActivatingClickFilter_t>(*this, [this](wxWindow& clicked, wxEventType type) {
      return TakeActivatingClick(clicked, type);
    });
    wxEvtHandler::AddFilter(m_activatingClick.get());
  }
  // Whether the focus went to another application is known once the
  // toolkit has told every window of its own; a window manager may give
  // the focus back just before it passes on the click that asked for it,
  // so the flag also outlasts the activation until then.
  const bool active = event.GetActive();
  // The state is copied into the lambda because the event no longer exists when the deferred call
  // runs.
  CallAfter([this, active] {
    if (active) {
      m_deactivated = false;
    } else if (!IsActive() && !AnyOwnWindowActive()) {
      m_deactivated = true;
    }
  });
}

// Swallows a press and its release as a pair. If the right button brings the frame back, that
// press is taken and RIGHT_UP noted; the next RIGHT_UP is taken as well, while a LEFT_UP in
// between passes.
bool MainFrame_t::TakeActivatingClick(wxWindow& clicked, wxEventType type) {
  if (type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_UP || type == wxEVT_MIDDLE_UP) {
    if (type != m_eatenRelease) return false;
    m_eatenRelease = wxEVT_NULL;
    return true;
  }
  // An ordinary press, with the frame already in use, goes on to the window clicked.
  if (!m_deactivated) return false;
  m_deactivated = false;
  // A left press and a left double click both end in a left release, so they share the last case.
  m_eatenRelease = type == wxEVT_RIGHT_DOWN ? wxEVT_RIGHT_UP : type == wxEVT_MIDDLE_DOWN ? wxEVT_MIDDLE_UP : wxEVT_LEFT_UP;
  // Without a window manager nothing else gives the frame the focus: the
  // window clicked takes it, as the click would have given it.
  if (!IsActive()) {
    Raise();
    clicked.SetFocus();
  }
  return true;
}

// The rectangle is recorded in the normal state only. A frame of 1000 by 700 that is then
// maximised keeps that size to return to, next to a maximised flag of true.
void MainFrame_t::OnSizeOrMove() {
  m_startMaximized = IsMaximized();
  if (!IsMaximized() && !IsIconized()) m_frameRect = afx::ToRect(GetRect());
}

// Called from the destructor, so no exception may leave it. A value that was never recorded is not
// written, and the registry keeps its earlier one.
void MainFrame_t::StorePlacement() noexcept {
  try {
    Registry_t& settings = Registry_t::Instance();
    if (m_startMaximized.IsSet()) settings.StartMaximized().Set(m_startMaximized.Get());
    if (m_frameRect.IsSet()) settings.FrameRect().Set(m_frameRect.Get());
  } catch (...) {
    // the frame goes in any case
  }
}

void MainFrame_t::OnIdleUpdate(wxIdleEvent& event) {
  // wx does its own idle work, such as updating the state of commands, through the same event, so
  // it must be passed on.
  event.Skip();
  if (m_mapView != nullptr && m_toolBarView != nullptr) m_toolBarView->UpdateBoxes(m_mapView->GetMapWindow());
  UpdateStatusPanes();
}

// Existence is tested before GetDocument is called, and then the addresses are compared. A
// different document that exists by now is not taken for this frame's.
Document_t* MainFrame_t::LiveDocument() const {
  return Document_t::Exists() && &Document_t::GetDocument() == &m_document ? &m_document : nullptr;
}

void MainFrame_t::BindCommand(unsigned command, void (MainFrame_t::*handler)()) {
  Bind(wxEVT_MENU, [this, handler](wxCommandEvent&) { (this->*handler)(); }, ToWindowId(command));
}

// wx asks for the state again and again through update events, so menu items and buttons of the
// same id follow the document without being told.
void MainFrame_t::BindCommandState(unsigned command, bool (MainFrame_t::*enabled)() const) {
  Bind(wxEVT_UPDATE_UI, [this, enabled](wxUpdateUIEvent& e) { e.Enable((this->*enabled)()); }, ToWindowId(command));
}

void MainFrame_t::OnFileNew() {
  if (Document_t* document = LiveDocument()) {
    document->FileNew();
    if (m_mapView != nullptr) m_mapView->OnInitialUpdate();
  }
}

void MainFrame_t::OnFileOpen() {
  if (Document_t* document = LiveDocument()) {
    RunFileOpen(*document);
    // This runs whatever became of the opening, a cancelled choice included.
    if (m_mapView != nullptr) m_mapView->OnInitialUpdate();
  }
}

void MainFrame_t::OnFileSave() {
  if (Document_t* document = LiveDocument()) document->DoFileSave();
}

void MainFrame_t::OnFileSaveAs() {
  if (Document_t* document = LiveDocument()) document->FileSaveAs();
}

void MainFrame_t::OnRecentFile(std::size_t index) {
  Application_t* app = GetApplication();
  Document_t* document = LiveDocument();
  if (app == nullptr || document == nullptr) return;
  RecentFileList_t& files = app->GetRecentFiles();
  // The handler is bound for all slots, but the list may hold fewer files than that.
  if (index >= files.GetFiles().size()) return;
  // The path is copied, since it is still needed after calls that may change the list.
  const std::wstring path = files.GetFiles()[index];
  // A file that is gone leaves the list; a refused question keeps it.
  if (!document->OpenDocumentFile(path) && !win::FileExists(path)) {
    files.Remove(index);
    BuildRecentFileMenu();
  }
  if (m_mapView != nullptr) m_mapView->OnInitialUpdate();
}

void MainFrame_t::OnViewInGoogleEarth() {
  if (Document_t* document = LiveDocument()) document->OnViewInGoogleEarth();
}

void MainFrame_t::OnEditUndo() {
  if (Document_t* document = LiveDocument()) document->OnEditUndo();
}

void MainFrame_t::OnEditRedo() {
  if (Document_t* document = LiveDocument()) document->OnEditRedo();
}

void MainFrame_t::OnEditPaste() {
  if (Document_t* document = LiveDocument()) document->PasteFromClipboard();
}

bool MainFrame_t::CanUndo() const {
  const Document_t* document = LiveDocument();
  return document != nullptr && document->CanUndo();
}

bool MainFrame_t::CanRedo() const {
  const Document_t* document = LiveDocument();
  return document != nullptr && document->CanRedo();
}

// The pane's width and the tool-bar layout are stored before the question, so they are kept even
// if the user then cancels the closing.
void MainFrame_t::OnClose(wxCloseEvent& event) {
  Registry_t& settings = Registry_t::Instance();
  // A collapsed pane is left out, because its width is just the button's and would replace the
  // remembered one.
  if (m_splitter != nullptr && settings.ShowingFormView().Get()) settings.SplitSize().Set(GetListPaneWidth());
  SaveToolBarLayout();
  Document_t* document = LiveDocument();
  // A close that cannot be vetoed goes ahead without asking.
  if (event.CanVeto() && document != nullptr && !document->SaveModified()) {
    event.Veto();
    return;
  }
  // Passing the event on lets wx's default handler destroy the frame.
  event.Skip();
}

void MainFrame_t::OnDropFiles(wxDropFilesEvent& event) {
  Document_t* document = LiveDocument();
  if (document == nullptr || event.GetNumberOfFiles() < 1) return;
  Raise();
  // Of several files dropped together, the first is opened and the rest are ignored.
  document->OpenChosenFile(event.GetFiles()[0].ToStdWstring());
}

void MainFrame_t::BuildRecentFileMenu() {
  // Everything between the separator after Save As and Exit is rebuilt.
  const wxMenuItem* exit = m_fileMenu->FindItem(ToWindowId(cmd::kAppExit));
  // Each removal moves the next item up to the same position, until Exit arrives there. The loop
  // relies on Exit being in the menu.
  while (m_fileMenu->FindItemByPosition(kFirstRecentFilePosition) != exit) {
    m_fileMenu->Destroy(m_fileMenu->FindItemByPosition(kFirstRecentFilePosition));
  }
  Application_t* app = GetApplication();
  // Without an application the old entries are gone and Exit directly follows the print group.
  if (app == nullptr) return;
  const auto& files = app->GetRecentFiles().GetFiles();
  const std::size_t count = std::min<std::size_t>(files.size(), cmd::kRecentFileSlots);
  for (std::size_t i = 0; i < count; ++i) {
    // The ids match the range bound in BuildMenus, so an entry's number in the menu is its index
    // in the list.
    m_fileMenu->Insert(kFirstRecentFilePosition + i, ToWindowId(cmd::kFileMru1 + static_cast<unsigned>(i)),
                       wxString(GetRecentFileMenuText(i, files[i])));
  }
  // With two files they stand at 9 and 10, the separator at 11 and Exit at 12. With none there is
  // no second separator, so two never meet.
  if (count > 0) m_fileMenu->InsertSeparator(kFirstRecentFilePosition + count);
}

MapView_t& MainFrame_t::GetMapView() {
  if (m_mapView == nullptr) throw glo::WindowDoesNotExist_t("MainFrame", 419);
  return *m_mapView;
}

void MainFrame_t::UpdateTitle() {
  SetTitle(wxString(m_document.GetTitle() + L" - " + win::GetAppMetaData().GetProductName()));
}

void MainFrame_t::RecalcLayout() { m_dock.Update(); }

}  // namespace vd
