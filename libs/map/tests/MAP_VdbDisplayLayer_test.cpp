// The user-data display layer over a real document database: what it draws,
// in which order and with which flags, and what it answers to a nearest
// search.

#include "map/display/MAP_VdbDisplayLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MAP_UserDataTestSupport.h"
#include "gdi/pc/GDI_LogFont.h"
#include "geo/GEO_Region.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_PointerQueue.h"
#include "map/display/MAP_SubselectionIntf.h"
#include "map/features/MAP_NearestFeatures.h"
#include "map/features/MAP_NearestSearch.h"
#include "gdi/GDI_ImageCodec.h"
#include "support/TestEnv.h"
#include "vdb/records/VDB_Thumbnail.h"
#include "map/render/MAP_UserDataPolyline.h"
#include "map/render/MAP_VdbImages.h"
#include "map/style/MAP_MapFont.h"
#include "vdb/database/VDB_ActiveData.h"
#include "vdb/records/VDB_Color.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Filter.h"
#include "vdb/records/VDB_KmlOverlayData.h"
#include "vdb/database/VDB_Selection.h"
#include "vdb/records/VDB_WaypointType.h"

namespace {

using maptest::At;
using maptest::DrawCall_t;
using maptest::RecordingCanvas_t;
using maptest::RecordingRenderer_t;
using maptest::ScreenProjector;

// Lines: 100 m are about half a pixel, so no vertex markers.
constexpr double kLineScale = 20000.0;
// Waypoints: the icon factor is 1 and unselected waypoints keep labels.
constexpr double kWaypointScale = 826.0;
// The line colour of style 2, which marks a picked stretch whatever the colour of its record.
constexpr std::uint32_t kOrange = 0xE1FF9000u;
// An opaque line of vdb::Color_t::kRed has the same value, so this tells a proximity circle only
// in a document without such lines.
constexpr std::uint32_t kProximityRed = 0xFFFF0000u;

// These helpers build a key from the name alone, so calling one again with the same name gives a
// key that finds the same record.
vdb::WaypointId_t Wpt(const std::wstring& name) { return vdb::WaypointId_t(vdb::Name_t(name)); }
vdb::RouteId_t Rte(const std::wstring& name) { return vdb::RouteId_t(vdb::Name_t(name)); }
vdb::TrackId_t Trk(const std::wstring& name) { return vdb::TrackId_t(vdb::Name_t(name)); }
vdb::KmlOverlayDataId_t Kovl(const std::wstring& name) { return vdb::KmlOverlayDataId_t(vdb::Name_t(name)); }

// Nothing has to react to a change here: the tests draw by hand after selecting, and the layer
// reads the selection as it draws.
class TestSelection_t : public vdb::Selection_t {
 public:
  void OnSelectionChanged() override {}
};

// Activation copies the record of the database, as the application does.
class TestActiveData_t : public vdb::ActiveData_t {
 public:
  explicit TestActiveData_t(const vdb::Database_t& database) : m_database(database) {}
  // The result of the look-up is dereferenced unchecked, as in the methods below, so a record must
  // be inserted before it is activated.
  void ActivateRoute(const vdb::RouteId_t& key) override { SetActiveRoute(key, *m_database.FindRoute(key)); }
  void ActivateTrack(const vdb::TrackId_t& key) override { SetActiveTrack(key, *m_database.FindTrack(key)); }
  void ActivateWaypoint(const vdb::WaypointId_t& key) override {
    SetActiveWaypoint(key, *m_database.FindWaypoint(key));
  }
  void ActivateKmlOverlay(const vdb::KmlOverlayDataId_t& key) override {
    SetActiveKmlOverlay(key, *m_database.FindKmlOverlay(key));
  }
  void ActivateWaypointGroup(const vdb::WaypointId_t&) override {}

 private:
  const vdb::Database_t& m_database;
};

// Hides the waypoints named in it.
class TestFilter_t : public vdb::FilterIntf_t {
 public:
  bool AcceptRoute(const vdb::RouteId_t&) const override { return true; }
  bool AcceptTrack(const vdb::TrackId_t&) const override { return true; }
  bool AcceptWaypoint(const vdb::WaypointId_t& key) const override { return !hidden.count(key.GetName().GetText()); }
  std::set<std::wstring> hidden;
};

// A picked stretch of points [first, end) of a track, or of via points of a
// route, by ordinal.
class TestSubselection_t : public map::SubselectionIntf_t {
 public:
  // Setting the pointer is what switches the range on. The begin and end getters dereference it,
  // so they may be called only while this answers true; the route getters follow the same rule.
  bool HasTrackPointRange() const override { return track != nullptr; }
  const vdb::Key_t& GetTrackKey() const override { return trackKey; }
  vdb::Track_t::point_iterator GetTrackPointsBegin() const override { return track->IteratorAt(first); }
  // One past the last picked point: first = 2 and end = 9 pick the seven points 2 to 8.
  vdb::Track_t::point_iterator GetTrackPointsEnd() const override { return track->IteratorAt(end); }
  bool HasRouteRange() const override { return route != nullptr; }
  vdb::Route_t::const_via_iterator GetRouteRangeBegin() const override {
    // The ordinals are counted from the first via point with the route's via iterator, so they are
    // not indexes into route.points.
    return std::next(route->BeginVias(), std::ptrdiff_t(first));
  }
  vdb::Route_t::const_via_iterator GetRouteRangeEnd() const override {
    return std::next(route->BeginVias(), std::ptrdiff_t(end));
  }
  // Both pointers are borrowed from the document's database. A test sets one of them and leaves
  // the other null, so that a single kind of range is active.
  const vdb::Track_t* track = nullptr;
  vdb::TrackId_t trackKey;
  const vdb::Route_t* route = nullptr;
  std::size_t first = 0, end = 0;
};

// An open document: the database and what the application keeps about it.
class Document_t : public map::VdbRenderDatasetIntf_t {
 public:
  // Keeps a reference, so the projector must outlive the document. It should also be the one the
  // layer draws with, or the screen coordinates given to the Add methods lose their meaning.
  explicit Document_t(const map::ProjectorIntf_t& projector) : projector(projector) {}
  const vdb::Database_t& GetDatabase() const override { return db; }
  const vdb::FilterIntf_t& GetFilter() const override { return filter; }
  const vdb::SelectionIntf_t& GetSelection() const override { return selection; }
  const map::SubselectionIntf_t& GetSubselection() const override { return subselection; }
  const vdb::ActiveData_t& GetActiveData() const override { return active; }

