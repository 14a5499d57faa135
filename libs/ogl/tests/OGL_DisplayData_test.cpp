// The document display data and the document job.

#include <gtest/gtest.h>

#include "map/tiles/MAP_TileWorker.h"
#include "ogl/OGL_Exceptions.h"
#include "ogl/OGL_SceneJobs.h"
#include "ogl/OGL_VdbRenderInfo.h"
#include "ogl/impl/OGL_VdbDisplayData.h"
#include "ogl/impl/OGL_VdbRenderTask.h"
#include "OGL_DocumentTestSupport.h"
#include "OGL_SceneTestSupport.h"

namespace {

using ogltest::At;
using ogltest::Rte;
using ogltest::Trk;

// data keeps a reference to document, so it is declared last and destroyed first.
struct DisplayData : ::testing::Test {
  ogltest::Document_t document;
  ogl::ScalePtr_t camera = ogltest::TopDownCamera();
  ogl::MapMeshPtr_t terrain = ogltest::FlatTerrain(-200, -200, 200, 200);
  ogl::VdbDisplayData_t data{document, camera, terrain};

  // Render information holding one scene track of the document's.
  static void AddSceneTrack(ogl::VdbRenderInfo_t& info, const std::wstring& name, const vdb::Track_t& track) {
    // Copies only the positions. The scene track is made unselected whichever half it is later
    // delivered to, so the half comes from the call and not from the object.
    geo::Polyline_t line;
    for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it) line.Append(it->position);
    info.GetTracks().Insert(
        new ogl::Track_t(ogl::PolylineSource_t::ForTrack(Trk(name), false, 3, line), 65536.0));
  }
  static bool AnyOverlay(const ogl::TrackSet_t& tracks) {
    for (const ogl::Track_t* track : tracks)
      if (track->GetOverlay().GetLine().GetVertexCount() != 0) return true;
    return false;
  }
  // Plays the worker's part on the calling thread. TakeSets() takes the sets out of info, so each
  // info is delivered once. The task must run before the results are handed over, since that call
  // takes the objects out of the sets. This cancel, made without an argument, lets the job finish.
  void Deliver(ogl::VdbRenderInfo_t& info, bool selected) {
    ogltest::CountingCancel_t cancel;
    ogl::VdbSets_t sets = info.TakeSets();
    ogl::VdbRenderTask_t(*sets.first, *sets.tracks, *sets.routes, *sets.fourth, *camera, terrain.Get(), {}, cancel)
        .Run();
    if (selected) {
      data.SetSelectedResults(sets);
    } else {
      data.SetUnselectedResults(sets);
    }
  }
};

TEST_F(DisplayData, OneActiveTrackPointShowsTheMarkerAndNoOverlayTwoOrMoreTheOverlayAndNoMarker) {
  const vdb::Track_t& stored = document.AddTrack(L"Walk", 8, 10);
  ogl::VdbRenderInfo_t info;
  AddSceneTrack(info, L"Walk", stored);
  document.active.ActivateTrack(Trk(L"Walk"));
  // The range is half open: 3 to 4 is point 3 alone, at x = -90 + 3 * 20 = -30. It is set before
  // delivery because handing over results also updates the active parts.
  document.active.SetSelectedTrackPoints(3, 4);
  Deliver(info, false);
  ASSERT_TRUE(data.GetActiveTrackPoint().IsSet());
  EXPECT_EQ(data.GetActiveTrackPoint().Get(), At(-30, 10));
  EXPECT_FALSE(data.GetTrackPointMarker().IsHidden());
  EXPECT_EQ(data.GetTrackPointMarker().GetPosition(), (ogl::Point3_t{-30, 10, 0}));
  EXPECT_FALSE(AnyOverlay(data.GetTracks(false)));
  EXPECT_TRUE(data.GetRoutePointMarker().IsHidden());

  document.active.SetSelectedTrackPoints(2, 6);
  // Changing the range tells the display data nothing, so the update has to be called. Points 2 to
  // 5 then make the overlay, four positions starting at -90 + 2 * 20 = -50.
  data.UpdateActiveTrack();
  EXPECT_FALSE(data.GetActiveTrackPoint().IsSet());
  EXPECT_TRUE(data.GetTrackPointMarker().IsHidden());
  ASSERT_EQ(data.GetTracks(false).Size(), 1u);
  const ogl::Track_t& track = **data.GetTracks(false).begin();
  EXPECT_EQ(track.GetOverlay().GetPositions().Size(), 4u);
  EXPECT_EQ(track.GetOverlay().GetPositions().GetPoints().front(), At(-50, 10));
}

