// The label job: placing a tile's labels as map labels, its cancel checks
// and its failure through the tile worker.

#include <gtest/gtest.h>

#include "map/render/MAP_FontCache.h"
#include "map/render/MAP_Label.h"
#include "map/tests/MAP_DrawingTestSupport.h"
#include "map/tiles/MAP_TileWorker.h"
#include "ogl/OGL_Exceptions.h"
#include "ogl/OGL_MapLabel.h"
#include "ogl/OGL_SceneJobs.h"
#include "ogl/impl/OGL_LabelRenderTask.h"
#include "OGL_SceneTestSupport.h"
#include "OGL_TestSupport.h"

namespace {

using ogltest::CountingCancel_t;

// Counts the texts the placer measures: one for each label it takes in.
class MeasureCountingTask_t : public ogl::LabelRenderTask_t {
 public:
  using ogl::LabelRenderTask_t::LabelRenderTask_t;
  int measured = 0;
  gdi::Size_t MeasureText(const std::wstring& text, const map::FontKey_t& font) override {
    ++measured;
    return ogl::LabelRenderTask_t::MeasureText(text, font);
  }
};

struct LabelJob : ::testing::Test, maptest::MapFontStore_t {
  maptest::Products_t products;
  map::FontCache_t fonts{products.selection, *mapFont};
  ogl::ScalePtr_t camera = ogltest::TopDownCamera();
  ogl::MapMeshPtr_t terrain = ogltest::FlatTerrain(-200, -200, 200, 200);
  ogl::LabelSet_t set;

  // Labels on a grid across the view, each far from the others.
  static map::LabelSpecs_t Grid(int count, double spacing = 18.0) {
    map::LabelSpecs_t labels;
    for (int i = 0; i < count; ++i) {
      map::Label_t label;
      label.kind = 1;
      label.labelClass = map::Label_t::kPointLabel;
      label.priority = 10;
      label.text = L"L" + std::to_wstring(i);
      label.position = ogltest::At(-100.0 + spacing * (i % 12), -90.0 + spacing * (i / 12));
      labels.push_back(label);
    }
    return labels;
  }
  void SetUp() override { ogl::TextureCaps_t::Forget(); }
};

TEST_F(LabelJob, OneHundredTwentyLabelsAskAtTheStartBeforeThe51stAndBeforeThe102nd) {
  const map::LabelSpecs_t labels = Grid(120);
  CountingCancel_t cancel;
  std::vector<int> measuredAtQuery;
  MeasureCountingTask_t task(set, *camera, terrain.Get(), fonts, labels, cancel);
  cancel.onQuery = [&] { measuredAtQuery.push_back(task.measured); };
  task.Run();
  ASSERT_GE(measuredAtQuery.size(), 3u);
  EXPECT_EQ(task.measured, 120);
  EXPECT_EQ((std::vector<int>(measuredAtQuery.begin(), measuredAtQuery.begin() + 3)), (std::vector<int>{0, 50, 101}));
  // Then once before each placed label.
  EXPECT_EQ(measuredAtQuery.size(), 3u + set.Size());
  EXPECT_GT(set.Size(), 50u);
}

TEST_F(LabelJob, ACancelRaisesLabelsAbortedWhereverItComes) {
  const map::LabelSpecs_t labels = Grid(120);
  for (int from : {1, 2, 3, 4}) {
    CountingCancel_t cancel(from);
    ogl::LabelSet_t partial;
    ogl::LabelRenderTask_t task(partial, *camera, terrain.Get(), fonts, labels, cancel);
    try {
      task.Run();
      ADD_FAILURE() << from;
    } catch (const ogl::LabelsAborted_t& e) {
      EXPECT_EQ(e.GetLine(), 49u);
      EXPECT_TRUE(e.GetMessage().empty());
    }
    EXPECT_EQ(partial.Size(), 0u) << from;  // placing comes after all are taken in
  }
}

TEST_F(LabelJob, OfTwoLabelsAtOnePositionTheFirstStays) {
  CountingCancel_t cancel;
  const map::LabelSpecs_t none;
  ogl::LabelRenderTask_t task(set, *camera, terrain.Get(), fonts, none, cancel);
  map::Label_t first, second;
  first.text = L"W";
  second.text = L"A much longer text";
  first.position = second.position = ogltest::At(10, 20);
  task.PlaceLabel(first);
  task.PlaceLabel(second);
  ASSERT_EQ(set.Size(), 1u);
  const ogl::MapLabel_t& kept = **set.begin();
  map::Label_t again = first;
  ogl::LabelSet_t alone;
  ogl::LabelRenderTask_t(alone, *camera, terrain.Get(), fonts, none, cancel).PlaceLabel(again);
  EXPECT_EQ(kept.GetContentWidth(), (*alone.begin())->GetContentWidth());
  // Placed on the terrain at the label's position, facing the camera.
  EXPECT_EQ(kept.GetPosition(), (ogl::Point3_t{10, 20, 0}));
  EXPECT_TRUE(kept.IsCameraFacing());
  EXPECT_EQ(kept.GetAnchor(), ogl::Billboard_t::kCentre);
}

TEST_F(LabelJob, ACancelledJobDestroysItsSetAndTheWorkerReportsItFailed) {
  ogl::RegisterSceneJobRunner();
  ogl::SceneJobRunner_t runner;
  const map::LabelsJob_t job = ogl::MakeLabelsJob(*camera, terrain.Get(), fonts, Grid(3, 60.0));
  CountingCancel_t fine;
  std::unique_ptr<ogl::LabelSet_t> done(ogl::FromSceneObject<ogl::LabelSet_t>(
      runner.RunLabels(job.fontCache, job.mesh, *job.labels, job.scale, fine)));
  EXPECT_EQ(done->Size(), 3u);
  // Cancelled before the third label is placed: the two made go with the
  // set (the sanitizer build sees any left behind).
  CountingCancel_t late(4);
  EXPECT_THROW(runner.RunLabels(job.fontCache, job.mesh, *job.labels, job.scale, late), ogl::LabelsAborted_t);
  EXPECT_EQ(late.queries, 4);
  // A worker no proxy holds sees its job cancelled: it answers failed.
  ogltest::SceneAnswers_t answers;
  glo::SmartPtr_t<map::TileWorker_t> worker(
      new map::TileWorker_t(&answers, std::make_unique<ogltest::NoTileServices_t>(), false, L"/nonexistent/"));
  worker->RenderLabels(job.fontCache, job.mesh, *job.labels, job.scale);
  EXPECT_EQ(answers.labelsFailed, 1);
  EXPECT_TRUE(answers.labelSets.empty());
  // So does one without a camera.
  worker->RenderLabels(job.fontCache, job.mesh, *job.labels, nullptr);
  EXPECT_EQ(answers.labelsFailed, 2);
}

}  // namespace