  // Sets the display mode to symbol and name, for tests that read labels; the overload below
  // inserts the record just as the caller built it.
  void AddWaypoint(const std::wstring& name, float x, float y) {
    vdb::Waypoint_t waypoint(At(projector, x, y));
    waypoint.displayMode = vdb::kDisplaySymbolAndName;
    AddWaypoint(name, waypoint);
  }
  void AddWaypoint(const std::wstring& name, const vdb::Waypoint_t& waypoint) {
    db.InsertWaypoint(Wpt(name), waypoint);
    // Each Add call closes its own transaction, so a test can draw or search straight after it.
    db.EndTransaction();
  }
  // A track along the row, 20 points from x0 to x1.
  const vdb::Track_t& AddTrack(const std::wstring& name, std::int32_t colour, float y, float x0 = 40,
                               float x1 = 360) {
    vdb::Track_t track;
    track.color = colour;
    // Dividing by 19 puts the first point on x0 and the last on x1. With the default ends the
    // points are 320 / 19, about 16.8 pixels, apart.
    for (int i = 0; i < 20; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(At(projector, x0 + (x1 - x0) * i / 19.0f, y)));
    db.InsertTrack(Trk(name), track);
    db.EndTransaction();
    // Returns the record held by the database, not the local one that was inserted. Subselections
    // need this, as their pointers outlive the call.
    return *db.FindTrack(Trk(name));
  }
  // A route through new waypoints at the points (named after the route).
  const vdb::Route_t& AddRoute(const std::wstring& name, std::int32_t colour,
                               const std::vector<gdi::Point_t>& points) {
    vdb::Route_t route;
    for (std::size_t i = 0; i < points.size(); ++i) {
      // The waypoints are named "R.0", "R.1" and so on. Tests use these names to hide a route's
      // waypoints through the filter.
      const std::wstring point = name + L"." + std::to_wstring(i);
      db.InsertWaypoint(Wpt(point), vdb::Waypoint_t(At(projector, points[i].x, points[i].y)));
      vdb::Path_t path;
      // A path leads from its point to the next one, so the last point keeps an empty path. Three
      // points give two legs, and a single point gives none.
      if (i + 1 < points.size()) {
        path.polyline.Append(At(projector, points[i].x, points[i].y));
        path.polyline.Append(At(projector, points[i + 1].x, points[i + 1].y));
        path.bounds = geo::Box_t(path.polyline);
      }
      route.points.emplace_back(Wpt(point), path);
    }
    route.RecalculateBounds();
    route.color = colour;
    vdb::RouteId_t key = Rte(name);
    db.InsertRoute(key, route);
    db.EndTransaction();
    return *db.FindRoute(Rte(name));
  }

