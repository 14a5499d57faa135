// The Pocket PC's transfers against devsim's handheld map library on the
// handheld layer's folder back end: the shared user-data loops under both
// callers' rules, the device's worker-side Send and Receive, its dialog
// side through the runner seam, the transfer thread with its progress
// thread, and the track conversions.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "devsim/DevSimHandheld.h"
#include "dio/DIO_AccessPoint.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "iol/IOL_Exception.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devices/KDX_PocketPD.h"
#include "kdx/devices/KDX_PpdUserData.h"
#include "kdx/devices/KDX_PpdXferThread.h"
#include "kdx/devices/KDX_TransferDialogs.h"
#include "kdx/tests/KDX_TestSupport.h"
#include "kdx/tests/KDX_TransferRecorders.h"
#include "ppd/PPD_Connection.h"
#include "ppd/PPD_Exception.h"
#include "ppd/PPD_SettingsWindow.h"
#include "ppd/tests/PPD_HandheldFolder.h"
#include "support/TestEnv.h"
#include "thr/THR_CancelRequested.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_WaypointCategoryNames.h"
#include "win/WIN_Event.h"
#include "win/WIN_MessageBox.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::unique_ptr<vdb::Database_t> NewDatabase() { return std::make_unique<vdb::Database_t>(vdb::Name_t(L""), 32); }

// Latitude and longitude both grow with i, so a test can tell from the position alone which
// waypoint it got back. For i = 3 the latitude is 0x10103000 and the comment "point 3".
vdb::Waypoint_t WaypointAt(int i) {
  vdb::Waypoint_t waypoint(geo::Position_t(0x10100000 + i * 0x1000, 0x0A100000 + i * 0x2000));
  waypoint.comment = L"point " + std::to_wstring(i);
  return waypoint;
}

// Points differ in latitude by 256 units each, and a count of 0 gives an empty track.
vdb::Track_t TrackOf(std::size_t points) {
  vdb::Track_t track;
  for (std::size_t i = 0; i < points; ++i)
    track.AppendTrackpoint(vdb::Trackpoint_t(
        geo::Position_t(0x10200000 + static_cast<std::int32_t>(i) * 256, 0x0A200000 + static_cast<std::int32_t>(i))));
  return track;
}

// Builds a point in the raw form the simulated handheld stores, through the same ToBytes the real
// sending code's type offers. The segment flag ends up in byte 20, where the sending test looks
// for it.
std::array<std::uint8_t, 24> HandheldPoint(std::int32_t latitude, bool newSegment) {
  std::array<std::uint8_t, 24> point{};
  ppd::TrackPoint_t value;
  value.latitude = latitude;
  value.longitude = 0x0A000000;
  value.altitude = 1.0e25f;
  value.depth = 1.0e25f;
  value.newSegment = newSegment;
  value.ToBytes(point.data());
  return point;
}

devsim::HandheldLocation MapLocation(const std::string& name, std::size_t oldImage) {
  devsim::HandheldLocation location;
  location.kind = 1;
  location.name = name;
  location.path = "/" + name;
  location.freeBytes = 10u << 20;
  // The old map set is filled with 0x11 while built images consist of the letter M, so a test can
  // see whether the old content is still in place.
  location.mapImage.assign(oldImage, 0x11);
  return location;
}

// A cancel asked for after so many looks.
class PpdCancelAfter_t : public thr::CancelRequestedFunctor_t {
 public:
  explicit PpdCancelAfter_t(int looks) : m_looks(looks) {}
  // The count drops before it is compared: with 2 the first two looks leave 1 and 0 and answer no,
  // the third leaves -1 and answers yes, and so do the later ones.
  bool IsRequested() override { return --m_looks < 0; }

 private:
  int m_looks;
};

// What the shared loops need besides a device: a progress to inspect afterwards, and the plain
// cancel functor for runs that are to reach their end.
struct Looks_t {
  kdxtest::RecordingProgress_t progress;
  thr::CancelRequestedFunctor_t never;
};

// The window side as the device sees it, without windows.
class FixedWindow_t : public ppd::SettingsWindowIntf_t {
 public:
  explicit FixedWindow_t(std::size_t rows) : m_rows(rows) {}
  wxWindow* GetWindow() override { return nullptr; }
  void Refresh() override {}
  void Clear() override {}
  bool IsListEnabled() const override { return m_rows > 0; }
  // The first row is always the chosen one, and a window without rows has no choice. The number of
  // locations alone therefore decides what the device sees.
  std::optional<std::size_t> GetSelection() const override {
    if (m_rows == 0) return std::nullopt;
    return 0;
  }

 private:
  std::size_t m_rows;
};

class FixedWindows_t {
 public:
  // The factory is replaced for the whole process, so this object has to exist before
  // CreateOptionsDialog is called. The destructor puts the earlier factory back.
  FixedWindows_t() {
    m_previous = ppd::SetSettingsWindows([](wxWindow*, std::vector<const ppd::LocationIntf_t*> locations, bool,
                                            std::wstring) -> std::unique_ptr<ppd::SettingsWindowIntf_t> {
      // Only the number of locations is kept; the pointers are not held beyond this call.
      return std::make_unique<FixedWindow_t>(locations.size());
    });
  }
  ~FixedWindows_t() { ppd::SetSettingsWindows(m_previous); }

