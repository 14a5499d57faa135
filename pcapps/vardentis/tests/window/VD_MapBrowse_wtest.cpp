// The program browsing a real map: started with the generated dense product
// installed, its main window's map is drawn by the tile workers until the
// view is complete; the wheel zooms the land under the pointer and the hand
// tool drags it along; the marine chart shows what its records say. Everything goes through the window's event handlers
// and the toolkit's event loop, as it does for the user.

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_ChartLabel.h"
#include "VD_FrameTest.h"
#include "VD_MapViewTest.h"
#include "mapview/VD_MapWindow.h"
#include "gdi/GDI_DibSection.h"
#include "map/display/MAP_DisplayRepaint.h"
#include "map/render/MAP_MapColourTables.h"
#include "map/style/MAP_DisplaySettings.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitDenseChart.h"
#include "mapprops/MAP_FeaturePropertyDialogs.h"
#include "mapw/MAP_MenuPresenter.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_Registry.h"

namespace {

using vdapptest::PaintCounter_t;
using vdapptest::Picture_t;
using vdapptest::TakePicture;
using vdapptest::TakeScreenshot;
using vdapptest::WaitForCompleteView;

const mapkit::DenseProduct& Dense() { return mapkit::DenseChartProduct(); }

// The middle of the grid of detail maps: land all round at the scales the
// test uses.
geo::Position_t DenseMiddle() {
  const mapkit::DenseOptions options;
  const std::int32_t half = options.mapsAcross * options.cellsAcross * mapkit::kDenseCell / 2;
  return geo::Position_t(mapkit::kDenseNorth - half, mapkit::kDenseWest + half);
}

class MapBrowse : public vdapptest::FrameTest_t {
 public:
  // For the steps the tests share.
  using FrameTest_t::Start;
  using FrameTest_t::Stop;

 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
    mapkit::UseDenseChartStore();
    // The land product is the one last shown, at a remembered view over its
    // detail maps: the program starts there.
    tdb::Registry_t::Instance().SetMRUProduct(mapkit::kDenseProductKey);
    tdb::Registry_t::Instance().SaveView(mapkit::kDenseProductKey, DenseMiddle(), 128.0, 0.0);
  }

  static void Mouse(vd::MapWindow_t& window, wxEventType type, int x, int y, bool left) {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(x, y));
    e.SetLeftDown(left);
    e.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(e);
  }

  static std::size_t Colours(const Picture_t& picture) {
    return std::set<std::uint32_t>(picture.pixels.begin(), picture.pixels.end()).size();
  }
};

// The share of the pixels of the block (left, top, size square) of one
// picture that another shows moved by (dx, dy).
double Matching(const Picture_t& before, const Picture_t& after, int left, int top, int size, int dx, int dy) {
  std::size_t same = 0;
  for (int y = top; y < top + size; ++y) {
    for (int x = left; x < left + size; ++x) same += before.At(x, y) == after.At(x + dx, y + dy) ? 1 : 0;
  }
  return double(same) / double(size * size);
}