  const map::ProjectorIntf_t& projector;
  vdb::Database_t db{vdb::Name_t(L""), 32};
  TestFilter_t filter;
  TestSelection_t selection;
  TestSubselection_t subselection;
  // Holds a reference to db. Members are built in the order of their declaration and destroyed in
  // reverse, so db must stay above it.
  TestActiveData_t active{db};
};

// The font is process-wide state, so tests that read labels set it themselves and do not depend on
// what ran before. In a LOGFONT a negative height means character height, here 13, and not cell
// height.
void UseLabelTestFont() {
  LOGFONTW font{};
  font.lfHeight = -13;
  font.lfWeight = gdi::kFontWeightNormal;
  gdi::SetFaceName(font, L"DejaVu Sans");
  map::MapFont_t::Instance().Set(font);
}

// The canvas refers to the renderer, so the renderer has to be declared first. A new Drawing_t
// starts with an empty log, which is why tests that draw twice use two.
struct Drawing_t {
  RecordingRenderer_t renderer;
  RecordingCanvas_t canvas{renderer};
};

// The layer is built anew for each drawing, so whatever shows comes from the document's present
// state and not from an earlier call.
void DrawLayer(const Document_t& document, const map::ProjectorIntf_t& projector, Drawing_t& drawing) {
  map::VdbDisplayLayer_t(document, projector, drawing.canvas).Draw();
}

// Leaves the alpha at zero, so callers mask a pen with 0xFFFFFF before comparing. That way the
// halo (0x50), the unselected line (0x96) and the selected line (0xFF) of one record all match.
std::uint32_t Rgb(std::int32_t code) {
  const vdb::Color_t::Rgb_t rgb = vdb::Color_t::GetRgb(code);
  return (std::uint32_t(rgb.red) << 16) | (std::uint32_t(rgb.green) << 8) | rgb.blue;
}

bool IsLine(const DrawCall_t& c) { return c.op == "DrawPolyline" || c.op == "DrawPolylines"; }

// The records whose lines were drawn, in order, known by the colour of the
// pen (whatever its alpha); the calls of one record count once.
std::vector<std::wstring> LineOrder(const RecordingRenderer_t& r, const std::map<std::uint32_t, std::wstring>& byRgb) {
  std::vector<std::wstring> order;
  for (const DrawCall_t& c : r.calls) {
    if (!IsLine(c)) continue;
    // Pens that belong to no record, such as contrast outlines, are passed over, so they do not
    // split the calls of one record.
    const auto it = byRgb.find(c.colour & 0xFFFFFFu);
    if (it == byRgb.end()) continue;
    // Only neighbouring entries are merged. A record drawn again after another one appears twice,
    // so a wrong second pass shows up in the list. For this to work, every record needs an RGB of
    // its own.
    if (order.empty() || order.back() != it->second) order.push_back(it->second);
  }
  return order;
}

// The last line pen of the record's colour: its alpha tells selected
// (0xFF) from not (0x96).
std::uint32_t LastPenOf(const RecordingRenderer_t& r, std::int32_t code) {
  // Later calls overwrite earlier ones. The halo is drawn before the line, so its 0x50 gives way
  // to the line's own alpha; 0 means that the colour was not drawn at all.
  std::uint32_t pen = 0;
  for (const DrawCall_t& c : r.calls)
    if (IsLine(c) && (c.colour & 0xFFFFFFu) == Rgb(code)) pen = c.colour;
  return pen;
}

std::vector<std::wstring> Texts(const RecordingRenderer_t& r) {
  std::vector<std::wstring> texts;
  for (const DrawCall_t& c : r.Of("DrawText")) texts.push_back(c.text);
  return texts;
}

// The order is built from groups: unselected tracks and routes, selected tracks and routes, the
// active track, the active route, then the picked stretch. Within a group the keys decide, so T1
// precedes T2 although it was inserted later. T4 is both selected and active and must appear once,
// with the active ones.
TEST(VdbDisplayLayer, TracksAndRoutesGoUnselectedThenSelectedThenActiveThenTheStretch) {
  const auto p = ScreenProjector(kLineScale);
  Document_t doc(p);
  doc.AddTrack(L"T2", vdb::Color_t::kDarkRed, 20);
  doc.AddTrack(L"T1", vdb::Color_t::kRed, 40);  // sorts before T2
  doc.AddTrack(L"T3", vdb::Color_t::kDarkGreen, 60);
  doc.AddTrack(L"T4", vdb::Color_t::kDarkYellow, 80);
  doc.AddRoute(L"R1", vdb::Color_t::kDarkBlue, {{40, 100}, {200, 100}, {360, 100}});
  doc.AddRoute(L"R2", vdb::Color_t::kDarkMagenta, {{40, 120}, {360, 120}});
  doc.AddRoute(L"R3", vdb::Color_t::kDarkCyan, {{40, 140}, {360, 140}});
  // T5 is neither selected nor active, so its own line goes with the first group, while its picked
  // stretch is drawn above everything.
  const vdb::Track_t& picked = doc.AddTrack(L"T5", vdb::Color_t::kBlue, 160);
  doc.selection.SelectTrack(Trk(L"T3"));
  doc.selection.SelectTrack(Trk(L"T4"));  // also the active track
  doc.selection.SelectRoute(Rte(L"R2"));
  doc.active.ActivateTrack(Trk(L"T4"));
  doc.active.ActivateRoute(Rte(L"R3"));
  doc.subselection.track = &picked;
  doc.subselection.first = 2;
  doc.subselection.end = 9;

  Drawing_t d;
  DrawLayer(doc, p, d);
  const std::map<std::uint32_t, std::wstring> byRgb = {
      {Rgb(vdb::Color_t::kRed), L"T1"},        {Rgb(vdb::Color_t::kDarkRed), L"T2"},
      {Rgb(vdb::Color_t::kDarkGreen), L"T3"},  {Rgb(vdb::Color_t::kDarkYellow), L"T4"},
      {Rgb(vdb::Color_t::kDarkBlue), L"R1"},   {Rgb(vdb::Color_t::kDarkMagenta), L"R2"},
      {Rgb(vdb::Color_t::kDarkCyan), L"R3"},   {Rgb(vdb::Color_t::kBlue), L"T5"},
      {kOrange & 0xFFFFFFu, L"stretch"}};
  // T3 and R2 are the selected records that are not active; T4 moves behind them because being
  // active outranks being selected.
  EXPECT_EQ(LineOrder(d.renderer, byRgb),
            (std::vector<std::wstring>{L"T1", L"T2", L"T5", L"R1", L"T3", L"R2", L"T4", L"R3", L"stretch"}));
  // The flags are the record's own, whatever group drew it: the active
  // track is selected too, so its line is opaque.
  EXPECT_EQ(LastPenOf(d.renderer, vdb::Color_t::kDarkYellow) >> 24, 0xFFu);
  EXPECT_EQ(LastPenOf(d.renderer, vdb::Color_t::kDarkGreen) >> 24, 0xFFu);
  EXPECT_EQ(LastPenOf(d.renderer, vdb::Color_t::kRed) >> 24, 0x96u);
  // R3 is active but not selected, so its line keeps the unselected alpha: being active changes a
  // record's place and halo, not its line.
  EXPECT_EQ(LastPenOf(d.renderer, vdb::Color_t::kDarkCyan) >> 24, 0x96u);
  // Only the active route has the wide halo of the active route.
  std::size_t activeHalos = 0;
  // 21 is the width of the active route's halo here. The active track has a halo as well, but of
  // another width; otherwise the count would not be 1.
  for (const DrawCall_t& c : d.renderer.calls)
    if (IsLine(c) && c.width == 21.0f) {
      ++activeHalos;
      EXPECT_EQ(c.colour, 0x50000000u | Rgb(vdb::Color_t::kDarkCyan));
    }
  EXPECT_EQ(activeHalos, 1u);
}

TEST(VdbDisplayLayer, AnEmptyViewOrDocumentDrawsNothing) {
  const auto p = ScreenProjector(kLineScale);
  {
    Document_t doc(p);
    Drawing_t d;
    DrawLayer(doc, p, d);
    EXPECT_TRUE(d.renderer.calls.empty());
  }
  {
    // Everything lies far beyond the screen's edges.
    Document_t doc(p);
    doc.AddWaypoint(L"W", 2000, 2000);
    doc.AddTrack(L"T", vdb::Color_t::kRed, -900, -900, -600);
    doc.AddRoute(L"R", vdb::Color_t::kBlue, {{1500, 900}, {1800, 900}});
    // Everything is selected, to show that selection does not get a record past the test against
    // the view.
    doc.selection.SelectTrack(Trk(L"T"));
    doc.selection.SelectRoute(Rte(L"R"));
    doc.selection.SelectWaypoint(Wpt(L"W"));
    Drawing_t d;
    DrawLayer(doc, p, d);
    EXPECT_TRUE(d.renderer.calls.empty());
  }
}

TEST(VdbDisplayLayer, AnActiveTrackIsDrawnOnceLastOfTheTracksOnlyWhenInView) {
  struct Case_t {
    float y;
    std::vector<std::wstring> order;
  };
  // The unselected route, the selected track, then the active track.
  for (const Case_t& c : {Case_t{50, {L"R", L"B", L"A"}}, Case_t{-500, {L"R", L"B"}}}) {
    const auto p = ScreenProjector(kLineScale);
    Document_t doc(p);
    // A precedes B by key, so drawing it as an ordinary track would put it ahead of the route and
    // ahead of B.
    doc.AddTrack(L"A", vdb::Color_t::kRed, c.y);  // sorts first, but active
    doc.AddTrack(L"B", vdb::Color_t::kDarkGreen, 100);
    doc.AddRoute(L"R", vdb::Color_t::kDarkBlue, {{40, 200}, {360, 200}});
    doc.selection.SelectTrack(Trk(L"B"));
    doc.active.ActivateTrack(Trk(L"A"));
    Drawing_t d;
    DrawLayer(doc, p, d);
    const std::map<std::uint32_t, std::wstring> byRgb = {{Rgb(vdb::Color_t::kRed), L"A"},
                                                         {Rgb(vdb::Color_t::kDarkGreen), L"B"},
                                                         {Rgb(vdb::Color_t::kDarkBlue), L"R"}};
    EXPECT_EQ(LineOrder(d.renderer, byRgb), c.order) << c.y;
    // Drawn once: one halo of the active track's colour.
    std::size_t halos = 0;
    // LineOrder merges neighbouring calls, so it cannot tell a track drawn twice in a row from one
    // drawn once. Counting the pens with the halo's alpha 0x50 can, as one drawing has one halo.
    for (const DrawCall_t& call : d.renderer.calls)
      if (IsLine(call) && (call.colour & 0xFFFFFFu) == Rgb(vdb::Color_t::kRed) && (call.colour >> 24) == 0x50) ++halos;
    EXPECT_EQ(halos, c.y > 0 ? 1u : 0u) << c.y;
  }
}

// A route of one point has no leg to draw, so a selected one is made visible through its waypoint.
// An unselected one leaves no trace.
TEST(VdbDisplayLayer, ASelectedSinglePointRouteShowsItsWaypointHighlighted) {
  UseLabelTestFont();
  for (const bool selected : {false, true}) {
    const auto p = ScreenProjector(kWaypointScale);
    Document_t doc(p);
    doc.AddRoute(L"R", vdb::Color_t::kDarkBlue, {{200, 150}});
    // The waypoint itself is filtered out, so only the route shows it.
    doc.filter.hidden.insert(L"R.0");
    if (selected) doc.selection.SelectRoute(Rte(L"R"));
    Drawing_t d;
    DrawLayer(doc, p, d);
    if (!selected) {
      EXPECT_TRUE(d.renderer.Of("DrawImageRect").empty());
      EXPECT_TRUE(Texts(d.renderer).empty());
      continue;
    }
    const auto images = d.renderer.Of("DrawImageRect");
    // Stops the test here if the count is wrong, since the lines below index the first image.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_NEAR(images[0].rect.x + images[0].rect.width / 2, 200, 0.5);
    EXPECT_NEAR(images[0].rect.y + images[0].rect.height / 2, 150, 0.5);
    EXPECT_EQ(Texts(d.renderer), std::vector<std::wstring>{L"R.0"});
    // Highlighted: the selection's shadow under the icon, the label on
    // selection blue, and no active disc.
    EXPECT_EQ(d.renderer.Of("FillRoundRect").front().colour, map::VdbRenderer_t::kIconShadow);
    EXPECT_EQ(d.renderer.Of("FillRoundRect").back().colour, map::VdbRenderer_t::kSelectionBlue);
    EXPECT_TRUE(d.renderer.Of("FillCircle").empty());
  }
}

TEST(VdbDisplayLayer, TheLastViaPointOfARouteWithoutViaPointsIsNone) {
  // A damaged document may hold such a route: it must not be read past.
  const vdb::Route_t empty;
  // Without points there is no element to return, so the function answers null and callers have to
  // test for it.
  EXPECT_EQ(map::impl::FindLastVia(empty), nullptr);

  vdb::Route_t route;
  route.points.emplace_back(Wpt(L"A"));
  // The result points into route.points, so the search is repeated after points are added instead
  // of keeping the earlier pointer.
  EXPECT_EQ(map::impl::FindLastVia(route), &route.points[0]);
  vdb::WaypointId_t generated(vdb::Name_t(L"G"));
  // This subclass marks the point as no via point. The route becomes A, G, B, G, and the search
  // from the end must step over the last G and stop at B, index 2.
  generated.subclass = {0x1F};
  route.points.emplace_back(generated);
  route.points.emplace_back(Wpt(L"B"));
  route.points.emplace_back(generated);
  EXPECT_EQ(map::impl::FindLastVia(route), &route.points[2]);
}

// The names run against the alphabet from left to right, so neither the insertion order nor the
// position on the screen can produce the expected list by chance. P and Q are plain, A and M are
// selected, and C is active.
TEST(VdbDisplayLayer, WaypointsGoUnselectedThenSelectedThenActiveEachInKeyOrder) {
  UseLabelTestFont();
  const auto p = ScreenProjector(kWaypointScale);
  Document_t doc(p);
  const float xs[] = {40, 110, 180, 250, 320};
  const wchar_t* names[] = {L"Q", L"P", L"M", L"C", L"A"};
  for (int i = 0; i < 5; ++i) doc.AddWaypoint(names[i], xs[i], 150);
  doc.selection.SelectWaypoint(Wpt(L"M"));
  doc.selection.SelectWaypoint(Wpt(L"A"));
  doc.selection.SelectWaypoint(Wpt(L"C"));
  doc.active.ActivateWaypoint(Wpt(L"C"));
  Drawing_t d;
  DrawLayer(doc, p, d);
  EXPECT_EQ(Texts(d.renderer), (std::vector<std::wstring>{L"P", L"Q", L"A", L"M", L"C"}));
  // The active one (selected too) has the only active disc, drawn with it.
  const auto discs = d.renderer.Of("FillCircle");
  ASSERT_EQ(discs.size(), 1u);
  // x = 250 is where C was placed, the fourth of the five columns.
  EXPECT_NEAR(discs[0].point.x, 250, 0.5);
  std::size_t shadows = 0;
  // Adds a truth value as 0 or 1. Label backgrounds are rounded rectangles too, so the colour
  // picks out the icon shadows, one for each of the selected waypoints M, A and C.
  for (const DrawCall_t& c : d.renderer.Of("FillRoundRect")) shadows += c.colour == map::VdbRenderer_t::kIconShadow;
  EXPECT_EQ(shadows, 3u);
}

TEST(VdbDisplayLayer, AWaypointOutsideWhoseProximityCircleReachesInIsDrawn) {
  const auto p = ScreenProjector(kWaypointScale);
  Document_t doc(p);
  // 30 pixels left of the screen, with a circle of about 60 pixels.
  const double metresPerPixel = kWaypointScale * 40075016.68557844 / 4294967296.0;
  vdb::Waypoint_t waypoint(At(p, -30, 150));
  waypoint.proximity.Set(60 * metresPerPixel);
  waypoint.displayMode = vdb::kDisplaySymbol;
  doc.AddWaypoint(L"Near", waypoint);
  // The same circle round x = -300 ends at x = -240, short of the screen, so this waypoint must be
  // left out altogether.
  vdb::Waypoint_t far(At(p, -300, 150));
  far.proximity.Set(60 * metresPerPixel);
  doc.AddWaypoint(L"Far", far);
  Drawing_t d;
  DrawLayer(doc, p, d);
  const auto images = d.renderer.Of("DrawImageRect");
  ASSERT_EQ(images.size(), 1u);
  // The icon is still drawn although it lies wholly to the left of the screen: the circle alone
  // brings the waypoint in.
  EXPECT_LT(images[0].rect.x + images[0].rect.width, 0.0f);  // the icon is off screen
  std::size_t circles = 0;
  for (const DrawCall_t& c : d.renderer.calls) circles += IsLine(c) && c.colour == kProximityRed;
  EXPECT_EQ(circles, 1u);
  // The circle's right edge shows on screen.
  bool red = false;
  // The circle reaches from -30 to 30, and the scan leaves 5 pixels on either side. Antialiasing
  // can weaken the line, so red above half strength is enough.
  for (int x = 25; x <= 35; ++x) red = red || (d.renderer.PixelAt(x, 150) & 0x00FF0000u) > 0x00800000u;
  EXPECT_TRUE(red);
}

// A geocache is labelled with its own name if that is set. Otherwise it falls back to the name of
// the waypoint's key, as a plain waypoint does.
TEST(VdbDisplayLayer, WaypointLabels) {
  UseLabelTestFont();
  struct Case_t {
    bool geocache;
    const wchar_t* cacheName;
    std::wstring label;
  };
  for (const Case_t& c : {Case_t{false, nullptr, L"GC1X"}, Case_t{true, nullptr, L"GC1X"},
                          Case_t{true, L"Old Mill", L"Old Mill"}}) {
    const auto p = ScreenProjector(kWaypointScale);
    Document_t doc(p);
    vdb::Waypoint_t waypoint(At(p, 200, 150));
    if (c.geocache) {
      vdb::GeocacheData_t data;
      // A null cacheName leaves the optional name unset, which differs from setting an empty one.
      if (c.cacheName != nullptr) data.name.Set(c.cacheName);
      waypoint.geocache.Set(data);
    }
    doc.AddWaypoint(L"GC1X", waypoint);
    Drawing_t d;
    DrawLayer(doc, p, d);
    EXPECT_EQ(Texts(d.renderer), std::vector<std::wstring>{c.label});
  }
}

TEST(VdbDisplayLayer, PickedStretches) {
  const auto p = ScreenProjector(kLineScale);
  struct Case_t {
    bool route;
    std::size_t first, end;
    std::size_t markers;
    bool orangeLine;
  };
  // The number of picked points chooses the form: [3, 4) is one point and gives a marker, [3, 9)
  // is six and gives a line. The route cases use the via points 1 alone and 0 to 2.
  const Case_t cases[] = {
      {false, 3, 4, 1, false},  // one track point: the marker
      {false, 3, 9, 0, true},   // more: an orange line
      {true, 1, 2, 1, false},   // one via point: the marker at its waypoint
      {true, 0, 3, 0, true},
  };
  for (const Case_t& c : cases) {
    Document_t doc(p);
    // The records the stretches lie in; their waypoints are filtered out.
    const vdb::Track_t& track = doc.AddTrack(L"T", vdb::Color_t::kRed, 100);
    const vdb::Route_t& route = doc.AddRoute(L"R", vdb::Color_t::kBlue, {{40, 200}, {200, 220}, {360, 200}});
    doc.filter.hidden = {L"R.0", L"R.1", L"R.2"};
    // Only one of the two pointers is set, so the layer sees either a track range or a route
    // range.
    if (c.route) {
      doc.subselection.route = &route;
    } else {
      doc.subselection.track = &track;
      doc.subselection.trackKey = Trk(L"T");
    }
    doc.subselection.first = c.first;
    doc.subselection.end = c.end;
    Drawing_t d;
    DrawLayer(doc, p, d);
    // Waypoint icons are drawn into a rectangle and logged as DrawImageRect, so the log entries
    // read here are the markers.
    const auto markers = d.renderer.Of("DrawImagePoint");
    ASSERT_EQ(markers.size(), c.markers) << c.route << c.first;
    if (c.markers == 1) {
      // The marker is expected centred on the picked point. For the route that is its second
      // waypoint; for the track it is point 3, at x = 40 + 320 x 3 / 19, about 90.5.
      const gdi::Point_t at = c.route ? gdi::Point_t{200, 220} : p.MapToScreen(track.IteratorAt(c.first)->position);
      EXPECT_NEAR(markers[0].point.x + markers[0].rect.width / 2, at.x, 0.5);
      EXPECT_NEAR(markers[0].point.y + markers[0].rect.height / 2, at.y, 0.5);
    }
    std::size_t orange = 0;
    for (const DrawCall_t& call : d.renderer.calls) orange += IsLine(call) && call.colour == kOrange;
    // Tests whether there is an orange line, not how many calls make it up.
    EXPECT_EQ(orange != 0, c.orangeLine) << c.route << c.first;
    // The stretch lies over the records: it comes after their lines.
    if (c.orangeLine) {
      EXPECT_EQ(d.renderer.calls.back().colour, kOrange);
    }
  }
}

// Expects x0 < x1 and y0 < y1. Screen y grows downwards, so the first corner becomes the
// north-west one and the second the south-east one.
vdb::KmlOverlayData_t OverlayOver(const map::ProjectorIntf_t& p, float x0, float y0, float x1, float y1) {
  // 2^31 semicircles are 180 degrees; the box of a ground overlay is kept in degrees, unlike map
  // positions.
  const auto degrees = [](std::int32_t semicircles) { return semicircles * 180.0 / 2147483648.0; };
  const geo::Position_t nw = At(p, x0, y0), se = At(p, x1, y1);
  vdb::KmlGroundOverlay_t ground;
  vdb::KmlGroundOverlay_t::DegreesBox_t box;
  box.north.Set(degrees(nw.GetLatitude()));
  box.south.Set(degrees(se.GetLatitude()));
  box.east.Set(degrees(se.GetLongitude()));
  box.west.Set(degrees(nw.GetLongitude()));
  ground.latLonBox.Set(box);
  vdb::KmlOverlayData_t overlay;
  overlay.InsertGroundOverlay(0, ground);
  return overlay;
}

TEST(VdbDisplayLayer, OnlySelectedKmlOverlaysAreOutlined) {
  UseLabelTestFont();
  const auto p = ScreenProjector(kLineScale);
  Document_t doc(p);
  doc.db.InsertKmlOverlay(Kovl(L"Chart"), OverlayOver(p, 50, 50, 150, 100));
  doc.db.InsertKmlOverlay(Kovl(L"Aerial"), OverlayOver(p, 200, 150, 350, 250));
  doc.db.EndTransaction();
  {
    // Both overlays lie in view, yet unselected ones leave the log empty: this layer outlines and
    // names them but does not paint their pictures.
    Drawing_t d;
    DrawLayer(doc, p, d);
    EXPECT_TRUE(d.renderer.calls.empty());
  }
  doc.selection.SelectKmlOverlay(Kovl(L"Chart"));
  Drawing_t d;
  DrawLayer(doc, p, d);
  std::vector<DrawCall_t> outlines;
  for (const DrawCall_t& c : d.renderer.calls)
    if (IsLine(c)) outlines.push_back(c);
  ASSERT_EQ(outlines.size(), 1u);
  EXPECT_EQ(outlines[0].colour, map::VdbRenderer_t::kSelectionBlue);
  EXPECT_EQ(Texts(d.renderer), std::vector<std::wstring>{L"Chart"});
  // The point lies on the top edge of Chart, which runs from x 50 to 150 at y 50. The or fills in
  // the alpha, so only the colour channels are compared.
  EXPECT_EQ(d.renderer.PixelAt(130, 50) | 0xFF000000u, map::VdbRenderer_t::kSelectionBlue);
}

TEST(VdbDisplayLayer, SlotsOfTheLayer) {
  const auto p = ScreenProjector(kLineScale);
  Document_t doc(p);
  Drawing_t d;
  map::VdbDisplayLayer_t layer(doc, p, d.canvas);
  EXPECT_EQ(layer.GetLayerOrder(), 4);
  EXPECT_EQ(layer.GetCanvasGroup(), 1);
}

// Searches that find what they were told, in that order, and log the
// position they were asked about.
struct FakeFinds_t {
  std::vector<std::wstring> waypoints, routes, tracks, overlays;
  std::vector<geo::Position_t> asked;
};

// The functions keep a reference to finds, which must outlive every layer that uses them. All four
// append to the same list of positions, so one complete search leaves four entries.
map::VdbNearestSearches_t FakeSearches(FakeFinds_t& finds) {
  map::VdbNearestSearches_t s;
  s.waypoints = [&finds](const vdb::Database_t&, const vdb::FilterIntf_t&, const map::ProjectorIntf_t&,
                         const geo::Position_t& at, glo::PointerQueue_t<map::WaypointNearestResult_t>& out) {
    finds.asked.push_back(at);
    for (const auto& n : finds.waypoints) out.Push(new map::WaypointNearestResult_t(Wpt(n)));
  };
  s.routes = [&finds](const vdb::Database_t&, const vdb::FilterIntf_t&, const map::ProjectorIntf_t&,
                      const geo::Position_t& at, glo::PointerQueue_t<map::RouteNearestResult_t>& out) {
    finds.asked.push_back(at);
    for (const auto& n : finds.routes) out.Push(new map::RouteNearestResult_t(Rte(n)));
  };
  s.tracks = [&finds](const vdb::Database_t&, const vdb::FilterIntf_t&, const map::ProjectorIntf_t&,
                      const geo::Position_t& at, glo::PointerQueue_t<map::TrackNearestResult_t>& out) {
    finds.asked.push_back(at);
    for (const auto& n : finds.tracks) out.Push(new map::TrackNearestResult_t(Trk(n)));
  };
  // The search for overlays takes no filter, unlike the other three.
  s.overlays = [&finds](const vdb::Database_t&, const map::ProjectorIntf_t&, const geo::Position_t& at,
                        glo::PointerQueue_t<map::OverlayNearestResult_t>& out) {
    finds.asked.push_back(at);
    for (const auto& n : finds.overlays) out.Push(new map::OverlayNearestResult_t(Kovl(n)));
  };
  return s;
}

// "W:name", "R:name", ... for each result of the list.
std::vector<std::wstring> Describe(const map::NearestResultList_t& list) {
  std::vector<std::wstring> out;
  for (std::size_t i = 0; i < list.GetCount(); ++i) {
    // The position in the list is kept, so the texts give the order of the results too. A result
    // of none of the four kinds would add no text.
    const map::NearestResultIntf_t& r = list.Get(i);
    if (auto* w = dynamic_cast<const map::WaypointNearestResult_t*>(&r)) out.push_back(L"W:" + w->GetKey().GetName().GetText());
    if (auto* t = dynamic_cast<const map::RouteNearestResult_t*>(&r)) out.push_back(L"R:" + t->GetKey().GetName().GetText());
    if (auto* t = dynamic_cast<const map::TrackNearestResult_t*>(&r)) out.push_back(L"T:" + t->GetKey().GetName().GetText());
    if (auto* o = dynamic_cast<const map::OverlayNearestResult_t*>(&r)) out.push_back(L"O:" + o->GetKey().GetName().GetText());
  }
  return out;
}

TEST(VdbDisplayLayer, FindNearestAppendsWaypointsRoutesTracksAndOverlaysInQueueOrder) {
  const auto p = ScreenProjector(kLineScale);
  Document_t doc(p);
  Drawing_t d;
  FakeFinds_t finds;
  // The names within a kind are deliberately unsorted, so the test notices if the layer sorts the
  // results instead of keeping the order of the queue.
  finds.waypoints = {L"W2", L"W1"};
  finds.routes = {L"R1"};
  finds.tracks = {L"T9", L"T1", L"T5"};
  finds.overlays = {L"O1"};
  map::VdbDisplayLayer_t layer(doc, p, d.canvas, FakeSearches(finds));
  map::NearestResultList_t results;
  // An entry present beforehand must survive in first place: the layer appends and does not clear.
  results.Append(new map::WaypointNearestResult_t(Wpt(L"Before")));
  layer.FindNearest({{100, 50}}, results);
  EXPECT_EQ(Describe(results), (std::vector<std::wstring>{L"W:Before", L"W:W2", L"W:W1", L"R:R1", L"T:T9", L"T:T1",
                                                          L"T:T5", L"O:O1"}));
  ASSERT_EQ(finds.asked.size(), 4u);
  for (const geo::Position_t& at : finds.asked) EXPECT_EQ(at, At(p, 100, 50));
  // A result set of another kind takes nothing from this layer.
  map::NearestResults_t other;
  finds.asked.clear();
  // The empty log shows that the kind of the result set is tested before any search runs, not
  // merely that the finds are thrown away.
  layer.FindNearest({{100, 50}}, other);
  EXPECT_TRUE(finds.asked.empty());
  // The library's searches find the document's waypoint at the point, and
  // nothing 9 pixels away (8 is the waypoints' reach).
  map::VdbDisplayLayer_t plain(doc, p, d.canvas);
  // Inserted after the layer was made. It is found all the same, because the layer searches the
  // document as it is at the time of the call.
  doc.AddWaypoint(L"W", 100, 50);
  map::NearestResultList_t near;
  plain.FindNearest({{100, 50}}, near);
  EXPECT_EQ(Describe(near), (std::vector<std::wstring>{L"W:W"}));
  map::NearestResultList_t none;
  plain.FindNearest({{100, 59}}, none);
  EXPECT_EQ(none.GetCount(), 0u);
}

}  // namespace

