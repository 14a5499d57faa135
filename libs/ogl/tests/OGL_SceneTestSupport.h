/*
 * Stands in for what surrounds a scene job, so that a job or a tile worker can be run directly on
 * the test's thread. A job polls CountingCancel_t, which lets a test stop it at an exact query,
 * and a worker reports its outcome to SceneAnswers_t, whose members the test reads afterwards.
 * Both keep their state in plain members without locks. NoTileServices_t has no state, so a
 * separate one can be made for each worker.
 */
#pragma once
// Test support of the scene's jobs: a cancel source that counts its
// queries and says yes from a chosen one on, tile services that draw
// nothing, and a queue side that records the workers' answers.

#include <functional>
#include <memory>
#include <vector>

#include "map/tiles/MAP_TileEngineIntf.h"
#include "map/tiles/MAP_TileRenderIntf.h"
#include "thr/THR_CancelRequested.h"

namespace ogltest {

class CountingCancel_t : public thr::CancelRequested_t {
 public:
  // 0: never cancelled.
  explicit CountingCancel_t(int cancelFrom = 0) : m_cancelFrom(cancelFrom) {}
  // Raised after onQuery has run, so the hook still sees the number of earlier queries.
  int queries = 0;
  // Called at each query, before it is answered.
  std::function<void()> onQuery;

  void Reset() override {}
  // Clones are empty pointers: only queries made on this very object are counted.
  glo::AutoPtr_t<thr::CancelRequested_t> CloneConst() const override { return glo::AutoPtr_t<thr::CancelRequested_t>(); }
  glo::AutoPtr_t<thr::CancelRequested_t> Clone() const override { return glo::AutoPtr_t<thr::CancelRequested_t>(); }
  // The next query, whatever its number, is at least the first and so is answered yes.
  void Signal() override { m_cancelFrom = 1; }
  // Waits and sleeps return at once with a default result, so they neither delay a test nor count
  // as queries.
  thr::WaitResult_t WaitAny(const std::vector<win::HANDLE>&, unsigned) override { return {}; }
  thr::WaitResult_t Sleep(unsigned) override { return {}; }
  bool IsRequested() override {
    if (onQuery) onQuery();
    ++queries;
    // Once yes, the answer stays yes: with 3 the first two queries are refused and each one from
    // the third on is granted.
    return m_cancelFrom != 0 && queries >= m_cancelFrom;
  }

 private:
  int m_cancelFrom;
};

class NoTileServices_t : public map::TileRenderServicesIntf_t {
 public:
  std::unique_ptr<map::TileMapRendererIntf_t> CreateRenderer(const map::TileRenderJob_t&, map::TileRenderTarget_t&,
                                                             const map::TileDrawSettings_t&,
                                                             thr::CancelRequested_t&) override {
    return nullptr;
  }
  map::ElevationGrid_t BuildElevationGrid(const map::TileDescriptor_t&, map::Scale_t&,
                                          const map::ElevationGridParameters_t&, thr::CancelRequested_t&) override {
    return {};
  }
  std::uint32_t GetCurrentProduct() const override { return 0; }
  void DropProduct(std::uint32_t) override {}
  void ResetMapCache() override {}
};

class SceneAnswers_t : public map::TileQueueManagerImplIntf_t {
 public:
  void RegisterWorker(const map::TileWorkerPtr_t&) override {}
  void OnTileRendered(map::Tile_t*) override {}
  void OnTileFailed(const map::TileDescriptor_t&) override {}
  void OnElevationDone(map::Tile_t*) override {}
  // Keeps the bare pointer and frees nothing, so a set recorded here is left for the test to
  // destroy.
  void OnLabelsDone(map::SceneObject_t* set) override { labelSets.push_back(set); }
  void OnLabelsFailed() override { ++labelsFailed; }
  void OnVdbRenderInfoDone(map::SceneObject_t* a, map::SceneObject_t* b, map::SceneObject_t* c,
                           map::SceneObject_t* d) override {
    // The four pointers stay in the order in which they were passed.
    vdbDone.push_back({a, b, c, d});
  }
  void OnSelectedVdbRenderInfoDone(map::SceneObject_t* a, map::SceneObject_t* b, map::SceneObject_t* c,
                                   map::SceneObject_t* d) override {
    // Kept apart from the full results, so a test can tell which of the two calls was made.
    selectedVdbDone.push_back({a, b, c, d});
  }
  // The call carries no arguments, so full and selected jobs share one count.
  void OnVdbRenderInfoFailed() override { ++vdbFailed; }

  std::vector<map::SceneObject_t*> labelSets;
  int labelsFailed = 0;
  std::vector<std::vector<map::SceneObject_t*>> vdbDone;
  std::vector<std::vector<map::SceneObject_t*>> selectedVdbDone;
  int vdbFailed = 0;
};

}  // namespace ogltest