TEST_F(MapBrowse, TheInstalledProductsMapCompletesZoomsUnderTheWheelAndFollowsTheHand) {
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  ASSERT_EQ(window.GetProductSelection().GetId(), mapkit::kDenseProductKey);
  // Leaves the window before the frame goes, also when a check ends the
  // test early.
  auto counting = std::make_unique<PaintCounter_t>(window);
  PaintCounter_t& counter = *counting;

  // The first view: the workers' tiles make a map of many colours, where
  // before them only the background and its grid were drawn.
  ASSERT_TRUE(WaitForCompleteView(window, counter, -1)) << counter.completions << " views completed";
  const Picture_t first = TakePicture(window);
  ASSERT_GT(first.width, 300);
  ASSERT_GT(first.height, 300);
  EXPECT_GT(Colours(first), 10u);

  wxImage shot;
  const std::filesystem::path shotPath = TakeScreenshot(window, shot);
  RecordProperty("screenshot", shotPath.string());
  ASSERT_TRUE(std::filesystem::exists(shotPath));
  ASSERT_TRUE(shot.IsOk());
  EXPECT_EQ(shot.GetWidth(), first.width);
  EXPECT_EQ(shot.GetHeight(), first.height);
  // What the X server shows is the map the window painted.
  {
    std::size_t same = 0, looked = 0;
    for (int y = 20; y < first.height - 20; y += 7) {
      for (int x = 20; x < first.width - 20; x += 7) {
        const std::uint32_t p = first.At(x, y);
        const unsigned char* rgb = shot.GetData() + (std::size_t(y) * std::size_t(shot.GetWidth()) + std::size_t(x)) * 3;
        same += rgb[0] == ((p >> 16) & 0xFF) && rgb[1] == ((p >> 8) & 0xFF) && rgb[2] == (p & 0xFF) ? 1 : 0;
        ++looked;
      }
    }
    EXPECT_GT(double(same) / double(looked), 0.9) << same << " of " << looked;
  }

  // Zoom: a notch forward over land keeps the map under the pointer and,
  // once the finer view is complete, shows the land larger.
  const wxPoint pointer(first.width / 2 - 37, first.height / 2 + 23);
  const geo::Position_t under = window.GetProjector().ScreenToMap(gdi::Point_t(float(pointer.x), float(pointer.y)));
  const double scaleBefore = window.GetScale().GetScale();
  {
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetPosition(pointer);
    wheel.m_wheelRotation = 120;
    wheel.m_wheelDelta = 120;
    wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    wheel.SetEventObject(&window);
    const int completions = counter.completions;
    window.GetEventHandler()->ProcessEvent(wheel);
    EXPECT_LT(window.GetScale().GetScale(), scaleBefore);
    ASSERT_TRUE(WaitForCompleteView(window, counter, completions)) << counter.completions << " views completed";
  }
  const gdi::Point_t underNow = window.GetProjector().MapToScreen(under);
  EXPECT_NEAR(underNow.x, pointer.x, 1.5);
  EXPECT_NEAR(underNow.y, pointer.y, 1.5);
  const Picture_t zoomed = TakePicture(window);
  ASSERT_EQ(zoomed.width, first.width);
  ASSERT_EQ(zoomed.height, first.height);
  EXPECT_GT(Colours(zoomed), 10u);
  const int block = 160;
  EXPECT_LT(Matching(first, zoomed, pointer.x - block / 2, pointer.y - block / 2, block, 0, 0), 0.5)
      << "the land round the pointer looks as before the zoom";

  // Pan: a drag with the hand tool moves the land by the drag; the tiles
  // sit on a grid of map units, so the shift may round by a pixel.
  const int dx = 64, dy = -40;
  const int fromX = first.width / 2, fromY = first.height / 2;
  // The program starts with the zoom tool; the user picks the hand first.
  window.SetTool(&window.GetHandTool());
  ASSERT_EQ(window.GetTool(), &window.GetHandTool());
  {
    const int completions = counter.completions;
    Mouse(window, wxEVT_MOTION, fromX, fromY, false);
    Mouse(window, wxEVT_LEFT_DOWN, fromX, fromY, true);
    Mouse(window, wxEVT_MOTION, fromX + dx / 2, fromY + dy / 2, true);
    EXPECT_TRUE(window.IsPanning());
    Mouse(window, wxEVT_MOTION, fromX + dx, fromY + dy, true);
    Mouse(window, wxEVT_LEFT_UP, fromX + dx, fromY + dy, false);
    EXPECT_FALSE(window.IsPanning());
    ASSERT_TRUE(WaitForCompleteView(window, counter, completions)) << counter.completions << " views completed";
  }
  const Picture_t panned = TakePicture(window);
  ASSERT_EQ(panned.width, zoomed.width);
  const int left = zoomed.width / 2 - block / 2, top = zoomed.height / 2 - block / 2;
  double best = 0;
  for (int ey = -1; ey <= 1; ++ey) {
    for (int ex = -1; ex <= 1; ++ex) best = std::max(best, Matching(zoomed, panned, left, top, block, dx + ex, dy + ey));
  }
  EXPECT_GT(best, 0.9) << "the land did not move with the drag";
  EXPECT_LT(Matching(zoomed, panned, left, top, block, 0, 0), 0.5) << "the land stayed where it was";

  counting.reset();
  Stop();
}