 private:
  ppd::SettingsWindowFactory_t m_previous;
};

// ------------------------------------------------------------ conversions

TEST(PpdConversions, APointGoesThroughD301AndComesBack) {
  // The negative longitude shows that the sign survives. The altitude 123.5 is exact in a float,
  // so the way back to double can be compared without a tolerance.
  vdb::Trackpoint_t point(geo::Position_t(0x12345678, -0x01020304));
  point.position.SetAltitudeMetres(123.5);
  const ppd::TrackPoint_t handheld = kdx::PpdTrackpointToPoint(point, true);
  EXPECT_EQ(handheld.latitude, 0x12345678);
  EXPECT_EQ(handheld.longitude, -0x01020304);
  EXPECT_TRUE(handheld.newSegment);
  EXPECT_FLOAT_EQ(handheld.altitude, 123.5f);
  vdb::Trackpoint_t back;
  // The segment flag travels beside the trackpoint: an argument on the way out and a separate
  // output on the way back.
  bool newSegment = false;
  kdx::PpdPointToTrackpoint(handheld, back, newSegment);
  EXPECT_TRUE(newSegment);
  EXPECT_EQ(back.position.GetLatitude(), 0x12345678);
  ASSERT_TRUE(back.position.GetAltitude().IsSet());
  EXPECT_DOUBLE_EQ(back.position.GetAltitude().Get(), 123.5);
  // Depth was never set, and it must come back unset rather than as a number.
  EXPECT_FALSE(back.depth.IsSet());
}

TEST(PpdConversions, AHeaderCarriesTheCountAndANameCutWithoutSplittingACharacter) {
  vdb::Track_t track = TrackOf(7);
  // 50 ASCII bytes, then a character of two bytes in UTF-8: it does not fit
  // whole into 51 bytes and goes entirely.
  const std::wstring name = std::wstring(50, L'a') + L"\u00e9z";
  const ppd::TrackHeader_t header = kdx::PpdTrackToHeader(vdb::TrackId_t(vdb::Name_t(name)), track);
  EXPECT_EQ(header.pointCount, 7u);
  const auto bytes = header.ToBytes();
  // The name begins at byte 8 of the header and is read up to its terminating zero, so the header
  // must hold that zero for this to work.
  const std::string written(reinterpret_cast<const char*>(bytes.data() + 8));
  EXPECT_LE(written.size(), ppd::kTrackNameBytes);
  EXPECT_EQ(written.substr(0, 50), std::string(50, 'a'));

  vdb::TrackId_t key;
  vdb::Track_t back;
  ppd::TrackHeader_t empty = ppd::Device_t::NewTrackHeader();
  // Colour 255 is accepted, unlike the 200 tried below. The new header has no name, and the key
  // then gets the default "Track".
  empty.color = 255;
  kdx::PpdHeaderToTrack(empty, key, back);
  EXPECT_EQ(key.GetName().GetText(), L"Track");
  // A colour the D310 table lacks is a frame error.
  empty.color = 200;
  EXPECT_THROW(kdx::PpdHeaderToTrack(empty, key, back), iol::BadFrame_t);
}

TEST(PpdConversions, WaypointBlocksOfBothKindsComeBackAndALongCommentFits) {
  for (const bool d110 : {false, true}) {
    // The base pointer lets both block kinds pass through the same checks; only the expected block
    // size differs.
    std::unique_ptr<ppd::ZelWaypoint_t> block;
    if (d110)
      block = std::make_unique<ppd::ZelWaypointD110_t>();
    else
      block = std::make_unique<ppd::ZelWaypointD109_t>();
    vdb::Waypoint_t waypoint = WaypointAt(3);
    // 400 characters of two UTF-8 bytes each are more than the comment is given in the block. It
    // must come back shortened but not empty, with the name, position and proximity undamaged.
    waypoint.comment = std::wstring(400, L'\u00fc');
    waypoint.proximity = 75.0;
    block->FromWaypoint(vdb::WaypointId_t(vdb::Name_t(L"CAMP")), waypoint);
    EXPECT_EQ(block->GetBlock().size(), d110 ? ppd::kWaypointBlock110 : ppd::kWaypointBlock109);
    std::string name;
    vdb::WaypointId_t key;
    vdb::Waypoint_t back;
    block->ToWaypoint(name, key, back);
    EXPECT_EQ(name, "CAMP");
    EXPECT_EQ(back.position.GetLatitude(), waypoint.position.GetLatitude());
    EXPECT_FALSE(back.comment.empty());
    EXPECT_LT(back.comment.size(), 400u);
    ASSERT_TRUE(back.proximity.IsSet());
    EXPECT_NEAR(back.proximity.Get(), 75.0, 0.01);
  }
}

