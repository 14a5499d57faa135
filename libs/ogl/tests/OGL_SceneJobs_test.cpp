// What the tile queue does with scene results nobody takes.

#include <gtest/gtest.h>

#include "map/tiles/MAP_TileQueueManager.h"
#include "ogl/OGL_MapLabel.h"
#include "ogl/OGL_SceneJobs.h"
#include "ogl/OGL_VdbRenderInfo.h"
#include "OGL_TestSupport.h"

namespace {

// Counted in destructors, so the totals outlive the objects. They are not set back within the
// test, and the values expected are running totals: 1, then 2.
int g_labelsDestroyed = 0;
int g_tracksDestroyed = 0;

class CountedLabel_t : public ogl::MapLabel_t {
 public:
  using ogl::MapLabel_t::MapLabel_t;
  ~CountedLabel_t() override { ++g_labelsDestroyed; }
};

class CountedTrack_t : public ogl::Track_t {
 public:
  using ogl::Track_t::Track_t;
  ~CountedTrack_t() override { ++g_tracksDestroyed; }
};

// Both ways of having no taker are tried, with the selected document result in the first round and
// the full one in the second, so each of the three calls that hand over results is covered.
TEST(SceneResults, WithoutAReceiverOrDuringShutdownTheQueueHandsThemBackToBeDestroyed) {
  ogl::RegisterSceneJobRunner();
  const ogl::ScalePtr_t camera = ogltest::TopDownCamera();
  map::TileQueueManagerImpl_t queue;
  // The set is released into a bare scene object pointer, so from here on whoever receives it has
  // to destroy it. The label's count shows whether that happened.
  const auto labels = [&] {
    auto set = std::make_unique<ogl::LabelSet_t>();
    set->Insert(new CountedLabel_t(*camera, ogltest::kScaleBase, {}, {}));
    return ogl::ToSceneObject(set.release());
  };
  // The sets argument is only a place to build in: each pointer is released into the result and
  // left empty, so the same variable serves twice. One counted track stands for all four sets.
  const auto tracks = [&](ogl::VdbSets_t& sets) {
    sets.first = std::make_unique<ogl::DocumentObjectSet_t>();
    sets.tracks = std::make_unique<ogl::TrackSet_t>();
    sets.tracks->Insert(new CountedTrack_t(vdb::TrackId_t(vdb::Name_t(L"T"))));
    sets.routes = std::make_unique<ogl::RouteSet_t>();
    sets.fourth = std::make_unique<ogl::DocumentObjectSet_t>();
    return map::SceneVdbSets_t{ogl::ToSceneObject(sets.first.release()), ogl::ToSceneObject(sets.tracks.release()),
                               ogl::ToSceneObject(sets.routes.release()), ogl::ToSceneObject(sets.fourth.release())};
  };
  queue.OnLabelsDone(labels());
  EXPECT_EQ(g_labelsDestroyed, 1);
  ogl::VdbSets_t sets;
  map::SceneVdbSets_t posted = tracks(sets);
  queue.OnSelectedVdbRenderInfoDone(posted.first, posted.tracks, posted.routes, posted.fourth);
  EXPECT_EQ(g_tracksDestroyed, 1);
  // A receiver takes them; once shutdown began nobody does.
  ogl::SceneJobReceiver_t receiver;
  // The receiver stays attached during shutdown, so the second round shows that shutdown alone is
  // enough to turn results away.
  queue.SetSceneReceiver(&receiver);
  queue.BeginShutdown();
  queue.OnLabelsDone(labels());
  EXPECT_EQ(g_labelsDestroyed, 2);
  posted = tracks(sets);
  queue.OnVdbRenderInfoDone(posted.first, posted.tracks, posted.routes, posted.fourth);
  EXPECT_EQ(g_tracksDestroyed, 2);
}

}  // namespace
