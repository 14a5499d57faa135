#pragma once
// The map window, as far as start-up needs it.
//
// Stand-in until the map display lands: a blank pane that remembers the
// product it shows and a zoom level; it draws no map.

#include <wx/panel.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "standin/MAP_Picking.h"
#include "standin/VD_UserModeMapCache.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_Registry.h"

namespace map {

class Window_t : public wxPanel, public PickIntf_t {
 public:
  explicit Window_t(wxWindow* parent);

  // Product selection: nothing when the product is current; otherwise the
  // view of the current product is remembered and the product applied.
  void SelectProduct(const tdb::Product_t& product, const std::wstring& mediaPrompt, const std::wstring& text);
  // Product application: shows the product (the product check may refuse
  // it), restores the view remembered for it and records it as the most
  // recently used product.
  void ApplyProduct(const tdb::Product_t& product, const std::wstring& mediaPrompt, const std::wstring& text);
  void SetProduct(const tdb::Product_t& product, const std::wstring& mediaPrompt, const std::wstring& text) {
    ApplyProduct(product, mediaPrompt, text);
  }
  const tdb::Product_t& GetProductSelection() const { return m_product; }

  // The zoom level: the number of scales minus the scale's index in the
  // distance-zoom table minus one. Setting it redraws.
  int GetZoomLevel() const { return m_zoomLevel; }
  void SetZoomLevel(int level);
  // The scale names of the current distance units, in the table's order
  // (index 0 the most detailed, zoom level count - 1).
  static std::vector<std::wstring> GetScaleNames();

  // The activation notice: whether the program is the active one.
  void OnAppActivate(bool active) { m_appActive = active; }
  bool IsAppActive() const { return m_appActive; }

  // The real window fails to show a product whose maps or language are
  // missing; this blank one can only be told to, by tests. The check sees
  // each product before it is shown and may throw what the real one would.
  using ProductCheck_t = std::function<void(const tdb::Product_t&)>;
  static void SetProductCheck(ProductCheck_t check);

  // The blank window shows the whole world, latitude down its height and
  // longitude across its width, so a click covers its share of that.
  geo::Circle_t GetSearchArea(const ScreenPoint_t& point, int tolerance) const override;
  // The area it shows: the whole world.
  geo::Box_t GetVisibleBox() const;

  // The idle hook: nothing rests under the cursor to highlight yet.
  bool OnIdle() { return false; }

  // The position the view is centred on, and centring it on another; the
  // blank window only remembers it.
  const geo::Position_t& GetCenter() const { return m_center; }
  void CenterOn(const geo::Position_t& position);
  // The maps the user picked himself, shown instead of the library's choice.
  const vd::UserModeMapCache_t& GetUserModeMapCache() const { return m_userModeMapCache; }

 private:
  tdb::Product_t m_product;
  int m_zoomLevel;
  bool m_appActive = false;
  // The zoom level each product was left at.
  std::map<tdb::ProductId_t, int> m_views;
  geo::Position_t m_center;
  vd::UserModeMapCache_t m_userModeMapCache;
};

}  // namespace map
