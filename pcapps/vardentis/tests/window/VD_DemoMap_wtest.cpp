// The demo product as a newcomer sees it: the program started on it and
// zoomed onto a coast, drawn by the tile workers into the map window.

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_FrameTest.h"
#include "VD_MapViewTest.h"
#include "VD_Registry.h"
#include "VD_UnitTransferTest.h"
#include "devsim/DevSimMassStorage.h"
#include "devsim/DevSimProfile.h"
#include "mapview/VD_MapWindow.h"
#include "mapw/MAP_MapSelectionTool.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_StringConv.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/devices/KDX_Drives.h"
#include "kdx/devices/KDX_Finder.h"
#include "spo/SPO_SerialPortSettings.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "win/WIN_Path.h"

#ifdef VD_DEMO_DIR
#include "DemoProduct.h"
#endif

namespace {

using vdapptest::PaintCounter_t;
using vdapptest::Picture_t;
using vdapptest::Luminance;

// Writes the picture as a PNG for a person to look at.
void SavePicture(const Picture_t& picture, const std::filesystem::path& path) {
  wxImage image(picture.width, picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t p = picture.At(x, y);
      image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
  image.SaveFile(wxString(path.string()), wxBITMAP_TYPE_PNG);
}

// A point of the window, in pixels.
struct Pixel_t {
  double x, y;
};

// The lines of the kind (type) of a detail map, as the window shows them.
std::vector<std::vector<Pixel_t>> LinesOnScreen(const demomap::DemoMap_t& map, std::uint16_t type,
                                                 const vd::MapWindow_t& window) {
  std::vector<std::vector<Pixel_t>> lines;
  for (const demomap::DemoObject_t& line : map.lines) {
    if (line.type != type) continue;
    std::vector<Pixel_t> points;
    for (const auto& [lat, lon] : line.points) {
      const gdi::Point_t p = window.GetProjector().MapToScreen(geo::Position_t(lat, lon));
      points.push_back({p.x, p.y});
    }
    lines.push_back(std::move(points));
  }
  return lines;
}

double DistanceToSegment(const Pixel_t& p, const Pixel_t& a, const Pixel_t& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Rows of a part of the picture that hold pixels darker than kInk, in bands
// of rows in a row: each band's first and last row and its darkest pixel.
constexpr int kInk = 80;
struct Band_t {
  int top, bottom, darkest;
};
std::vector<Band_t> DarkBands(const Picture_t& picture, int left, int right, int top, int bottom) {
  std::vector<Band_t> bands;
  for (int y = top; y < bottom; ++y) {
    int darkest = 255;
    for (int x = left; x < right; ++x) darkest = std::min(darkest, Luminance(picture.At(x, y)));
    if (darkest >= kInk) continue;
    if (!bands.empty() && bands.back().bottom == y - 1) {
      bands.back().bottom = y;
      bands.back().darkest = std::min(bands.back().darkest, darkest);
    } else {
      bands.push_back({y, y, darkest});
    }
  }
  return bands;
}

// The lightest colour's luminance among the pixels of the rectangle: the box
// a text is written on.
int Lightest(const Picture_t& picture, int left, int right, int top, int bottom) {
  int lightest = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x < right; ++x) lightest = std::max(lightest, Luminance(picture.At(x, y)));
  return lightest;
}

class DemoMap : public vdapptest::FrameTest_t {
 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
#ifdef VD_DEMO_DIR
    vdapptest::RegisterDemoProduct();
#endif
  }
  // The view at the scale named, centred on the position, once complete.
  Picture_t ViewAt(vd::MapWindow_t& window, PaintCounter_t& counter, const geo::Position_t& centre,
                   const std::wstring& scaleName) {
    const std::vector<std::wstring> names = vd::MapWindow_t::GetScaleNames();
    int level = -1;
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == scaleName) level = static_cast<int>(names.size() - 1 - i);
    EXPECT_GE(level, 0) << "no scale " << std::string(scaleName.begin(), scaleName.end());
    // A view still being assembled could report its completion after the
    // change below and pass for the new one.
    EXPECT_TRUE(vdapptest::PumpFor([&] { return window.GetDisplay().IsComplete(); }));
    int completions = counter.completions;
    window.SetZoomLevel(level);
    window.CenterOn(centre);
    EXPECT_TRUE(vdapptest::WaitForCompleteView(window, counter, completions));
    // The view is settled once two complete pictures in a row agree.
    Picture_t picture = vdapptest::TakePicture(window);
    for (int i = 0; i < 5; ++i) {
      completions = counter.completions;
      vdapptest::PumpFor([] { return false; }, std::chrono::milliseconds(300));
      if (counter.completions != completions) {
        EXPECT_TRUE(vdapptest::WaitForCompleteView(window, counter, completions));
      }
      Picture_t again = vdapptest::TakePicture(window);
      const bool same = again.pixels == picture.pixels;
      picture = std::move(again);
      if (same) break;
    }
    return picture;
  }
};

