#pragma once
// The map window, as far as start-up needs it.
//
// Stand-in until the map display lands: a blank pane that remembers the
// product it shows and a zoom level; it draws no map.

#include <wx/panel.h>

#include <functional>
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

  // Shows a product: records it as the most recently used product.
  void SetProduct(const tdb::Product_t& product, const std::wstring& mediaPrompt, const std::wstring& text);
  const tdb::Product_t& GetProductSelection() const { return m_product; }

  int GetZoomLevel() const { return m_zoomLevel; }
  // The names of the zoom levels, level 0 first.
  static const std::vector<std::wstring>& GetScaleNames();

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
  geo::Position_t m_center;
  vd::UserModeMapCache_t m_userModeMapCache;
};

}  // namespace map
