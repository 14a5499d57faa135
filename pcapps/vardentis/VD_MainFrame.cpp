/*
 * Builds the main window and routes its commands. The constructor makes the menus, binds the
 * handlers and then creates the toolbar, the map view and the form view over its map window. The
 * file and edit handlers reach the document through LiveDocument and do nothing when it yields
 * null. The product, scale and detail submenus share one block of ids, laid out downwards from its
 * end, so BuildProductMenu must run first: it sets the scale base from which BuildScaleMenu and
 * BuildDetailMenu count. The recent file entries are rebuilt in place inside the File menu.
 */
#include "VD_MainFrame.h"

#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <algorithm>

#include "VD_Application.h"
#include "VD_ApplicationCommands.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_FileOpen.h"
#include "VD_RecentFileList.h"
#include "VD_Images.h"
#include "glo/GLO_NoCase.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {
// Strings 6156 to 6162 name the details, so index 3 is string 6159. The toolbar list and the
// submenu both depend on this count and order.
constexpr int kDetailCount = 7;
constexpr int kFirstDetailString = 6156;
constexpr int kMediumDetail = 3;  // index of "Medium", detail 0
// New, Open, Save, Save As, a separator, Print Setup and a separator come
// first.
constexpr std::size_t kFirstRecentFilePosition = 7;
}  // namespace

std::vector<std::wstring> GetDetailNames() {
  std::vector<std::wstring> names;
  for (int i = 0; i < kDetailCount; ++i) {
    names.push_back(win::ResourceString_t(kFirstDetailString + i, __FILE__, __LINE__).Get());
  }
  return names;
}

MapView_t::MapView_t(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  m_mapWindow = new map::Window_t(this);
  m_miniMapWindow = new MiniMapWindow_t(this);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // The mini map stays out of the sizer, which therefore gives the whole view to the map window.
  sizer->Add(m_mapWindow, 1, wxEXPAND);
  SetSizer(sizer);
}

ToolBarView_t::ToolBarView_t(wxFrame& frame) {
  wxToolBar* bar = frame.CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
  m_products = new wxChoice(bar, wxID_ANY, wxDefaultPosition, wxSize(200, -1));
  m_scales = new wxChoice(bar, wxID_ANY, wxDefaultPosition, wxSize(100, -1));
  m_details = new wxChoice(bar, wxID_ANY, wxDefaultPosition, wxSize(100, -1));
  bar->AddControl(m_products);
  bar->AddSeparator();
  bar->AddControl(m_scales);
  bar->AddControl(m_details);
  // Realize comes last because wxWidgets lays out only what was added before it.
  bar->Realize();
}

void ToolBarView_t::FillProductList(const tdb::ProductDir_t& directory, const tdb::Product_t& current) {
  m_products->Clear();
  m_productIds.clear();
  for (const tdb::Product_t& p : directory.GetEntries()) {
    m_products->Append(wxString(p.GetName()));
    // Kept in step with the list: entry i of the choice has its id at m_productIds[i], which holds
    // because the choice is not created sorted. The newest entry is therefore at size() - 1. If no
    // id matches, nothing is selected.
    m_productIds.push_back(p.GetId());
    if (p.GetId() == current.GetId()) m_products->SetSelection(static_cast<int>(m_productIds.size() - 1));
  }
}

void ToolBarView_t::FillScaleList(int zoomLevel) {
  m_scales->Clear();
  for (const std::wstring& name : map::Window_t::GetScaleNames()) m_scales->Append(wxString(name));
  // A zoom level without a name leaves the list with no selection.
  if (zoomLevel >= 0 && zoomLevel < static_cast<int>(m_scales->GetCount())) m_scales->SetSelection(zoomLevel);
}

void ToolBarView_t::FillDetailList() {
  m_details->Clear();
  for (const std::wstring& name : GetDetailNames()) m_details->Append(wxString(name));
  m_details->SetSelection(kMediumDetail);
}

