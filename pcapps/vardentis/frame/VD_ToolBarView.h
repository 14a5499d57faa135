#pragma once
// The View tool bar: Zoom In and Zoom Out and three drop-down lists for the
// map product, the map scale (zoom level) and the map detail. The lists
// follow the map window while the program runs; the same choices are the
// submenus of View.

#include <wx/combobox.h>
#include <wx/font.h>

#include <string>

#include "afx/AFX_ToolBar.h"
#include "tdb/TDB_ProductDir.h"

namespace vd {
class MapWindow_t;
}

namespace vd {

class ToolBarView_t : public afx::ToolBarNoClose_t {
 public:
  enum : int { kProductBox = 8704, kScaleBox = 8705, kDetailBox = 9294, kResourceId = 141 };

  // An empty bar; the buttons and lists come with CreateBoxes.
  explicit ToolBarView_t(wxWindow* parent);

  // The font, then the product list (only when more than one product other
  // than "No Map" is installed), Zoom In, Zoom Out, the scale list and the
  // detail list.
  void CreateBoxes(const tdb::ProductDir_t& directory);
  // Fill and size the lists; each does nothing when its list is absent.
  void FillProductBox(const tdb::ProductDir_t& directory, const tdb::Product_t& current);
  void FillScaleBox(int zoomLevel);
  void FillDetailBox();
  // Selects the product's item, when there is a product list.
  void SelectProduct(tdb::ProductId_t id);
  // The idle update: each list with a selection shows the map window's
  // state again, unless its list is open.
  void UpdateBoxes(const vd::MapWindow_t& window);

  bool HasProductBox() const { return m_products != nullptr; }
  // glo::Assert_t for an absent list.
  wxComboBox& GetProductList() const;
  wxComboBox& GetScaleList() const;
  wxComboBox& GetDetailList() const;
  // The width of the place a list stands on: its widest item plus 35.
  int GetBoxPlaceWidth(int boxId) const;

  // The item data of a list item.
  static int GetItemData(const wxComboBox& box, int index);

 private:
  wxComboBox* CreateBox(int id, long style);
  void AddItem(wxComboBox& box, const wxString& text, int data);
  bool SelectData(wxComboBox& box, int data);
  // The list and the place it stands on take the widest item's width.
  void SizeBox(wxComboBox& box, int widest);
  void OnProductChosen();
  void OnScaleChosen();
  void OnDetailChosen();

  wxFont m_font;
  wxComboBox* m_products = nullptr;
  wxComboBox* m_scales = nullptr;
  wxComboBox* m_details = nullptr;
  // Which lists have their drop-down open.
  bool m_productsOpen = false;
  bool m_scalesOpen = false;
  bool m_detailsOpen = false;
};

// Switches the map window to the product, as the product list and the
// product submenu do: a cancelled disk prompt changes nothing; a missing
// language says so (8941) and falls back to "No Map" (applied directly, or
// selected), in the list too. The map layer's failures pass on.
enum class SwitchOutcome_t { kSwitched, kCancelled, kFellBack };
SwitchOutcome_t SwitchMapProduct(vd::MapWindow_t& window, const tdb::Product_t& product, bool applyFallback);

}  // namespace vd