// ----------------------------------------------------------- shared loops

TEST(PocketPcUserData, A1234PointTrackGoesAs500500And234WithOnlyItsFirstPointFlagged) {
  struct Row_t {
    bool tracksInTotal;
    unsigned total;
  };
  // The total counts the points and, if the rule is on, one more for each track: 1234 + 1 = 1235
  // against 1234.
  for (const Row_t row : {Row_t{true, 1235}, Row_t{false, 1234}}) {
    // A new folder for each row gives it an empty handheld. It is set up before OpenDevice, which
    // connects to it.
    ppd::test::HandheldFolder_t folder;
    auto database = NewDatabase();
    vdb::Track_t track = TrackOf(1234);
    database->InsertTrack(vdb::TrackId_t(vdb::Name_t(L"LONG")), track);
    const auto device = ppd::OpenDevice();
    Looks_t looks;
    kdx::PpdRules_t rules;
    rules.tracksInTotal = row.tracksInTotal;
    kdx::PpdUserData_t(*device, looks.progress, looks.never, rules).SendTracks(*database);
    EXPECT_EQ(looks.progress.GetTotal(), row.total);
    EXPECT_EQ(folder.handheld.PointBatches(), (std::vector<std::size_t>{500, 500, 234}));
    ASSERT_EQ(folder.handheld.tracks.size(), 1u);
    const auto& points = folder.handheld.tracks[0].points;
    ASSERT_EQ(points.size(), 1234u);
    // Byte 20 is the segment flag. Points 500 and 1000 open new batches but not new segments; a
    // flag there would cut the track into pieces when it is received again.
    for (std::size_t i = 0; i < points.size(); ++i) ASSERT_EQ(points[i][20], i == 0 ? 1 : 0) << i;
  }
}

TEST(PocketPcUserData, ARefusedTrackSendsNoPointsAndTheOthersStillGo) {
  ppd::test::HandheldFolder_t folder;
  // The handheld turns down a track whose name starts with this, which has to end that track only
  // and not the whole loop.
  folder.handheld.refusedTrackPrefix = "REFUSED";
  auto database = NewDatabase();
  vdb::Track_t refused = TrackOf(3);
  vdb::Track_t taken = TrackOf(4);
  database->InsertTrack(vdb::TrackId_t(vdb::Name_t(L"REFUSED ONE")), refused);
  database->InsertTrack(vdb::TrackId_t(vdb::Name_t(L"TAKEN")), taken);
  const auto device = ppd::OpenDevice();
  Looks_t looks;
  kdx::PpdUserData_t(*device, looks.progress, looks.never, {}).SendTracks(*database);
  ASSERT_EQ(folder.handheld.tracks.size(), 1u);
  EXPECT_EQ(folder.handheld.tracks[0].name, "TAKEN");
  // The single batch of 4 belongs to the track that was taken. A batch of 3 would mean that points
  // were sent for the refused one.
  EXPECT_EQ(folder.handheld.PointBatches(), (std::vector<std::size_t>{4}));
}

// With tracks counted, an empty track is still one step of the total and its header goes out.
// Without that rule it has nothing to count and is skipped.
TEST(PocketPcUserData, EmptyTracksSendHeadersOnlyWhenTracksCountInTheTotal) {
  for (const bool tracksInTotal : {true, false}) {
    ppd::test::HandheldFolder_t folder;
    auto database = NewDatabase();
    vdb::Track_t empty;
    database->InsertTrack(vdb::TrackId_t(vdb::Name_t(L"EMPTY")), empty);
    const auto device = ppd::OpenDevice();
    Looks_t looks;
    kdx::PpdRules_t rules;
    rules.tracksInTotal = tracksInTotal;
    kdx::PpdUserData_t(*device, looks.progress, looks.never, rules).SendTracks(*database);
    EXPECT_EQ(folder.handheld.tracks.size(), tracksInTotal ? 1u : 0u);
  }
}

TEST(PocketPcUserData, OnlyClass0And14WaypointsGoAndTheSixteenNamesAlways) {
  struct Row_t {
    std::vector<std::int32_t> classes;
    std::size_t sent;
  };
  for (const Row_t& row : {Row_t{{0, 14, 3, 9}, 2}, Row_t{{5, 7}, 0}}) {
    ppd::test::HandheldFolder_t folder;
    folder.handheld.version = 110;
    // The names are blanked first, so what is found in them afterwards must have come from this
    // send.
    folder.handheld.categories.fill("");
    auto database = NewDatabase();
    int i = 0;
    for (const std::int32_t type : row.classes) {
      vdb::WaypointId_t key(vdb::Name_t(L"W" + std::to_wstring(i)));
      // The class is part of the key. In the first row 0 and 14 go and 3 and 9 stay, giving 2; in
      // the second nothing qualifies.
      key.type = type;
      // The key was built from the old value of i in an earlier statement, so the increment here
      // cannot disturb it, and the names stay distinct: W0, W1 and so on.
      database->InsertWaypoint(key, WaypointAt(i++));
    }
    const auto device = ppd::OpenDevice();
    Looks_t looks;
    kdx::PpdUserData_t(*device, looks.progress, looks.never, {}).SendWaypoints(*database);
    EXPECT_EQ(folder.handheld.waypoints.size(), row.sent);
    std::vector<std::wstring> names;
    vdb::WaypointCategoryNames_t::Instance().GetNames(names);
    for (std::size_t c = 0; c < 16; ++c) EXPECT_EQ(glo::FromUtf8(folder.handheld.categories[c]), names[c]);
    // No waypoint phase without a user waypoint, the names' phase always.
    EXPECT_EQ(looks.progress.Phases(),
              row.sent ? (std::vector<int>{7, 5}) : (std::vector<int>{5}));
  }
}

