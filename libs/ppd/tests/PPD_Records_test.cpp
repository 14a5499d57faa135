// The map library's calls and records against devsim's handheld.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devsim/DevSimHandheld.h"
#include "ppd/PPD_Device.h"
#include "ppd/PPD_Exception.h"
#include "ppd/PPD_LocationList.h"
#include "ppd/tests/PPD_HandheldFolder.h"

namespace {

// The defaults are what later checks rely on: 5000 bytes free, and an image of 1000 bytes that
// shows up as used space and as the old map set.
devsim::HandheldLocation Location(std::uint8_t kind, const std::string& name, const std::string& path = {}) {
  devsim::HandheldLocation location;
  location.kind = kind;
  location.name = name;
  location.path = path;
  location.freeBytes = 5000;
  location.mapImage.assign(1000, 0x11);
  location.vdt = {'V', 'D', 'T'};
  return location;
}

// The call log is not cleared between requests, so all holds every size offered for the function
// since the handheld was made, in call order.
std::size_t OfferedFor(const devsim::Handheld& handheld, const std::string& function, std::vector<std::size_t>& all) {
  all.clear();
  for (const auto& [name, offered] : handheld.Calls())
    if (name == function) all.push_back(offered);
  return all.size();
}

TEST(Records, LocationListsGrowByDoublingAndGiveUpPast128) {
  ppd::test::HandheldFolder_t folder;
  // Seventeen is one more than the first offer holds. With 9728 bytes for 128 records a record
  // takes 76, so 1216 bytes hold 16 of them and the doubled 2432 hold 32.
  for (int i = 0; i < 17; ++i) folder.handheld.locations.push_back(Location(1, "Card " + std::to_string(i)));
  std::unique_ptr<ppd::Device_t> device = ppd::OpenDevice();
  std::vector<ppd::ZelStorageLocation_t> locations;
  device->GetStorageLocations(locations, 1);
  EXPECT_EQ(locations.size(), 17u);
  std::vector<std::size_t> offered;
  OfferedFor(folder.handheld, "GetStorageLocations", offered);
  EXPECT_EQ(offered, (std::vector<std::size_t>{1216, 2432}));

  // Two hundred records do not fit the last offer of 128 either. After four tries the list stays
  // empty and nothing is thrown; the first two sizes expected below are left from the earlier
  // request.
  folder.handheld.locations.assign(200, Location(1, "Many"));
  locations.clear();
  device->GetStorageLocations(locations, 1);
  EXPECT_TRUE(locations.empty());
  OfferedFor(folder.handheld, "GetStorageLocations", offered);
  EXPECT_EQ(offered, (std::vector<std::size_t>{1216, 2432, 1216, 2432, 4864, 9728}));
}

TEST(Records, OnlyLocationsOfTheKindAskedForInReplyOrder) {
  // Both versions filter by kind and keep the order, but only 110 delivers a path; with 100 it
  // stays empty.
  for (const std::int32_t version : {100, 110}) {
    ppd::test::HandheldFolder_t folder;
    folder.handheld.version = version;
    // The kind 2 entry sits in the middle, so the second location returned is the third of the
    // reply.
    folder.handheld.locations = {Location(1, "Main Memory", "\\"), Location(2, "POI", "\\POI"),
                                 Location(1, "Storage Card", "\\Storage Card")};
    std::unique_ptr<ppd::Device_t> device = ppd::OpenDevice();
    std::vector<ppd::ZelStorageLocation_t> locations;
    device->GetStorageLocations(locations, 1);
    ASSERT_EQ(locations.size(), 2u);
    EXPECT_EQ(locations[0].GetName(), L"Main Memory");
    EXPECT_EQ(locations[1].GetName(), L"Storage Card");
    EXPECT_EQ(locations[1].GetUsedSpace(), 1000u);
    EXPECT_EQ(locations[1].GetFreeSpace(), std::optional<std::uint64_t>(5000));
    EXPECT_EQ(locations[1].GetPath(), version == 110 ? L"\\Storage Card" : L"");
    std::vector<std::uint8_t> vdt;
    device->GetLocationVDT(locations[1], vdt);
    EXPECT_EQ(vdt, (std::vector<std::uint8_t>{'V', 'D', 'T'}));
  }
}

TEST(Records, TextsThatFillTheirFieldsAreCutToLeaveRoomForTheZero) {
  ppd::test::HandheldFolder_t folder;
  folder.handheld.version = 110;
  // Of 40 name characters 31 remain and of 300 path characters 255, which with the ending zero
  // makes fields of 32 and 256.
  folder.handheld.locations = {Location(1, std::string(40, 'N'), std::string(300, 'p'))};
  std::unique_ptr<ppd::Device_t> device = ppd::OpenDevice();
  std::vector<ppd::ZelStorageLocation_t> locations;
  device->GetStorageLocations(locations, 1);
  ASSERT_EQ(locations.size(), 1u);
  EXPECT_EQ(locations[0].GetName(), std::wstring(31, L'N'));
  EXPECT_EQ(locations[0].GetPath(), std::wstring(255, L'p'));
}

TEST(Records, TheVersion110UnitInformationNamesTheDevice) {
  ppd::test::HandheldFolder_t folder;
  folder.handheld.version = 110;
  folder.handheld.hasProtocols = true;
  // Each protocol is a letter and a number; the text joins them with a space between entries.
  folder.handheld.protocols = {{'A', 100}, {'D', 110}};
  std::unique_ptr<ppd::Device_t> device = ppd::OpenDevice();
  EXPECT_EQ(ppd::GetConnection().GetDeviceName(), L"Korvex Zel Pro");
  const ioa::ProductData_t product = device->GetProductData();
  EXPECT_EQ(product.GetProductId(), 1234);
  EXPECT_EQ(product.GetSoftwareVersion(), 310);
  ASSERT_TRUE(device->GetProtocols().has_value());
  EXPECT_EQ(device->GetProtocols()->GetText(), "A100 D110");
  // The id is above 2147483647, so it would turn negative if it passed through a signed 32-bit
  // value.
  EXPECT_EQ(device->GetUnitId(), 3456789012u);
}

TEST(Records, AVersion110HandheldWithoutProtocolsHasNone) {
  ppd::test::HandheldFolder_t folder;
  folder.handheld.version = 110;
  // The device lives only to the end of this statement, so its use is given back before folder
  // restores the former back end.
  EXPECT_FALSE(ppd::OpenDevice()->GetProtocols().has_value());
}

TEST(Records, TrackPointsMustComeWhole) {
  ppd::test::HandheldFolder_t folder;
  devsim::HandheldTrack track;
  track.name = "Hike";
  track.points.resize(499);
  folder.handheld.tracks = {track};
  std::unique_ptr<ppd::Device_t> device = ppd::OpenDevice();
  ASSERT_EQ(device->GetTrackCount(), 1);
  const std::optional<ppd::TrackHeader_t> header = device->GetTrackDescription(0);
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->name, "Hike");
  EXPECT_EQ(header->pointCount, 499u);
  std::vector<ppd::TrackPoint_t> points(500);
  // The 77 is a marker: a request for 500 points of a 499-point track must return false and leave
  // the caller's points untouched.
  points[0].latitude = 77;
  EXPECT_FALSE(device->GetTrackPoints({0, 0, 500}, points));
  EXPECT_EQ(points[0].latitude, 77);
  std::vector<ppd::TrackPoint_t> fewer(499);
  EXPECT_TRUE(device->GetTrackPoints({0, 0, 499}, fewer));
  // An index past the last track is a failed call and throws, while a reply that is too short only
  // gives no header.
  EXPECT_THROW(device->GetTrackDescription(1), ppd::Error_t);
  folder.handheld.SetReply("GetTrackDescription", devsim::Handheld::Reply::Short);
  EXPECT_FALSE(device->GetTrackDescription(0).has_value());
}