TEST_F(DisplayData, AnActiveTrackNoJobDeliveredIsMadeOnTheSpotInTheHalfItsSelectionSays) {
  document.AddTrack(L"Ride", 5, -10);
  document.selection.SelectTrack(Trk(L"Ride"));
  document.active.ActivateTrack(Trk(L"Ride"));
  document.active.SetSelectedTrackPoints(0, 3);
  // No job has run, so there is no scene track in either half and the update makes one from the
  // database record; the document's selection sends it to the selected half.
  data.UpdateActiveTrack();
  ASSERT_EQ(data.GetTracks(true).Size(), 1u);
  EXPECT_EQ(data.GetTracks(false).Size(), 0u);
  EXPECT_TRUE(AnyOverlay(data.GetTracks(true)));
}

TEST_F(DisplayData, ATrackStillBeingDrawnOutsideTheDatabaseGetsNoOverlay) {
  // The key is active but has no database record, so there is nothing to make a scene track from.
  // Four points are in the range, which keeps the marker hidden too.
  document.active.ActivateDrawnTrack(Trk(L"New"), ogltest::Document_t::MakeTrack(4, 0));
  document.active.SetSelectedTrackPoints(0, 4);
  EXPECT_NO_THROW(data.UpdateActiveTrack());
  EXPECT_EQ(data.GetTracks(true).Size() + data.GetTracks(false).Size(), 0u);
  EXPECT_TRUE(data.GetTrackPointMarker().IsHidden());
}

TEST_F(DisplayData, AnActiveRouteNoJobDeliveredIsMadeOnTheSpotWithItsActiveLegs) {
  document.AddRoute(L"Tour", 12, {{-60, 0}, {0, 30}, {60, 0}, {60, -60}});
  document.active.ActivateRoute(Rte(L"Tour"));
  document.active.SetSelectedRoutePoints(0, 3);
  data.UpdateActiveRoute();
  ASSERT_EQ(data.GetRoutes(false).Size(), 1u);
  // route refers to the object in the set and is read again after the next update, so that update
  // must change the legs in place and not replace the route.
  const ogl::Route_t& route = **data.GetRoutes(false).begin();
  EXPECT_EQ(route.GetSource().colour, 12);
  EXPECT_GT(route.GetMainLine().GetLine().GetVertexCount(), 0u);
  ASSERT_EQ(route.GetLegs().size(), 2u);  // 0 to 1 and 1 to 2: the third point's leg leaves the range
  EXPECT_EQ(route.GetLegs()[1].GetPositions().GetPoints().front(), At(0, 30));
  EXPECT_FALSE(data.GetActiveRoutePoint().IsSet());
  // One route point: its waypoint's position and the marker.
  document.active.SetSelectedRoutePoints(2, 3);
  data.UpdateActiveRoute();
  EXPECT_TRUE(route.GetLegs().empty());
  ASSERT_TRUE(data.GetActiveRoutePoint().IsSet());
  EXPECT_EQ(data.GetActiveRoutePoint().Get(), At(60, 0));
  EXPECT_FALSE(data.GetRoutePointMarker().IsHidden());
}

TEST_F(DisplayData, EachResultReplacesItsOwnHalf) {
  const vdb::Track_t& a = document.AddTrack(L"A", 3, 0);
  const vdb::Track_t& b = document.AddTrack(L"B", 3, 20);
  ogl::VdbRenderInfo_t first;
  AddSceneTrack(first, L"A", a);
  ogl::SelectedVdbRenderInfo_t selected;
  AddSceneTrack(selected, L"B", b);
  Deliver(first, false);
  Deliver(selected, true);
  ogl::VdbRenderInfo_t again;
  // B now arrives for the unselected half too. The halves do not exclude each other's keys: the
  // unselected one grows to two, while the selected B keeps its place and its geometry.
  AddSceneTrack(again, L"B", b);
  AddSceneTrack(again, L"A", a);
  Deliver(again, false);
  EXPECT_EQ(data.GetTracks(false).Size(), 2u);
  EXPECT_EQ(data.GetTracks(true).Size(), 1u);
  EXPECT_GT((*data.GetTracks(true).begin())->GetMainLine().GetLine().GetVertexCount(), 0u);
  ogl::VdbSets_t missing;
  EXPECT_THROW(data.SetUnselectedResults(missing), glo::Assert_t);
}