// The marine chart drawn from the records in its map: the navaid's light
// sectors in their colours at their bearings (opposite them, seen from the
// sea), and the coloured area in the map colour of its code.
TEST_F(MapBrowse, TheMarineChartShowsTheLightSectorsAndColoursOfItsRecords) {
  const mapkit::DenseMarineRecords& r = Dense().records;
  const geo::Position_t navaid(r.navaidLat, r.navaidLon);
  tdb::Registry_t::Instance().SetMRUProduct(mapkit::kDenseMarineProductKey);
  tdb::Registry_t::Instance().SaveView(mapkit::kDenseMarineProductKey,
                                       geo::Position_t(r.navaidLat - 50 * 256, r.navaidLon - 60 * 256), 128.0, 0.0);
  map::DisplaySettings_t& settings = map::DisplaySettings_t::Instance();
  const bool sectors = settings.GetDisplaySectors();
  settings.SetDisplaySectors(true);
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  ASSERT_EQ(window.GetProductSelection().GetId(), mapkit::kDenseMarineProductKey);
  auto counting = std::make_unique<PaintCounter_t>(window);
  ASSERT_TRUE(WaitForCompleteView(window, *counting, -1)) << counting->completions << " views completed";
  const Picture_t picture = TakePicture(window);
  const auto at = [&](double x, double y) -> std::uint32_t {
    const int ix = int(std::lround(x)), iy = int(std::lround(y));
    if (ix < 0 || iy < 0 || ix >= picture.width || iy >= picture.height) return 0;
    return picture.At(ix, iy);
  };
  // A sector pixel: its colour's own channel well above the other two.
  const auto sectorNear = [&](double x, double y, int channel) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const std::uint32_t p = at(x + dx, y + dy);
        const int c[3] = {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
        const int others = std::max(c[(channel + 1) % 3], c[(channel + 2) % 3]);
        if (c[channel] > 90 && c[channel] > 2 * others) return true;
      }
    return false;
  };
  const gdi::Point_t centre = window.GetProjector().MapToScreen(navaid);
  struct Bearing_t {
    double degrees;
    int channel;  // 0 red, 1 green, 2 blue
  };
  for (const Bearing_t& b : {Bearing_t{30, 0}, Bearing_t{65, 0}, Bearing_t{100, 0}, Bearing_t{150, 1},
                             Bearing_t{180, 1}, Bearing_t{220, 1}, Bearing_t{270, 2}, Bearing_t{320, 2},
                             Bearing_t{355, 2}}) {
    const double a = (b.degrees + 180.0) * 3.14159265358979 / 180.0;
    const double x = centre.x + 100 * std::sin(a), y = centre.y - 100 * std::cos(a);
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_EQ(sectorNear(x, y, channel), channel == b.channel) << "bearing " << b.degrees << " colour " << channel;
  }
  const gdi::Point_t ne = window.GetProjector().MapToScreen(geo::Position_t(r.areaBox[0], r.areaBox[1]));
  const gdi::Point_t sw = window.GetProjector().MapToScreen(geo::Position_t(r.areaBox[2], r.areaBox[3]));
  const std::uint32_t areaRgb = map::GetMapColour(r.areaColour).GetValue() & 0xFFFFFFu;
  int inside = 0, coloured = 0;
  for (float y = ne.y + 6; y < sw.y - 6; y += 7)
    for (float x = sw.x + 6; x < ne.x - 6; x += 7, ++inside) coloured += (at(x, y) & 0xFFFFFFu) == areaRgb ? 1 : 0;
  EXPECT_GT(inside, 30);
  EXPECT_GT(coloured, inside * 2 / 3) << "the area's colour";
  counting.reset();
  Stop();
  settings.SetDisplaySectors(sectors);
}

// A map feature of the running program under the pointer: resting the
// pointer on the chart's navaid shows its name in a popup; a right click
// there, where the navaid lies in the water area, offers both to choose
// from, and the navaid's "Feature Properties..." opens its dialog.
class PickingPresenter_t : public map::MenuPresenterIntf_t {
 public:
  int Track(const map::PopupMenu_t& menu, wxWindow&, const gdi::Point_t&) override {
    std::vector<std::wstring> texts;
    for (const map::PopupMenu_t::Item_t& item : menu.GetItems()) texts.push_back(item.text);
    menus.push_back(texts);
    // The choice among the features: the named one; the context menu: its
    // properties.
    for (const map::PopupMenu_t::Item_t& item : menu.GetItems()) {
      if (item.command == map::Window_t::kFeaturePropertiesCommand) return item.command;
      if (item.text.find(name) != std::wstring::npos) return item.command;
    }
    return 0;
  }
  std::wstring name;
  std::vector<std::vector<std::wstring>> menus;
};

