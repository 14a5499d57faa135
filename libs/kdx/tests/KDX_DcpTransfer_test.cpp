// The data-card transfer worker, its progress thread and the programmer
// device over devsim's simulated programmer, with recorders for the dialog
// and the message boxes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dsk/DSK_Geometry.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "kdx/transfer/KDX_DcpProgressThread.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devices/KDX_FinderDevices.h"
#include "kdx/devices/KDX_Gps.h"
#include "kdx/devices/KDX_TransferDialogs.h"
#include "kdx/tests/KDX_DcpRig.h"
#include "mapkit/MapKitImage.h"
#include "usb/USB_Exception.h"
#include "win/WIN_Error.h"
#include "win/WIN_ResourceString.h"

namespace {

using kdxtest::DcpRig_t;

// Expected texts are looked up by id at run time, so the catch-chain cases compare with whatever
// the string resources hold and keep no wording of their own.
std::wstring Str(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

// Two waypoints, a route between them and a track of five points.
void FillUserData(vdb::Database_t& db) {
  // The insertion order matters: both waypoints must be in the database before the route is built,
  // because the route's points and path use the keys found there.
  const vdb::WaypointId_t a{vdb::Name_t(L"A")}, b{vdb::Name_t(L"B")};
  db.InsertWaypoint(a, vdb::Waypoint_t(geo::Position_t(0x10000000, 0x01000000)));
  db.InsertWaypoint(b, vdb::Waypoint_t(geo::Position_t(0x10010000, 0x01020000)));
  const vdb::WaypointId_t ka = db.GetWaypoints().find(a)->first;
  const vdb::WaypointId_t kb = db.GetWaypoints().find(b)->first;
  vdb::Route_t route;
  route.AppendVia(vdb::RoutePoint_t(ka), vdb::Path_t());
  // The second via carries the path from A to B. The first one gets an empty path, since no point
  // comes before it.
  route.AppendVia(vdb::RoutePoint_t(kb), vdb::Path_t(ka, kb, db));
  vdb::RouteId_t routeKey(vdb::Name_t(L"A TO B"));
  db.InsertRoute(routeKey, route);
  vdb::Track_t track;
  // The points move by 100 and 50 units a step, so the fifth lies 400 and 200 units from the first
  // and no two points coincide.
  for (int i = 0; i < 5; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(0x10000000 + i * 100, i * 50)));
  vdb::TrackId_t trackKey(vdb::Name_t(L"WALK"));
  db.InsertTrack(trackKey, track);
}

// An image of one partition of map files, pre-programmed or the PC's, with
// free sectors after it.
std::string MapImage(bool preprogrammed, std::uint32_t spareSectors = 1024) {
  mapkit::Image image;
  // Flags of 0 make the image count as pre-programmed and 1 as written by the PC; this is what
  // decides whether the worker asks its questions.
  image.flags = preprogrammed ? 0 : 1;
  // With 0 spare sectors the maps fill the image, which the full-card test relies on. The default
  // of 1024 leaves room for a user data partition.
  image.spareSectors = spareSectors;
  mapkit::ImagePartition maps;
  maps.files.push_back({"00001001.TRE", "maps"});
  image.partitions.push_back(maps);
  return mapkit::ImageBytes(image);
}

}  // namespace