namespace {

// Empties the queue, so a second call on it returns nothing. A popped result lives only until its
// statement ends, which is why the name is copied within it.
template <class Result>
std::vector<std::wstring> Drain(glo::PointerQueue_t<Result>& queue) {
  std::vector<std::wstring> names;
  while (!queue.IsEmpty()) names.push_back(queue.Pop()->GetKey().GetName().GetText());
  return names;
}

// Results leave the queues by key and not by distance: R5 is 5 pixels away and comes before R2 at
// 2, and T4 at 4 pixels comes before T1 at 1. The region searches return their keys in ascending
// order instead.
TEST(NearestUserData, TheSearchesAnswerGreatestKeyFirstWithinTheirPixelsAndTheRegionSearchesTestTheRegion) {
  const auto p = ScreenProjector(kLineScale);
  Document_t doc(p);
  const geo::Position_t at = At(p, 100, 50);
  // At 20000 units a pixel the symbol boxes have half-sides of 29 and 7
  // pixels.
  doc.AddWaypoint(L"Far", 105, 50);
  doc.AddWaypoint(L"Near", 102, 50);
  doc.AddWaypoint(L"Out", 108, 50);  // beyond the small symbol box
  doc.AddRoute(L"R5", 0, {{50, 55}, {150, 55}});
  doc.AddRoute(L"R2", 0, {{50, 48}, {150, 48}});
  doc.AddRoute(L"R7", 0, {{50, 57}, {150, 57}});  // beyond the 6 pixels of lines
  doc.AddTrack(L"T4", 0, 46, 60, 140);
  doc.AddTrack(L"T1", 0, 51, 60, 140);
  const vdb::Filter_t all;
  glo::PointerQueue_t<map::WaypointNearestResult_t> waypoints;
  map::FindNearestWaypoints(doc.db, all, p, at, waypoints);
  // Greatest key first.
  EXPECT_EQ(Drain(waypoints), (std::vector<std::wstring>{L"Near", L"Far"}));
  glo::PointerQueue_t<map::RouteNearestResult_t> routes;
  map::FindNearestRoutes(doc.db, all, p, at, routes);
  EXPECT_EQ(Drain(routes), (std::vector<std::wstring>{L"R5", L"R2"}));
  glo::PointerQueue_t<map::TrackNearestResult_t> tracks;
  map::FindNearestTracks(doc.db, all, p, at, tracks);
  EXPECT_EQ(Drain(tracks), (std::vector<std::wstring>{L"T4", L"T1"}));

  // A region from x 80 to 107 and y 30 to 70: the waypoints in it; a route
  // whose points lie outside but whose leg crosses it; tracks with points
  // in it; nothing of what lies wholly outside.
  doc.AddRoute(L"Across", 0, {{60, 40}, {140, 40}});
  doc.AddRoute(L"Away", 0, {{200, 200}, {300, 200}});
  doc.AddTrack(L"Beyond", 0, 250, 200, 300);
  // The right edge at 107 lies between Far at 105 and Out at 108. R7 was too far from the point
  // for the first search but crosses the region, so it is found here.
  const geo::Region_t region(geo::Box_t::FromCorners(At(p, 80, 30), At(p, 107, 70)));
  std::vector<std::wstring> names;
  for (const vdb::WaypointId_t& key : map::FindWaypointsInRegion(p, region, doc.db, all))
    names.push_back(key.GetName().GetText());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Far", L"Near"}));
  names.clear();
  for (const vdb::RouteId_t& key : map::FindRoutesInRegion(region, doc.db, all)) names.push_back(key.GetName().GetText());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Across", L"R2", L"R5", L"R7"}));
  names.clear();
  for (const vdb::TrackId_t& key : map::FindTracksInRegion(region, doc.db, all)) names.push_back(key.GetName().GetText());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"T1", L"T4"}));
  // An empty region matches nothing, even in a document full of routes.
  EXPECT_TRUE(map::FindRoutesInRegion(geo::Region_t(geo::Box_t()), doc.db, all).empty());
}