// Starts the program on the chart at a feature's position, rests the
// pointer there and right-clicks, choosing the feature by its label's text
// and then its "Feature Properties...". The dialog that opens is handed to
// inspect and closed; the label's text is returned, shown tells whether a
// dialog opened.
std::wstring ShowChartFeatureProperties(MapBrowse& test, const geo::Position_t& at, std::uint32_t label,
                                        const std::function<void(wxDialog&)>& inspect, bool& shown) {
  shown = false;
  tdb::Registry_t::Instance().SetMRUProduct(mapkit::kDenseMarineProductKey);
  tdb::Registry_t::Instance().SaveView(mapkit::kDenseMarineProductKey, at, 128.0, 0.0);
  vd::MainFrame_t& frame = test.Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  EXPECT_EQ(window.GetProductSelection().GetId(), mapkit::kDenseMarineProductKey);
  auto counting = std::make_unique<PaintCounter_t>(window);
  EXPECT_TRUE(WaitForCompleteView(window, *counting, -1)) << counting->completions << " views completed";
  window.SetTool(&window.GetHandTool());

  const std::wstring name = vdapptest::ChartLabelText(at, label);
  EXPECT_FALSE(name.empty());

  frame.Raise();
  vdapptest::SettleFrame();
  const gdi::Point_t spot = window.GetProjector().MapToScreen(at);
  const wxPoint screen = window.ClientToScreen(wxPoint(int(std::lround(spot.x)), int(std::lround(spot.y))));
  wxUIActionSimulator mouse;
  mouse.MouseMove(screen);
  for (int i = 0; i < 600 && window.GetPopupText().empty(); ++i) {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
  auto presenter = std::make_shared<PickingPresenter_t>();
  presenter->name = name;
  window.SetMenuPresenter(presenter);
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    inspect(d);
    shown = true;
    d.EndModal(wxID_OK);
  });
  mouse.MouseClick(wxMOUSE_BTN_RIGHT);
  for (int i = 0; i < 600 && !shown; ++i) {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
  vdwx::WhenModalDialogShows({});
  window.SetMenuPresenter(nullptr);
  counting.reset();
  test.Stop();
  return name;
}

map::PropertyList_t ListRows(afx::ListCtrl_t<int>& list) {
  map::PropertyList_t rows;
  for (int r = 0; r < list.GetItemCount(); ++r) rows.emplace_back(list.GetItemText(r, 0), list.GetItemText(r, 1));
  return rows;
}

// "Feature Properties..." on one of the chart's lights lists its name, its
// character and one line per sector, as the chart was written.
TEST_F(MapBrowse, FeaturePropertiesOfALightListItsTypeAndSectors) {
  const mapkit::DenseLight* light = nullptr;
  for (const mapkit::DenseLight& l : Dense().lights)
    if (!l.navaid && l.sectorCount == 3 && light == nullptr) light = &l;
  ASSERT_NE(light, nullptr);
  map::PropertyList_t rows;
  bool shown = false;
  const std::wstring name = ShowChartFeatureProperties(
      *this, geo::Position_t(light->lat, light->lon), light->label,
      [&](wxDialog& d) {
        if (auto* list = dynamic_cast<map::NameValuePropertiesDialog_t*>(&d)) rows = ListRows(list->GetList());
      },
      shown);
  ASSERT_TRUE(shown) << "no properties dialog";
  ASSERT_EQ(rows.size(), 6u) << "Name, Light Type and four sectors";
  EXPECT_EQ(rows[0], (std::pair<std::wstring, std::wstring>(L"Name", name)));
  EXPECT_EQ(rows[1], (std::pair<std::wstring, std::wstring>(L"Light Type", L"Unknown")));
  // Written as red of 8 miles, green of 10, an unlit gap and white of 12.
  const wchar_t* const sectors[] = {L"Red, 8nm, ", L"Green, 10nm, ", L"Unlit, ", L"White, 12nm, "};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rows[2 + i].first, L"Light Sector");
    EXPECT_EQ(rows[2 + i].second.rfind(sectors[i], 0), 0u) << rows[2 + i].second;
  }
}