TEST(DcpTransfer, RoutesToABlankCardMakeAnImageSizedForTheCardWithOnlyTheRouteFile) {
  DcpRig_t r;
  FillUserData(*r.params.database);
  // Kind 3 alone is sent although the database also holds a track, so the single file expected
  // below shows that nothing unrequested is written.
  r.Run(0, {3});
  EXPECT_TRUE(r.Messages().empty());
  EXPECT_TRUE(r.recorders->dialog.Done());
  EXPECT_EQ(r.recorders->dialog.Title(), L"Transfer Complete");
  EXPECT_EQ(r.recorders->dialog.Line(tui::kIdcText2), L"The data was successfully sent.");
  glo::SmartPtr_t<dsk::Disk_t> image = r.Image();
  // The medium hides the card's 512-byte table, so the size is 1024 * 16384 - 512 = 16776704
  // bytes, or 32767 sectors of 512 bytes. An image sized from the raw card would be one sector too
  // long.
  const dsk::Geometry_t expected = dsk::ComputeGeometry(1024u * 16384 - 512);
  EXPECT_EQ(image->GetGeometry().GetSectors(), expected.GetSectors());
  EXPECT_EQ(image->GetGeometry().heads, expected.heads);
  EXPECT_EQ(image->GetGeometry().cylinders, expected.cylinders);
  EXPECT_FALSE(image->IsPreprogrammed());
  EXPECT_EQ(r.Files(0), (std::vector<std::wstring>{L"USERDATA.RTE"}));
  // What went to the card reads back.
  vdb::Database_t back(vdb::Name_t(L""), 32);
  // The aliasing constructor with an empty owner yields a pointer to the local database that never
  // deletes it. Owning it in the usual way would call delete on a stack object.
  r.params.database = std::shared_ptr<vdb::Database_t>(std::shared_ptr<void>(), &back);
  // Fresh recorders keep the send's title and lines out of the checks on the receive. They must be
  // replaced before Run, since the factory takes its copy of the pointer there.
  r.recorders = std::make_shared<kdxtest::Recorders_t>();
  r.Run(1, {3});
  EXPECT_EQ(back.GetRoutes().size(), 1u);
  // Both waypoints come back although only routes were asked for and the card has no waypoint
  // file: the route file brings the waypoints its points refer to. The track was never sent.
  EXPECT_EQ(back.GetWaypoints().size(), 2u);
  EXPECT_TRUE(back.GetTracks().empty());
  EXPECT_EQ(r.recorders->dialog.Line(tui::kIdcText2), L"The data was successfully received.");
}

TEST(DcpTransfer, APreProgrammedCardAsksTwiceAndNoToEitherEndsBeforeAnythingIsBuilt) {
  // The answers are button codes, 7 for No and 6 for Yes. The first run refuses at the first
  // question, the second agrees once and refuses at the caution.
  for (const std::vector<int>& answers : {std::vector<int>{7}, std::vector<int>{6, 7}}) {
    SCOPED_TRACE(answers.size());
    DcpRig_t r;
    r.PutImage(MapImage(true));
    // Counted after PutImage, because writing the test image erases blocks itself. An equal count
    // at the end then means the refused send left the card alone.
    const std::size_t erases = r.sim.Erases();
    r.recorders->messages.answers = answers;
    // Step calls the worker's Send directly, so the exception reaches the test. In a whole run the
    // catch chain would take it and close the dialog.
    EXPECT_THROW(r.Step(0, {0, 1}), glo::ExitThread_t);
    const auto shown = r.recorders->messages.Shown();
    ASSERT_EQ(shown.size(), answers.size());
    EXPECT_EQ(shown[0].first, kdx::PreprogrammedDataWarning());
    EXPECT_EQ(shown[0].second, 0x134u);
    if (answers.size() == 2) {
      EXPECT_EQ(shown[1].first,
                L"CAUTION: The pre-programmed map data\nwill be PERMANENTLY lost.\n\nAre you sure you want to do this?");
      EXPECT_EQ(shown[1].second, 0x134u);
    }
    // No phase was logged, so the questions come before the first stage of the work.
    EXPECT_TRUE(r.phases.Phases().empty());
    EXPECT_EQ(r.sim.Erases(), erases);
    EXPECT_TRUE(r.Image()->IsPreprogrammed());
  }
  // Yes to both goes on.
  DcpRig_t r;
  r.PutImage(MapImage(true));
  FillUserData(*r.params.database);
  r.recorders->messages.answers = {6, 6};
  r.Step(0, {1});
  EXPECT_EQ(r.recorders->messages.Shown().size(), 2u);
  // The prepared image has one partition, the maps at index 0, so the user data is found at index
  // 1. On a blank card it is at 0.
  EXPECT_EQ(r.Files(1), (std::vector<std::wstring>{L"USERDATA.WPT"}));
}

