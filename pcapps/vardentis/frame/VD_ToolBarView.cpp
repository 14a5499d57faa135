/*
 * Fills the view tool bar's lists of products, scales and details and applies what the user picks
 * in them. CreateBoxes must run first; the Fill methods then add items that carry their product
 * id, zoom level or detail level as client data, and everything later goes by that number, not by
 * position. A choice goes to the frame's map window or the display settings, and UpdateBoxes
 * brings the lists back in line when the values change elsewhere. Product changes go through
 * SwitchMapProduct, which the frame's menu uses too.
 */
#include "frame/VD_ToolBarView.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>

#include "frame/VD_Application.h"
#include "frame/VD_Images.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "afx/AFX_ToolBar.h"
#include "fil/FIL_FileError.h"
#include "gdi/GDI_Exception.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_DetailLevelNames.h"
#include "map/style/MAP_DisplaySettings.h"
#include "mpl/MPL_Exception.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

enum : int { kZoomIn = 9183, kZoomOut = 9184 };
// The place of a list is its widest item plus this.
constexpr int kPlaceMargin = 35;

std::wstring ViewBarText(unsigned id) { return win::ResourceString_t(id, "ToolBarView", __LINE__).Get(); }

wxString ToolTip(unsigned command) {
  const auto tip = afx::GetToolTipText(command);
  return tip.IsSet() ? wxString(tip.Get()) : wxString();
}

// Products other than "No Map".
std::size_t RealProductCount(const tdb::ProductDir_t& directory) {
  std::size_t count = directory.GetCount();
  // With "No Map" and one product the result is 1, and CreateBoxes leaves the product list out.
  // The test for zero keeps the unsigned count from wrapping.
  if (directory.HasProduct(tdb::Product_t::GetEmpty().GetId()) && count > 0) --count;
  return count;
}

// Without a main frame the result is null, so a list event does not fail on the missing window.
vd::MapWindow_t* MapWindowOfFrame() {
  try {
    return &GetMainFrame().GetMapWindow();
  } catch (const glo::WindowDoesNotExist_t&) {
    return nullptr;
  }
}

}  // namespace

ToolBarView_t::ToolBarView_t(wxWindow* parent) : afx::ToolBarNoClose_t(parent, kResourceId) {
  SetToolBitmapSize(wxSize(19, 19));
}

wxComboBox* ToolBarView_t::CreateBox(int id, long style) {
  auto* box = new wxComboBox(this, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                             style | wxCB_READONLY);
  box->SetFont(m_font);
  // The flags tell UpdateBoxes which list is dropped down. The pointer is to a member of this tool
  // bar, which as parent outlives the box.
  bool* open = id == kProductBox ? &m_productsOpen : id == kScaleBox ? &m_scalesOpen : &m_detailsOpen;
  box->Bind(wxEVT_COMBOBOX_DROPDOWN, [open](wxCommandEvent& e) {
    *open = true;
    e.Skip();
  });
  box->Bind(wxEVT_COMBOBOX_CLOSEUP, [open](wxCommandEvent& e) {
    *open = false;
    e.Skip();
  });
  return box;
}

void ToolBarView_t::CreateBoxes(const tdb::ProductDir_t& directory) {
  // The font must be ready before the first CreateBox, which gives it to the list.
  m_font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  m_font.SetPointSize(8);
  if (!m_font.IsOk()) throw gdi::RenderFailed_t("ToolBarView", __LINE__);
  // The product list stands before Zoom In only when there is a choice.
  if (RealProductCount(directory) > 1) {
    // Sorting by text means an item's position says nothing about the directory's order, so
    // products are found by the id stored with the item.
    m_products = CreateBox(kProductBox, wxCB_SORT);
    AddControl(m_products);
    m_products->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnProductChosen(); });
  }
  AddTool(kZoomIn, wxString(), GetToolBarButtonImage(kResourceId, 0), ToolTip(kZoomIn));
  AddTool(kZoomOut, wxString(), GetToolBarButtonImage(kResourceId, 1), ToolTip(kZoomOut));
  m_scales = CreateBox(kScaleBox, 0);
  AddControl(m_scales);
  m_scales->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnScaleChosen(); });
  m_details = CreateBox(kDetailBox, 0);
  AddControl(m_details);
  m_details->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnDetailChosen(); });
  Realize();
}

wxComboBox& ToolBarView_t::GetProductList() const {
  glo::Assert(m_products != nullptr, "ToolBarView", __LINE__);
  return *m_products;
}
wxComboBox& ToolBarView_t::GetScaleList() const {
  glo::Assert(m_scales != nullptr, "ToolBarView", __LINE__);
  return *m_scales;
}
wxComboBox& ToolBarView_t::GetDetailList() const {
  glo::Assert(m_details != nullptr, "ToolBarView", __LINE__);
  return *m_details;
}