// "Feature Properties..." on the chart's coverage area opens the chart
// dialog, which lists the chart's name and the unit of its soundings.
TEST_F(MapBrowse, FeaturePropertiesOfAChartAreaOpenTheChartDialog) {
  const mapkit::DenseMarineRecords& r = Dense().records;
  const geo::Position_t at((r.chartBox[0] + r.chartBox[2]) / 2, (r.chartBox[1] + r.chartBox[3]) / 2);
  map::PropertyList_t rows;
  bool shown = false, chartDialog = false;
  const std::wstring name = ShowChartFeatureProperties(
      *this, at, r.chartLabel,
      [&](wxDialog& d) {
        if (auto* dialog = dynamic_cast<map::MarineChartPropertiesDialog_t*>(&d)) {
          chartDialog = true;
          rows = ListRows(dialog->GetList());
        }
      },
      shown);
  ASSERT_TRUE(shown) << "no properties dialog";
  ASSERT_TRUE(chartDialog) << "not the chart dialog";
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), (std::pair<std::wstring, std::wstring>(L"Chart Name", name)));
  EXPECT_NE(std::find(rows.begin(), rows.end(), std::pair<std::wstring, std::wstring>(L"Soundings Stored in", L"Meters")),
            rows.end());
}

TEST_F(MapBrowse, AMapFeatureUnderThePointerShowsItsNameIsChosenAmongOthersAndOpensItsProperties) {
  const mapkit::DenseMarineRecords& r = Dense().records;
  const geo::Position_t navaid(r.navaidLat, r.navaidLon);
  tdb::Registry_t::Instance().SetMRUProduct(mapkit::kDenseMarineProductKey);
  tdb::Registry_t::Instance().SaveView(mapkit::kDenseMarineProductKey, navaid, 128.0, 0.0);
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  ASSERT_EQ(window.GetProductSelection().GetId(), mapkit::kDenseMarineProductKey);
  auto counting = std::make_unique<PaintCounter_t>(window);
  ASSERT_TRUE(WaitForCompleteView(window, *counting, -1)) << counting->completions << " views completed";
  window.SetTool(&window.GetHandTool());

  // The navaid's name as the chart labels it, read apart from the window.
  const std::wstring name = vdapptest::ChartLabelText(navaid, r.navaidLabel);
  ASSERT_FALSE(name.empty());

  frame.Raise();
  vdapptest::SettleFrame();
  const gdi::Point_t at = window.GetProjector().MapToScreen(navaid);
  const wxPoint screen = window.ClientToScreen(wxPoint(int(std::lround(at.x)), int(std::lround(at.y))));
  wxUIActionSimulator mouse;
  mouse.MouseMove(screen);
  for (int i = 0; i < 600 && window.GetPopupText().empty(); ++i) {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
  EXPECT_EQ(window.GetPopupText().substr(0, name.size()), name) << "the popup under the pointer";

  auto presenter = std::make_shared<PickingPresenter_t>();
  presenter->name = name;
  window.SetMenuPresenter(presenter);
  std::wstring dialogTitle;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    dialogTitle = d.GetTitle().ToStdWstring();
    d.EndModal(wxID_OK);
  });
  mouse.MouseClick(wxMOUSE_BTN_RIGHT);
  for (int i = 0; i < 600 && dialogTitle.empty(); ++i) {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
  vdwx::WhenModalDialogShows({});
  ASSERT_GE(presenter->menus.size(), 2u);
  const std::vector<std::wstring>& choice = presenter->menus[0];
  EXPECT_GE(choice.size(), 2u) << "the navaid and the water round it";
  EXPECT_EQ(std::count_if(choice.begin(), choice.end(),
                          [&](const std::wstring& text) { return text.find(name) != std::wstring::npos; }),
            1);
  const std::vector<std::wstring>& context = presenter->menus[1];
  EXPECT_NE(std::find(context.begin(), context.end(), L"Feature Properties..."), context.end());
  EXPECT_FALSE(dialogTitle.empty()) << "no properties dialog";
  window.SetMenuPresenter(nullptr);
  counting.reset();
  Stop();
}

}  // namespace
