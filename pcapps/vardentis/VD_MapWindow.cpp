/*
 * Ties a selector window to the open document, the selected product and the slave-mode link. The
 * constructor sets up the hand tool, the link, the observation of the document and the tool
 * commands; the library's map layer waits for ShowMapLayers. The document serial taken at
 * construction decides whether drawing and detaching may still touch the document. Product queries
 * go through the display collection.
 */
#include "VD_MapWindow.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_VdbRenderDataset.h"
#include "map/display/MAP_Canvas.h"
#include "map/geometry/MAP_DistanceZoomScaleTable.h"
#include "mapprops/MAP_AfxPropertiesDisplay.h"
#include "mapw/MAP_MapSelectionTool.h"
#include "mpl/MPL_MapFactory.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductSelection.h"
#include "tdb/TDB_Region.h"
#include "vdb/VDB_Broadcaster.h"
#include "vdb/VDB_Database.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

// One check shared by all map windows, built on first use; it starts as an empty function, which
// means no check.
MapWindow_t::ProductCheck_t& ProductCheck() {
  static MapWindow_t::ProductCheck_t check;
  return check;
}

}  // namespace

void MapWindow_t::SetProductCheck(ProductCheck_t check) { ProductCheck() = std::move(check); }

// The map layers make the process-wide tile factory, which starts the tile
// queue: they come later, from ShowMapLayers.
MapWindow_t::MapWindow_t(wxWindow* parent)
    : map::SelectorWindow_t(parent, mpl::MapFactory_t(), nullptr, true, wxID_ANY, [](map::AfxDisplay_t&) {}) {
  // A feature's properties open in the program's own dialogs.
  map::InstallAfxPropertiesDisplay();
  m_hand = std::make_unique<map::Hand_t>(*this);
  AddTool(m_hand.get());
  SetTool(m_hand.get());
  m_slaveLink = std::make_unique<SlaveLink_t>(*this, GetScale());
  // A window made while no document exists never observes one later, so its Draw paints nothing
  // for its whole life.
  if (Document_t::Exists()) {
    Document_t& document = Document_t::GetDocument();
    document.GetDatabase().GetBroadcaster().Attach(this);
    m_observing = true;
    m_documentSerial = document.GetSerial();
  }
  BindToolCommands();
}

MapWindow_t::~MapWindow_t() {
  try {
    if (HasDocument()) Document_t::GetDocument().GetDatabase().GetBroadcaster().Detach(this);
  } catch (...) {
    // The window goes in any case.
  }
  m_slaveLink.reset();
  // m_hand is destroyed after this body but before the base class, so the base must not be left
  // with it as current tool.
  SetTool(nullptr);
}

void MapWindow_t::BindToolCommands() {
  const int mapTool = ToWindowId(kMapToolCommand);
  const int hand = ToWindowId(kHandToolCommand);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { SetTool(&GetMapTool()); }, mapTool);
  Bind(wxEVT_UPDATE_UI,
       [this](wxUpdateUIEvent& e) {
         // Picking needs a product, so this command is greyed out without one; the hand command
         // has no such condition.
         e.Enable(HasProduct());
         e.Check(GetTool() == &GetMapTool());
       },
       mapTool);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { SetTool(m_hand.get()); }, hand);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Check(GetTool() == m_hand.get()); }, hand);
}

bool MapWindow_t::HasDocument() const {
  // The order matters: GetDocument may be called only once Exists holds. The serial tells the
  // observed document from a later one: a window made over serial 3 gets false when the current
  // document reports 4.
  return m_observing && Document_t::Exists() && Document_t::GetDocument().GetSerial() == m_documentSerial;
}

void MapWindow_t::Draw(gdi::Layer_t& picture) {
  if (HasDocument()) map::SelectorWindow_t::Draw(picture);
}

vdb::Database_t& MapWindow_t::GetDatabase() { return Document_t::GetDocument().GetDatabase(); }

const map::VdbRenderDatasetIntf_t& MapWindow_t::GetRenderDataset() { return VdbRenderDataset_t::Instance(); }

bool MapWindow_t::HasProduct() const {
  return const_cast<MapWindow_t*>(this)->GetDisplayCollection().GetProductSelection().HasProduct();
}

std::wstring MapWindow_t::GetRegionText(std::uint32_t regionId) {
  const map::MapCache_t* cache = GetMapCache();
  // HasProduct is tested first because the region directory below is taken from the selected
  // product.
  if (!HasProduct() || cache == nullptr || !cache->GetMapFactory().GetBaseMap().IsOpen()) return L"";
  const tdb::RegionDir_t& regions = GetProduct().GetRegionDir();
  const tdb::Region_t* region = regions.FindRegion(regionId);
  if (region == nullptr) return L"";
  std::wstring text = region->GetName();
  if (region->GetParentId().IsSet()) {
    // A parent id the directory does not know leaves the plain name. With a known parent, "Town"
    // under "County" becomes "Town", the text of resource 9050, then "County".
    if (const tdb::Region_t* parent = regions.FindRegion(region->GetParentId().Get())) {
      text += win::ResourceString_t(9050, __FILE__, __LINE__).Get() + parent->GetName();
    }
  }
  return text;
}

MapWindow_t::SlaveLink_t::SlaveLink_t(MapWindow_t& window, map::ScaleIntf_t& scale)
    : map::SlaveModeScaleLink_t(map::SlaveModeManager_t::Instance(), scale), m_window(window) {}

void MapWindow_t::SlaveLink_t::OnSlaveModeChanged(const map::ProjectorView_t& view) {
  // The base handler runs first, so the repaint requested next comes after its work on the new
  // view.
  map::SlaveModeScaleLink_t::OnSlaveModeChanged(view);
  m_window.Refresh(true);
}

void MapWindow_t::ShowMapLayers() {
  if (m_mapLayersShown) return;
  // Set before the layer is made, so a call that throws below is not repeated by later ones.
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
  // Runs before the base class is told, so a check that throws leaves the shown product as it was.
  // The test is needed because calling an empty std::function throws.
  if (ProductCheck()) ProductCheck()(product);
  map::Window_t::ApplyProduct(product, location, text);
}

// Negative levels become 0; cast directly, -1 would wrap to the largest unsigned value. No upper
// limit is applied here.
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
  // Turns pixels into map distance: a scale of 2.5 and a tolerance of 4 give a radius of 10. The
  // sign of the scale is dropped, and a negative tolerance counts as 0.
  const double radius = std::abs(projector.GetScale()) * std::max(tolerance, 0);
  // Capped at the largest 32-bit value, since converting a bigger double to the integer type is
  // undefined; fractions are cut off, so 10.7 becomes 10.
  return geo::Circle_t{centre, static_cast<std::uint32_t>(std::min(radius, 4294967295.0))};
}

}  // namespace vd