TEST(PocketPcUserData, ARefusedWaypointEndsTheWaypointsButTheNamesGo) {
  ppd::test::HandheldFolder_t folder;
  folder.handheld.version = 110;
  // No answer byte: the handheld did not take it.
  folder.handheld.SetReply("PutWaypoint", devsim::Handheld::Reply::Short);
  folder.handheld.categories.fill("");
  auto database = NewDatabase();
  for (int i = 0; i < 3; ++i)
    database->InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"W" + std::to_wstring(i))), WaypointAt(i));
  const auto device = ppd::OpenDevice();
  Looks_t looks;
  kdx::PpdUserData_t(*device, looks.progress, looks.never, {}).SendWaypoints(*database);
  std::size_t puts = 0;
  // Each comparison adds 0 or 1. Three waypoints are waiting and one call is made, so the loop
  // stops at the first refusal instead of trying the rest.
  for (const auto& call : folder.handheld.Calls()) puts += call.first == "PutWaypoint";
  EXPECT_EQ(puts, 1u);
  EXPECT_FALSE(folder.handheld.categories[0].empty());
}

TEST(PocketPcUserData, ThreeFlaggedPointsArriveAsHikeHike001AndHike002UnderBothRules) {
  for (const bool segmentNames : {true, false}) {
    ppd::test::HandheldFolder_t folder;
    devsim::HandheldTrack hike;
    hike.name = "Hike";
    // Points 0, 2 and 4 carry the flag, which cuts the six points into three segments of two. The
    // first segment keeps the plain name and the later ones get a number of three digits.
    for (int i = 0; i < 6; ++i) hike.points.push_back(HandheldPoint(0x10000000 + i * 100, i % 2 == 0));
    folder.handheld.tracks = {hike};
    auto database = NewDatabase();
    const auto device = ppd::OpenDevice();
    Looks_t looks;
    kdx::PpdRules_t rules;
    // For this track both settings must give the same names, so the expectations below do not
    // depend on the row.
    rules.segmentNames = segmentNames;
    kdx::PpdUserData_t(*device, looks.progress, looks.never, rules).ReceiveTracks(*database);
    std::vector<std::wstring> names;
    for (const auto& [key, track] : database->GetTracks()) {
      names.push_back(key.GetName().GetText());
      EXPECT_EQ(track.GetPointCount(), 2u);
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Hike", L"Hike 001", L"Hike 002"}));
    // The total counts the six points of the stored track, however many tracks they are split
    // into.
    EXPECT_EQ(looks.progress.GetTotal(), 6u);
  }
}

TEST(PocketPcUserData, TheFirstWaypointOfAKeyWinsAndProximityGoesOnlyByTheRules) {
  for (const bool dropProximity : {true, false}) {
    ppd::test::HandheldFolder_t folder;
    folder.handheld.version = 110;
    // Two waypoints with one key but different positions: the latitude of the kept one tells which
    // of them won.
    for (int i = 0; i < 2; ++i) {
      ppd::ZelWaypointD110_t block;
      vdb::Waypoint_t waypoint = WaypointAt(i);
      waypoint.proximity = 50.0;
      block.FromWaypoint(vdb::WaypointId_t(vdb::Name_t(L"SAME")), waypoint);
      folder.handheld.waypoints.push_back(block.GetBlock());
    }
    auto database = NewDatabase();
    const auto device = ppd::OpenDevice();
    Looks_t looks;
    kdx::PpdRules_t rules;
    rules.dropProximity = dropProximity;
    kdx::PpdUserData_t(*device, looks.progress, looks.never, rules).ReceiveWaypoints(*database);
    ASSERT_EQ(database->GetWaypoints().size(), 1u);
    const vdb::Waypoint_t& kept = database->GetWaypoints().begin()->second;
    EXPECT_EQ(kept.position.GetLatitude(), WaypointAt(0).position.GetLatitude());
    // Both blocks carried a proximity of 50, so an unset value can only be the work of the
    // dropProximity rule.
    EXPECT_EQ(kept.proximity.IsSet(), !dropProximity);
    std::vector<std::wstring> names;
    vdb::WaypointCategoryNames_t::Instance().GetNames(names);
    // The list is indexed from 0 while the names count from 1, so entry 3 is "Category 4".
    EXPECT_EQ(names[3], L"Category 4");
  }
}

// ---------------------------------------------------- the device's worker side

TEST(PocketPcWorkerSide, AnEmptyHandheldAskedForWaypointsAndTracksShows5763AndEndsTheWorker) {
  ppd::test::HandheldFolder_t folder;
  kdx::PocketPD_t device;
  kdxtest::RecordingDialog_t dialog;
  kdxtest::RecordingMessages_t messages;
  thr::CancelRequestedFunctor_t never;
  // Kinds 1 and 4 are the waypoints and tracks named in the message. The device shows the text and
  // closes the dialog itself before it throws, so its caller has nothing left to report.
  EXPECT_THROW(device.Receive({1, 4}, dialog, messages, never), glo::ExitThread_t);
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].first, L"The selected device has no waypoints or tracks on it.");
  EXPECT_TRUE(dialog.Closed());
}

