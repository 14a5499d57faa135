#pragma once
// Small tiles for the tile engine's tests.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <memory>
#include <vector>

#include "gdi/GDI_ImageCodec.h"
#include "geo/GEO_Box.h"
#include "map/render/MAP_Label.h"
#include "map/render/MAP_OverlayManager.h"
#include "map/tiles/MAP_Tile.h"
#include "map/tiles/MAP_TileDescriptor.h"
#include "map/tiles/MAP_TileQueueManager.h"
#include "map/tiles/MAP_TileRenderIntf.h"
#include "support/TestEnv.h"
#include "thr/THR_CancelRequested.h"

namespace maptest {

inline map::TileDescriptor_t MakeTileDescriptor(std::int32_t column = 3, std::int32_t row = -2, float width = 4.0f,
                                                float height = 3.0f, bool detailed = true) {
  return map::TileDescriptor_t(7, geo::Box_t(0x100000, 0x0F0000, -0x0F0000, -0x100000), column, row, 20, detailed,
                               width, height, 1, 2);
}

// A label inside the cell of MakeTileDescriptor, and the bytes of its record
// in the labels block as the layout table gives them: kind, id, latitude,
// longitude, size code, font kind, priority, text and its zero, colour
// (a, r, g, b), class, angle, x offset and the two alignments.
inline map::Label_t MakeTileLabel(const wchar_t* text) {
  map::Label_t label;
  label.id = 9;
  label.position = geo::Position_t(0x0F8000, -0x0F8000);
  label.sizeCode = 3;
  label.fontKind = 4;
  label.priority = 5;
  label.text = text;
  label.colour = gdi::Color_t(0xFF010203u);
  label.labelClass = map::Label_t::kPointLabel;
  label.xOffset = 6;
  return label;
}
inline std::vector<std::uint8_t> MakeLabelRecord(const char* text) {
  std::vector<std::uint8_t> r = {1, 9, 0, 0, 0, 0x00, 0x80, 0x0F, 0x00, 0x00, 0x80, 0xF0, 0xFF, 3, 4, 5, 0, 0, 0};
  for (const char* c = text; *c; ++c) r.push_back(std::uint8_t(*c));
  r.push_back(0);
  const std::uint8_t tail[15] = {255, 1, 2, 3, 2, 0, 0, 0, 0, 6, 0, 0, 0, 2, 0};
  r.insert(r.end(), tail, tail + 15);
  return r;
}

// The map side of a tile job: a renderer that draws nothing and reports
// the resolution it is given; the last calls are recorded.
class FakeTileRenderServices : public map::TileRenderServicesIntf_t {
 public:
  class Renderer : public map::TileMapRendererIntf_t {
   public:
    explicit Renderer(FakeTileRenderServices& owner) : m_owner(owner) {}
    std::int32_t GetMinLabelPriority(double scale) const override {
      m_owner.priorityScale = scale;
      return m_owner.minPriority;
    }
    std::uint8_t Render(bool drawDetailMaps, bool shadeRelief) override {
      m_owner.drewDetail = drawDetailMaps;
      m_owner.shadedRelief = shadeRelief;
      if (m_owner.failure) std::rethrow_exception(m_owner.failure);
      return m_owner.resolution;
    }

   private:
    FakeTileRenderServices& m_owner;
  };

  std::unique_ptr<map::TileMapRendererIntf_t> CreateRenderer(const map::TileRenderJob_t& job,
                                                             map::TileRenderTarget_t& target,
                                                             const map::TileDrawSettings_t&,
                                                             thr::CancelRequested_t&) override {
    ++renderers;
    lastJob = job.descriptor;
    separateLineLayer = &target.lineCanvas != &target.areaCanvas;
    return std::make_unique<Renderer>(*this);
  }
  map::ElevationGrid_t BuildElevationGrid(const map::TileDescriptor_t&, map::Scale_t&,
                                          const map::ElevationGridParameters_t& parameters,
                                          thr::CancelRequested_t&) override {
    lastParameters = parameters;
    return grid;
  }
  std::uint32_t GetCurrentProduct() const override { return currentProduct; }
  void DropProduct(std::uint32_t product) override { dropped.push_back(product); }
  void ResetMapCache() override { ++resets; }