MainFrame_t::MainFrame_t(Document_t& document, const std::wstring& className)
    : wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxSize(1000, 700), wxDEFAULT_FRAME_STYLE,
              wxString(className)),
      m_document(document) {
  wxIcon icon;
  icon.CopyFromBitmap(wxBitmap(LoadResourceWxImage(103, L"ICON")));
  SetIcon(icon);

  // Seven entries precede Exit, at positions 0 to 6, and kFirstRecentFilePosition relies on that.
  // One more entry here without changing the constant would put the last separator at position 7,
  // where BuildRecentFileMenu would destroy it.
  m_fileMenu = new wxMenu;
  m_fileMenu->Append(ToWindowId(cmd::kFileNew), "&New\tCtrl+N");
  m_fileMenu->Append(ToWindowId(cmd::kFileOpen), "&Open...\tCtrl+O");
  m_fileMenu->Append(ToWindowId(cmd::kFileSave), "&Save\tCtrl+S");
  m_fileMenu->Append(ToWindowId(cmd::kFileSaveAs), "Save &As...");
  m_fileMenu->AppendSeparator();
  m_fileMenu->Append(ToWindowId(cmd::kFilePrintSetup), "Print Set&up...");
  m_fileMenu->AppendSeparator();
  m_fileMenu->Append(ToWindowId(cmd::kAppExit), "E&xit");
  auto* edit = new wxMenu;
  edit->Append(ToWindowId(cmd::kEditUndo), "&Undo\tCtrl+Z");
  edit->Append(ToWindowId(cmd::kEditRedo), "R&edo\tCtrl+Y");
  edit->AppendSeparator();
  edit->Append(ToWindowId(cmd::kPreferences), "Pre&ferences...\tCtrl+Shift+P");
  auto* view = new wxMenu;
  view->Append(ToWindowId(cmd::kGoToPosition), "Go &To Position...\tCtrl+T");
  view->AppendSeparator();
  view->AppendCheckItem(ToWindowId(cmd::kBasicMapOnly), "Basic Map Onl&y\tCtrl+G");
  view->Append(ToWindowId(cmd::kShowCrosshair), "Show Cross&hair\tCtrl+H");
  view->AppendSeparator();
  view->Append(ToWindowId(cmd::kShowStatusBar), "Show &Status Bar");
  view->Append(ToWindowId(cmd::kShowUserDataTabs), "Show &User Data Tabs");
  view->AppendSeparator();
  m_productMenu = new wxMenu;
  m_scaleMenu = new wxMenu;
  m_detailMenu = new wxMenu;
  // The placeholders until the submenus are built.
  m_productMenu->Append(2622, "First Product");
  m_scaleMenu->Append(2623, "First Map Scale");
  m_detailMenu->Append(wxID_ANY, "First Map Detail");
  view->AppendSubMenu(m_productMenu, wxString(kProductMenu));
  view->AppendSubMenu(m_scaleMenu, wxString(kScaleMenu));
  view->AppendSubMenu(m_detailMenu, wxString(kDetailMenu));
  view->AppendSeparator();
  view->Append(ToWindowId(cmd::kViewInGoogleEarth), "View in &Google Earth...",
               wxString(win::ResourceString_t(cmd::kViewInGoogleEarth, __FILE__, __LINE__).Get()));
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
  auto* bar = new wxMenuBar;
  bar->Append(m_fileMenu, "&File");
  bar->Append(edit, "&Edit");
  bar->Append(view, "&View");
  bar->Append(transfer, "&Transfer");
  bar->Append(utilities, "&Utilities");
  bar->Append(help, "&Help");
  SetMenuBar(bar);
  // Exit must already be in the menu, since the rebuild uses it as its end mark.
  BuildRecentFileMenu();
  // Close without force lets OnClose ask about unsaved changes and veto.
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, ToWindowId(cmd::kAppExit));
  BindCommand(cmd::kFileNew, &MainFrame_t::OnFileNew);
  BindCommand(cmd::kFileOpen, &MainFrame_t::OnFileOpen);
  BindCommand(cmd::kFileSave, &MainFrame_t::OnFileSave);
  BindCommand(cmd::kFileSaveAs, &MainFrame_t::OnFileSaveAs);
  BindCommand(cmd::kViewInGoogleEarth, &MainFrame_t::OnViewInGoogleEarth);
  BindCommand(cmd::kEditUndo, &MainFrame_t::OnEditUndo);
  BindCommand(cmd::kEditRedo, &MainFrame_t::OnEditRedo);
  BindCommandState(cmd::kEditUndo, &MainFrame_t::CanUndo);
  BindCommandState(cmd::kEditRedo, &MainFrame_t::CanRedo);
  // One handler serves the whole range of recent files; the distance from the first id is the list
  // index, so the third entry gives 2.
  Bind(
      wxEVT_MENU,
      [this](wxCommandEvent& e) {
        OnRecentFile(FromWindowId(e.GetId()) - cmd::kFileMru1);
      },
      ToWindowId(cmd::kFileMru1), ToWindowId(cmd::kFileMru1 + cmd::kRecentFileSlots - 1));
  Bind(wxEVT_CLOSE_WINDOW, &MainFrame_t::OnClose, this);
  Bind(wxEVT_DROP_FILES, &MainFrame_t::OnDropFiles, this);

  m_toolBarView = std::make_unique<ToolBarView_t>(*this);
  m_mapView = new MapView_t(this);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_mapView, 1, wxEXPAND);
  SetSizer(sizer);
  CreateStatusBar();
  // Needs the map window, so it comes after the map view.
  m_formView = std::make_unique<FormView_t>(m_mapView->GetMapWindow());
  m_commands = std::make_unique<ApplicationCommands_t>(*this);
  UpdateTitle();
}