TEST(DcpTransfer, AFullUserDataPartitionTellsTheCardIsFullAndEndsWithoutSuccess) {
  DcpRig_t r;
  // Map data over the whole image: no room left for user data.
  r.PutImage(MapImage(false, 0));
  FillUserData(*r.params.database);
  // This goes through the whole worker rather than Step, since the closing of the dialog is
  // checked as well as the message.
  r.Run(0, {1, 3, 4});
  EXPECT_EQ(r.Messages(), (std::vector<std::wstring>{
                              L"The Korvex Storage Card is full, so not all of the waypoints,\nroutes or tracks were "
                              L"successfully sent.  Try removing some\nof these and send again."}));
  // Telling that the card is full is not a success: the dialog closes without reaching its
  // completed state.
  EXPECT_FALSE(r.recorders->dialog.Done());
  EXPECT_TRUE(r.recorders->dialog.Closed());
}

TEST(DcpTransfer, ReceivingWhatTheCardDoesNotHoldSaysSo) {
  // Maps only, waypoints and tracks asked for.
  DcpRig_t r;
  r.PutImage(MapImage(false));
  // Kinds 1 and 4 are asked for, and the message names just these two. The maps that are on the
  // card are not mentioned.
  r.Run(1, {1, 4});
  EXPECT_EQ(r.Messages(), (std::vector<std::wstring>{L"The selected device has no waypoints or tracks on it."}));
  EXPECT_TRUE(r.params.database->IsEmpty());
  EXPECT_TRUE(r.recorders->dialog.Closed());
  EXPECT_FALSE(r.recorders->dialog.Done());
  // No image at all.
  DcpRig_t blank;
  // Nothing was put on this card, so there is no image to look into and the message speaks of the
  // card rather than of the kinds asked for.
  blank.Run(1, {0, 1});
  EXPECT_EQ(blank.Messages(), (std::vector<std::wstring>{L"The Korvex Storage Card has no data on it."}));
  EXPECT_TRUE(blank.recorders->dialog.Closed());
  // Three or more kinds are joined with commas, one of them before the "or"; two kinds, as above,
  // have only the "or". The pieces follow the order of the kinds.
  EXPECT_EQ(kdx::NoDataOnDeviceMessage({0, 1, 3, 4}),
            L"The selected device has no maps, waypoints, routes, or tracks on it.");
  EXPECT_EQ(kdx::NoDataOnDeviceMessage({3}), L"The selected device has no routes on it.");
  // Kind 2 has no wording here, so asking for it is a programming error and not an empty list.
  EXPECT_THROW(kdx::NoDataOnDeviceMessage({2}), glo::Assert_t);
}

TEST(DcpTransfer, TheCardAndUsbFailuresShowTheirMessages) {
  const std::wstring usbProblem = L"There is a problem with the USB device.\n\n";
  struct Case_t {
    const char* name;
    // Each case arranges its fault on a rig that is already attached, just before the run, so the
    // fault meets the worker and not the rig's own setup.
    std::function<void(DcpRig_t&)> arrange;
    std::function<std::wstring()> message;
  };
  const std::vector<Case_t> cases = {
      {"no card", [](DcpRig_t& r) { r.sim.SetCardPresent(false); },
       [] { return std::wstring(L"There is no data card in the programmer.\nPlease insert a card and try again."); }},
      {"programmer unplugged",
       [](DcpRig_t& r) {
         // Pulled in the middle of the card's first reads.
         r.Prime();
         // The lambda is mutable because it keeps its own call count. It unplugs exactly once, at
         // the twentieth call, and holds the rig by reference, which lives until the end of the
         // loop pass.
         r.rig.afterCall = [&r, calls = 0]() mutable {
           if (++calls == 20) r.sim.Unplug();
         };
       },
       [] { return std::wstring(L"The USB device could not be found.\nPlease connect the device and try again."); }},
      {"another USB failure",
       [](DcpRig_t& r) {
         // Primed before the fault is set, as otherwise making the table would already run into
         // it.
         r.Prime();
         r.sim.ShortenBulk(0);
       },
       [usbProblem] {
         return usbProblem + win::GetSystemErrorText(
                                 usb::EzUsbDeviceError_t(__FILE__, __LINE__, devsim::kCardGeneralFailure).GetErrorCode());
       }},
      {"unreadable card",
       [](DcpRig_t& r) {
         r.Prime();
         r.sim.SpoilEraseStatus(0);
       },
       [] { return std::wstring(L"The card cannot be read.\nPlease try re-writing it."); }},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    DcpRig_t r;
    FillUserData(*r.params.database);
    c.arrange(r);
    r.Run(0, {1});
    // Only the fixed opening is compared for this case; the system's error text behind it is left
    // open.
    if (std::string(c.name) == "another USB failure") {
      ASSERT_EQ(r.Messages().size(), 1u);
      EXPECT_EQ(r.Messages()[0].rfind(usbProblem, 0), 0u);
    } else {
      EXPECT_EQ(r.Messages(), (std::vector<std::wstring>{c.message()}));
    }
    EXPECT_TRUE(r.recorders->dialog.Closed());
    EXPECT_FALSE(r.recorders->dialog.Done());
    // These failures are expected in use, so they are told in a message box and must not be
    // reported as fatal errors.
    EXPECT_EQ(r.recorders->fatal.Count(), 0u);
  }
  // Chips the table does not know: the exception's own text follows.
  devsim::CardShape unknown = usbtest::ShapeOf(0xEC, 0x73);
  // The identification is changed in the shape before the rig is built from it, so the worker
  // meets the unknown chips as soon as it opens the card.
  unknown.maker = 0x12;
  unknown.device = 0x34;
  DcpRig_t r(unknown, false);
  r.Run(1, {1});
  ASSERT_EQ(r.Messages().size(), 1u);
  const std::wstring head =
      L"An unrecognized data card is in the programmer.\nPlease insert a different card and try again.\n\n";
  EXPECT_EQ(r.Messages()[0].substr(0, head.size()), head);
  // The exception's own text must follow the fixed head. Its wording is not pinned; a message that
  // ended at the head would fail here.
  EXPECT_GT(r.Messages()[0].size(), head.size());
}