// A picture file for waypoints shown as their photo.
std::wstring PhotoFile() {
  // The picture is written on the first call and its path is kept, so later calls reuse the same
  // file instead of making another directory.
  static const std::wstring path = [] {
    const auto file = vdtest::MakeTempDir("nearestphoto") / "p.png";
    gdi::DibSection_t image(20, 10);
    image.Fill(0xFF3366CC);
    gdi::SaveImageFile(image, file.wstring(), gdi::ContainerFormat_t::kPng);
    return file.wstring();
  }();
  return path;
}

TEST(NearestUserData, WaypointsUnderTheSymbolOrThePhotoLeaveTheQueueGreatestKeyFirst) {
  const auto p = ScreenProjector(kLineScale);
  Document_t doc(p);
  doc.AddWaypoint(L"A", 101, 50);
  doc.AddWaypoint(L"C", 99, 51);
  doc.AddWaypoint(L"B", 100, 49);
  // Outside the small box (7 pixels), inside the large one (29): found only
  // as a photo shown as such.
  vdb::Waypoint_t photo(At(p, 115, 50));
  photo.thumbnail = vdb::Thumbnail_t(PhotoFile());
  photo.displayMode = vdb::kDisplayImageAndName;
  doc.AddWaypoint(L"D photo", photo);
  // Differs from the photo waypoint in its display mode alone. Position and thumbnail are equal,
  // so its absence from the results shows that the mode decides which box applies.
  vdb::Waypoint_t symbol = photo;
  symbol.displayMode = vdb::kDisplaySymbolAndName;
  doc.AddWaypoint(L"E photo not shown", symbol);
  vdb::Waypoint_t beyond = photo;
  // 35 pixels from the pointer, past the large box's 29, so even a photo shown as such is not
  // found.
  beyond.position = At(p, 135, 50);
  doc.AddWaypoint(L"F photo beyond", beyond);
  const vdb::Filter_t all;
  glo::PointerQueue_t<map::WaypointNearestResult_t> waypoints;
  map::FindNearestWaypoints(doc.db, all, p, At(p, 100, 50), waypoints);
  EXPECT_EQ(Drain(waypoints), (std::vector<std::wstring>{L"D photo", L"C", L"B", L"A"}));

  // A click (a region smaller than a symbol) picks the same by the boxes
  // round its centre.
  std::vector<std::wstring> names;
  // One pixel square, with its centre at (100.5, 50.5). D photo is still picked at 14.5 pixels,
  // through the large box, and the keys now come in ascending order.
  const geo::Region_t click(geo::Box_t::FromCorners(At(p, 100, 50), At(p, 101, 51)));
  for (const vdb::WaypointId_t& key : map::FindWaypointsInRegion(p, click, doc.db, all))
    names.push_back(key.GetName().GetText());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"A", L"B", L"C", L"D photo"}));
}