// The first start with the demo as the only product says in the status bar
// what the demo holds and how to install a product; the next start does not.
TEST_F(DemoMap, TheFirstStartOnTheDemoAloneSaysOnceHowToInstallAProduct) {
#ifndef VD_DEMO_DIR
  GTEST_SKIP() << "the demo product is not generated in this build";
#else
  win::GetSettingsKey().DeleteValue(L"DemoNoteShown");
  const wxString note = "The demo map shows coastlines and borders only. To see a map product you own, install it: "
                        "vardentis-products add <product folder>";
  {
    vd::MainFrame_t& frame = Start();
    EXPECT_EQ(frame.GetStatusBar()->GetStatusText(0), note);
    // Across the whole bar, as a menu prompt is.
    EXPECT_EQ(frame.GetStatusBar()->GetStatusWidth(0), -1);
    Stop();
  }
  vd::MainFrame_t& again = Start();
  EXPECT_EQ(again.GetStatusBar()->GetStatusText(0), "0 Items Selected");
#endif
}

// Zoomed onto the Ligurian coast, the detail map's intermediate shoreline is
// drawn where the data has it: sea on one side of it and land on the other,
// along every longer piece of it in view. Nothing dark is smeared over the
// land or the sea away from the lines, and the screen texts can be read.
TEST_F(DemoMap, ZoomedOntoACoastTheDetailMapsDrawTheirCoastlineAndTheTextsCanBeRead) {
#ifndef VD_DEMO_DIR
  GTEST_SKIP() << "the demo product is not generated in this build";
#else
  const demomap::Demo_t demo = demomap::BuildDemo(demomap::ReadDemoInput(VD_GSHHG_DIR));
  // Genoa lies in the third row of 20-degree tiles from the north, first column.
  const auto detail = std::find_if(demo.details.begin(), demo.details.end(),
                                   [](const demomap::DemoMap_t& m) { return m.id == demomap::kFirstDetailId + 36; });
  ASSERT_NE(detail, demo.details.end());

  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  ASSERT_EQ(window.GetProductSelection().GetId(), demomap::kProductKey);
  auto counting = std::make_unique<PaintCounter_t>(window);
  const geo::Position_t genoa(geo::LatitudeFromDegrees(44.3), geo::LongitudeFromDegrees(9.2));
  const Picture_t picture = ViewAt(window, *counting, genoa, L"3 mi");
  ASSERT_GT(picture.width, 300);
  ASSERT_GT(picture.height, 300);
  if (const char* folder = std::getenv("VD_PICTURE_DIR")) SavePicture(picture, std::filesystem::path(folder) / "demo-3mi.png");

  // Land and sea: the two colours most of the picture has.
  std::map<std::uint32_t, std::size_t> counts;
  for (const std::uint32_t p : picture.pixels) ++counts[p & 0xFFFFFF];
  std::vector<std::pair<std::size_t, std::uint32_t>> byCount;
  for (const auto& [colour, count] : counts) byCount.push_back({count, colour});
  std::sort(byCount.rbegin(), byCount.rend());
  ASSERT_GE(byCount.size(), 2u);
  const std::uint32_t first = byCount[0].second, second = byCount[1].second;
  EXPECT_GT(byCount[0].first + byCount[1].first, picture.pixels.size() * 9 / 10);

  const auto colourAt = [&picture](double x, double y) -> std::uint32_t {
    const int ix = static_cast<int>(std::lround(x)), iy = static_cast<int>(std::lround(y));
    if (ix < 0 || iy < 0 || ix >= picture.width || iy >= picture.height) return 0xFF000000u;
    return picture.At(ix, iy) & 0xFFFFFF;
  };
  // The screen texts and the scale bar sit in the bottom rows.
  const int mapBottom = picture.height - 40;
  const auto shores = LinesOnScreen(*detail, 0x15, window);
  std::size_t looked = 0, divided = 0;
  for (const auto& line : shores) {
    for (std::size_t i = 1; i < line.size(); ++i) {
      // Every 8 pixels along the piece, away from its ends (where the next
      // piece turns), 4 pixels to either side.
      const Pixel_t a = line[i - 1], b = line[i];
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      if (length < 10) continue;
      const double nx = -(b.y - a.y) / length * 4, ny = (b.x - a.x) / length * 4;
      for (double along = 5; along <= length - 5; along += 8) {
        const Pixel_t at{a.x + (b.x - a.x) * along / length, a.y + (b.y - a.y) * along / length};
        if (at.x < 10 || at.y < 10 || at.x > picture.width - 10 || at.y > mapBottom) continue;
        const std::uint32_t left = colourAt(at.x + nx, at.y + ny), right = colourAt(at.x - nx, at.y - ny);
        ++looked;
        if ((left == first && right == second) || (left == second && right == first)) ++divided;
      }
    }
  }
  ASSERT_GE(looked, 10u) << "too little of the coast in view";
  EXPECT_GE(divided, looked * 9 / 10) << divided << " of " << looked << " pieces of the coast divide land from sea";

  // Darker than the borders' colour only on or beside a shoreline or border.
  const auto borders = LinesOnScreen(*detail, 0x1E, window);
  int borderLuminance = 255;
  for (const auto& line : borders)
    for (std::size_t i = 1; i < line.size(); ++i) {
      const std::uint32_t c = colourAt((line[i - 1].x + line[i].x) / 2, (line[i - 1].y + line[i].y) / 2);
      if (c != first && c != second && (c >> 24) == 0) borderLuminance = std::min(borderLuminance, Luminance(c));
    }
  if (borderLuminance == 255) borderLuminance = 128;  // no border in view: the borders' grey
  std::size_t stray = 0;
  for (int y = 0; y < mapBottom; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (Luminance(picture.At(x, y)) >= borderLuminance) continue;
      const Pixel_t p{double(x), double(y)};
      bool nearLine = false;
      for (const auto* lines : {&shores, &borders})
        for (const auto& line : *lines)
          for (std::size_t i = 1; i < line.size() && !nearLine; ++i) nearLine = DistanceToSegment(p, line[i - 1], line[i]) < 2.5;
      // The window's frame.
      if (!nearLine && x > 2 && y > 2 && x < picture.width - 3) ++stray;
    }
  }
  EXPECT_EQ(stray, 0u) << "dark pixels away from every line";

  // The screen texts: dark letters on their light boxes, wholly inside the
  // pane (the focus frame takes its outer 4 pixels). The attributions at the
  // bottom left, two lines over the sea ...
  const int splitX = picture.width * 3 / 4, inside = picture.height - 4;
  const std::vector<Band_t> attributions = DarkBands(picture, 5, splitX, picture.height - 40, inside);
  ASSERT_FALSE(attributions.empty()) << "no dark attribution text";
  for (const Band_t& line : attributions) {
    EXPECT_LT(line.darkest, 60) << line.top;
    EXPECT_GT(Lightest(picture, 5, splitX, line.top, line.bottom), 220) << line.top;
  }
  EXPECT_TRUE(DarkBands(picture, 5, splitX, inside, picture.height).empty()) << "a line is cut by the pane's edge";
  // ... and the scale bar's label above the bar at the bottom right: the
  // upper of two bands, the bar the lower.
  const std::vector<Band_t> scale = DarkBands(picture, splitX, picture.width - 5, picture.height - 60, inside);
  ASSERT_GE(scale.size(), 2u) << "no dark label above the scale bar";
  EXPECT_LT(scale.front().darkest, 60);
  EXPECT_GT(Lightest(picture, splitX, picture.width - 5, scale.front().top, scale.front().bottom), 220);
  counting.reset();
  Stop();