TEST(DcpTransfer, TheCatchChainTellsEachFailureOnceAndAnAbortEndsQuietly) {
  struct Case_t {
    const char* name;
    // Each exception is thrown straight into the catch chain, without a card or worker, so the
    // mapping from failure to message and dialog is tested alone.
    std::function<void()> raise;
    std::wstring message;
    bool close;
  };
  // Silence and closing are independent: an abort or cancel shows nothing and leaves the dialog
  // alone, while an exit also shows nothing but closes it.
  const std::vector<Case_t> cases = {
      {"aborted", [] { throw usb::EzUsbDeviceError_t(__FILE__, __LINE__, 995); }, L"", false},
      {"cancelled", [] { throw glo::Terminate_t(__FILE__, __LINE__); }, L"", false},
      {"not found", [] { throw usb::EzUsbDeviceError_t(__FILE__, __LINE__, 2); }, Str(5753), true},
      {"medium gone", [] { throw fil::MediaUnavailable_t(__FILE__, __LINE__, L"Gone."); }, Str(5754) + L"Gone.",
       true},
      {"card medium, programmer gone", [] { throw kdx::CardMediaUnavailable_t(__FILE__, __LINE__, L"Gone.", 2); },
       Str(5753), true},
      {"card medium, aborted", [] { throw kdx::CardMediaUnavailable_t(__FILE__, __LINE__, L"Gone.", 995); }, L"",
       false},
      {"corrupted", [] { throw usb::CardCorrupted_t(__FILE__, __LINE__); }, Str(5755), true},
      {"exit", [] { throw glo::ExitThread_t(); }, L"", true},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    auto recorders = std::make_shared<kdxtest::Recorders_t>();
    kdxtest::ForwardingUi_t ui(recorders);
    kdx::RunInDcpCatchChain(c.raise, ui, nullptr);
    const auto shown = recorders->messages.Shown();
    // An empty expected message means that no box may appear at all, not that an empty one is
    // shown.
    if (c.message.empty()) {
      EXPECT_TRUE(shown.empty());
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].first, c.message);
      EXPECT_EQ(shown[0].second, 0x30u);
    }
    EXPECT_EQ(recorders->dialog.Closed(), c.close);
    EXPECT_EQ(recorders->fatal.Count(), 0u);
  }
}