TEST(Records, TracksGoUpWithTheirPoints) {
  ppd::test::HandheldFolder_t folder;
  folder.handheld.refusedTrackPrefix = "Refused";
  std::unique_ptr<ppd::Device_t> device = ppd::OpenDevice();
  ppd::TrackHeader_t header = ppd::Device_t::NewTrackHeader();
  // 50 ASCII bytes and a two-byte character: the cut keeps no half of it.
  header.name = std::string(50, 'x') + "\xC3\xA9" + "tail";
  // Starts at a value that is no track; PutTrack sets the handle that the point calls then use.
  std::int32_t handle = -1;
  ASSERT_TRUE(device->PutTrack(header, handle));
  EXPECT_EQ(folder.handheld.tracks.at(0).name, std::string(50, 'x'));
  std::vector<ppd::TrackPoint_t> points(3);
  points[0].newSegment = true;
  // Together with newSegment this makes the points differ from default ones, so the comparison
  // after reading back proves something. 12.5 is exact in a float and survives unchanged.
  points[2].altitude = 12.5f;
  EXPECT_TRUE(device->PutTrackPoints(handle, points));
  std::vector<ppd::TrackPoint_t> back(3);
  ASSERT_TRUE(device->GetTrackPoints({handle, 0, 3}, back));
  EXPECT_EQ(back, points);
  // A track the handheld refuses is an answer, not a failed call: false and no exception.
  header.name = "Refused one";
  EXPECT_FALSE(device->PutTrack(header, handle));
  folder.handheld.SetReply("PutTrackPoints", devsim::Handheld::Reply::Short);
  EXPECT_FALSE(device->PutTrackPoints(0, points));
}