  std::uint8_t resolution = 24;
  std::int32_t minPriority = 0;
  std::exception_ptr failure;
  map::ElevationGrid_t grid;
  std::uint32_t currentProduct = 0;
  // Recorded.
  std::vector<std::uint32_t> dropped;
  int resets = 0;
  int renderers = 0;
  map::TileDescriptor_t lastJob;
  bool separateLineLayer = false;
  bool drewDetail = false;
  bool shadedRelief = false;
  mutable double priorityScale = 0.0;
  map::ElevationGridParameters_t lastParameters;
};

// Renders the tile's own descriptor through the services.
inline void RenderWith(map::Tile_t& tile, map::TileRenderServicesIntf_t& services, bool secondLayer) {
  thr::CancelRequestedFunctor_t cancel;
  map::TileRenderJob_t job;
  job.descriptor = tile.GetDescriptor();
  tile.Render(services, job, map::TileDrawSettings_t(), cancel, secondLayer);
}

// A drawn tile: every pixel of each layer a distinct value, one label, and
// a 2 x 3 grid when asked.
inline map::TilePtr_t MakePaintedTile(const map::TileDescriptor_t& d, bool secondLayer, bool grid = false,
                                      gdi::LayerFactoryIntf_t* factory = nullptr) {
  map::TilePtr_t tile(new map::Tile_t(d, factory));
  FakeTileRenderServices services;
  RenderWith(*tile, services, secondLayer);
  auto paint = [](gdi::DibSection_t& image, std::uint32_t base) {
    for (int i = 0; i < image.GetPixelCount(); ++i) image.GetPixels()[i] = base + std::uint32_t(i);
  };
  paint(tile->GetAreaLayer().GetDibSection(), 0x80102030u);
  if (secondLayer) paint(tile->GetLineLayer().GetDibSection(), 0xFF405060u);
  tile->GetLabeler().AddLabel(MakeTileLabel(L"Ab"));
  if (grid) tile->SetElevationGrid(2, 3, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f});
  return tile;
}

// Records the jobs a tile factory queues.
class JobQueueRecorder : public map::TileJobQueueIntf_t {
 public:
  void AddRenderJob(const map::TileRenderJob_t& job, std::int32_t priority) override {
    added.push_back(job.descriptor);
    priorities.push_back(priority);
  }
  void RequestElevation(const map::TileDescriptor_t& d) override { elevation.push_back(d); }
  void CancelJob(const map::TileDescriptor_t& d) override { cancelled.push_back(d); }
  void ClearJobs() override { ++clears; }
  std::vector<map::TileDescriptor_t> added, elevation, cancelled;
  std::vector<std::int32_t> priorities;
  int clears = 0;
};

// A ground overlay of one colour over the box, drawn at every scale, in the
// process-wide overlay manager for as long as it lives; its listeners hear
// of it coming and going.
class ScopedGroundOverlay {
 public:
  ScopedGroundOverlay(const geo::Box_t& box, std::uint32_t colour) {
    static const std::filesystem::path dir = vdtest::MakeTempDir("tileoverlays");
    gdi::DibSection_t image(4, 4);
    image.Fill(colour);
    const std::filesystem::path path = dir / ("overlay" + std::to_string(colour) + ".png");
    const std::vector<std::uint8_t> png = gdi::EncodeImage(image, gdi::ContainerFormat_t::kPng);
    vdtest::WriteFileBytes(path, std::string(png.begin(), png.end()));
    map::OverlayManager_t::Instance().Add(1, map::GroundOverlayPtr_t(new map::GroundOverlay_t(path.wstring(), box, 0, true)));
  }
  ~ScopedGroundOverlay() { map::OverlayManager_t::Instance().Clear(); }
  ScopedGroundOverlay(const ScopedGroundOverlay&) = delete;
  ScopedGroundOverlay& operator=(const ScopedGroundOverlay&) = delete;
};

}  // namespace maptest
