/*
 * Draws the map picture of a display and finds the map features under a point. On screen, painting
 * fills the background and grid and then copies what the tile assembler has; for a printer the
 * maps are rendered directly within the call, labels included. The assembler in turn asks this
 * layer for product, basemap, filters and resolution, so both follow the same selection and scale.
 * Searches use the opened maps and not the tiles, and need a map cache. A second layer draws the
 * assembler's labels once the picture is complete.
 */
#include "map/display/MAP_MapDisplayLayer.h"

#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_BoxContainment.h"
#include "map/geometry/MAP_Scale.h"
#include "map/maps/MAP_MapCache.h"
#include "map/maps/MAP_ScreenMapCache.h"
#include "map/render/MAP_BackgroundRenderer.h"
#include "map/render/MAP_CanvasIntf.h"
#include "map/render/MAP_Dymo.h"
#include "map/render/MAP_LabelRenderer.h"
#include "map/render/MAP_MapRendererMaker.h"
#include "map/render/MAP_OverlayManager.h"
#include "map/render/MAP_SimpleLabeler.h"
#include "map/style/MAP_DisplaySettings.h"
#include "map/style/MAP_DrawResolution.h"
#include "map/tiles/MAP_Assembler.h"
#include "map/tiles/MAP_TileCanvas.h"
#include "map/tiles/MAP_TileFactory.h"
#include "map/tiles/MAP_TileQueueManager.h"
#include "map/tiles/MAP_TileSource.h"
#include "mat/MAT_Polygon.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_MapReference.h"
#include "tdb/TDB_ProductSelection.h"
#include "thr/THR_CancelRequested.h"