TEST(PocketPcWorkerSide, WhatIsSentComesBackWithoutProximity) {
  ppd::test::HandheldFolder_t folder;
  folder.handheld.version = 110;
  auto database = NewDatabase();
  vdb::Waypoint_t near = WaypointAt(1);
  // The proximity is set so that its absence after the round trip means something; the device
  // takes proximity off where the bare loops do so only by rule.
  near.proximity = 40.0;
  database->InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"NEAR")), near);
  vdb::Track_t track = TrackOf(5);
  database->InsertTrack(vdb::TrackId_t(vdb::Name_t(L"MORNING")), track);
  kdx::PocketPD_t device;
  kdxtest::RecordingDialog_t dialog;
  kdxtest::RecordingMessages_t messages;
  thr::CancelRequestedFunctor_t never;
  device.Send(*database, {1, 4}, dialog, messages, never);
  // The same device object sends and receives, and the data compared below has been through the
  // handheld's storage in between.
  const glo::SmartPtr_t<vdb::Database_t> back = device.Receive({1, 4}, dialog, messages, never);
  ASSERT_TRUE(back.Get() != nullptr);
  EXPECT_TRUE(messages.Shown().empty());
  ASSERT_EQ(back->GetWaypoints().size(), 1u);
  EXPECT_FALSE(back->GetWaypoints().begin()->second.proximity.IsSet());
  ASSERT_EQ(back->GetTracks().size(), 1u);
  EXPECT_EQ(back->GetTracks().begin()->first.GetName().GetText(), L"MORNING");
  EXPECT_EQ(back->GetTracks().begin()->second.GetPointCount(), 5u);
  EXPECT_TRUE(dialog.Done());
}

TEST(PocketPcWorkerSide, ARemoteFailureShows8216AndTheNextOpenReconnects) {
  ppd::test::HandheldFolder_t folder;
  kdx::PocketPD_t device;  // its handheld keeps the connection in use
  // Only this one call fails. The connection itself opens normally, so the error arises in the
  // middle of Receive.
  folder.handheld.SetReply("GetWaypointCount", devsim::Handheld::Reply::Fail);
  kdxtest::RecordingDialog_t dialog;
  kdxtest::RecordingMessages_t messages;
  thr::CancelRequestedFunctor_t never;
  EXPECT_THROW(device.Receive({1}, dialog, messages, never), glo::ExitThread_t);
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].first, L"A communications error has occurred with the Korvex Zel.\n");
  EXPECT_EQ(messages.Shown()[0].second, 0x10u);
  EXPECT_TRUE(dialog.Closed());
  // The failure only marks the connection. The reset is carried out by the next OpenDevice, which
  // clears the mark, and the device still held here does not prevent that.
  EXPECT_TRUE(ppd::GetConnection().ResetPending());
  // The reply has to be normal again before reopening, or the count asked for at the end would
  // fail once more.
  folder.handheld.SetReply("GetWaypointCount", devsim::Handheld::Reply::Normal);
  const auto again = ppd::OpenDevice();
  EXPECT_FALSE(ppd::GetConnection().ResetPending());
  EXPECT_EQ(again->GetWaypointCount(), 0);
}

TEST(PocketPcWorkerSide, MapsWithoutALocationShow8409AndAreAnIncompleteTransfer) {
  ppd::test::HandheldFolder_t folder;
  FixedWindows_t windows;
  kdx::PocketPD_t device;
  // The simulated handheld has no locations, so the replaced window has no rows and nothing can be
  // selected in it.
  device.CreateOptionsDialog({0}, nullptr);
  ASSERT_TRUE(device.OptionsDialogIsEmpty());
  kdxtest::RecordingDialog_t dialog;
  kdxtest::RecordingMessages_t messages;
  thr::CancelRequestedFunctor_t never;
  auto database = NewDatabase();
  // Here the device throws IncompleteTransfer_t, not the ExitThread_t of the failures above,
  // although a message is shown in both cases.
  EXPECT_THROW(device.Send(*database, {0, 1}, dialog, messages, never), kdx::IncompleteTransfer_t);
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].first, L"Your Korvex Zel has no map storage locations.");
  // Waypoints alone ask for no location.
  messages.shown.clear();
  device.Send(*database, {1}, dialog, messages, never);
  EXPECT_TRUE(messages.Shown().empty());
}