#endif
}

}  // namespace


namespace {

// A user without a product of their own makes a map set of the demo's
// detail maps and sends it: the Map tool chosen from the Tools menu, a click
// on the detail map over Genoa, Transfer > Send To Device to a mass-storage
// unit (a folder standing for one). The unit's map image carries the tile
// and the set's directory, and Receive From Device into a new document gives
// the same entry back under the set's name.
TEST_F(DemoMap, ADetailMapChosenWithTheMapToolGoesToAMassStorageUnitAndComesBack) {
#ifndef VD_DEMO_DIR
  GTEST_SKIP() << "the demo product is not generated in this build";
#else
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  const kdx::Drives_t::Scanner_t drives = kdx::Drives_t::SetScanner([](kdx::Drives_t&) {});
  spo::GetSerialPortSettings().DoSerial().Set(false);
  const std::wstring unitName = L"Demo Unit";
  const std::filesystem::path unit = win::ToSystemPath(kdx::GetDevicesFolder() + unitName);
  devsim::Profile profile = devsim::NewerUnitProfile();
  profile.unitName = glo::ToUtf8(unitName);
  devsim::WriteMassStorageUnit(unit, devsim::TransferUnitDescription(profile), "KorvexDevice.XML");
  kdx::GetDeviceSettings().lastDevice.Set(unitName);

  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  auto counting = std::make_unique<PaintCounter_t>(window);
  const geo::Position_t genoa(geo::LatitudeFromDegrees(44.3), geo::LongitudeFromDegrees(9.2));
  ViewAt(window, *counting, genoa, L"300 mi");
  frame.Raise();
  vdapptest::SettleFrame();
  vdtest::PumpUntil([&] { return frame.IsActive(); });
  wxMenu* tools = input.OpenMenu(frame, L"Tools");
  ASSERT_NE(tools, nullptr);
  input.ChooseItem(*tools, vd::ToWindowId(vd::MapWindow_t::kMapToolCommand));
  vdtest::PumpUntil([&] { return window.GetTool() == &window.GetMapTool(); });
  const gdi::Point_t at = window.GetProjector().MapToScreen(genoa);
  const wxPoint client(static_cast<int>(at.x), static_cast<int>(at.y));
  input.MoveTo(window, client + wxPoint(3, 3));
  input.MoveTo(window, client);
  input.Click(window, client);
  const vdb::Database_t& db = vd::Document_t::GetDocument().GetDatabase();
  vdtest::PumpUntil([&] { return !db.GetMaps().empty(); });
  ASSERT_EQ(db.GetMaps().size(), 1u);
  const vdb::Map_t chosen = *db.GetMaps().begin();
  EXPECT_EQ(chosen.regionId, demomap::kFirstDetailId + 36);
  EXPECT_EQ(chosen.productId, demomap::kProductKey);
  const vdb::VolumeLabel_t label = db.GetVolumeLabel();
  EXPECT_FALSE(label.text.empty());

  const vdapptest::PointerTransfer_t sent = vdapptest::TransferByPointer(input, frame, vd::cmd::kSendToDevice);
  EXPECT_TRUE(sent.transferShown);
  EXPECT_EQ(sent.chosen, unitName);
  EXPECT_TRUE(sent.mapsTicked);
  EXPECT_TRUE(sent.unitDone);
  for (const vdapptest::Box_t& box : vdapptest::Boxes()) ADD_FAILURE() << glo::ToUtf8(box.text);
  const std::string image = vdtest::ReadFileBytes(unit / "Korvex/kmapsupp.img");
  EXPECT_NE(image.find("VARDENTI"), std::string::npos);
  EXPECT_NE(image.find(std::to_string(demomap::kFirstDetailId + 36)), std::string::npos);

  vdapptest::NewUnsavedDocument(frame);
  vd::Registry_t::Instance().Transfer().ShowNewTransferMethodPrompt().Set(false);
  const vdapptest::PointerTransfer_t received = vdapptest::TransferByPointer(input, frame, vd::cmd::kReceiveFromDevice);
  EXPECT_TRUE(received.unitDone);
  for (const vdapptest::Box_t& box : vdapptest::Boxes()) ADD_FAILURE() << glo::ToUtf8(box.text);
  const vdb::Database_t& back = vd::Document_t::GetDocument().GetDatabase();
  ASSERT_EQ(back.GetMaps().size(), 1u);
  const vdb::Map_t& map = *back.GetMaps().begin();
  EXPECT_EQ(map.regionId, chosen.regionId);
  EXPECT_EQ(map.productId, chosen.productId);
  EXPECT_EQ(map.GetName().GetText(), chosen.GetName().GetText());
  EXPECT_EQ(map.productText, chosen.productText);
  EXPECT_EQ(map.mapText, chosen.mapText);
  EXPECT_EQ(back.GetVolumeLabel().text, label.text);
  std::error_code ignored;
  std::filesystem::remove_all(unit, ignored);
  kdx::Drives_t::SetScanner(drives);
  kdx::Drives_t::Instance().Reset();
#endif
}

}  // namespace
