#pragma once
// What a file-based device gives back of a document, compared with what was
// sent: a custom map (a KML overlay of one picture) with every field the
// KMZ file of a device carries set (the writer has no style, look or
// colour), compared field by field and the picture byte by byte; a raster
// overlay likewise; and the waypoints' photo links. Header only: the includer links gtest and the
// user-data database.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "geo/GEO_Box.h"
#include "glo/GLO_StringConv.h"

#include "support/TestEnv.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_KmlOverlayData.h"
#include "win/WIN_Path.h"

namespace vdtest {

// The picture is written at the path given.
inline vdb::KmlOverlayData_t RichCustomMap(const std::filesystem::path& picture) {
  WriteFileBytes(picture, std::string("\x89PNG\r\n\x1a\n", 8) + "lake picture");
  using Overlay_t = vdb::KmlGroundOverlay_t;
  Overlay_t ground;
  ground.name = std::wstring(L"Lake at dawn");
  ground.visibility = false;
  ground.open = true;
  ground.address = std::wstring(L"1 Shore Road");
  ground.phoneNumber = std::wstring(L"555 0100");
  ground.snippet = std::wstring(L"Short");
  ground.description = std::wstring(L"The north shore");
  ground.drawOrder = 3;
  ground.altitude = 12.5;
  ground.altitudeMode = Overlay_t::AltitudeMode_t::kAbsolute;
  Overlay_t::DegreesBox_t box;
  box.north = 47.6;
  box.south = 47.5;
  box.east = -122.1;
  box.west = -122.3;
  box.rotation = 15.0;
  ground.latLonBox = box;
  Overlay_t::Icon_t icon;
  icon.refreshMode = Overlay_t::Icon_t::RefreshMode_t::kOnInterval;
  icon.viewRefreshTime = 30.0f;
  icon.viewBoundScale = 0.75f;
  icon.viewFormat = std::wstring(L"BBOX");
  icon.httpQuery = std::wstring(L"q=1");
  ground.icon = icon;
  ground.SetImage(picture.wstring(), false, false);
  return vdb::KmlOverlayData_t({ground}, {});
}

// Every field of each ground overlay; where the picture lies differs (the
// receive unpacks it into a folder of its own), its bytes do not.
inline void ExpectSameCustomMap(const vdb::KmlOverlayData_t& sent, const vdb::KmlOverlayData_t& back) {
  ASSERT_EQ(back.groundOverlays.size(), sent.groundOverlays.size());
  EXPECT_FALSE(back.jnxMetadata.IsSet());
  for (const auto& [index, a] : sent.groundOverlays) {
    SCOPED_TRACE(index);
    ASSERT_EQ(back.groundOverlays.count(index), 1u);
    const vdb::KmlGroundOverlay_t& b = back.groundOverlays.at(index);
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.visibility, a.visibility);
    EXPECT_EQ(b.open, a.open);
    EXPECT_EQ(b.address, a.address);
    EXPECT_EQ(b.phoneNumber, a.phoneNumber);
    EXPECT_EQ(b.snippet, a.snippet);
    EXPECT_EQ(b.description, a.description);
    EXPECT_EQ(b.lookAt, a.lookAt);
    EXPECT_EQ(b.styleUrl, a.styleUrl);
    EXPECT_EQ(b.color, a.color);
    EXPECT_EQ(b.drawOrder, a.drawOrder);
    EXPECT_EQ(b.altitude, a.altitude);
    EXPECT_EQ(b.altitudeMode, a.altitudeMode);
    EXPECT_EQ(b.latLonBox, a.latLonBox);
    EXPECT_EQ(b.jnxTileMetadata, a.jnxTileMetadata);
    ASSERT_TRUE(b.icon.IsSet());
    EXPECT_EQ(b.icon.Get().refreshMode, a.icon.Get().refreshMode);
    EXPECT_EQ(b.icon.Get().viewRefreshTime, a.icon.Get().viewRefreshTime);
    EXPECT_EQ(b.icon.Get().viewBoundScale, a.icon.Get().viewBoundScale);
    EXPECT_EQ(b.icon.Get().viewFormat, a.icon.Get().viewFormat);
    EXPECT_EQ(b.icon.Get().httpQuery, a.icon.Get().httpQuery);
    EXPECT_EQ(ReadFileBytes(win::ToSystemPath(b.GetImagePath())), ReadFileBytes(win::ToSystemPath(a.GetImagePath())));
  }
}