// ------------------------------------------------------ the dialog side

class RunnerSeam_t {
 public:
  // The runner captures this object's address, so the seam must stay where it is and alive while
  // transfers run. The destructor takes the runner out again.
  explicit RunnerSeam_t(int result) {
    kdx::SetPpdTransferDialogRunner([this, result](const kdx::PpdXferRequest_t& request) {
      // The request is copied, so it can be examined after the transfer, and its pointer to the
      // database stays valid.
      requests.push_back(request);
      // Looked up while the dialog would be running: the image file is gone again when Send
      // returns.
      imageThere = std::filesystem::exists(glo::ToUtf8(request.imagePath));
      return result;
    });
  }
  ~RunnerSeam_t() { kdx::SetPpdTransferDialogRunner(nullptr); }
  std::vector<kdx::PpdXferRequest_t> requests;
  bool imageThere = false;
};

TEST(PocketPcDialogSide, RunTransferHandsTheChoiceToTheDialogAndOnlyOkCompletes) {
  ppd::test::HandheldFolder_t folder;
  folder.handheld.locations = {MapLocation("Storage Card", 100)};
  FixedWindows_t windows;
  kdx::PocketPD_t device;
  // Creates the window whose first row counts as selected. That is where the location in the
  // request comes from.
  device.CreateOptionsDialog({0}, nullptr);
  auto database = NewDatabase();
  {
    // The block matters: the seam's destructor clears the runner, so it must run before the second
    // seam installs its own. The other way round, the second runner would be removed.
    RunnerSeam_t seam(1);
    device.Send(*database, {0, 1});
    ASSERT_EQ(seam.requests.size(), 1u);
    EXPECT_TRUE(seam.imageThere);
    ASSERT_TRUE(seam.requests[0].location.has_value());
    EXPECT_EQ(seam.requests[0].location->GetName(), L"Storage Card");
    EXPECT_EQ(seam.requests[0].direction, 0);
    EXPECT_EQ(kdx::GetDeviceSettings().ppdLocation.Get(), L"Storage Card");
    EXPECT_FALSE(std::filesystem::exists(glo::ToUtf8(seam.requests[0].imagePath)));
    vdb::Database_t* first = device.Receive({1});
    EXPECT_EQ(seam.requests.back().direction, 1);
    // Receive hands back the very database that was in the request, not a copy of it.
    EXPECT_EQ(seam.requests.back().database.get(), first);
  }
  // With result 2 in place of 1 the same call is an incomplete transfer.
  RunnerSeam_t refused(2);
  EXPECT_THROW(device.Send(*database, {1}), kdx::IncompleteTransfer_t);
}

// ------------------------------------------------------ the transfer thread

struct PpdWorkerRig_t {
  PpdWorkerRig_t() {
    request.database = NewDatabase();
    request.imagePath = glo::FromUtf8((vdtest::MakeTempDir("ppdxfer") / "image.tmp").string());
    request.doneWait = 5000;
  }
  kdx::TransferUiFactory_t Factory() const {
    // The factory keeps its own share of the recorders, and each user interface it makes forwards
    // to that same set. Results can therefore be read from the rig after those interfaces are
    // destroyed.
    auto shared = recorders;
    return [shared](const dio::AccessPointIntf_t&) -> std::unique_ptr<kdx::TransferUiIntf_t> {
      return std::make_unique<kdxtest::ForwardingUi_t>(shared);
    };
  }
  // Runs the thread's main function directly on the test's thread, so everything it recorded can
  // be read as soon as this returns. Set kinds, direction and location beforehand.
  void Run() {
    dio::LocalAccessPoint_t accessPoint;
    kdx::PpdXferThread_t::ThreadMain(request, accessPoint, stop, Factory());
  }
  // An image of the size, built where the worker asks.
  void BuildImageOf(std::size_t size) {
    // Takes the place of the real map builder. The size is captured by value because the function
    // runs long after BuildImageOf has returned.
    request.buildImage = [size](tui::MessageBoxIntf_t&, thr::Progress_t&, thr::CancelRequested_t&,
                                kdx::MapImagePhaseChangeIntf_t& phases, const std::wstring& destination,
                                const vdb::Database_t&, const std::wstring&, const glo::Optional_t<std::uint64_t>&,
                                bool, bool) {
      // The build phase is announced before the work, as the worker's progress depends on the
      // builder to report it.
      phases.BuildPhase();
      // The stream is a temporary that closes at the end of this statement, so the file is
      // complete when the worker goes on to read it.
      std::ofstream(glo::ToUtf8(destination), std::ios::binary) << std::string(size, 'M');
    };
  }
  std::shared_ptr<kdxtest::Recorders_t> recorders = std::make_shared<kdxtest::Recorders_t>();
  kdx::PpdXferRequest_t request;
  win::Event_t stop{true, false};
};

