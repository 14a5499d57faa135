#include "VD_MapWindow.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "map/MAP_Canvas.h"
#include "map/MAP_DistanceZoomScaleTable.h"
#include "map/MAP_ScreenDisplayLayer.h"
#include "mapprops/MAP_AfxPropertiesDisplay.h"
#include "mpl/MPL_MapFactory.h"

namespace vd {

namespace {

MapWindow_t::ProductCheck_t& ProductCheck() {
  static MapWindow_t::ProductCheck_t check;
  return check;
}

}  // namespace

void MapWindow_t::SetProductCheck(ProductCheck_t check) { ProductCheck() = std::move(check); }

// The map layers make the process-wide tile factory, which starts the tile
// queue: they come later, from ShowMapLayers.
MapWindow_t::MapWindow_t(wxWindow* parent)
    : map::Window_t(parent, mpl::MapFactory_t(), true, wxID_ANY, [](map::AfxDisplay_t&) {}) {
  // Over the map: the scale bar, the attributions and the focus frame.
  map::AfxDisplay_t& display = GetDisplay();
  display.GetDisplayList().AddLayer(std::make_unique<map::ScreenDisplayLayer_t>(
      &GetDisplayCollection().GetProductSelection(), &display.GetScale(), &display, &display,
      &display.GetCanvas().GetLayer(2), true, true, false, 1));
  // A feature's properties open in the program's own dialogs.
  map::InstallAfxPropertiesDisplay();
  m_hand = std::make_unique<map::Hand_t>(*this);
  AddTool(m_hand.get());
  SetTool(m_hand.get());
  m_slaveLink = std::make_unique<SlaveLink_t>(*this, GetScale());
}

MapWindow_t::~MapWindow_t() {
  m_slaveLink.reset();
  SetTool(nullptr);
}

MapWindow_t::SlaveLink_t::SlaveLink_t(MapWindow_t& window, map::ScaleIntf_t& scale)
    : map::SlaveModeScaleLink_t(map::SlaveModeManager_t::Instance(), scale), m_window(window) {}

void MapWindow_t::SlaveLink_t::OnSlaveModeChanged(const map::ProjectorView_t& view) {
  map::SlaveModeScaleLink_t::OnSlaveModeChanged(view);
  m_window.Refresh(true);
}

void MapWindow_t::ShowMapLayers() {
  if (m_mapLayersShown) return;
  m_mapLayersShown = true;
  GetDisplay().map::Display_t::CreateMapDisplayLayer();
  Refresh(true);
}

const tdb::Product_t& MapWindow_t::GetProductSelection() const {
  map::DisplayCollection_t& collection = const_cast<MapWindow_t*>(this)->GetDisplayCollection();
  if (!collection.GetProductSelection().HasProduct()) return tdb::Product_t::GetEmpty();
  return collection.GetProduct();
}

void MapWindow_t::ApplyProduct(const tdb::Product_t& product, const std::wstring& location,
                               const std::wstring& text) {
  if (ProductCheck()) ProductCheck()(product);
  map::Window_t::ApplyProduct(product, location, text);
}

void MapWindow_t::SetZoomLevel(int level) { map::Window_t::SetZoomLevel(static_cast<unsigned>(std::max(level, 0))); }

std::vector<std::wstring> MapWindow_t::GetScaleNames() {
  const map::DistanceZoomScaleTable_t& table = map::DistanceZoomScaleTable_t::GetCurrent();
  std::vector<std::wstring> names;
  for (std::size_t i = 0; i < table.GetStepCount(); ++i) names.push_back(table.GetStepLabel(i));
  return names;
}

void MapWindow_t::OnAppActivate(bool active) {
  m_appActive = active;
  OnActivate(active);
}

geo::Circle_t MapWindow_t::GetSearchArea(const map::ScreenPoint_t& point, int tolerance) const {
  const map::ProjectorIntf_t& projector = GetProjector();
  const geo::Position_t centre = projector.ScreenToMap(gdi::Point_t(float(point.x), float(point.y)));
  const double radius = std::abs(projector.GetScale()) * std::max(tolerance, 0);
  return geo::Circle_t{centre, static_cast<std::uint32_t>(std::min(radius, 4294967295.0))};
}

}  // namespace vd