// The client data is the number itself, not a pointer to it. Through intptr_t a negative detail
// survives: -3 goes in and -3 comes back.
int ToolBarView_t::GetItemData(const wxComboBox& box, int index) {
  glo::Assert(index >= 0 && index < static_cast<int>(box.GetCount()), "ToolBarView", __LINE__);
  return static_cast<int>(reinterpret_cast<std::intptr_t>(box.GetClientData(static_cast<unsigned>(index))));
}

void ToolBarView_t::AddItem(wxComboBox& box, const wxString& text, int data) {
  const int index = box.Append(text, reinterpret_cast<void*>(static_cast<std::intptr_t>(data)));
  glo::Assert(index >= 0, "ToolBarView", __LINE__);
}

// Without a match the selection stays as it was and the result is false. SetSelection sends no
// event, so selecting here does not run the handlers for a user's choice.
bool ToolBarView_t::SelectData(wxComboBox& box, int data) {
  for (unsigned i = 0; i < box.GetCount(); ++i) {
    if (GetItemData(box, static_cast<int>(i)) == data) {
      box.SetSelection(static_cast<int>(i));
      return true;
    }
  }
  return false;
}

void ToolBarView_t::SizeBox(wxComboBox& box, int widest) {
  // The margin leaves room for the drop button; where the toolkit's button
  // and padding are wider than that, the list grows so the text still shows.
  // This tool bar stretches a control over its whole place, so list and
  // place are one width.
  const int width = std::max(widest + kPlaceMargin, box.GetSizeFromTextSize(widest).GetWidth());
  const wxSize size(width, box.GetBestSize().GetHeight());
  box.SetMinSize(size);
  box.SetSize(size);
  // The tool bar lays out by the item's own minimum size, so the new size must be set there as
  // well, and Realize then applies it.
  if (wxAuiToolBarItem* place = FindTool(box.GetId())) place->SetMinSize(size);
  Realize();
}

int ToolBarView_t::GetBoxPlaceWidth(int boxId) const {
  // FindTool is not const in wxWidgets; the item is only read.
  const wxAuiToolBarItem* place = const_cast<ToolBarView_t*>(this)->FindTool(boxId);
  glo::Assert(place != nullptr, "ToolBarView", __LINE__);
  return place->GetMinSize().GetWidth();
}

namespace {
// The width of the widest text in the list's font.
int WidestItem(const wxComboBox& box) {
  wxClientDC dc(const_cast<wxComboBox*>(&box));
  dc.SetFont(box.GetFont());
  int widest = 0;
  for (unsigned i = 0; i < box.GetCount(); ++i) widest = std::max(widest, dc.GetTextExtent(box.GetString(i)).GetWidth());
  return widest;
}
}  // namespace

// Items are added to what the list holds, without clearing it as FillScaleBox does, so it is meant
// for an empty list. With no product list there is nothing to do.
void ToolBarView_t::FillProductBox(const tdb::ProductDir_t& directory, const tdb::Product_t& current) {
  if (m_products == nullptr) return;
  for (const tdb::Product_t& product : directory.GetEntries()) {
    AddItem(*m_products, wxString(product.GetName()), static_cast<int>(product.GetId()));
  }
  SelectData(*m_products, static_cast<int>(current.GetId()));
  SizeBox(*m_products, WidestItem(*m_products));
}

void ToolBarView_t::FillScaleBox(int zoomLevel) {
  if (m_scales == nullptr) return;
  // The list is filled again when the units change, so the old names go first.
  m_scales->Clear();
  const std::vector<std::wstring> names = vd::MapWindow_t::GetScaleNames();
  const int count = static_cast<int>(names.size());
  // Zoom level runs opposite to the table's index.
  for (int level = 0; level < count; ++level) AddItem(*m_scales, wxString(names[count - 1 - level]), level);
  SelectData(*m_scales, zoomLevel);
  SizeBox(*m_scales, WidestItem(*m_scales));
}

void ToolBarView_t::FillDetailBox() {
  if (m_details == nullptr) return;
  // The stored number is the detail level itself, -3 to 3, where the frame's menu works with
  // offsets 0 to 6.
  for (const auto& [detail, name] : map::GetDetailLevelNames()) AddItem(*m_details, wxString(name), detail);
  SelectData(*m_details, map::DisplaySettings_t::Instance().GetDetail());
  SizeBox(*m_details, WidestItem(*m_details));
}

void ToolBarView_t::SelectProduct(tdb::ProductId_t id) {
  if (m_products != nullptr) SelectData(*m_products, static_cast<int>(id));
}