TEST(PpdXferThread, ASentMapSetWaypointsAndTracksComeBackAndTheDialogCompletes) {
  ppd::test::HandheldFolder_t folder;
  folder.handheld.version = 110;
  folder.handheld.locations = {MapLocation("Card", 10)};
  PpdWorkerRig_t send;
  // 15,367 bytes, seven more than a whole multiple of 5120. If the remainder were lost, the size
  // check further down would show it.
  send.BuildImageOf(3 * 5120 + 7);
  for (int i = 0; i < 3; ++i)
    send.request.database->InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"WPT" + std::to_wstring(i))), WaypointAt(i));
  vdb::Track_t track = TrackOf(600);
  send.request.database->InsertTrack(vdb::TrackId_t(vdb::Name_t(L"MORNING")), track);
  {
    // The location is copied into the request and this device is released at the end of the block,
    // before the worker opens its own.
    const auto device = ppd::OpenDevice();
    std::vector<ppd::ZelStorageLocation_t> locations;
    device->GetStorageLocations(locations, 1);
    ASSERT_EQ(locations.size(), 1u);
    send.request.location = locations[0];
  }
  send.request.kinds = {0, 1, 4};
  send.Run();
  // Done without Closed is the mark of success: the dialog stays up with its closing text. The
  // failing transfers below end the other way round, closed and not done.
  EXPECT_TRUE(send.recorders->dialog.Done());
  EXPECT_FALSE(send.recorders->dialog.Closed());
  EXPECT_EQ(send.recorders->dialog.Title(), L"Transfer Complete");
  EXPECT_EQ(send.recorders->dialog.Line(tui::kIdcText2), L"The data was successfully sent.");
  EXPECT_TRUE(send.recorders->messages.Shown().empty());
  EXPECT_EQ(send.recorders->fatal.Count(), 0u);
  EXPECT_EQ(folder.handheld.locations[0].mapImage.size(), 3u * 5120 + 7);
  EXPECT_EQ(folder.handheld.waypoints.size(), 3u);
  EXPECT_EQ(folder.handheld.PointBatches(), (std::vector<std::size_t>{500, 100}));

  // A second rig has a new database and new recorders. Only the handheld folder links the two, so
  // what arrives here must have been stored there.
  PpdWorkerRig_t receive;
  receive.request.direction = 1;
  receive.request.kinds = {1, 4};
  receive.Run();
  EXPECT_TRUE(receive.recorders->dialog.Done());
  EXPECT_EQ(receive.recorders->dialog.Line(tui::kIdcText2), L"The data was successfully received.");
  const vdb::Database_t& back = *receive.request.database;
  EXPECT_EQ(back.GetWaypoints().size(), 3u);
  ASSERT_EQ(back.GetTracks().size(), 1u);
  EXPECT_EQ(back.GetTracks().begin()->second.GetPointCount(), 600u);
}

TEST(PpdXferThread, ACancelMidUploadAbandonsTheStreamAndTheOldMapSetStays) {
  ppd::test::HandheldFolder_t folder;
  folder.handheld.locations = {MapLocation("Main Memory", 1000)};
  PpdWorkerRig_t rig;
  rig.BuildImageOf(4 * 5120);
  // This device is only asked for the location but stays open through the test; the upload below
  // opens another.
  const auto device = ppd::OpenDevice();
  std::vector<ppd::ZelStorageLocation_t> locations;
  device->GetStorageLocations(locations, 1);
  rig.request.location = locations.at(0);
  rig.request.kinds = {0};
  kdxtest::ForwardingUi_t ui(rig.recorders);
  dio::LocalAccessPoint_t accessPoint;
  const kdx::TransferUiFactory_t factory = rig.Factory();
  {
    auto handheld = ppd::OpenDevice();
    // The worker is built by hand and its Send called directly, because ThreadMain takes a stop
    // event and offers no place for a functor that counts looks.
    kdx::PpdXferThread_t worker(rig.request, accessPoint, ui, factory);
    kdxtest::RecordingProgress_t progress;
    // The third look asks for the cancel, by which time the upload of the 20,480 byte image has
    // not finished.
    PpdCancelAfter_t cancel(2);
    EXPECT_THROW(worker.Send(cancel, *handheld, progress, handheld->GetProductData()), glo::Terminate_t);
  }
  // All 1000 old bytes are still there. The new image replaces the old one only when its stream is
  // completed, so giving up halfway costs the user nothing.
  EXPECT_EQ(folder.handheld.locations[0].mapImage, Bytes(1000, 0x11));
}

