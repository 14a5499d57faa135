/*
 * Draws a marine view by giving the shared render passes a set of marine rules and a drawer that
 * receives their callbacks for backgrounds, shading, areas, lines, points and the end of the maps.
 * The drawer forwards these to the marine feature renderer and adds light sectors, bearing wedges
 * and card coverage where the settings or the product ask for them. BeginPoints reads the switches
 * for sectors and wedges, so it has to come before the points. The drawer refers to the passes and
 * the feature renderer, which must both outlive it.
 */
#include "map/render/MAP_MarineMapRenderer.h"

#include "glo/GLO_Exception.h"
#include "map/features/MAP_FeatureRecords.h"
#include "map/geometry/MAP_GenericMapBox.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/render/MAP_Labeler.h"
#include "map/render/impl/MAP_MapRenderPasses.h"
#include "map/style/MAP_DisplayFeatureSettings.h"
#include "map/style/MAP_DisplaySettings.h"
#include "mpl/MDB_pub_light.h"
#include "mpl/MPL_CardProductCache.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapReference.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductDir.h"

namespace map {

namespace {

constexpr std::uint16_t kDirectionPointType = 263;
constexpr std::uint8_t kDirectionPointSubtype = 13;

// 0 for an overlay chart, 1 for a chart whose information says 0x8000, 2
// for the others.
int TransparencyOf(const mpl::MapReference_t& reference) {
  // The overlay flag is tested first, so a chart that has it gives 0 even when 0x8000 is set too.
  if (reference.HasMapInfoFlag0x40()) return 0;
  return (reference.GetMapInfo().flags & 0x8000u) != 0 ? 1 : 2;
}

}  // namespace

class MarineMapRenderer_t::Drawer_t : public impl::PassDrawerIntf_t {
 public:
  Drawer_t(MarineMdbRenderer_t& features, impl::MapRenderPasses_t& passes, const MapRendererSources_t& sources,
           bool secondaryMode)
      : m_features(features), m_passes(passes), m_sources(sources), m_secondaryMode(secondaryMode) {}

  // The product as a whole has no chart flags to look at, so it takes the value 2 of an ordinary
  // chart.
  void FillProductBackground(const geo::Box_t& box) override { m_features.FillBackground(box, 2); }
  void FillMapBackground(const mat::Polygon_t& polygon, mpl::MapReference_t& reference) override {
    m_features.FillBackground(polygon, TransparencyOf(reference));
  }
  void DrawShading(const gdi::DibSection_t& image) override { m_features.DrawImage(image, 0, 0, -1, -1, 0); }
  void BeginAreas() override { m_features.BeginAreas(); }
  void EndAreas() override { m_features.EndAreas(); }
  void DrawArea(const mpl::Area_t& area, const mpl::Map_t& map, bool basemap, const mat::Polygon_t* clip) override {
    m_features.DrawArea(area, map, basemap, clip);
  }
  bool DrawLine(const mpl::Line_t& line, const mpl::Map_t& map, const mat::Polygon_t* clip, int pass, bool minor,
                bool intermediate, bool major) override {
    return m_features.DrawLine(line, map, clip, pass, m_secondaryMode, minor, intermediate, major);
  }
  // Both switches are read once here rather than for each point. Until the first call they are
  // false and DrawPoint draws the plain symbol.
  void BeginPoints() override {
    m_sectors = m_passes.Context().settings->GetDisplaySectors();
    m_wedges = GetFeatureDisplayFlag(kSpotSoundingsGroup, kSpotSoundingsCategory, kSpotSoundingsItem);
  }
  // The sectors go under the symbol.
  void DrawPoint(const mpl::Point_t& point, mpl::Map_t& map) override {
    const PointRecord_t record = impl::RecordsOf(m_sources).ReadPoint(map, point);
    const bool linked = record.HasLinkedRecord();
    // A point qualifies by its own kind 7 or by a linked record; the second also selects the
    // overload DrawSectors uses.
    if (m_sectors && (record.detail.kind == 7 || linked)) DrawSectors(point, map, linked);
    // Only type and subtype are tested here. DrawDirectionalLight reads the record itself and
    // draws nothing unless its kind is 15 and its flag is set.
    if (m_wedges && point.type == kDirectionPointType && point.subtype == kDirectionPointSubtype)
      m_features.DrawDirectionalLight(point, map);
    m_features.DrawPoint(point, map);
  }
  void EndMaps() override {
    if (m_passes.Product().GetRecord().hasCardCoverage) DrawCardCoverage();
  }

