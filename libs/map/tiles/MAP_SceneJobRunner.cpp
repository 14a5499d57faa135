/*
 * Keeps the registered runner in an atomic pointer, so threads can set and read it without a data
 * race.
 */
#include "map/tiles/MAP_SceneJobRunner.h"

#include <atomic>

namespace map {

namespace {
std::atomic<SceneJobRunnerIntf_t*> g_sceneJobRunner{nullptr};
}  // namespace

void SetSceneJobRunner(SceneJobRunnerIntf_t* runner) { g_sceneJobRunner.store(runner); }

SceneJobRunnerIntf_t* GetSceneJobRunner() { return g_sceneJobRunner.load(); }

}  // namespace map