TEST(DcpTransfer, TheProgrammerDeviceRunsItsDialogAndKeepsTheReceivedDatabase) {
  DcpRig_t r;
  std::vector<std::shared_ptr<vdb::Database_t>> seen;
  // A weak pointer watches the received database without keeping it alive; a shared one would make
  // the check in the runner fail.
  std::weak_ptr<vdb::Database_t> first;
  // The runner takes the place of the modal dialog. It returns 1 only for a receive that includes
  // kind 1 and 2 otherwise; the device turns the 2 into IncompleteTransfer_t.
  kdx::SetDcpTransferDialogRunner([&](const kdx::DcpXferThread_t::Params_t& params, const std::wstring& name) {
    EXPECT_EQ(name, L"USB Data Card Programmer");
    EXPECT_EQ(params.programmerPath, usbtest::kPath);
    if (params.direction == 1) {
      // The last receive's database is gone before this one runs.
      EXPECT_TRUE(first.expired());
      first = params.database;
    }
    return params.direction == 1 && params.kinds.count(1) ? 1 : 2;
  });
  kdx::DataCardProgrammer_t device(L"USB Data Card Programmer", usbtest::kPath);
  vdb::Database_t document(vdb::Name_t(L""), 32);
  EXPECT_THROW(device.Send(document, {1}), kdx::IncompleteTransfer_t);
  vdb::Database_t* received = device.Receive({1});
  ASSERT_NE(received, nullptr);
  // The device owns the returned database. The pointer is good only until the next Receive, which
  // releases it, so it is not used again after that.
  EXPECT_EQ(received, device.GetReceived());
  // A cancelled or failed receive keeps its new database too.
  EXPECT_THROW(device.Receive({4}), kdx::IncompleteTransfer_t);
  EXPECT_NE(device.GetReceived(), nullptr);
  // The runner is global and its lambda refers to locals of this test, so it must be taken out
  // before they go.
  kdx::SetDcpTransferDialogRunner(nullptr);
}

TEST(DcpTransfer, TheProgrammersOwnUserDataStepsAndTheMapMemory) {
  DcpRig_t r;
  kdx::DataCardProgrammer_t device(L"USB Data Card Programmer", usbtest::kPath);
  EXPECT_EQ(device.GetMapMemorySize().Get(), 1024u * 16384 - 512);
  FillUserData(*r.params.database);
  kdxtest::PhaseLog_t progress;
  thr::CancelRequestedFunctor_t cancel;
  // Maps alone: nothing happens.
  device.Send(*r.params.database, {0}, cancel, progress, r.recorders->messages);
  // Opening the image fails because the maps-only send wrote none. Had it made even an empty
  // image, this would not throw.
  EXPECT_THROW(r.Image(), dsk::BadStream_t);
  device.Send(*r.params.database, {1, 3, 4}, cancel, progress, r.recorders->messages);
  // The log covers both sends, so three entries in all also show that the maps-only send set no
  // phase.
  EXPECT_EQ(progress.Phases(), (std::vector<int>{7, 8, 9}));
  vdb::Database_t back(vdb::Name_t(L""), 32);
  device.Receive(back, {4}, cancel, progress, r.recorders->messages);
  EXPECT_EQ(back.GetTracks().size(), 1u);
  // The waypoints sent above are on the card but were not asked for, so only the track arrives.
  EXPECT_TRUE(back.GetWaypoints().empty());
  EXPECT_TRUE(r.recorders->messages.Shown().empty());
  // A card without an image: told, and the call returns.
  DcpRig_t blank;
  kdx::DataCardProgrammer_t other(L"USB Data Card Programmer", usbtest::kPath);
  EXPECT_NO_THROW(other.Receive(back, {1}, cancel, progress, blank.recorders->messages));
  EXPECT_EQ(blank.Messages(), (std::vector<std::wstring>{L"The Korvex Storage Card has no data on it."}));
  // Unplugged: a communications error with the USB text.
  blank.rig.Detach(usbtest::kPath);
  std::wstring usbText;
  try {
    // The expected text comes from a real failed open on the detached path, so the test need not
    // know the system's wording.
    kdx::DcpMedia_t media(usbtest::kPath, cancel, true);
  } catch (const usb::EzUsbDeviceError_t& e) {
    usbText = e.GetMessage();
  }
  ASSERT_FALSE(usbText.empty());
  try {
    // The device passes the USB failure on as another exception type but keeps its text, so
    // callers need to catch only the communications error.
    other.GetMapMemorySize();
    FAIL() << "no failure";
  } catch (const glo::CommunicationsError_t& e) {
    EXPECT_EQ(e.GetMessage(), usbText);
  }
}