TEST(PpdXferThread, AStreamTakingLessThanGivenIsARemoteFailureShownAs8216) {
  ppd::test::HandheldFolder_t folder;
  folder.handheld.locations = {MapLocation("Main Memory", 1000)};
  // The stream accepts at most 4096 bytes of the 5120 offered. The short count must be treated as
  // a failure, or a truncated map set would be taken for a good one.
  folder.handheld.streamTakes = 4096;
  PpdWorkerRig_t rig;
  rig.BuildImageOf(5120);
  {
    const auto device = ppd::OpenDevice();
    std::vector<ppd::ZelStorageLocation_t> locations;
    device->GetStorageLocations(locations, 1);
    rig.request.location = locations.at(0);
  }
  rig.request.kinds = {0};
  rig.Run();
  ASSERT_EQ(rig.recorders->messages.Shown().size(), 1u);
  EXPECT_EQ(rig.recorders->messages.Shown()[0].first, L"A communications error has occurred with the Korvex Zel.\n");
  EXPECT_TRUE(rig.recorders->dialog.Closed());
  EXPECT_FALSE(rig.recorders->dialog.Done());
  EXPECT_EQ(folder.handheld.locations[0].mapImage, Bytes(1000, 0x11));
  // The failure leaves a reset pending on the connection shared by the whole process. No device is
  // opened after it here to clear the mark, so it is cleared by hand for the tests that follow.
  ppd::GetConnection().SetResetPending(false);
}

TEST(PpdXferThread, NoKindClosesTheDialogAfterTheProductDataAndVersion105IsTold) {
  {
    ppd::test::HandheldFolder_t folder;
    PpdWorkerRig_t rig;
    // The request still has its empty set of kinds. The worker may ask for the version, but no
    // other call may reach the handheld.
    rig.Run();
    EXPECT_TRUE(rig.recorders->dialog.Closed());
    for (const auto& call : folder.handheld.Calls()) EXPECT_EQ(call.first, "GetZelRAPIVersion");
  }
  ppd::test::HandheldFolder_t folder;
  // The worker tells the user that this version does not fit and closes the dialog. Only part of
  // the message is compared, since the rest is not the point here.
  folder.handheld.version = 105;
  PpdWorkerRig_t rig;
  rig.request.kinds = {1};
  rig.Run();
  ASSERT_EQ(rig.recorders->messages.Shown().size(), 1u);
  EXPECT_NE(rig.recorders->messages.Shown()[0].first.find(L"is not compatible with this version"), std::wstring::npos);
  EXPECT_TRUE(rig.recorders->dialog.Closed());
}

TEST(PpdXferThread, AnEmptyHandheldNamesTheKindsAskedForAndTheTransferFails) {
  ppd::test::HandheldFolder_t folder;
  PpdWorkerRig_t rig;
  rig.request.direction = 1;
  // The message is put together from the kinds asked for: 1, 3 and 4 give a list with commas and
  // "or", where two kinds are joined by "or" alone.
  rig.request.kinds = {1, 3, 4};
  rig.Run();
  ASSERT_EQ(rig.recorders->messages.Shown().size(), 1u);
  EXPECT_EQ(rig.recorders->messages.Shown()[0].first,
            L"The selected device has no waypoints, routes, or tracks on it.");
  EXPECT_TRUE(rig.recorders->dialog.Closed());
  EXPECT_FALSE(rig.recorders->dialog.Done());
}

TEST(PpdXferThread, ThePocketPcTableKnowsNoLongPhaseAndNotPhase10) {
  const kdx::ProgressTable_t& table = kdx::GetPocketPcProgressTable();
  EXPECT_FALSE(table.longPhase.has_value());
  EXPECT_EQ(table.phaseLine, tui::kIdcText1);
  EXPECT_EQ(table.donePhase, 15u);
  // These numbers must be absent, not present with an empty text, because the progress thread
  // treats a phase it cannot find as an error.
  for (const unsigned phase : {10u, 11u, 13u, 14u}) EXPECT_EQ(table.phases.count(phase), 0u);
  for (const unsigned phase : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 12u}) EXPECT_EQ(table.phases.count(phase), 1u);
  // Phase 4 has its text and no line of its own below.
  kdx::Progress_t progress(0, ioa::Phase_t::kInitializing);
  kdxtest::RecordingDialog_t dialog;
  kdxtest::RecordingFatal_t fatal;
  // The thread object is used without starting a thread: its display steps are called one at a
  // time, so the lines can be read without waiting.
  kdx::TransferProgressThread_t thread(table, progress, dialog, fatal, kdx::kDirectionSend);
  // The total is 10 and no step has been made, hence 0 percent below.
  progress.SetPhase(ioa::Phase_t::kPreparingRegion, 10);
  thread.ShowPhase();
  thread.ShowPosition();
  EXPECT_EQ(dialog.Line(tui::kIdcText1), L"Erasing previous map set...");
  EXPECT_EQ(dialog.Line(tui::kIdcText3), L"0% complete");
  // A phase the table lacks is reported and ends the loop.
  progress.SetPhase(static_cast<ioa::Phase_t>(10), 0);
  win::Event_t stop(true, false);
  // Nothing signals the stop event, so Run can return only because of the unknown phase. It
  // reports that once and does not mark the dialog as done.
  thread.Run(stop, 10);
  EXPECT_EQ(fatal.Count(), 1u);
  EXPECT_FALSE(dialog.Done());
}

}  // namespace