TEST(Records, WaypointBlocksAndCategories) {
  ppd::test::HandheldFolder_t folder;
  folder.handheld.version = 110;
  std::unique_ptr<ppd::Device_t> device = ppd::OpenDevice();
  std::unique_ptr<ppd::ZelWaypoint_t> waypoint = device->NewWaypoint();
  ASSERT_EQ(waypoint->GetBlock().size(), ppd::kWaypointBlock110);
  // Makes the block differ from a new one, so the block read back must be the one sent.
  waypoint->GetBlock()[0] = 1;
  EXPECT_TRUE(device->PutWaypoint(*waypoint));
  EXPECT_EQ(device->GetWaypointCount(), 1);
  const std::unique_ptr<ppd::ZelWaypoint_t> back = device->GetWaypoint(0);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetBlock(), waypoint->GetBlock());

  // An empty name on the handheld leaves the caller's text in place, so names[0] stays "mine"
  // while names[1] is overwritten.
  folder.handheld.categories[0].clear();
  std::vector<std::wstring> names(16, L"mine");
  device->GetWaypointCategories(names);
  EXPECT_EQ(names[0], L"mine");
  EXPECT_EQ(names[1], L"Category 2");
  names[3] = L"A name of twenty characters";
  EXPECT_TRUE(device->PutWaypointCategories(names));
  // Of the 27 characters 17 are kept, the last being the space after "twenty".
  EXPECT_EQ(folder.handheld.categories[3], "A name of twenty ");

  // A short reply means no waypoint and gives null; one longer than the buffer offered throws.
  folder.handheld.SetReply("GetWaypoint", devsim::Handheld::Reply::Short);
  EXPECT_FALSE(device->GetWaypoint(0));
  folder.handheld.SetReply("GetWaypoint", devsim::Handheld::Reply::Long);
  EXPECT_THROW(device->GetWaypoint(0), ppd::MemoryOverflow_t);
}

TEST(Records, Version100HasNoCategories) {
  ppd::test::HandheldFolder_t folder;
  std::unique_ptr<ppd::Device_t> device = ppd::OpenDevice();
  // Counted after the device is opened, so the calls made for opening do not matter. Version 100
  // must answer both category methods without any remote call.
  const std::size_t calls = folder.handheld.Calls().size();
  std::vector<std::wstring> names(16, L"kept");
  device->GetWaypointCategories(names);
  EXPECT_FALSE(device->PutWaypointCategories(names));
  EXPECT_EQ(names, std::vector<std::wstring>(16, L"kept"));
  EXPECT_EQ(folder.handheld.Calls().size(), calls);
}

TEST(Records, AStreamTakingLessThanGivenIsAnError) {
  ppd::test::HandheldFolder_t folder;
  folder.handheld.locations = {Location(1, "Storage Card")};
  // The far side takes 4096 bytes of a 5120-byte piece. The stream call itself need not fail: the
  // difference between given and taken is enough for the error.
  folder.handheld.streamTakes = 4096;
  std::unique_ptr<ppd::Device_t> device = ppd::OpenDevice();
  std::vector<ppd::ZelStorageLocation_t> locations;
  device->GetStorageLocations(locations, 1);
  ASSERT_EQ(locations.size(), 1u);
  device->OpenLocationForWrite(locations[0], 5120);
  const std::vector<std::uint8_t> piece(5120, 0x22);
  EXPECT_THROW(device->Write(piece.data(), 5120), ppd::Error_t);
}