// A raster overlay (imagery) of two tiles on two levels, every field of its
// description and of each tile set; the tiles' pictures are written in the
// folder.
inline vdb::KmlOverlayData_t RichRasterOverlay(const std::filesystem::path& folder) {
  using Overlay_t = vdb::KmlGroundOverlay_t;
  vdb::KmlOverlayData_t::JnxMetadata_t metadata;
  metadata.text1 = L"Ridge imagery";
  metadata.text2 = L"Summer 2024";
  metadata.text3 = L"Aerial";
  metadata.number = 7;
  metadata.bounds = geo::Box_t(0x10200000, 0x10100000, 0x0A200000, 0x0A100000);
  metadata.levels[1] = {L"Overview", L"1:50000", L"coarse", 1};
  metadata.levels[2] = {L"Detail", L"1:10000", L"fine", 2};
  std::vector<Overlay_t> tiles;
  for (int i = 0; i < 2; ++i) {
    Overlay_t::JnxTileMetadata_t tile;
    tile.value = 0x123456789LL * (i + 1);
    tile.order = 10 + i;
    tile.width = static_cast<std::uint16_t>(256 << i);
    tile.height = static_cast<std::uint16_t>(128 << i);
    tile.text = L"tile " + std::to_wstring(i);
    tile.box = geo::Box_t(0x10200000 - i * 0x40000, 0x10180000 - i * 0x40000, 0x0A200000, 0x0A100000);
    Overlay_t ground({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, glo::Optional_t<Overlay_t::JnxTileMetadata_t>(tile));
    const std::filesystem::path picture = folder / ("tile" + std::to_string(i) + ".jpg");
    WriteFileBytes(picture, std::string("\xFF\xD8\xFF\xE0", 4) + "tile picture " + std::to_string(i));
    ground.SetImage(picture.wstring(), false, false);
    tiles.push_back(ground);
  }
  return vdb::KmlOverlayData_t(tiles, glo::Optional_t<vdb::KmlOverlayData_t::JnxMetadata_t>(metadata));
}

// The description whole, and each tile in order with its metadata, its draw
// order and the bytes of its picture (which the receive keeps in a folder
// of its own).
inline void ExpectSameRasterOverlay(const vdb::KmlOverlayData_t& sent, const vdb::KmlOverlayData_t& back) {
  ASSERT_TRUE(back.jnxMetadata.IsSet());
  EXPECT_TRUE(back.jnxMetadata.Get() == sent.jnxMetadata.Get());
  ASSERT_EQ(back.groundOverlays.size(), sent.groundOverlays.size());
  auto b = back.groundOverlays.begin();
  for (const auto& [index, a] : sent.groundOverlays) {
    SCOPED_TRACE(index);
    ASSERT_TRUE(b->second.jnxTileMetadata.IsSet());
    EXPECT_TRUE(b->second.jnxTileMetadata.Get() == a.jnxTileMetadata.Get());
    EXPECT_EQ(b->second.drawOrder, a.drawOrder);
    EXPECT_EQ(ReadFileBytes(win::ToSystemPath(b->second.GetImagePath())),
              ReadFileBytes(win::ToSystemPath(a.GetImagePath())));
    ++b;
  }
}

// Every sent waypoint back with as many links, in order: a web address as it
// was, a photo of this PC as a copy in the local folder with its bytes.
inline void ExpectPhotoLinksBack(const vdb::Database_t& sent, const vdb::Database_t& back, const std::wstring& folder) {
  for (const auto& [key, waypoint] : sent.GetWaypoints()) {
    const std::string name = glo::ToUtf8(key.GetName().GetText());
    const vdb::Waypoint_t* received = back.FindWaypoint(key);
    ASSERT_NE(received, nullptr) << name;
    ASSERT_EQ(received->links.size(), waypoint.links.size()) << name;
    for (std::size_t i = 0; i < waypoint.links.size(); ++i) {
      const std::wstring& link = received->links[i];
      if (waypoint.links[i].rfind(L"https:", 0) == 0) {
        EXPECT_EQ(link, waypoint.links[i]) << name;
        continue;
      }
      EXPECT_EQ(link.rfind(folder, 0), 0u) << glo::ToUtf8(link);
      EXPECT_EQ(ReadFileBytes(win::ToSystemPath(link)), ReadFileBytes(win::ToSystemPath(waypoint.links[i]))) << name;
    }
  }
}

}  // namespace vdtest
