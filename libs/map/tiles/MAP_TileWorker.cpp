/*
 * Runs the tile queue's jobs and turns an exception from their work into a failure answer to the
 * queue. RenderTile prefers the tile's file and draws only when that can't be used; AddElevation
 * completes a tile that already exists. Both first drop the products that SetProduct noted, and
 * both reset the map cache on leaving. Label and vdb jobs use neither the tile services nor that
 * list, but go to the scene job runner.
 */
#include "map/tiles/MAP_TileWorker.h"

#include <filesystem>
#include <mutex>

#include "glo/GLO_Exception.h"
#include "map/tiles/MAP_SceneJobRunner.h"
#include "map/tiles/MAP_Tile.h"
#include "map/tiles/MAP_TileEngineProxies.h"
#include "map/tiles/MAP_TileFiles.h"
#include "map/tiles/MAP_TileRenderServices.h"
#include "thr/THR_LocalPort.h"

namespace map {

namespace {

std::mutex g_servicesMakerLock;
// The static is made on first use, so a maker can be installed before this file's own statics
// would be ready. Callers hold g_servicesMakerLock for as long as they use the reference.
TileRenderServicesMaker_t& ServicesMaker() {
  static TileRenderServicesMaker_t maker;
  return maker;
}

bool TileFileExists(const std::wstring& path) {
  std::error_code error;
  // The error_code form makes a missing file or a failed query false instead of an exception.
  return std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

// Resets this thread's map cache however the job ends.
struct MapCacheResetter_t {
  TileRenderServicesIntf_t& services;
  ~MapCacheResetter_t() {
    // An exception leaving a destructor would end the program, so a failed reset is dropped.
    try {
      services.ResetMapCache();
    } catch (...) {
    }
  }
};

}  // namespace

// Workers that already have their services keep them; an empty maker brings back the default.
void SetTileRenderServicesMaker(TileRenderServicesMaker_t maker) {
  std::lock_guard<std::mutex> guard(g_servicesMakerLock);
  ServicesMaker() = std::move(maker);
}

std::unique_ptr<TileRenderServicesIntf_t> MakeTileRenderServices() {
  TileRenderServicesMaker_t maker;
  {
    // The maker is copied under the lock and called outside it, so a maker that installs another
    // one can't deadlock.
    std::lock_guard<std::mutex> guard(g_servicesMakerLock);
    maker = ServicesMaker();
  }
  std::unique_ptr<TileRenderServicesIntf_t> services;
  if (maker) services = maker();
  // Also reached when an installed maker returns null.
  if (!services) services = std::make_unique<MapTileRenderServices_t>();
  return services;
}

TileWorker_t::TileWorker_t(TileQueueManagerImplIntf_t* queue, std::unique_ptr<TileRenderServicesIntf_t> services,
                           bool secondLayer, std::wstring folder)
    : m_queue(queue), m_services(std::move(services)), m_secondLayer(secondLayer), m_folder(std::move(folder)) {
  if (!m_queue || !m_services) throw glo::Assert_t("libs/MAP/impl/MAP_TileWorker", __LINE__);
  if (m_folder.empty()) m_folder = GetTileCacheFolder();
  // Registered last, so a constructor that throws above leaves no reference to a dead worker in
  // the port.
  thr::GetLocalPort().Register(new TileWorkerRef_t(this, this));
}

TileWorker_t::~TileWorker_t() noexcept = default;

void TileWorker_t::Attach(thr::Stack_t&) { throw glo::Assert_t("libs/MAP/impl/MAP_TileWorker", 464); }

void TileWorker_t::PurgeStaleProducts() {
  while (!m_staleProducts.empty()) {
    const std::uint32_t product = m_staleProducts.front();
    // Taken off the list before the drop: if dropping 5 from {5, 7} throws, the next job goes on
    // with 7.
    m_staleProducts.pop_front();
    m_services->DropProduct(product);
  }
}

void TileWorker_t::SetProduct(std::uint32_t product) {
  const std::uint32_t current = m_services->GetCurrentProduct();
  // The open product doesn't change here, so two calls before the next job can list it twice.
  if (current != product) m_staleProducts.push_back(current);
}

void TileWorker_t::RenderTile(const TileRenderJob_t& job) {
  // Declared before the tile, so it is destroyed after it and the reset comes last, once the queue
  // has its answer.
  MapCacheResetter_t resetter{*m_services};
  std::unique_ptr<Tile_t> tile;
  try {
    PurgeStaleProducts();
    const std::wstring path = MakeTileFileName(m_folder, job.descriptor);
    if (TileFileExists(path)) {
      try {
        // A file of another tile, a short or damaged one, is rendered anew.
        auto loaded = std::make_unique<Tile_t>(job.imageFactory);
        if (loaded->Load(path, job.descriptor)) tile = std::move(loaded);
      } catch (...) {
      }
    }
    // Set when the tile was drawn or gained a grid; a tile loaded complete is not written back.
    bool changed = false;
    thr::CancelRequested_t& cancel = GetCancelRequested();
    // Read once, so the drawing and the grid of one tile use the same settings.
    const TileDrawSettings_t settings = m_services->GetDrawSettings();
    if (!tile) {
      tile = std::make_unique<Tile_t>(job.descriptor, job.imageFactory);
      tile->Render(*m_services, job, settings, cancel, m_secondLayer);
      changed = true;
    }
    if (job.imageFactory) tile->Compose();
    // A tile loaded from a file without a grid gets one here and is then saved again with it.
    if (job.elevation && !tile->HasElevationGrid()) {
      tile->AddElevationGrid(*m_services, settings, cancel);
      changed = true;
    }
    if (changed) {
      try {
        tile->Save(m_folder);
      } catch (...) {
        // The tile is drawn; only the next run will draw it again.
      }
    }
  } catch (...) {
    // No reference has been counted yet, so the tile is simply deleted.
    tile.reset();
    m_queue->OnTileFailed(job.descriptor);
    return;
  }
  // The queue takes the first counted reference.
  m_queue->OnTileRendered(tile.get());
  // The reference count now governs the tile's life; deleting it here would pull it from under the
  // queue.
  tile.release();
}

void TileWorker_t::AddElevation(Tile_t* tile) {
  MapCacheResetter_t resetter{*m_services};
  // Thrown outside the try block: a null tile is the caller's error and gets no answer from the
  // queue's side.
  if (!tile) throw glo::Assert_t("libs/MAP/impl/MAP_TileWorker", __LINE__);
  try {
    PurgeStaleProducts();
    tile->AddElevationGrid(*m_services, m_services->GetDrawSettings(), GetCancelRequested());
  } catch (...) {
    // Copied first, because the release may delete the tile.
    const TileDescriptor_t descriptor = tile->GetDescriptor();
    // The reference that came with the job goes with its failure.
    tile->Release();
    m_queue->OnTileFailed(descriptor);
    return;
  }
  // A failed save costs only the file: the grid is in memory and the job still counts as done.
  try {
    tile->Save(m_folder);
  } catch (...) {
  }
  // The reference that came with the job is not released here but goes on with the tile.
  m_queue->OnElevationDone(tile);
}

void TileWorker_t::RenderLabels(SceneObject_t* fontCache, SceneObject_t* mesh, const LabelSpecs_t& labels,
                                SceneObject_t* scale) {
  SceneJobRunnerIntf_t* runner = GetSceneJobRunner();
  SceneObject_t* labelSet = nullptr;
  try {
    // Thrown inside the try block so that a missing runner takes the same path as a failed job.
    if (!runner) throw glo::Assert_t("libs/MAP/impl/MAP_TileWorker", __LINE__);
    labelSet = runner->RunLabels(fontCache, mesh, labels, scale, GetCancelRequested());
  } catch (...) {
    m_queue->OnLabelsFailed();
    return;
  }
  m_queue->OnLabelsDone(labelSet);
}

void TileWorker_t::RunVdbJob(SceneObject_t* info, SceneObject_t* mesh, const geo::Box_t& box, SceneObject_t* scale,
                             bool selected) {
  SceneJobRunnerIntf_t* runner = GetSceneJobRunner();
  SceneVdbSets_t sets;
  try {
    if (!runner) throw glo::Assert_t("libs/MAP/impl/MAP_TileWorker", __LINE__);
    sets = runner->RunVdb(info, mesh, box, scale, GetCancelRequested());
  } catch (...) {
    m_queue->OnVdbRenderInfoFailed();
    return;
  }
  // The flag chooses only the success answer; a failure is reported alike for both kinds.
  if (selected) {
    m_queue->OnSelectedVdbRenderInfoDone(sets.first, sets.tracks, sets.routes, sets.fourth);
  } else {
    m_queue->OnVdbRenderInfoDone(sets.first, sets.tracks, sets.routes, sets.fourth);
  }
}

void TileWorker_t::BuildVdbRenderInfo(SceneObject_t* info, SceneObject_t* mesh, const geo::Box_t& box,
                                      SceneObject_t* scale) {
  RunVdbJob(info, mesh, box, scale, false);
}

void TileWorker_t::BuildSelectedVdbRenderInfo(SceneObject_t* info, SceneObject_t* mesh, const geo::Box_t& box,
                                              SceneObject_t* scale) {
  RunVdbJob(info, mesh, box, scale, true);
}

}  // namespace map