TEST(Records, OnlyACompleteStreamReplacesTheMapSet) {
  struct Case {
    bool cancel;
    std::size_t sent;
    bool replaced;
  };
  // The announced size is 6000 each time. Sending all of it replaces the image, stopping at 5000
  // does not, and a cancel keeps the old image even after all 6000 bytes went out.
  for (const Case c : {Case{false, 6000, true}, Case{false, 5000, false}, Case{true, 6000, false}}) {
    ppd::test::HandheldFolder_t folder;
    folder.handheld.locations = {Location(1, "Storage Card")};
    {
      // The inner scope destroys the device before the image is looked at, so whatever it does to
      // end the stream has happened by then.
      std::unique_ptr<ppd::Device_t> device = ppd::OpenDevice();
      std::vector<ppd::ZelStorageLocation_t> locations;
      device->GetStorageLocations(locations, 1);
      device->OpenLocationForWrite(locations.at(0), 6000);
      const std::vector<std::uint8_t> bytes(c.sent, 0x33);
      // At most 5120 bytes go in one write: 6000 are sent as 5120 and 880, and 5000 as a single
      // piece.
      for (std::size_t at = 0; at < bytes.size(); at += 5120)
        device->Write(bytes.data() + at, static_cast<std::uint32_t>(std::min<std::size_t>(5120, bytes.size() - at)));
      if (c.cancel) device->Cancel();
    }
    const std::vector<std::uint8_t>& image = folder.handheld.locations[0].mapImage;
    // The 1000 bytes are the image Location gave the card, still there when the stream did not
    // count.
    EXPECT_EQ(image.size(), c.replaced ? 6000u : 1000u) << c.sent << c.cancel;
  }
}

TEST(Records, FailingCallsAreErrors) {
  ppd::test::HandheldFolder_t folder;
  std::unique_ptr<ppd::Device_t> device = ppd::OpenDevice();
  folder.handheld.SetReply("GetStorageLocations", devsim::Handheld::Reply::Fail);
  std::vector<ppd::ZelStorageLocation_t> locations;
  EXPECT_THROW(device->GetStorageLocations(locations, 1), ppd::Error_t);
  std::vector<std::wstring> reported;
  // The same failure that throws from the device is caught by the list, which stays empty and
  // hands one text to the callback.
  ppd::DeviceLocationList_t list(*device, true, 1, [&](const std::wstring& text) { reported.push_back(text); });
  EXPECT_TRUE(list.GetLocations().empty());
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], L"A communications error has occurred with the Korvex Zel.\n");
}

TEST(Options, SizeTexts) {
  // The unit is chosen after rounding: 1022975 bytes round to 999 KB, but 1023488 are 999.5 KB and
  // would need a fourth digit, so they become 0.98 MB. In the same way 10485248 bytes, just under
  // 10 MB, round up to 10.0 with one decimal, where 1.00 has two.
  const std::pair<std::uint64_t, const wchar_t*> cases[] = {
      {0, L"0 KB"},           {1000000, L"977 KB"},       {1022975, L"999 KB"},
      {1023488, L"0.98 MB"},  {1048064, L"1.00 MB"},      {10485248, L"10.0 MB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(ppd::FormatSize(bytes), text) << bytes;
}

TEST(Options, TheRememberedNameSelectsItsRowElseTheFirst) {
  const std::vector<std::wstring> names = {L"Main Memory", L"Storage Card", L"storage card"};
  EXPECT_EQ(ppd::SelectRow(names, L"Storage Card"), 1u);
  // The comparison regards case: this spelling matches neither card, so the first row is taken, as
  // it is for an empty name.
  EXPECT_EQ(ppd::SelectRow(names, L"STORAGE CARD"), 0u);
  EXPECT_EQ(ppd::SelectRow(names, L""), 0u);
  const ppd::ZelStorageLocation_t location(0, 1, 1000, 5000, L"Card", L"");
  // In free-space mode the used space counts as available too: 1000 + 5000 = 6000 bytes, which is
  // 5.86 and rounds to 6 KB. Otherwise only the used 1000 bytes are shown.
  EXPECT_EQ(ppd::SizeText(location, true), L"6 KB");
  EXPECT_EQ(ppd::SizeText(location, false), L"1 KB");
}

}  // namespace
