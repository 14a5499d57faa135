/*
 * Connects three helpers that are built once per renderer: the pass runner, the land feature
 * renderer and a drawer between them. Render hands control to the pass runner together with the
 * drawer, and the drawer's overrides forward backgrounds, shading, areas, lines and points to the
 * feature renderer. The drawer adds one thing of its own, the sectors of lights, for which it
 * reads the map record again.
 */
#include "map/render/MAP_UnifiedMapRenderer.h"

#include "glo/GLO_Exception.h"
#include "map/features/MAP_FeatureRecords.h"
#include "map/render/MAP_Labeler.h"
#include "map/render/impl/MAP_MapRenderPasses.h"
#include "map/style/MAP_DisplaySettings.h"
#include "mpl/MDB_pub_light.h"
#include "mpl/MPL_Map.h"

namespace map {

// Land drawing: the product's background, the shading on the area canvas,
// a light's sectors over its symbol.
class UnifiedMapRenderer_t::Drawer_t : public impl::PassDrawerIntf_t {
 public:
  Drawer_t(MdbRenderer_t& features, impl::MapRenderPasses_t& passes, const MapRendererSources_t& sources)
      : m_features(features), m_passes(passes), m_sources(sources) {}

  void FillProductBackground(const geo::Box_t& box) override { m_features.FillBackground(box); }
  void FillMapBackground(const mat::Polygon_t& polygon, mpl::MapReference_t&) override {
    m_features.FillBackground(polygon);
  }
  void DrawShading(const gdi::DibSection_t& image) override { m_features.DrawImage(image, 0, 0, -1, -1, 1); }
  void BeginAreas() override { m_features.BeginAreas(); }
  void EndAreas() override { m_features.EndAreas(); }
  void DrawArea(const mpl::Area_t& area, const mpl::Map_t& map, bool basemap, const mat::Polygon_t* clip) override {
    m_features.DrawArea(area, map, basemap, clip);
  }
  bool DrawLine(const mpl::Line_t& line, const mpl::Map_t& map, const mat::Polygon_t* clip, int pass, bool minor,
                bool intermediate, bool major) override {
    return m_features.DrawLine(line, map, clip, pass, minor, intermediate, major);
  }
  // The setting is read once as the points begin and kept in m_sectors, so a change during the
  // pass takes effect at the next BeginPoints. The context's settings pointer must not be null
  // here.
  void BeginPoints() override { m_sectors = m_passes.Context().settings->GetDisplaySectors(); }
  void DrawPoint(const mpl::Point_t& point, mpl::Map_t& map) override {
    m_features.DrawPoint(point, map);
    // The flag is tested first, so the point's record is not read at all while sectors are
    // switched off.
    if (!m_sectors || impl::RecordsOf(m_sources).ReadPoint(map, point).detail.kind != 7) return;
    for (const MDB_light_sctr_type& sector : impl::ReadLightSectors(map, point)) {
      // Asked before every sector, so that a light with many sectors does not hold up a cancel
      // until the next point.
      m_passes.CheckCancel();
      // A sector of colour 0 is neither drawn nor reported to the observer.
      if (sector.colour == 0) continue;
      m_features.DrawLightSector(point, LightSector_t{sector.start, sector.end, sector.colour, sector.range});
      // One call per drawn sector: a light with three sectors, one of them of colour 0, reports
      // the same point twice.
      if (m_sources.observer) m_sources.observer->OnSector(point);
    }
  }

 private:
  MdbRenderer_t& m_features;
  impl::MapRenderPasses_t& m_passes;
  // Held by value because the renderer's constructor takes its sources by reference with a
  // temporary as default argument, so a reference kept here would dangle once construction ends.
  MapRendererSources_t m_sources;
  bool m_sectors = false;
};

// Each step borrows from earlier ones: the feature renderer takes the label offers, the drawer
// takes the feature renderer and the passes. The canvases, the selection and the scale are
// dereferenced here and must not be null.
UnifiedMapRenderer_t::UnifiedMapRenderer_t(CanvasIntf_t* areaCanvas, CanvasIntf_t* lineCanvas, Labeler_t* labeler,
                                           MapCache_t* mapCache, tdb::ProductSelection_t* selection, Scale_t* scale,
                                           const std::vector<mpl::FeatureTypeFilter_t>* areaGroups,
                                           const std::vector<mpl::FeatureTypeFilter_t>* lineGroups,
                                           const mpl::FeatureTypeFilter_t* pointFilter, DisplaySettings_t* settings,
                                           std::uint8_t screenMode, thr::CancelRequested_t* cancel,
                                           const MapRendererSources_t& sources)
    : m_offers(impl::MakeLabelOffers(labeler)) {
  // The values are matched by position, and neighbours such as the two canvases or the two group
  // lists share a type, so a swapped pair would still compile.
  impl::MapRenderContext_t context{areaCanvas, lineCanvas, mapCache,  selection, scale,
                                   areaGroups, lineGroups, pointFilter, settings, cancel,
                                   screenMode, sources.slopes, sources.observer};
  m_passes = std::make_unique<impl::MapRenderPasses_t>(context, impl::PassRules_t{});
  m_features = std::make_unique<MdbRenderer_t>(*selection, *scale, *areaCanvas, *lineCanvas, *m_offers, sources.features);
  m_drawer = std::make_unique<Drawer_t>(*m_features, *m_passes, sources);
}

// Defined here because the header only declares Drawer_t and MapRenderPasses_t, and unique_ptr
// needs the complete types to delete them.
UnifiedMapRenderer_t::~UnifiedMapRenderer_t() = default;

std::uint8_t UnifiedMapRenderer_t::Render(bool drawDetailMaps, bool shadeRelief) {
  return m_passes->Render(drawDetailMaps, shadeRelief, *m_drawer);
}

}  // namespace map