TEST_F(DisplayData, ACancelledDocumentJobLeavesThePreviousSets) {
  const vdb::Track_t& a = document.AddTrack(L"A", 3, 0);
  ogl::VdbRenderInfo_t first;
  AddSceneTrack(first, L"A", a);
  Deliver(first, false);
  const ogl::Track_t* before = *data.GetTracks(false).begin();
  // The task looks after each set.
  for (int from : {1, 2, 3}) {
    ogl::VdbRenderInfo_t info;
    AddSceneTrack(info, L"A", a);
    // The cancel answers yes from this query on: 1 stops the task after the fourth set, 2 after
    // the first, 3 after the tracks. The equal query count shows that it stopped at the first yes.
    ogltest::CountingCancel_t cancel(from);
    ogl::VdbSets_t sets = info.TakeSets();
    try {
      ogl::VdbRenderTask_t(*sets.first, *sets.tracks, *sets.routes, *sets.fourth, *camera, nullptr, {}, cancel).Run();
      ADD_FAILURE() << from;
    } catch (const ogl::VdbRenderAborted_t& e) {
      EXPECT_EQ(e.GetLine(), 48u);
    }
    EXPECT_EQ(cancel.queries, from);
  }
  // Through a worker, whose job is cancelled: failed, nothing delivered.
  ogl::RegisterSceneJobRunner();
  ogltest::SceneAnswers_t answers;
  glo::SmartPtr_t<map::TileWorker_t> worker(
      new map::TileWorker_t(&answers, std::make_unique<ogltest::NoTileServices_t>(), false, L"/nonexistent/"));
  ogl::VdbRenderInfo_t info;
  AddSceneTrack(info, L"A", a);
  const map::VdbJob_t job = ogl::MakeVdbJob(info, *camera, terrain.Get(), {});
  EXPECT_FALSE(job.selected);
  worker->BuildVdbRenderInfo(job.info, job.mesh, job.box, job.scale);
  EXPECT_EQ(answers.vdbFailed, 1);
  EXPECT_TRUE(answers.vdbDone.empty());
  EXPECT_FALSE(info.HasSets());  // taken and destroyed
  // Compares pointers, so an equal track put in its place would not do: the failed job must leave
  // the object itself alone.
  EXPECT_EQ(*data.GetTracks(false).begin(), before);
  EXPECT_EQ(data.GetTracks(false).Size(), 1u);
}

TEST_F(DisplayData, TheReceiverHandsResultsToTheDisplayDataAndDestroysTheSets) {
  const vdb::Track_t& a = document.AddTrack(L"A", 3, 0);
  ogl::SceneJobRunner_t runner;
  ogl::SceneJobReceiver_t receiver;
  for (const bool hooked : {false, true}) {
    // The pass without display data comes first, while the selected half is still empty; in the
    // other order the 0 expected below would not hold.
    receiver.SetDisplayData(hooked ? &data : nullptr);
    ogl::SelectedVdbRenderInfo_t info;
    AddSceneTrack(info, L"A", a);
    const map::VdbJob_t job = ogl::MakeVdbJob(info, *camera, terrain.Get(), {});
    EXPECT_TRUE(job.selected);
    ogltest::CountingCancel_t cancel;
    const map::SceneVdbSets_t sets = runner.RunVdb(job.info, job.mesh, job.box, job.scale, cancel);
    // The receiver takes over the four sets, with or without display data, so the test deletes
    // nothing.
    receiver.OnVdbRenderInfo(true, sets.first, sets.tracks, sets.routes, sets.fourth);
    EXPECT_EQ(data.GetTracks(true).Size(), hooked ? 1u : 0u);
  }
}

}  // namespace