MainFrame_t::~MainFrame_t() = default;

FormView_t& MainFrame_t::GetFormView() {
  // Throws rather than returning null, so callers can use the reference without a test.
  if (m_formView == nullptr) throw glo::WindowDoesNotExist_t("MainFrame", __LINE__);
  return *m_formView;
}

Document_t* MainFrame_t::LiveDocument() const {
  // Exists is tested before GetDocument is called, and the address comparison turns away a
  // document other than the one this frame was made for. Callers must handle null.
  return Document_t::Exists() && &Document_t::GetDocument() == &m_document ? &m_document : nullptr;
}

void MainFrame_t::BindCommand(unsigned command, void (MainFrame_t::*handler)()) {
  Bind(wxEVT_MENU, [this, handler](wxCommandEvent&) { (this->*handler)(); }, ToWindowId(command));
}

void MainFrame_t::BindCommandState(unsigned command, bool (MainFrame_t::*enabled)() const) {
  // wxWidgets sends this event whenever it refreshes the interface, so the enabled state is asked
  // for anew each time and not stored.
  Bind(wxEVT_UPDATE_UI, [this, enabled](wxUpdateUIEvent& e) { e.Enable((this->*enabled)()); }, ToWindowId(command));
}

void MainFrame_t::OnFileNew() {
  if (Document_t* document = LiveDocument()) document->FileNew();
}

