#include "VD_MainFrame.h"

#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <algorithm>

#include "VD_Document.h"
#include "VD_Images.h"
#include "glo/GLO_NoCase.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {
constexpr int kDetailCount = 7;
constexpr int kFirstDetailString = 6156;
constexpr int kMediumDetail = 3;  // index of "Medium", detail 0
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
  auto* sizer = new wxBoxSizer(wxVERTICAL);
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
  bar->Realize();
}

void ToolBarView_t::FillProductList(const tdb::ProductDir_t& directory, const tdb::Product_t& current) {
  m_products->Clear();
  m_productIds.clear();
  for (const tdb::Product_t& p : directory.GetEntries()) {
    m_products->Append(wxString(p.GetName()));
    m_productIds.push_back(p.GetId());
    if (p.GetId() == current.GetId()) m_products->SetSelection(static_cast<int>(m_productIds.size() - 1));
  }
}

void ToolBarView_t::FillScaleList(int zoomLevel) {
  m_scales->Clear();
  for (const std::wstring& name : map::Window_t::GetScaleNames()) m_scales->Append(wxString(name));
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

  auto* file = new wxMenu;
  file->Append(wxID_EXIT, "E&xit");
  auto* view = new wxMenu;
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
  auto* bar = new wxMenuBar;
  bar->Append(file, "&File");
  bar->Append(view, "&View");
  SetMenuBar(bar);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_EXIT);

  m_toolBarView = std::make_unique<ToolBarView_t>(*this);
  m_mapView = new MapView_t(this);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_mapView, 1, wxEXPAND);
  SetSizer(sizer);
  CreateStatusBar();
  UpdateTitle();
}

MainFrame_t::~MainFrame_t() = default;

MapView_t& MainFrame_t::GetMapView() {
  if (m_mapView == nullptr) throw glo::WindowDoesNotExist_t("MainFrame", 419);
  return *m_mapView;
}

void MainFrame_t::UpdateTitle() {
  SetTitle(wxString(m_document.GetTitle() + L" - " + win::GetAppMetaData().GetProductName()));
}

void MainFrame_t::BuildProductMenu(const tdb::ProductDir_t& directory) {
  std::vector<const tdb::Product_t*> products;
  for (const tdb::Product_t& p : directory.GetEntries()) products.push_back(&p);
  const glo::NoCaseLess_t less;
  std::stable_sort(products.begin(), products.end(),
                   [&](const tdb::Product_t* a, const tdb::Product_t* b) { return less(a->GetName(), b->GetName()); });
  while (m_productMenu->GetMenuItemCount() > 0) m_productMenu->Destroy(m_productMenu->FindItemByPosition(0));
  m_productCommands.clear();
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
  if (wxMenuItem* item = m_scaleMenu->FindItem(m_firstScaleId + zoom)) item->Check();
}

void MainFrame_t::BuildDetailMenu() {
  while (m_detailMenu->GetMenuItemCount() > 0) m_detailMenu->Destroy(m_detailMenu->FindItemByPosition(0));
  const auto names = GetDetailNames();
  const int first = m_firstScaleId - kDetailCount;
  for (int i = 0; i < kDetailCount; ++i) m_detailMenu->AppendRadioItem(first + i, wxString(names[i]));
  m_detailMenu->FindItem(first + kMediumDetail)->Check();
}

void MainFrame_t::DockToolBars() {
  // One fixed toolbar for now; there is no saved dock state to restore.
}

void MainFrame_t::RecalcLayout() { Layout(); }

}  // namespace vd