// Tries the product and reports how it ended. Unavailable media gives kCancelled. A missing locale
// shows a message, switches the window to the empty product and gives kFellBack; applyFallback
// chooses between ApplyProduct and SetProduct for that step. Other exceptions pass to the caller.
SwitchOutcome_t SwitchMapProduct(vd::MapWindow_t& window, const tdb::Product_t& product, bool applyFallback) {
  const std::wstring prompt =
      win::ResourceString_t(10519, "ToolBarView", __LINE__).Format(product.GetName(), "ToolBarView", __LINE__);
  try {
    window.SetProduct(product, prompt, prompt + ViewBarText(6166));
  } catch (const fil::MediaUnavailable_t&) {
    return SwitchOutcome_t::kCancelled;
  } catch (const glo::LocaleDoesNotExist_t&) {
    win::ShowMessageBox(ViewBarText(8941), win::kMbOk);
    if (applyFallback) {
      window.ApplyProduct(tdb::Product_t::GetEmpty(), {}, {});
    } else {
      window.SetProduct(tdb::Product_t::GetEmpty(), {}, {});
    }
    try {
      // The fallback can also start from the frame's menu, so the list is moved to the empty
      // product here and not in OnProductChosen.
      GetMainFrame().GetToolBarView().SelectProduct(tdb::Product_t::GetEmpty().GetId());
    } catch (const glo::WindowDoesNotExist_t&) {
      // no frame: no list to follow
    }
    return SwitchOutcome_t::kFellBack;
  }
  return SwitchOutcome_t::kSwitched;
}

void ToolBarView_t::OnProductChosen() {
  vd::MapWindow_t* window = MapWindowOfFrame();
  if (m_products == nullptr || window == nullptr || m_products->GetSelection() == wxNOT_FOUND) return;
  const tdb::ProductId_t id = static_cast<tdb::ProductId_t>(GetItemData(*m_products, m_products->GetSelection()));
  const tdb::Product_t& product = tdb::ProductDir_t::Instance().Find(id);
  SwitchOutcome_t outcome = SwitchOutcome_t::kCancelled;
  try {
    // The view of a product that failed is not remembered.
    outcome = SwitchMapProduct(*window, product, true);
  } catch (const mpl::Exception_t&) {  // a damaged map set or a failing map engine
    win::ShowMessageBox(win::ResourceString_t(5797, "ToolBarView", __LINE__)
                            .Format(product.GetName(), "ToolBarView", __LINE__),
                        win::kMbIconWarning);
    // The failed product is still selected in the list, so the list goes back to the product the
    // window reports.
    SelectProduct(window->GetProductSelection().GetId());
    return;
  }
  // A cancelled disk prompt leaves the focus on the list.
  if (outcome != SwitchOutcome_t::kCancelled) window->SetFocus();
}

void ToolBarView_t::OnScaleChosen() {
  vd::MapWindow_t* window = MapWindowOfFrame();
  if (m_scales == nullptr || window == nullptr || m_scales->GetSelection() == wxNOT_FOUND) return;
  const int level = GetItemData(*m_scales, m_scales->GetSelection());
  // Choosing the level already shown only returns the focus to the map.
  if (level != window->GetZoomLevel()) window->SetZoomLevel(level);
  window->SetFocus();
}

void ToolBarView_t::OnDetailChosen() {
  vd::MapWindow_t* window = MapWindowOfFrame();
  // Unlike the other two lists this works without a map window, as the detail level is kept in the
  // display settings; the window is needed only for the focus.
  if (m_details == nullptr || m_details->GetSelection() == wxNOT_FOUND) return;
  const int detail = GetItemData(*m_details, m_details->GetSelection());
  glo::Assert(detail >= -3 && detail <= 3, "ToolBarView", __LINE__);
  map::DisplaySettings_t::Instance().SetDetail(detail);
  if (window != nullptr) window->SetFocus();
}

void ToolBarView_t::UpdateBoxes(const vd::MapWindow_t& window) {
  auto follow = [this](wxComboBox* box, bool open, int data) {
    // An open list is left alone, or the selection would jump while the user is choosing. A list
    // without a selection is left alone too, and GetItemData would assert on its index.
    if (box == nullptr || open || box->GetSelection() == wxNOT_FOUND) return;
    // The item is set only when it differs, so repeated updates do not search or repaint the list.
    if (GetItemData(*box, box->GetSelection()) != data) SelectData(*box, data);
  };
  follow(m_products, m_productsOpen, static_cast<int>(window.GetProductSelection().GetId()));
  follow(m_scales, m_scalesOpen, window.GetZoomLevel());
  follow(m_details, m_detailsOpen, map::DisplaySettings_t::Instance().GetDetail());
}

}  // namespace vd