void MainFrame_t::OnFileOpen() {
  if (Document_t* document = LiveDocument()) RunFileOpen(*document);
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
  // An index past the end of the list is ignored.
  if (index >= files.GetFiles().size()) return;
  // A copy, so the path does not depend on the list entry while the open runs.
  const std::wstring path = files.GetFiles()[index];
  // A file that is gone leaves the list; a refused question keeps it.
  if (!document->OpenDocumentFile(path) && !win::FileExists(path)) {
    files.Remove(index);
    BuildRecentFileMenu();
  }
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

bool MainFrame_t::CanUndo() const {
  const Document_t* document = LiveDocument();
  return document != nullptr && document->CanUndo();
}

bool MainFrame_t::CanRedo() const {
  const Document_t* document = LiveDocument();
  return document != nullptr && document->CanRedo();
}

void MainFrame_t::OnClose(wxCloseEvent& event) {
  Document_t* document = LiveDocument();
  // When the close cannot be vetoed, the document is not asked at all; otherwise a false
  // SaveModified keeps the window open.
  if (event.CanVeto() && document != nullptr && !document->SaveModified()) {
    event.Veto();
    return;
  }
  // Skip hands the event on to the default handling, which destroys the frame.
  event.Skip();
}

void MainFrame_t::OnDropFiles(wxDropFilesEvent& event) {
  Document_t* document = LiveDocument();
  if (document == nullptr || event.GetNumberOfFiles() < 1) return;
  Raise();
  // Further files of the same drop are ignored.
  document->OpenChosenFile(event.GetFiles()[0].ToStdWstring());
}

void MainFrame_t::BuildRecentFileMenu() {
  // Everything between the separator after Save As and Exit is rebuilt.
  const wxMenuItem* exit = m_fileMenu->FindItem(ToWindowId(cmd::kAppExit));
  // Items move up as each one is destroyed, so the same position is tested until Exit arrives
  // there. With two recent files, positions 7, 8 and 9 hold the files and their separator, and
  // three rounds remove them.
  while (m_fileMenu->FindItemByPosition(kFirstRecentFilePosition) != exit) {
    m_fileMenu->Destroy(m_fileMenu->FindItemByPosition(kFirstRecentFilePosition));
  }
  Application_t* app = GetApplication();
  if (app == nullptr) return;
  const auto& files = app->GetRecentFiles().GetFiles();
  const std::size_t count = std::min<std::size_t>(files.size(), cmd::kRecentFileSlots);
  for (std::size_t i = 0; i < count; ++i) {
    m_fileMenu->Insert(kFirstRecentFilePosition + i, ToWindowId(cmd::kFileMru1 + static_cast<unsigned>(i)),
                       wxString(GetRecentFileMenuText(i, files[i])));
  }
  // Added only with at least one file, otherwise two separators would stand next to each other.
  if (count > 0) m_fileMenu->InsertSeparator(kFirstRecentFilePosition + count);
}

MapView_t& MainFrame_t::GetMapView() {
  if (m_mapView == nullptr) throw glo::WindowDoesNotExist_t("MainFrame", 419);
  return *m_mapView;
}

void MainFrame_t::UpdateTitle() {
  // Takes the title as it is at the time of the call, so a later change of the document's path
  // shows only after another call.
  SetTitle(wxString(m_document.GetTitle() + L" - " + win::GetAppMetaData().GetProductName()));
}

void MainFrame_t::BuildProductMenu(const tdb::ProductDir_t& directory) {
  std::vector<const tdb::Product_t*> products;
  for (const tdb::Product_t& p : directory.GetEntries()) products.push_back(&p);
  const glo::NoCaseLess_t less;
  // Pointers are sorted, not the directory, so the toolbar's product list is still filled in
  // directory order. Names that differ only by case keep their directory order here.
  std::stable_sort(products.begin(), products.end(),
                   [&](const tdb::Product_t* a, const tdb::Product_t* b) { return less(a->GetName(), b->GetName()); });
  while (m_productMenu->GetMenuItemCount() > 0) m_productMenu->Destroy(m_productMenu->FindItemByPosition(0));
  // The old ids must go, because a different number of products shifts them.
  m_productCommands.clear();
  // Ids are counted so that the last product gets kLastMenuId. With 3 products and 10 scales, the
  // products take kLastMenuId - 2 to kLastMenuId, the scales kLastMenuId - 13 to kLastMenuId - 4,
  // and the seven details kLastMenuId - 20 to kLastMenuId - 14.
  int id = kLastMenuId - static_cast<int>(products.size()) + 1;
  for (const tdb::Product_t* p : products) {
    m_productMenu->AppendRadioItem(id, wxString(p->GetName()));
    m_productCommands[id] = p->GetId();
    ++id;
  }
  // The gap id below the products belongs to no item.
  m_firstScaleId = kLastMenuId - static_cast<int>(products.size()) - static_cast<int>(map::Window_t::GetScaleNames().size());
}

void MainFrame_t::BuildScaleMenu() {
  while (m_scaleMenu->GetMenuItemCount() > 0) m_scaleMenu->Destroy(m_scaleMenu->FindItemByPosition(0));
  const auto& names = map::Window_t::GetScaleNames();
  for (std::size_t level = 0; level < names.size(); ++level) {
    m_scaleMenu->AppendRadioItem(m_firstScaleId + static_cast<int>(level), wxString(names[level]));
  }
  const int zoom = GetMapWindow().GetZoomLevel();
  // A zoom level outside the names has no item in this menu, so this line then checks nothing.
  if (wxMenuItem* item = m_scaleMenu->FindItem(m_firstScaleId + zoom)) item->Check();
}

void MainFrame_t::BuildDetailMenu() {
  while (m_detailMenu->GetMenuItemCount() > 0) m_detailMenu->Destroy(m_detailMenu->FindItemByPosition(0));
  const auto names = GetDetailNames();
  const int first = m_firstScaleId - kDetailCount;
  for (int i = 0; i < kDetailCount; ++i) m_detailMenu->AppendRadioItem(first + i, wxString(names[i]));
  // The items form one radio group, so checking "Medium" takes the check away from the first
  // entry.
  m_detailMenu->FindItem(first + kMediumDetail)->Check();
}

void MainFrame_t::DockToolBars() {
  // One fixed toolbar for now; there is no saved dock state to restore.
}

void MainFrame_t::RecalcLayout() { Layout(); }

}  // namespace vd