namespace map {

namespace {

constexpr const char* kMapDisplayLayerSource = "MAP_MapDisplayLayer";

// The poles in semicircles.
constexpr std::int32_t kMapLayerNorthPole = 1 << 30;
// A semicircle unit is 180 / 2^31 degrees, so 90 degrees is 2^30 = 1073741824, and both poles fit
// a signed 32-bit value.
constexpr std::int32_t kMapLayerSouthPole = -(1 << 30);

// A single filter of a class from its list: the first filter with the
// others merged in (the same mode adds, the other removes); without any,
// a filter that lets everything pass.
mpl::FeatureTypeFilter_t MergeFilterList(const std::vector<mpl::FeatureTypeFilter_t>& filters) {
  if (filters.empty()) return mpl::FeatureTypeFilter_t();
  mpl::FeatureTypeFilter_t merged = filters.front();
  for (std::size_t i = 1; i < filters.size(); ++i) merged = merged.Merge(filters[i]);
  return merged;
}

}  // namespace

MapDisplayLayer_t::MapDisplayLayer_t(tdb::ProductSelection_t& productSelection, Scale_t& scale,
                                     AssemblerListener_t& listener, mpl::MapFactory_t& mapFactory,
                                     MapCache_t* mapCache, ScreenMapCache_t* screenMapCache, CanvasIntf_t& canvas,
                                     gdi::LayerFactoryIntf_t& tileRenderer, std::int32_t displayMode,
                                     DisplaySettings_t* settings, TileFactory_t* tileFactory)
    : m_canvas(canvas),
      m_productSelection(productSelection),
      m_scale(scale),
      m_projector(scale.Projector()),
      m_mapFactory(mapFactory),
      m_mapCache(mapCache),
      m_screenMapCache(screenMapCache),
      m_displayMode(displayMode),
      m_settings(settings != nullptr ? *settings : DisplaySettings_t::Instance()),
      m_tileFactory(tileFactory != nullptr ? *tileFactory : TileFactory_t::Instance()) {
  m_backgroundRenderer = std::make_unique<BackgroundRenderer_t>(m_projector, m_canvas);
  m_labelRenderer = std::make_unique<LabelRenderer_t>(m_productSelection, m_projector, m_canvas);
  // Made last: it takes the label renderer by reference and this layer as its source of answers,
  // so the other members have to be in place.
  m_assembler = std::make_unique<Assembler_t>(listener, m_productSelection, *this, m_scale, m_tileFactory,
                                              tileRenderer, *m_labelRenderer, m_displayMode);
}

// The assembler goes first because it refers to the label renderer. Each reset has its own try
// block, so one that fails neither keeps the others from running nor lets an exception out of the
// destructor.
MapDisplayLayer_t::~MapDisplayLayer_t() {
  try {
    m_assembler.reset();
  } catch (...) {
  }
  try {
    m_labelRenderer.reset();
  } catch (...) {
  }
  try {
    m_backgroundRenderer.reset();
  } catch (...) {
  }
}

void MapDisplayLayer_t::Draw() {
  if (m_canvas.IsPrinting()) {
    DrawDirect();
    return;
  }
  m_backgroundRenderer->FillBackground();
  m_backgroundRenderer->DrawGrid();
  // What the assembler does not hold yet stays background and grid; its
  // progress reports bring the next paint.
  m_assembler->Draw(m_canvas.GetRenderer());
}

// Tells whether the product's bounds contain the whole box, in which case DrawDirect leaves out
// background and grid. Every doubtful case answers false, which costs only a background that the
// maps then draw over.
bool MapDisplayLayer_t::ProductCoversBox(const geo::Box_t& box) const {
  if (box.IsEmpty() || !m_productSelection.HasProduct()) return false;
  const tdb::Product_t& product = m_productSelection.GetProduct();
  // Looks at the low 16 bits only: an id of 0x00050000 is refused here, 0x00050001 goes on to the
  // bounds test.
  if ((product.GetId() & 0xFFFFu) == 0) return false;
  if (box.GetNorth() == kMapLayerNorthPole || box.GetSouth() == kMapLayerSouthPole) return false;
  const mpl::Map_t& basemap = m_mapFactory.GetBaseMap();
  // Bounds taken from a basemap that is not open are unknown: the printout
  // keeps its background rather than failing.
  if (product.GetRecord().boundsFromBasemap && !basemap.IsOpen()) return false;
  geo::Box_t basemapBounds;
  if (basemap.IsOpen()) basemapBounds = basemap.GetBounds();
  // The pointer is null only for a product whose bounds do not come from the basemap, since the
  // other case with a closed basemap has returned above.
  const geo::Box_t bounds = product.GetBounds(basemap.IsOpen() ? &basemapBounds : nullptr);
  if (bounds.IsEmpty()) return false;
  return BoxContainsBox(bounds, box);
}

// Renders the whole view in one call, without tiles. The order decides what covers what:
// background, overlays, the map layer, then the labels on top.
void MapDisplayLayer_t::DrawDirect() {
  const geo::Box_t box = m_projector.GetVisibleBox();
  if (!ProductCoversBox(box)) {
    m_backgroundRenderer->FillBackground();
    m_backgroundRenderer->DrawGrid();
  }
  SimpleLabeler_t labeler(m_projector.GetScreenRect(), box);
  std::vector<mpl::FeatureTypeFilter_t> areaGroups;
  std::vector<mpl::FeatureTypeFilter_t> lineGroups;
  mpl::FeatureTypeFilter_t pointFilter;
  m_settings.SelectFeatureFilters(m_productSelection, areaGroups, lineGroups, pointFilter, m_displayMode);
  // Maps opened for this drawing alone, cached the way a tile worker caches
  // them; nothing cancels a printout.
  MapCache_t mapCache(m_mapFactory, 0);
  thr::CancelRequestedFunctor_t never;
  gdi::RenderIntf_t& target = m_canvas.GetRenderer();
  const gdi::Size_t size = m_canvas.GetSize();
  TileCanvas_t drawing(target.CreateLayer(size));
  drawing.GetLayer();  // a layer the renderer could not make is a failed check
  {
    const MapRendererSetup_t setup{m_canvas,    drawing,    labeler,     mapCache,   m_productSelection, m_scale,
                                   areaGroups,  lineGroups, pointFilter, m_settings, m_displayMode,      never};
    std::unique_ptr<MapRendererIntf_t> renderer = MakeMapRenderer(setup);
    glo::Assert(renderer != nullptr, kMapDisplayLayerSource, __LINE__);
    renderer->Render(true, true);
  }
  OverlayManager_t::Instance().Render(box, size.width, size.height, target);
  target.DrawLayer(drawing.GetLayer(), gdi::Point_t(0.0f, 0.0f));
  LabelRenderer_t labelRenderer(m_productSelection, m_projector, m_canvas);
  Dymo_t placer(m_scale, m_projector, labelRenderer);
  // Labels are gathered in the labeler while the maps render and placed only now, so that none is
  // covered by the map layer drawn just before.
  labeler.TransferLabels(placer);
  placer.DrawLabels(0);
}

void MapDisplayLayer_t::FindNearest(const NearestQuery_t& query, NearestResults_t& results) {
  if (m_mapCache == nullptr) return;
  std::vector<mpl::FeatureTypeFilter_t> areaGroups;
  std::vector<mpl::FeatureTypeFilter_t> lineGroups;
  mpl::FeatureTypeFilter_t pointFilter;
  m_settings.SelectFeatureFilters(m_productSelection, areaGroups, lineGroups, pointFilter, m_displayMode);
  // The settings give a list of filters for areas and for lines, but the search takes one of each,
  // hence the merging; points already have a single filter.
  const mpl::FeatureTypeFilter_t areaFilter = MergeFilterList(areaGroups);
  const mpl::FeatureTypeFilter_t lineFilter = MergeFilterList(lineGroups);
  const NearestMapQuery_t mapQuery = ChooseSearchMaps(query.point);
  FindNearestMapFeatures(mapQuery, query.point, results, areaFilter, lineFilter, pointFilter);
}

// Lists the maps to search around a screen point: first the detail maps that show there, then the
// basemap where it is needed. Each entry may narrow the kinds of features searched.
NearestMapQuery_t MapDisplayLayer_t::ChooseSearchMaps(const gdi::Point_t& point) {
  glo::Assert(m_mapCache != nullptr, kMapDisplayLayerSource, __LINE__);
  NearestMapQuery_t query;
  query.circle.centre = m_projector.ScreenToMap(point);
  query.circle.radius = static_cast<std::uint32_t>(m_projector.PixelsToSemicircles(kSearchRadius));
  query.resolution = map::GetDrawResolution(m_projector);

  const tdb::Product_t* product = m_productSelection.HasProduct() ? &m_productSelection.GetProduct() : nullptr;
  const mpl::Map_t& basemap = m_mapFactory.GetBaseMap();
  const bool basemapOpen = basemap.IsOpen();
  const std::uint32_t basemapId = basemapOpen ? basemap.GetMapId() : 0;
  // Not being empty may mean no more than a pending request, so this alone does not prove that a
  // detail map lies under the point.
  const bool detailHeld = !m_mapCache->IsEmpty();
  // The basemap under detail maps is searched for the kinds of features the
  // product lets it show there; every other map for all of them.
  const auto addEntry = [&](const mpl::Map_t& map) {
    NearestMapEntry_t entry{map};
    if (detailHeld && basemapOpen && product != nullptr && map.GetMapId() == basemapId) {
      const tdb::ProductRecord_t& record = product->GetRecord();
      entry.areas = record.basemapAreas;
      entry.lines = record.basemapLines;
      entry.points = record.basemapPoints;
    }
    query.entries.push_back(std::move(entry));
  };

  bool detailAdded = false;
  if (detailHeld && m_screenMapCache != nullptr) {
    const gdi::Rect_t& screen = m_projector.GetScreenRect();
    // The corners are left, top, right and bottom. The output starts as a copy, so without a
    // product the whole screen counts as detail area.
    const float in[4] = {screen.x, screen.y, screen.x + screen.width, screen.y + screen.height};
    float out[4] = {in[0], in[1], in[2], in[3]};
    if (product != nullptr) product->ClampToZoomRange(in, out);
    // Back from corners to origin and size: corners 100, 50, 500, 350 become a rectangle at 100,
    // 50 that is 400 wide and 300 high.
    const mat::Polygon_t detailArea(mat::RectF_t{out[0], out[1], out[2] - out[0], out[3] - out[1]});
    const gdi::Point_t at = m_projector.MapToScreen(query.circle.centre);
    const mat::PointF_t atF{at.x, at.y};
    if (detailArea.Contains(atF)) {
      // The screen maps follow the map cache only once its pending update
      // has run.
      m_mapCache->ApplyPendingUpdate();
      // The box around the search circle picks the candidates, but a clip region is tested with
      // the centre alone. A map whose clipped part lies within the radius but not under the point
      // is therefore left out.
      for (ScreenMapCache_t::ScreenMap_t* screenMap : m_screenMapCache->GetMapsInBox(geo::Box_t(query.circle))) {
        if (!screenMap->visible) continue;
        if (screenMap->clipRegion.IsSet()) {
          const mat::Polygon_t& clip = screenMap->clipRegion.Get();
          // A clip region that is set must have an area; an unclipped map has none set and skips
          // this test.
          glo::Assert(!clip.IsEmpty(), kMapDisplayLayerSource, __LINE__);
          if (!clip.Contains(atF)) continue;
        }
        addEntry(screenMap->map->GetMap());
        detailAdded = true;
      }
    }
  }
  // The basemap is added when no detail is held, when the product keeps it visible, or as a
  // fallback when no detail map was added, for instance because the point lies outside the zoom
  // range. In the last two cases detail is still held, so with a product the entry carries the
  // product's basemap limits.
  if (basemapOpen && (!detailHeld || (product != nullptr && product->GetRecord().keepBasemapVisible) || !detailAdded))
    addEntry(basemap);
  return query;
}

// Null stands for no selection, which spares callers the exception that asking the selection
// directly would raise.
const tdb::Product_t* MapDisplayLayer_t::GetProduct() const {
  return m_productSelection.HasProduct() ? &m_productSelection.GetProduct() : nullptr;
}

BasemapState_t MapDisplayLayer_t::GetBasemapState() const { return map::GetBasemapState(m_mapFactory.GetBaseMap()); }

std::uint8_t MapDisplayLayer_t::GetBasemapFirstLevel() const {
  const mpl::Map_t& basemap = m_mapFactory.GetBaseMap();
  return basemap.IsOpen() ? basemap.GetFirstLevel() : 0;
}

bool MapDisplayLayer_t::SettingsWantDetailedMaps() const { return m_settings.WantsDetailedMaps(); }

std::uint32_t MapDisplayLayer_t::GetDrawResolution() const { return map::GetDrawResolution(m_projector); }

// The first map that opens settles the answer. A map that fails with MapException_t is passed
// over, so the result is false only when every map in view fails that way or none is in view.
bool MapDisplayLayer_t::OpensDetailedMapInView() {
  // The maps tried here are closed again at once; a medium that is gone
  // passes through.
  for (const auto& [mapId, area] : m_mapFactory.GetMapsInView()) {
    mpl::Map_t map;
    try {
      m_mapFactory.OpenMap(map, mapId, mapId, L"");
      return true;
    } catch (const mpl::MapException_t&) {
    }
  }
  return false;
}

std::int32_t MapDisplayLayer_t::GetDetail() const { return m_settings.GetDetail(); }

std::uint32_t MapDisplayLayer_t::GetScaleLevel() const { return m_scale.GetZoomLevel(); }

geo::Position_t MapDisplayLayer_t::GetViewCentre() const { return m_projector.GetCenter(); }

void MapDisplayLayer_t::FillFilters(std::int32_t displayMode, std::vector<mpl::FeatureTypeFilter_t>& areaFilters,
                                    std::vector<mpl::FeatureTypeFilter_t>& lineFilters,
                                    mpl::FeatureTypeFilter_t& pointFilter) {
  m_settings.SelectFeatureFilters(m_productSelection, areaFilters, lineFilters, pointFilter, displayMode);
}

// Without a product the source is 0.
std::uint64_t MapDisplayLayer_t::GetTileSource() const {
  const tdb::Product_t* product = GetProduct();
  return product != nullptr ? map::GetTileSource(*product) : 0;
}

void MapDisplayLayer_t::SetQueueProduct(const tdb::Product_t& product) {
  TileQueueManager_t::Instance().SetProduct(product);
}

LabelDisplayLayer_t::LabelDisplayLayer_t(CanvasIntf_t& canvas, DisplayLayerIntf_t& layer)
    : m_canvas(canvas),
      m_assembler([&layer]() -> Assembler_t& {
        auto* mapLayer = dynamic_cast<MapDisplayLayer_t*>(&layer);
        glo::Assert(mapLayer != nullptr, kMapDisplayLayerSource, __LINE__);
        return mapLayer->GetAssembler();
      }()) {}

void LabelDisplayLayer_t::Draw() {
  // The direct drawing of a printout placed its own labels; labels of an
  // incomplete picture would jump as tiles arrive.
  if (m_canvas.IsPrinting() || m_assembler.GetPercentComplete() != 100) return;
  m_assembler.UpdateLabelerModes();
  m_assembler.GetBasicLabeler().DrawLabels(0);
  // The detailed labeler can be absent, and the basic labels then stand alone; when present, its
  // labels are drawn after them.
  if (TileLabeler_t* detailed = m_assembler.GetDetailedLabeler()) detailed->DrawLabels(0);
}

}  // namespace map