 private:
  void DrawSectors(const mpl::Point_t& point, const mpl::Map_t& map, bool navaid) {
    for (const MDB_light_sctr_type& sector : impl::ReadLightSectors(map, point)) {
      // Checked for each sector, so that a cancel need not wait for the end of a long list.
      m_passes.CheckCancel();
      // Colour 0 is skipped before the observer is called, so OnSector reports drawn sectors only.
      if (sector.colour == 0) continue;
      if (navaid)
        m_features.DrawLightSector(point, sector);
      else
        m_features.DrawLightSector(point, LightSector_t{sector.start, sector.end, sector.colour, sector.range});
      if (m_sources.observer) m_sources.observer->OnSector(point);
    }
  }

  // Only outlines that cross the view are drawn: one that lies round it
  // has no segment in it.
  void DrawCardCoverage() {
    // A pointer carries the list out of the try block. The drawing below stays outside it, so a
    // ProductNotFound_t thrown there is not taken for a missing card.
    const mpl::CardProduct_t::AreaList_t* areas = nullptr;
    try {
      areas = &mpl::CardProductCache_t::Instance().GetAreaList(m_passes.Product().GetId());
    } catch (const tdb::ProductDir_t::ProductNotFound_t&) {
      // A product that says it has a card but was never installed from one
      // has no coverage to show; every tile would fail otherwise.
      return;
    }
    const ProjectorIntf_t& projector = m_passes.Projector();
    const GenericMapBox_t view = projector.ScreenRectToMapBox(projector.GetScreenRect());
    for (const mpl::Area_t& coverage : *areas) {
      const std::vector<geo::Position_t>& outline = coverage.polygon;
      if (outline.size() < 2) continue;
      for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        if (!view.IntersectsSegment(DoublePoint_t(outline[i]), DoublePoint_t(outline[i + 1]))) continue;
        const mpl::Area_t area = coverage;
        m_features.DrawArea(area, m_passes.Basemap(), true, nullptr);
        if (m_sources.observer) m_sources.observer->OnCoverage(area);
        // One crossing segment is enough. Without the break an outline with three segments in the
        // view would be drawn and reported three times.
        break;
      }
    }
  }

  MarineMdbRenderer_t& m_features;
  impl::MapRenderPasses_t& m_passes;
  // A copy, because the constructor's argument may be a temporary, as its default is.
  MapRendererSources_t m_sources;
  bool m_secondaryMode;
  bool m_sectors = false;
  bool m_wedges = false;
};

namespace {

// The basemap extra is the difference of the two margins, so the line margin plus the extra gives
// the point margin again. Changing either constant keeps the three in step.
impl::PassRules_t MarineRules() {
  impl::PassRules_t rules;
  rules.fixedLineMargin = kMarineLineMargin;
  rules.basemapPointExtra = kMarinePointMargin - kMarineLineMargin;
  rules.fixedPointMargin = kMarinePointMargin;
  rules.deferOverlays = true;
  return rules;
}

}  // namespace

// The label offers are made in the initializer list because the feature renderer takes them by
// reference. Selection, scale and both canvases are dereferenced here and must not be null.
MarineMapRenderer_t::MarineMapRenderer_t(CanvasIntf_t* areaCanvas, CanvasIntf_t* lineCanvas, Labeler_t* labeler,
                                         MapCache_t* mapCache, tdb::ProductSelection_t* selection, Scale_t* scale,
                                         const std::vector<mpl::FeatureTypeFilter_t>* areaGroups,
                                         const std::vector<mpl::FeatureTypeFilter_t>* lineGroups,
                                         const mpl::FeatureTypeFilter_t* pointFilter, DisplaySettings_t* settings,
                                         std::uint8_t screenMode, thr::CancelRequested_t* cancel, bool secondaryMode,
                                         const MapRendererSources_t& sources)
    : m_offers(impl::MakeLabelOffers(labeler)) {
  impl::MapRenderContext_t context{areaCanvas, lineCanvas, mapCache,  selection, scale,
                                   areaGroups, lineGroups, pointFilter, settings, cancel,
                                   screenMode, sources.slopes, sources.observer};
  m_passes = std::make_unique<impl::MapRenderPasses_t>(context, MarineRules());
  m_features =
      std::make_unique<MarineMdbRenderer_t>(*selection, *scale, *areaCanvas, *lineCanvas, *m_offers, sources.features);
  m_drawer = std::make_unique<Drawer_t>(*m_features, *m_passes, sources, secondaryMode);
}

// Defined here because Drawer_t is complete only in this file. The members are destroyed in
// reverse order of declaration, so the drawer goes before the objects it refers to.
MarineMapRenderer_t::~MarineMapRenderer_t() = default;

std::uint8_t MarineMapRenderer_t::Render(bool drawDetailMaps, bool shadeRelief) {
  return m_passes->Render(drawDetailMaps, shadeRelief, *m_drawer);
}

}  // namespace map