TEST(DcpProgress, TheRemainingTimeShowsOnlyAfterMoreThanFiveUpdatesAboveZero) {
  kdxtest::RecordingDialog_t dialog;
  kdxtest::RecordingFatal_t fatal;
  kdx::Progress_t progress(0, ioa::Phase_t::kInitializing);
  // No thread is started: the test calls the loop's steps by hand, which makes the number of
  // updates exact.
  kdx::DcpProgressThread_t loop(usbtest::kPath, progress, dialog, fatal, 0, nullptr);
  // With a total of 100 the position equals the percentage, so position 10 reads as 10%.
  progress.SetPhase(static_cast<ioa::Phase_t>(10), 100);
  loop.ShowPhase();
  EXPECT_EQ(dialog.Line(tui::kIdcText2), L"Transferring map set...");
  progress.SetPosition(10);
  // Updates one to six show the percentage alone; the seventh, after the loop, is the first with a
  // time.
  for (int i = 0; i < 6; ++i) {
    loop.ShowPosition();
    EXPECT_EQ(dialog.Line(tui::kIdcText3), L"10% complete") << i;
  }
  loop.ShowPosition();
  // Only the comma and space are checked, because the estimate behind them depends on how fast the
  // test runs.
  EXPECT_NE(dialog.Line(tui::kIdcText3).find(L"10% complete, "), std::wstring::npos);
  // Back at 0 % the count starts again.
  progress.SetPosition(0);
  // The zero has to be shown, not just set, for the count to restart. Otherwise the next update
  // would be the ninth and would still carry a time.
  loop.ShowPosition();
  progress.SetPosition(10);
  loop.ShowPosition();
  EXPECT_EQ(dialog.Line(tui::kIdcText3), L"10% complete");
  // The card's phases have their texts; the ones it never sets are faults.
  for (const auto& [phase, text] : std::vector<std::pair<int, std::wstring>>{
           {5, L"Erasing Korvex storage card..."}, {11, L"Reading map set..."}, {13, L"Verifying map set..."}}) {
    progress.SetPhase(static_cast<ioa::Phase_t>(phase), 0);
    loop.ShowPhase();
    EXPECT_EQ(dialog.Line(tui::kIdcText2), text);
  }
  for (int phase : {4, 12, 14, 16}) {
    progress.SetPhase(static_cast<ioa::Phase_t>(phase), 0);
    EXPECT_THROW(loop.ShowPhase(), glo::Assert_t) << phase;
  }
}

// A worker waiting inside a bulk transfer the programmer never answers: the
// stop reaches it only through the progress thread's aborts.
TEST(DcpProgress, AfterAStopThePipesAreAbortedUntilTheWorkerHasEnded) {
  DcpRig_t r;
  // The priming must come before the stall is armed, or this thread would be the one to hang in
  // it.
  r.Prime();
  r.params.direction = 1;
  r.params.kinds = {1};
  r.sim.StallBulk(0);
  win::Event_t stop(true, false);
  std::atomic<bool> ended{false};
  std::thread worker([&] {
    dio::LocalAccessPoint_t accessPoint;
    kdx::DcpXferThread_t::ThreadMain(r.params, accessPoint, stop, r.Factory());
    ended = true;
  });
  // The deadline turns a worker that never reaches the stalled transfer into a test failure
  // instead of an endless wait.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!r.sim.Stalled() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(r.sim.Stalled());
  // Cleared once the worker is stuck, so an abort found later can only have come after this point.
  r.sim.ClearCalls();
  const auto before = std::chrono::steady_clock::now();
  stop.Set();
  // The join returns only if the stalled transfer was broken off, since the programmer never
  // answers it. The calls are read afterwards, when the worker no longer adds to them.
  worker.join();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(2000));
  EXPECT_TRUE(ended);
  bool aborted = false;
  for (const devsim::CardCall& call : r.sim.Calls()) aborted = aborted || call.kind == devsim::CardCall::Abort;
  EXPECT_TRUE(aborted);
  // Quietly: no message, no report, and the closing dialog is left alone.
  EXPECT_TRUE(r.Messages().empty());
  EXPECT_EQ(r.recorders->fatal.Count(), 0u);
  EXPECT_FALSE(r.recorders->dialog.Closed());
  EXPECT_FALSE(r.recorders->dialog.Done());
}
