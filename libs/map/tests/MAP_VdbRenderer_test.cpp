/*
 * Drives map::VdbRenderer_t against a recording renderer and checks the calls it leaves behind:
 * their order, colours, pen widths, rectangles and text. A test builds a projector for one scale,
 * places records at chosen pixels through At, draws them on a canvas around a fresh
 * RecordingRenderer_t, then filters the log with Of, Lines or IndexOf. Two waypoint tests also
 * read pixels back, because blending and image scaling do not show in the log. Tests that check
 * labels must call UseTestMapFont first, since the font is held in a shared instance and sets the
 * label sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MAP_UserDataTestSupport.h"
#include "gdi/pc/GDI_LogFont.h"
#include "glo/GLO_Exception.h"
#include "map/render/MAP_UserDataPolyline.h"
#include "map/render/MAP_VdbRenderer.h"
#include "map/style/MAP_MapFont.h"
#include "vdb/records/VDB_Color.h"
#include "vdb/records/VDB_WaypointType.h"

namespace {

using maptest::At;
using maptest::DrawCall_t;
using maptest::RecordingCanvas_t;
using maptest::RecordingRenderer_t;
using maptest::ScreenProjector;

// At 826 semicircles per pixel the icon scale factor is exactly 1.
constexpr double kIconScale = 826.0;
// Here 100 m cover about half a pixel: no vertex markers, and arrows come
// every 192 pixels.
constexpr double kRouteScale = 20000.0;
// Colours here are ARGB with alpha in the top byte, so this is the opaque blue; the active
// waypoint's disc is the same blue at alpha 0x64.
constexpr std::uint32_t kSelectionBlue = 0xFF3875D7;

// Waypoint labels in DejaVu Sans, so that they measure alike everywhere.
void UseTestMapFont() {
  // A negative lfHeight asks for a character height of 13 pixels rather than a cell height. The
  // font goes into the shared instance and stays set after the calling test ends.
  LOGFONTW font{};
  font.lfHeight = -13;
  font.lfWeight = gdi::kFontWeightNormal;
  gdi::SetFaceName(font, L"DejaVu Sans");
  map::MapFont_t::Instance().Set(font);
}

// Keeps both polyline ops in drawing order, so a test can match the whole stack of pens from the
// bottom up, whichever of the two calls drew each one.
std::vector<DrawCall_t> Lines(const RecordingRenderer_t& r) {
  std::vector<DrawCall_t> out;
  for (const auto& c : r.calls)
    if (c.op == "DrawPolyline" || c.op == "DrawPolylines") out.push_back(c);
  return out;
}

// An op that was not recorded yields the size of the log, which is past any real index. In
// "EXPECT_LT(IndexOf(a), IndexOf(b))" a missing a therefore fails.
std::size_t IndexOf(const RecordingRenderer_t& r, const std::string& op) {
  for (std::size_t i = 0; i < r.calls.size(); ++i)
    if (r.calls[i].op == op) return i;
  return r.calls.size();
}

// One drawing and its expected label. A label of nullopt demands that neither a box nor a text is
// drawn, while any string demands exactly one DrawText with that content.
struct WaypointCase_t {
  std::int32_t mode;
  bool selected;
  double scale;
  std::wstring comment;
  std::optional<std::wstring> label;  // the text drawn, if any
};

TEST(VdbWaypoints, IconsAndLabelsByModeSelectionAndScale) {
  UseTestMapFont();
  // Selection forces the label: symbol mode shows the name once selected, and at scale 10000 the
  // name of an unselected waypoint disappears but that of a selected one stays. A comment label
  // ends at the first carriage return.
  const WaypointCase_t cases[] = {
      {vdb::kDisplaySymbol, false, kIconScale, L"", std::nullopt},
      {vdb::kDisplaySymbol, true, kIconScale, L"", L"Name"},
      {vdb::kDisplaySymbolAndName, false, kIconScale, L"", L"Name"},
      {vdb::kDisplaySymbolAndName, false, 10000.0, L"", std::nullopt},
      {vdb::kDisplaySymbolAndName, true, 10000.0, L"", L"Name"},
      {vdb::kDisplaySymbolAndComment, false, kIconScale, L"First line\rSecond line", L"First line"},
      {vdb::kDisplaySymbolAndComment, true, kIconScale, L"\rSecond line", L""},
      // Without a thumbnail the image modes draw as the symbol modes.
      {vdb::kDisplayImage, false, kIconScale, L"", std::nullopt},
      {vdb::kDisplayImageAndName, false, kIconScale, L"", L"Name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " selected " << c.selected << " scale " << c.scale);
    // The same projector turns pixel (200, 150) into a position and draws it back, so the expected
    // coordinates stay the same at either scale.
    const auto p = ScreenProjector(c.scale);
    RecordingRenderer_t r;
    RecordingCanvas_t canvas(r);
    vdb::Waypoint_t waypoint(At(p, 200, 150));
    waypoint.displayMode = c.mode;
    waypoint.comment = c.comment;
    map::VdbRenderer_t(p, canvas).DrawWaypoint(waypoint, c.selected, false, L"Name");

    // The symbol, 24 x 24 times the factor (1 here, 0.75 at 10000), centred.
    const float f = c.scale == kIconScale ? 1.0f : 0.75f;
    // At factor 1 the icon spans 24 pixels from (188, 138); at 0.75 it spans 18 pixels from (191,
    // 141).
    const auto icons = r.Of("DrawImageRect");
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_NEAR(icons[0].rect.width, 24 * f, 1e-3);
    EXPECT_NEAR(icons[0].rect.x, 200 - 12 * f, 1e-3);
    EXPECT_NEAR(icons[0].rect.y, 150 - 12 * f, 1e-3);

    const auto boxes = r.Of("FillRoundRect");
    const auto texts = r.Of("DrawText");
    if (!c.label) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_TRUE(texts.empty());
      continue;
    }
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, *c.label);
    // A selected waypoint has two round boxes, the dark one behind the icon first and the label's
    // second. That order lets boxes.back() below find the label in both cases.
    ASSERT_EQ(boxes.size(), c.selected ? 2u : 1u);
    if (c.selected) {
      EXPECT_EQ(boxes[0].colour, 0x96000000u);
      // The dark box extends 3 pixels past the icon on each side: at factor 1 it is 30 x 30 from
      // (185, 135).
      EXPECT_EQ(boxes[0].rect, gdi::Rect_t(icons[0].rect.x - 3, icons[0].rect.y - 3, 24 * f + 6, 24 * f + 6));
      EXPECT_LT(IndexOf(r, "FillRoundRect"), IndexOf(r, "DrawImageRect"));
    }
    const DrawCall_t& box = boxes.back();
    EXPECT_EQ(box.colour, c.selected ? kSelectionBlue : 0xFFFFFFFFu);
    EXPECT_EQ(texts[0].colour, c.selected ? 0xFFFFFFFFu : 0xFF000000u);
    // The label starts at the icon's right edge with its bottom on the
    // icon's top edge; the box reaches 2 pixels out on either side.
    const float e = float(int(box.rect.height + 0.5f));
    // The box height is rounded to the nearest whole pixel before the label is placed. At factor 1
    // a height of 15.6 counts as 16, which puts the text at y = 150 - 12 - 16 = 122.
    EXPECT_NEAR(texts[0].point.x, 200 + 12 * f, 1e-3);
    EXPECT_NEAR(texts[0].point.y, 150 - 12 * f - e, 1e-3);
    EXPECT_NEAR(box.rect.x, texts[0].point.x - 2, 1e-3);
    EXPECT_NEAR(box.rect.y, texts[0].point.y, 1e-3);
  }
}

TEST(VdbWaypoints, SymbolsAreDrawnAtWholePixelSizes) {
  // At 1000 semicircles a pixel the factor is about 0.9455: 22.69 pixels
  // become 23, drawn the same each time from the scaled picture.
  UseTestMapFont();
  const auto p = ScreenProjector(1000.0);
  vdb::Waypoint_t waypoint(At(p, 200, 150));
  waypoint.displayMode = vdb::kDisplaySymbol;
  waypoint.symbol = 18;
  std::vector<std::uint32_t> first;
  // Each round has its own recorder, canvas and renderer, so equal pixels cannot come from
  // leftovers on a shared surface.
  for (int round = 0; round < 2; ++round) {
    RecordingRenderer_t r;
    RecordingCanvas_t canvas(r);
    map::VdbRenderer_t renderer(p, canvas);
    renderer.DrawWaypoint(waypoint, false, false, L"Name");
    const auto icons = r.Of("DrawImageRect");
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].rect.width, 23.0f);
    EXPECT_EQ(icons[0].rect.height, 23.0f);
    // Only the drawn size is rounded, not the factor: 23 - 22.69 is about 0.31, within 0.05 of
    // 0.3. Were the factor rounded as well, the difference would be 0.
    EXPECT_NEAR(std::fabs(icons[0].rect.width - 24 * renderer.GetIconScaleFactor(0.75f)), 0.3f, 0.05f);
    // Half of the rounded 23 is taken off, so the icon stays centred on the waypoint and its edge
    // falls on the half pixel 188.5.
    EXPECT_EQ(icons[0].rect.x, 200 - 11.5f);
    std::vector<std::uint32_t> pixels;
    // These 24 x 24 pixels take in the icon, which reaches from 188.5 to 211.5 across and from
    // 138.5 to 161.5 down.
    for (int y = 138; y < 162; ++y)
      for (int x = 188; x < 212; ++x) pixels.push_back(r.PixelAt(x, y));
    // Two blank pictures would also compare equal, so a fair number of fully opaque pixels is
    // required first.
    EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t c) { return (c >> 24) == 0xFF; }), 50);
    if (round == 0) first = pixels; else EXPECT_EQ(pixels, first);
  }
}

TEST(VdbWaypoints, ASelectedLabelIsWhiteOnBlueBesideADarkenedIcon) {
  UseTestMapFont();
  const auto p = ScreenProjector(kIconScale);
  RecordingRenderer_t r;
  RecordingCanvas_t canvas(r);
  vdb::Waypoint_t waypoint(At(p, 200, 150));
  waypoint.displayMode = vdb::kDisplaySymbol;
  map::VdbRenderer_t(p, canvas).DrawWaypoint(waypoint, true, false, L"Harbour");
  // The last round box is the label's; the one before it is the dark box behind the icon.
  const DrawCall_t box = r.Of("FillRoundRect").back();
  // Inside the label box, left of the text: selection blue.
  EXPECT_EQ(r.PixelAt(int(box.rect.x + 1), int(box.rect.y + box.rect.height / 2)), kSelectionBlue);
  // Two pixels left of the icon: the translucent dark box.
  const std::uint32_t shadow = r.PixelAt(186, 150);
  // The icon starts at x = 188 and its dark box at 185, so x = 186 shows the box alone. Its alpha
  // survives unchanged because nothing opaque lies beneath it.
  EXPECT_EQ(shadow >> 24, 0x96u);
  EXPECT_LT(shadow & 0xFFFFFF, 0x101010u);
  // Some of the text is white.
  bool white = false;
  // Where the glyphs fall depends on the font, so the whole box is searched. The box ends at the
  // icon's top edge, so a white pixel found here cannot belong to the icon.
  for (int x = int(box.rect.x); x < int(box.rect.Right()); ++x)
    for (int y = int(box.rect.y); y < int(box.rect.Bottom()); ++y) white = white || r.PixelAt(x, y) == 0xFFFFFFFFu;
  EXPECT_TRUE(white);
}

TEST(VdbWaypoints, TheActiveWaypointHasABlueDiscUnderItsIcon) {
  UseTestMapFont();
  // The three scales cover the factor's range: 826 gives exactly 1, 10000 would give about 0.53
  // and is raised to 0.75, and 100 would give about 2.13 and is held at 1.
  for (const double scale : {kIconScale, 10000.0, 100.0}) {
    const auto p = ScreenProjector(scale);
    RecordingRenderer_t r;
    RecordingCanvas_t canvas(r);
    vdb::Waypoint_t waypoint(At(p, 200, 150));
    waypoint.displayMode = vdb::kDisplaySymbol;
    map::VdbRenderer_t renderer(p, canvas);
    renderer.DrawWaypoint(waypoint, false, true, L"Name");
    // The factor is the inverse square of log(scale) / log(826), clamped between the 0.75 passed
    // to GetIconScaleFactor and 1.
    const double ratio = std::log(scale) / std::log(826.0);
    const float f = float(std::min(1.0, std::max(0.75, 1.0 / (ratio * ratio))));
    EXPECT_FLOAT_EQ(renderer.GetIconScaleFactor(0.75f), f) << scale;
    const auto discs = r.Of("FillCircle");
    ASSERT_EQ(discs.size(), 1u);
    EXPECT_EQ(discs[0].colour, 0x643875D7u);
    // Half the icon size plus 15, cut to a whole number: 27 at factor 1 and 24 at factor 0.75.
    EXPECT_EQ(discs[0].width, float(int((24 * f + 30) * 0.5f))) << scale;
    EXPECT_NEAR(discs[0].point.x, 200, 1e-3);
    EXPECT_NEAR(discs[0].point.y, 150, 1e-3);
    EXPECT_LT(IndexOf(r, "FillCircle"), IndexOf(r, "DrawImageRect"));
  }
}

TEST(VdbWaypoints, AnIconThatCannotBeDrawnSkipsOnlyTheIcon) {
  UseTestMapFont();
  const auto p = ScreenProjector(kIconScale);
  RecordingRenderer_t r;
  // Makes the recorder turn down the stretched icon image. The disc, the proximity circle and the
  // label must still be drawn.
  r.refuseStretchedImages = true;
  RecordingCanvas_t canvas(r);
  vdb::Waypoint_t waypoint(At(p, 200, 150));
  waypoint.displayMode = vdb::kDisplaySymbolAndName;
  // A proximity distance adds one DrawPolylines call in opaque red, which is checked below.
  waypoint.proximity = 300.0;
  map::VdbRenderer_t(p, canvas).DrawWaypoint(waypoint, true, true, L"Name");
  EXPECT_TRUE(r.Of("DrawImageRect").empty());
  EXPECT_EQ(r.Of("FillCircle").size(), 1u);
  ASSERT_EQ(r.Of("DrawPolylines").size(), 1u);
  EXPECT_EQ(r.Of("DrawPolylines")[0].colour, 0xFFFF0000u);
  const auto texts = r.Of("DrawText");
  ASSERT_EQ(texts.size(), 1u);
  // Placed from half extents (0, 0): at the waypoint itself.
  EXPECT_NEAR(texts[0].point.x, 200, 1e-3);
  const float e = float(int(r.Of("FillRoundRect").back().rect.height + 0.5f));
  EXPECT_NEAR(texts[0].point.y, 150 - e, 1e-3);
}

// A route of three via points in a row, 100 pixels apart, in the colour;
// the last point has no leg.
vdb::Route_t ThreePointRoute(const map::ProjectorIntf_t& p, std::uint32_t colour) {
  // Each point stores the leg that leads from it to the next, so the third keeps an empty path.
  // The legs run from x = 50 to 150 and from 150 to 250, 200 pixels in all.
  vdb::Route_t route;
  const float xs[] = {50, 150, 250};
  for (int i = 0; i < 3; ++i) {
    vdb::Path_t path;
    if (i < 2) {
      path.polyline.Append(At(p, xs[i], 100));
      path.polyline.Append(At(p, xs[i + 1], 100));
      // Taken after both ends are appended, since the box is built from the points the polyline
      // holds at that moment.
      path.bounds = geo::Box_t(path.polyline);
    }
    route.points.emplace_back(vdb::WaypointId_t(), path);
  }
  // Must follow the loop, so that the route's own bounds take in all the legs.
  route.RecalculateBounds();
  route.color = colour;
  return route;
}

TEST(VdbRoutes, PensByStateActivityAndColour) {
  struct Pen_t {
    std::uint32_t colour;
    float width;
  };
  const std::uint32_t magenta = map::GetUserDataColorPair(vdb::Color_t::kMagenta).line.GetValue();
  // The alpha is stripped so that the translucent pens can put their own, 0x50 or 0x96, in front
  // of the same colour.
  const std::uint32_t rgb = magenta & 0xFFFFFF;
  struct Case_t {
    int state;
    bool active;
    std::uint32_t colour;
    std::vector<Pen_t> pens;  // after the thin line of a selected route
  } const cases[] = {
      {0, false, vdb::Color_t::kMagenta, {{0x96000000 | rgb, 7}}},
      {0, true, vdb::Color_t::kMagenta, {{0x50000000 | rgb, 21}, {0x96000000 | rgb, 7}}},
      {1, false, vdb::Color_t::kMagenta, {{0xFF000000, 11}, {magenta, 7}}},
      {1, true, vdb::Color_t::kMagenta, {{0x50000000 | rgb, 21}, {0xFF000000, 11}, {magenta, 7}}},
      {1, false, vdb::Color_t::kTransparent, {{0xFFFFFFFF, 11}, {0xFF000000, 1}}},
      {0, false, vdb::Color_t::kTransparent, {{0x96000000, 1}}},
  };
  const auto p = ScreenProjector(kRouteScale);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " active " << c.active << " colour " << c.colour);
    RecordingRenderer_t r;
    RecordingCanvas_t canvas(r);
    map::VdbRenderer_t(p, canvas).DrawRoute(ThreePointRoute(p, c.colour), c.state, c.active);
    auto lines = Lines(r);
    if (c.state == 1) {
      // First the whole route thinly in black at alpha 0x96, g + 0.5 wide.
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines[0].op, "DrawPolyline");
      EXPECT_EQ(lines[0].colour, 0x96000000u);
      // Here g is the length of 100 m in pixels. At 20000 semicircles a pixel covers about 186.6
      // m, so g is about 0.54 and the line about 1.04 wide.
      EXPECT_LT(lines[0].width, 1.1f);
      // The two legs share the middle vertex, so the joined line has 3 points, not 4. The pens
      // below keep the legs as separate lists instead.
      EXPECT_EQ(lines[0].points, 3u);
      // Dropped so that the remaining lines match c.pens index by index.
      lines.erase(lines.begin());
    }
    ASSERT_EQ(lines.size(), c.pens.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].colour, c.pens[i].colour) << i;
      EXPECT_EQ(lines[i].width, c.pens[i].width) << i;
      EXPECT_EQ(lines[i].lists, 2u) << i;  // one per leg
    }
    // Arrows only on a selected route: 200 pixels hold one at spacing 192.
    EXPECT_EQ(r.Of("DrawImagePoint").size(), c.state == 1 ? 1u : 0u);
  }
  // States 0 and 1 are drawn above; a state of 2 must throw instead of being drawn like one of
  // them.
  RecordingRenderer_t r;
  RecordingCanvas_t canvas(r);
  EXPECT_THROW(map::VdbRenderer_t(p, canvas).DrawRoute(ThreePointRoute(p, 1), 2, false), glo::Assert_t);
}

TEST(VdbRoutes, SelectedRoutesGetVertexMarkersWhereAHundredMetresShow) {
  // At this scale a pixel covers about 9.3 m, so 100 m span nearly 11 pixels, against half a pixel
  // at kRouteScale.
  const auto p = ScreenProjector(1000.0);
  RecordingRenderer_t r;
  RecordingCanvas_t canvas(r);
  map::VdbRenderer_t(p, canvas).DrawRoute(ThreePointRoute(p, vdb::Color_t::kRed), 1, false);
  // Three vertices, each an outer and an inner disc.
  EXPECT_EQ(r.Of("FillEllipse").size(), 6u);
}

TEST(VdbTracks, AllSegmentsAreOneLineAndAnActiveTrackHasItsHalo) {
  const auto p = ScreenProjector(kRouteScale);
  vdb::Track_t track;
  track.color = vdb::Color_t::kRed;
  // 150 points, 4 pixels apart, over more than one stored chunk.
  for (int i = 0; i < 150; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(At(p, 20.0f + (i % 75) * 4.0f, 50.0f + (i / 75) * 100.0f)));
  // Guards the premise: with a single chunk, the one polyline expected below would not show that
  // chunks are joined.
  ASSERT_GT(track.GetChunks().size(), 1u);
  // The circumference in metres over 2^32 semicircles is about 0.00933 m each, so a pixel covers
  // 186.6 m. That makes 100 m about 0.54 pixels, and w about 4.54.
  const float w = 100.0f / float(kRouteScale * 40075016.68557844 / 4294967296.0) + 4.0f;
  for (const bool active : {false, true}) {
    RecordingRenderer_t r;
    RecordingCanvas_t canvas(r);
    map::VdbRenderer_t(p, canvas).DrawTrack(track, false, active);
    auto lines = Lines(r);
    if (active) {
      ASSERT_FALSE(lines.empty());
      // The halo comes first, beneath the line, in the track's own red at alpha 0x50 and 14 pixels
      // wider. Removing it leaves the same single line to check in both rounds.
      EXPECT_EQ(lines[0].colour, 0x50FF0000u);
      EXPECT_NEAR(lines[0].width, w + 14.0f, 1e-3);
      lines.erase(lines.begin());
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].op, "DrawPolyline");
    // All 150 points in one call: a break at a chunk border would give several lines with fewer
    // points each.
    EXPECT_EQ(lines[0].points, 150u);
    EXPECT_EQ(lines[0].colour, 0x96FF0000u);
    EXPECT_NEAR(lines[0].width, w, 1e-3);
  }
}

TEST(VdbOverlays, OnlyASelectedOverlayWithABoxIsOutlinedAndNamed) {
  UseTestMapFont();
  const auto p = ScreenProjector(kRouteScale);
  vdb::KmlOverlayData_t overlay;
  overlay.jnxMetadata = vdb::KmlOverlayData_t::JnxMetadata_t{};
  vdb::KmlOverlayData_t::JnxMetadata_t metadata;
  metadata.bounds = geo::Box_t::FromCorners(At(p, 100, 60), At(p, 300, 200));
  overlay.jnxMetadata = metadata;
  {
    RecordingRenderer_t r;
    RecordingCanvas_t canvas(r);
    map::VdbRenderer_t(p, canvas).DrawKmlOverlayOutline(overlay, false, L"Chart");
    EXPECT_TRUE(r.calls.empty());
  }
  {
    RecordingRenderer_t r;
    RecordingCanvas_t canvas(r);
    map::VdbRenderer_t(p, canvas).DrawKmlOverlayOutline(overlay, true, L"Chart");
    const auto lines = Lines(r);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].colour, kSelectionBlue);
    EXPECT_EQ(lines[0].width, 3.0f);
    // The four corners, and the first once more to close the outline.
    EXPECT_EQ(lines[0].points, 5u);
    const auto texts = r.Of("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, L"Chart");
    EXPECT_EQ(texts[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(r.Of("FillRoundRect").back().colour, kSelectionBlue);
    const float e = float(int(r.Of("FillRoundRect").back().rect.height + 0.5f));
    // The label starts at the box's left edge with its bottom on the top edge, whereas a
    // waypoint's label starts at the right edge of its icon.
    EXPECT_NEAR(texts[0].point.x, 100, 0.5);
    EXPECT_NEAR(texts[0].point.y, 60 - e, 0.5);
  }
  // No metadata and a ground overlay without any box; no box at all.
  vdb::KmlOverlayData_t boxless;
  boxless.InsertGroundOverlay(0, vdb::KmlGroundOverlay_t());
  const vdb::KmlOverlayData_t empty;
  // The cast gives both list elements the same pointer type, which the loop needs to deduce one;
  // boxless itself cannot be const because an overlay is inserted into it.
  for (const vdb::KmlOverlayData_t* unusable : {static_cast<const vdb::KmlOverlayData_t*>(&boxless), &empty}) {
    RecordingRenderer_t r;
    RecordingCanvas_t canvas(r);
    EXPECT_NO_THROW(map::VdbRenderer_t(p, canvas).DrawKmlOverlayOutline(*unusable, true, L"Chart"));
    EXPECT_TRUE(r.calls.empty());
  }
}

TEST(VdbSubSelection, PointMarkerAndStretchesOfRoutesAndTracks) {
  const auto p = ScreenProjector(kRouteScale);
  {
    RecordingRenderer_t r;
    RecordingCanvas_t canvas(r);
    map::VdbRenderer_t(p, canvas).DrawTrackPointMarker(At(p, 100, 100));
    const auto images = r.Of("DrawImagePoint");
    ASSERT_EQ(images.size(), 1u);
    // The 41 x 42 image is centred on the point, so its corner lies 20.5 and 21 pixels up and to
    // the left.
    EXPECT_NEAR(images[0].point.x, 100 - 20.5, 1e-3);
    EXPECT_NEAR(images[0].point.y, 100 - 21, 1e-3);
    EXPECT_EQ(images[0].rect.width, 41);
    EXPECT_EQ(images[0].rect.height, 42);
  }
  const float g = 100.0f / float(kRouteScale * 40075016.68557844 / 4294967296.0);
  const float w = g + 4.0f;
  {
    // The legs from the first via point up to the last one of the range.
    const vdb::Route_t route = ThreePointRoute(p, vdb::Color_t::kRed);
    RecordingRenderer_t r;
    RecordingCanvas_t canvas(r);
    map::VdbRenderer_t renderer(p, canvas);
    // The end iterator is exclusive. Three vias give two legs, joined into one line of 3 points
    // and drawn twice: a black casing 4 wider, then the orange line.
    renderer.DrawRouteRange(route.BeginVias(), route.EndVias());
    const auto lines = Lines(r);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].colour, 0xFF000000u);
    EXPECT_NEAR(lines[0].width, w + 4, 1e-3);
    EXPECT_EQ(lines[1].colour, 0xE1FF9000u);
    EXPECT_NEAR(lines[1].width, w, 1e-3);
    EXPECT_EQ(lines[1].points, 3u);
    // A range of a single via contains no leg, so nothing at all may be drawn.
    RecordingRenderer_t none;
    RecordingCanvas_t noneCanvas(none);
    map::VdbRenderer_t(p, noneCanvas).DrawRouteRange(route.BeginVias(), std::next(route.BeginVias()));
    EXPECT_TRUE(none.calls.empty());
  }
  {
    vdb::Track_t track;
    for (int i = 0; i < 10; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(At(p, 50.0f + i * 10.0f, 120)));
    RecordingRenderer_t r;
    RecordingCanvas_t canvas(r);
    // Again the end is exclusive: points 2 to 6, at x = 70 to 110, which makes the 5 points
    // expected below.
    map::VdbRenderer_t(p, canvas).DrawTrackRange(track.IteratorAt(2), track.IteratorAt(7));
    const auto lines = Lines(r);
    // Unlike the route range, a track range also has a halo under its casing, which moves the
    // orange line to index 2.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].colour, 0x50000000u);  // the halo of "Transparent"'s black
    EXPECT_NEAR(lines[0].width, w + 14, 1e-3);
    EXPECT_EQ(lines[2].colour, 0xE1FF9000u);
    EXPECT_EQ(lines[2].points, 5u);
  }
}

TEST(VdbMapTiles, OutlinesAndFillsOfChosenMapsAndCoverage) {
  const auto p = ScreenProjector(kRouteScale);
  const mat::Polygon_t square(mat::RectF_t{100, 100, 50, 50});
  // The first number is the latitude and the second the longitude, as the north-east and
  // south-west corners below show. At 20000 semicircles per pixel, a side of 1000000 is about 50
  // pixels long, like the square's.
  const map::MapLinePoint_t corners[] = {{0, 0}, {0, 1000000}, {-1000000, 1000000}, {-1000000, 0}};
  map::MapLineView_t record;
  record.northEast = {0, 1000000};
  record.southWest = {-1000000, 0};
  record.points = corners;
  // Each case pairs one renderer method with the call it should produce. Methods that take a
  // projected polygon and those that take a map record must give the same colours. The lambdas
  // refer to square and record by reference, so they may only run while this test's locals exist.
  struct Case_t {
    const char* name;
    std::function<void(map::VdbRenderer_t&)> draw;
    const char* op;
    std::uint32_t colour;
    float width;  // of the pen, for outlines
  } const cases[] = {
      {"selected highlighted", [&](auto& v) { v.DrawSelectedMapOutline(square, true); }, "DrawPolygons", 0xFFFFC8C8, 5},
      {"selected", [&](auto& v) { v.DrawSelectedMapOutline(square, false); }, "FillPolygons", 0x20FF0000, 0},
      {"region highlighted", [&](auto& v) { v.DrawSelectedMapRegion(record, true); }, "DrawPolygons", 0xFFFFC8C8, 5},
      {"region", [&](auto& v) { v.DrawSelectedMapRegion(record, false); }, "FillPolygons", 0x20FF0000, 0},
      {"boundary", [&](auto& v) { v.DrawMapBoundaryOutline(square); }, "DrawPolygons", 0xFFC0C0C0, 1},
      {"boundary fill", [&](auto& v) { v.FillMapBoundary(square); }, "FillPolygons", 0x64FFFF00, 1},
      {"boundary region fill", [&](auto& v) { v.FillMapBoundaryRegion(record); }, "FillPolygons", 0x64FFFF00, 1},
      {"boundary region", [&](auto& v) { v.DrawMapBoundaryRegionOutline(record); }, "DrawPolygons", 0xFFC0C0C0, 1},
  };
  for (const auto& c : cases) {
    RecordingRenderer_t r;
    RecordingCanvas_t canvas(r);
    map::VdbRenderer_t renderer(p, canvas);
    c.draw(renderer);
    const auto drawn = r.Of(c.op);
    ASSERT_EQ(drawn.size(), 1u) << c.name;
    EXPECT_EQ(drawn[0].colour, c.colour) << c.name;
    // A width of 0 in the table means that the pen width is not checked for that case.
    if (c.width > 0) { EXPECT_EQ(drawn[0].width, c.width) << c.name; }
    // At least four, so that an outline which repeats its first corner also passes.
    EXPECT_GE(drawn[0].points, 4u) << c.name;
  }
}

}  // namespace