// The half-sides stay at 64 and 16 for the two finest scales and at 16 and 4 for the two coarsest,
// so both ends are limits. In all four cases the large box is four times the small one.
TEST(NearestUserData, SymbolBoxesShrinkWithTheZoomToAQuarter) {
  const struct {
    double unitsPerPixel;
    float large, small;
  } cases[] = {{826.0, 64, 16}, {100.0, 64, 16}, {682276.0, 16, 4}, {5000000.0, 16, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unitsPerPixel);
    const auto p = ScreenProjector(c.unitsPerPixel, 1000.0f, 1000.0f);
    // The boxes are taken round the middle of the 1000 x 1000 screen, so the x of the north-east
    // corner less 500 is the half-side.
    const geo::Box_t large = map::GetLargePickBox(p, 500, 500), small = map::GetSmallPickBox(p, 500, 500);
    const gdi::Point_t ne = p.MapToScreen(large.GetNorthEast()), sne = p.MapToScreen(small.GetNorthEast());
    EXPECT_NEAR(ne.x - 500, c.large, 0.6);
    EXPECT_NEAR(sne.x - 500, c.small, 0.6);
  }
}

TEST(NearestUserData, RoutesAndTracksAreFoundWhereTheSearchMetThem) {
  const auto p = ScreenProjector(kLineScale);
  Document_t doc(p);
  doc.AddRoute(L"R", 0, {{50, 55}, {150, 55}, {150, 155}});
  // Points every 20 pixels from x 60 to 440.
  doc.AddTrack(L"T", 0, 51, 60, 440);
  const vdb::Filter_t all;
  const auto foundAt = [&p](const auto& result) {
    // An EXPECT and not an ASSERT, because the latter returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(result.GetPosition().IsSet());
    return p.MapToScreen(result.GetPosition().Get());
  };
  const struct {
    const char* what;
    gdi::Point_t query;
    gdi::Point_t route;
    glo::Optional_t<gdi::Point_t> track;  // none: beyond the track's pixels
  } cases[] = {
      {"the feet across a leg", {100, 52}, {100, 55}, gdi::Point_t{100, 51}},
      {"a track point under the pointer", {140, 51}, {140, 55}, gdi::Point_t{140, 51}},
      // Equally near the two legs of the route's corner: the later leg.
      {"equal cross-track distances", {147, 58}, {150, 58}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const geo::Position_t at = p.ScreenToMap(c.query);
    glo::PointerQueue_t<map::RouteNearestResult_t> routes;
    map::FindNearestRoutes(doc.db, all, p, at, routes);
    ASSERT_FALSE(routes.IsEmpty());
    const gdi::Point_t route = foundAt(*routes.Pop());
    EXPECT_NEAR(route.x, c.route.x, 0.6);
    EXPECT_NEAR(route.y, c.route.y, 0.6);
    glo::PointerQueue_t<map::TrackNearestResult_t> tracks;
    map::FindNearestTracks(doc.db, all, p, at, tracks);
    // Has to stop the test on a mismatch: the branch below pops a result whenever one is expected.
    ASSERT_EQ(tracks.IsEmpty(), !c.track.IsSet());
    if (c.track.IsSet()) {
      const gdi::Point_t track = foundAt(*tracks.Pop());
      EXPECT_NEAR(track.x, c.track.Get().x, 0.6);
      EXPECT_NEAR(track.y, c.track.Get().y, 0.6);
    }
  }
}

TEST(NearestUserData, OverlaysUnderThePointerAreFoundAtItFromTheGreatestKey) {
  const auto p = ScreenProjector(kLineScale);
  Document_t doc(p);
  doc.db.InsertKmlOverlay(Kovl(L"Chart"), OverlayOver(p, 50, 50, 150, 100));
  doc.db.InsertKmlOverlay(Kovl(L"Aerial"), OverlayOver(p, 120, 90, 350, 250));
  vdb::KmlOverlayData_t tiles = OverlayOver(p, 140, 40, 160, 95);
  // Setting this metadata, even with default contents, is what makes the search return the raster
  // kind of result with its own icon.
  tiles.jnxMetadata = vdb::KmlOverlayData_t::JnxMetadata_t();
  doc.db.InsertKmlOverlay(Kovl(L"Tiles"), tiles);
  doc.db.InsertKmlOverlay(Kovl(L"Far"), OverlayOver(p, 300, 300, 350, 350));
  doc.db.EndTransaction();
  // 3 pixels outside the chart's corner: within the 4 pixels around the point.
  const geo::Position_t at = At(p, 153, 93);
  glo::PointerQueue_t<map::OverlayNearestResult_t> overlays;
  map::FindNearestKmlOverlays(doc.db, p, at, overlays);
  std::vector<std::wstring> names;
  while (!overlays.IsEmpty()) {
    // Takes the result over from the queue, so it stays alive for the checks below and is deleted
    // at the end of the round.
    const std::unique_ptr<map::OverlayNearestResult_t> result(overlays.Pop().Release());
    names.push_back(result->GetName());
    // The position is that of the query, not a corner or the middle of the overlay.
    EXPECT_EQ(result->GetPosition().Get(), at);
    const bool raster = dynamic_cast<const map::JnxOverlayNearestResult_t*>(result.get()) != nullptr;
    EXPECT_EQ(raster, result->GetName() == L"Tiles");
    EXPECT_EQ(&result->GetImage(), raster ? &map::VdbImages_t::Instance().GetRasterOverlayIcon()
                                          : &map::VdbImages_t::Instance().GetOverlayIcon());
  }
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Tiles", L"Chart", L"Aerial"}));
}

TEST(NearestUserData, AFeaturesWaypointSymbolComesFromItsClassOrItsStyleCode) {
  struct Case_t {
    int featureClass;
    std::int32_t symbol, expected;
  };
  // Symbol 150 alone gives 154, as class 0 shows, so 71, 70 and 69 come from the class. The pairs
  // 1 and 5, 6 and 8, 9 and 13 are the ends of the three ranges. Class 14 goes by the symbol
  // again, and the codes 520, 300 and -1 all end at 18.
  const Case_t cases[] = {{1, 150, 71}, {5, 150, 71}, {6, 150, 70}, {8, 150, 70}, {9, 150, 69}, {13, 150, 69},
                          {0, 150, 154}, {14, 3, 38}, {38, 82, 0}, {14, 520, 18}, {0, 300, 18}, {-1, -1, 18}};
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.featureClass);
    EXPECT_EQ(map::GetFeatureSymbol(c.featureClass, c.symbol), c.expected);
  }
}

}  // namespace
