/*
 * Checks how map labels get their text, angle, priority and rank, how they survive being written
 * to a stream or a thread stack, and how a labeler builds them from point, line and area records.
 * A fake map supplies texts by id and a collecting labeler keeps what it is offered, so the tests
 * read finished labels without drawing. Label text is converted when GetText runs, using the unit
 * settings in force at that moment, and the result is then marked final. Those settings are shared
 * by the whole process, so tests that depend on them hold a UnitsScope_t while texts are built or
 * read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bin/BIN_stringstream.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_CosProjector.h"
#include "map/render/MAP_Label.h"
#include "map/render/MAP_Labeler.h"
#include "map/render/MAP_MapColourTables.h"
#include "map/style/MAP_CategoryTables.h"
#include "mat/MAT_Units.h"
#include "thr/THR_Stack.h"

namespace {

// Passed to labels built directly and returned by the fake map, so both routes carry the same
// locale.
constexpr unsigned kEnglishUs = 0x409;

// The label texts of a map, by label id.
struct FakeLabelMap_t : map::LabelMapIntf_t {
  std::map<std::uint32_t, std::wstring> texts;
  // Looks up with find, so an unknown id yields an empty text and adds no entry to the map.
  std::wstring GetLabelText(std::uint32_t id, std::uint32_t /*options*/) override {
    const auto found = texts.find(id);
    return found == texts.end() ? std::wstring() : found->second;
  }
  // The id is returned even when no text was found for it, so a caller can meet an empty text with
  // a nonzero id.
  std::pair<std::wstring, std::uint32_t> GetPointLabel(const map::LabelPoint_t& point, std::uint32_t options) override {
    return {GetLabelText(point.labelId, options), point.labelId};
  }
  std::pair<std::wstring, std::uint32_t> GetLineLabel(const map::LabelLine_t& line, std::uint32_t options) override {
    return {GetLabelText(line.labelId, options), line.labelId};
  }
  unsigned GetLocale() const override { return kEnglishUs; }
};

// Keeps every label offered.
struct CollectingLabeler_t : map::Labeler_t {
  // Holds copies, so a test may inspect or change a label after the call that offered it has
  // returned.
  std::vector<map::Label_t> labels;
  void Clear() override { labels.clear(); }
  void AddLabel(const map::Label_t& label) override { labels.push_back(label); }
  void DrawLabels(std::uint32_t) override {}
};

// Sets the user's elevation and depth units for one test and puts them back.
struct UnitsScope_t {
  // Member initialisers run before the constructor body, so both old units are saved before the
  // body replaces them.
  mat::ElevationUnits_t elevation = mat::GetUnitSettings().GetElevationUnits();
  mat::DepthUnits_t depth = mat::GetUnitSettings().GetDepthUnits();
  UnitsScope_t(mat::ElevationUnits_t e, mat::DepthUnits_t d) {
    mat::GetUnitSettings().SetElevationUnits(e);
    mat::GetUnitSettings().SetDepthUnits(d);
  }
  // Runs on an early return from a failed ASSERT too, so later tests find the units they started
  // with.
  ~UnitsScope_t() {
    mat::GetUnitSettings().SetElevationUnits(elevation);
    mat::GetUnitSettings().SetDepthUnits(depth);
  }
};

// Builds a line label with id 9 at latitude 1, longitude 2. The default end points slope, which
// earns no priority bonus, so a label asked for with priority 50 keeps 50.
map::Label_t LineLabel(std::uint32_t category, const std::wstring& text, gdi::Point_t from = {0, 0},
                       gdi::Point_t to = {10, 10}, std::uint32_t priority = 50) {
  return map::Label_t(0, {}, 9, category, geo::Position_t(1, 2), from, to, priority, text, kEnglishUs);
}

// Texts arrive in feet. With metres set, 1234 ft becomes 376.1 and shows as 376; 33 ft becomes
// 10.06 and shows as 10.1, or 5.5 in fathoms at six feet each. Categories 21 and 24 follow
// different settings, which is why the rows mix the two units. Text that is not a number ends up
// empty.
TEST(LabelText, ContourAndDepthValuesInTheUsersUnits) {
  const struct {
    std::uint32_t category;
    std::wstring text;
    mat::ElevationUnits_t elevation;
    mat::DepthUnits_t depth;
    std::wstring shown;
  } cases[] = {
      {21, L"1234", mat::kMetresElevation, mat::kFeetDepth, L"376"},
      {21, L"1234", mat::kFeetElevation, mat::kMetresDepth, L"1234"},
      {23, L"abc", mat::kMetresElevation, mat::kFeetDepth, L""},
      {24, L"33", mat::kFeetElevation, mat::kMetresDepth, L"10.1"},
      {24, L"33", mat::kFeetElevation, mat::kFathomsDepth, L"5.5"},
      {26, L"33", mat::kMetresElevation, mat::kFeetDepth, L"33"},
      {25, L"x1", mat::kFeetElevation, mat::kMetresDepth, L""},
  };
  for (const auto& c : cases) {
    // Must be alive before GetText is called, because the conversion reads the current settings.
    const UnitsScope_t units(c.elevation, c.depth);
    map::Label_t label = LineLabel(c.category, c.text);
    // Narrowing character by character is enough for the failure message, as the texts in the
    // table are plain ASCII.
    EXPECT_EQ(label.GetText(), c.shown) << c.category << " " << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(label.textFormat, map::Label_t::kFinal);
  }
}

// The label is built before any units are set, so the 376 shows that GetText converts, not the
// constructor. The second call runs with feet and still gives 376, because the first call stored
// its result as final.
TEST(LabelText, ConvertsOnlyOnce) {
  map::Label_t label = LineLabel(21, L"1234");
  {
    const UnitsScope_t units(mat::kMetresElevation, mat::kMetresDepth);
    EXPECT_EQ(label.GetText(), L"376");
  }
  const UnitsScope_t units(mat::kFeetElevation, mat::kFeetDepth);
  EXPECT_EQ(label.GetText(), L"376");
  // A format code that GetText does not handle fails its check instead of passing the text
  // through.
  label.textFormat = 4;
  EXPECT_THROW(label.GetText(), glo::Assert_t);
}

TEST(LabelText, MixedCaseOfMapNames) {
  map::Label_t label = LineLabel(1, L"MAIN STREET");
  EXPECT_EQ(label.GetText(), L"Main Street");
}

// A leading control character selects the shield: codes 1, 4 and 6 give kinds 2, 5 and 7. The code
// is removed and the text is cut at the first space, so "I-95 North Bound" leaves "I-95". Code 7
// and an empty text give an ordinary line label of kind 1.
TEST(LineLabel, RoadShieldsFromTheirCode) {
  const struct {
    // The code is added as a separate string because a hex escape takes in all hex digits after
    // it: "\x06A7" would be read as one character.
    std::wstring text;
    std::int32_t kind, fontKind;
    std::wstring shown;
  } cases[] = {
      {std::wstring(1, L'\x01') + L"I-95 North Bound", 2, 3, L"I-95"},
      {std::wstring(1, L'\x04') + L"I-95 North", 5, 1, L"I-95"},
      {std::wstring(1, L'\x06') + L"A7", 7, 1, L"A7"},
      {std::wstring(1, L'\x07') + L"A7", 1, 0, std::wstring(1, L'\x07') + L"A7"},
      {L"", 1, 0, L""},
  };
  for (const auto& c : cases) {
    map::Label_t label = LineLabel(1, c.text);
    EXPECT_EQ(label.kind, c.kind);
    EXPECT_EQ(label.fontKind, c.fontKind);
    if (c.kind != 1) {
      EXPECT_EQ(label.text, c.shown);
      EXPECT_EQ(label.verticalAlignment, 1);
      EXPECT_EQ(label.textFormat, map::Label_t::kFinal);
      // The default end points would give an ordinary line label 315 degrees; a shield drops the
      // slope and stands upright.
      EXPECT_EQ(label.angle, 0.0f);
      EXPECT_FALSE(label.IsLineLabel());
    } else {
      EXPECT_TRUE(label.IsLineLabel());
    }
  }
}

// Angles run counter-clockwise while screen y grows downwards, so (0,10) to (10,0) climbs at 45
// and (0,0) to (10,10) falls at 315. A level line gives 0 in either direction, and the vertical
// one gives 90 though it is drawn downwards. Level and vertical texts gain one point, 50 becoming
// 51.
TEST(LineLabel, AngleOnScreenAndTheBonusOfLevelAndUprightTexts) {
  const struct {
    gdi::Point_t from, to;
    float angle;
    std::uint32_t priority;
  } cases[] = {
      {{5, 0}, {5, 20}, 90.0f, 51},   {{0, 10}, {10, 0}, 45.0f, 50}, {{10, 0}, {0, 10}, 225.0f, 50},
      {{0, 5}, {30, 5}, 0.0f, 51},    {{30, 5}, {0, 5}, 0.0f, 51},   {{0, 0}, {10, 10}, 315.0f, 50},
  };
  for (const auto& c : cases) {
    const map::Label_t label = LineLabel(1, L"ROAD", c.from, c.to);
    EXPECT_NEAR(label.angle, c.angle, 1e-4) << c.from.x << "," << c.from.y;
    EXPECT_EQ(label.priority, c.priority);
  }
}

// Each step sets a stronger key and leaves the weaker ones in place, so the result shows which key
// wins. Higher values rank first: text "B" before "A", id 7 before 3, priority 1 before the
// default even against a point label.
TEST(LabelOrder, PriorityClassIdPositionText) {
  map::Label_t a, b;
  a.text = L"A";
  b.text = L"B";
  EXPECT_TRUE(b.RanksBefore(a));
  EXPECT_FALSE(a.RanksBefore(b));
  a.id = 3;
  b.id = 7;
  EXPECT_TRUE(b.RanksBefore(a));
  // Equal nonzero ids make two labels the same, so their different texts no longer count and
  // neither ranks before the other.
  a.id = 7;
  EXPECT_FALSE(a.RanksBefore(b));
  EXPECT_FALSE(b.RanksBefore(a));
  EXPECT_TRUE(a.IsSameLabel(b));
  a.labelClass = map::Label_t::kPointLabel;
  EXPECT_TRUE(a.RanksBefore(b));
  b.priority = 1;
  EXPECT_TRUE(b.RanksBefore(a));
  // Id 0: position, then text.
  map::Label_t c, d;
  c.position = geo::Position_t(10, 5);
  d.position = geo::Position_t(10, 4);
  EXPECT_TRUE(c.RanksBefore(d));
  // Latitude and longitude are now equal, and the label whose position has an altitude goes first.
  // The altitude also keeps the two from being the same label.
  d.position = geo::Position_t(10, 5, 3.0);
  EXPECT_TRUE(d.RanksBefore(c));
  EXPECT_FALSE(c.IsSameLabel(d));
}

// Write stores the converted text, so "OLD ROAD" comes back as "Old Road" and is marked final. The
// sloping line leaves priority 77 without a bonus, and the negative offset shows that the sign
// survives.
TEST(LabelRecord, WritesTheFinalTextAndReadsItBack) {
  map::Label_t label = LineLabel(1, L"OLD ROAD", {0, 0}, {10, 10}, 77);
  label.colour = 0x80112233u;
  label.xOffset = -4;
  bin::stringstream stream;
  // Code page 65001 is UTF-8. It is set before writing because the stream uses it to encode the
  // text.
  stream.SetCodePage(65001);
  label.Write(stream);
  map::Label_t back;
  // Set to another format first, so the later check proves that Read itself marks the text as
  // final.
  back.textFormat = map::Label_t::kMixedCase;
  back.Read(stream);
  ASSERT_TRUE(stream.good());
  EXPECT_EQ(back.text, L"Old Road");
  EXPECT_EQ(back.textFormat, map::Label_t::kFinal);
  EXPECT_EQ(back.colour.GetValue(), 0x80112233u);
  EXPECT_EQ(back.horizontalAlignment, label.horizontalAlignment);
  EXPECT_EQ(back.verticalAlignment, label.verticalAlignment);
  EXPECT_EQ(back.angle, label.angle);
  EXPECT_EQ(back.xOffset, -4);
  EXPECT_EQ(back.priority, 77u);
  EXPECT_EQ(back.id, 9u);
  EXPECT_EQ(back.labelClass, map::Label_t::kLineLabel);
  EXPECT_TRUE(back.position == geo::Position_t(1, 2));
  EXPECT_FALSE(back.position.GetAltitude().IsSet());
}

// The accented letter takes two bytes, so a size worked out from the four characters would come to
// 39 instead of 40.
TEST(LabelRecord, RecordSizeFollowsTheUtf8Text) {
  map::Label_t label;
  label.text = L"h\u00e9ll";  // five bytes in UTF-8
  bin::stringstream stream;
  stream.SetCodePage(65001);
  label.Write(stream);
  EXPECT_EQ(stream.GetSize(), 40u);
}

// Push and Pop must agree on what they move: the stack has to be empty afterwards. The position
// travels without its altitude, so 12.0 goes in and an unset altitude comes out. A stack with a
// single byte on it makes Pop throw.
TEST(LabelRecord, ThreadStackRoundTrip) {
  map::Label_t label = LineLabel(1, L"RIVER", {0, 0}, {10, 0}, 9);
  label.colour = 0xFE010203u;
  label.position = geo::Position_t(-5, 7, 12.0);
  thr::Stack_t stack;
  label.Push(stack);
  map::Label_t back;
  back.Pop(stack);
  EXPECT_TRUE(stack.IsEmpty());
  EXPECT_EQ(back.text, L"River");
  EXPECT_EQ(back.kind, label.kind);
  EXPECT_EQ(back.priority, label.priority);
  EXPECT_EQ(back.colour.GetValue(), 0xFE010203u);
  EXPECT_EQ(back.labelClass, label.labelClass);
  EXPECT_EQ(back.position.GetLatitude(), -5);
  EXPECT_EQ(back.position.GetLongitude(), 7);
  EXPECT_FALSE(back.position.GetAltitude().IsSet());
  thr::Stack_t shortStack;
  shortStack.PushValue(std::uint8_t(1));
  EXPECT_THROW(back.Pop(shortStack), glo::Exception_t);
}

class PointLabels : public ::testing::Test {
 protected:
  // Shares its name with the namespace. In map::Label_t the name before the colons is looked up
  // among namespaces and types, so both uses work side by side.
  FakeLabelMap_t map;
  CollectingLabeler_t labeler;
  // Uses label id 5, which the tests fill through map.texts[5]. The value is in tenths of a metre,
  // so 45 means 4.5 m. Tests that want a plain point clear the detail afterwards.
  static map::LabelPoint_t Sounding(std::uint16_t type, std::uint8_t subtype, std::int32_t decimetres) {
    map::LabelPoint_t point;
    point.type = type;
    point.subtype = subtype;
    point.labelId = 5;
    point.detail.valueKind = 5;
    point.detail.secondUnit = 3;
    point.detail.value = decimetres;
    return point;
  }
};

// The rows with subtype 0 fit 120 less the depth in metres, with a floor of 40: 600 decimetres are
// 60 m and give 60, while 1000 would give 20 and are raised to 40. Subtypes 8 and 12 rank higher;
// subtype 8 at 10 m gives 130 where subtype 0 would give 110.
TEST_F(PointLabels, SoundingPrioritiesByDepth) {
  map.texts[5] = L"ROCK";
  const struct {
    std::uint8_t subtype;
    std::int32_t decimetres;
    std::uint32_t priority;
  } cases[] = {{0, 600, 60}, {0, 1000, 40}, {0, 1300, 40}, {0, 0, 120}, {8, 100, 130}, {12, 1000, 180}};
  for (const auto& c : cases) {
    labeler.Clear();
    labeler.AddPointLabel(map, Sounding(260, c.subtype, c.decimetres), {});
    // Stops the test here if nothing was offered, since the next line reads the first element.
    ASSERT_EQ(labeler.labels.size(), 1u);
    EXPECT_EQ(labeler.labels[0].priority, c.priority) << int(c.subtype) << " " << c.decimetres;
  }
}

// The point has no label id, so its text comes from the value: 120 decimetres show as 12 and 125
// as 12.5. The second member of the icon choice moves the text, 0 giving alignment 1 and 7 giving
// alignment 2.
TEST_F(PointLabels, DepthPointWithoutTextShowsItsValue) {
  const UnitsScope_t units(mat::kMetresElevation, mat::kMetresDepth);
  map::LabelPoint_t point;
  point.type = 0x200;
  point.detail.kind = 2;
  point.detail.unitOrColour = 3;
  point.detail.value = 120;
  map::Label_t label(0, {}, point, map::IconChoice_t{nullptr, 0}, map, point.position, 10);
  EXPECT_EQ(label.GetText(), L"12");
  EXPECT_EQ(label.horizontalAlignment, 1);
  map::Label_t beside(0, {}, point, map::IconChoice_t{nullptr, 7}, map, point.position, 10);
  EXPECT_EQ(beside.horizontalAlignment, 2);
  point.detail.value = 125;
  EXPECT_EQ(map::Label_t(0, {}, point, {}, map, point.position, 10).GetText(), L"12.5");
  // Labels without an id need such a value to be offered.
  labeler.AddPointLabel(map, point, {});
  // With kind 0 and no id there is nothing to show, so this second offer is dropped and the count
  // stays at one.
  point.detail.kind = 0;
  labeler.AddPointLabel(map, point, {});
  EXPECT_EQ(labeler.labels.size(), 1u);
}

// The font code sits in the style's flags from bit 2 upwards. Code 1 suppresses the label; code 3
// gives size code 3 and replaces the table priority 242 with 20. The top byte of the colour is
// inverted, 0x40 becoming 0xBF.
TEST_F(PointLabels, CustomLabelFontCodes) {
  map.texts[5] = L"MILL";
  map::LabelPoint_t point = Sounding(1, 0, 0);  // category 1, priority 242
  point.detail = {};
  map::CustomLabelStyle_t style;
  style.hasLabelInfo = true;
  style.flags = 1u << 2;
  labeler.AddCustomPointLabel(map, point, style, {});
  EXPECT_TRUE(labeler.labels.empty());
  style.flags = 3u << 2;
  style.labelColour = 0x40102030u;
  labeler.AddCustomPointLabel(map, point, style, {});
  ASSERT_EQ(labeler.labels.size(), 1u);
  EXPECT_EQ(labeler.labels[0].priority, 20u);
  EXPECT_EQ(labeler.labels[0].sizeCode, 3);
  EXPECT_EQ(labeler.labels[0].fontKind, 16);
  EXPECT_EQ(labeler.labels[0].colour.GetValue(), 0xBF102030u);
  // The table priority must pass the minimum first.
  labeler.SetMinimumLabelPriority(250);
  labeler.AddCustomPointLabel(map, point, style, {});
  EXPECT_EQ(labeler.labels.size(), 1u);
}

// The limit is inclusive: category 0 has priority 1, which fails a minimum of 10 and passes a
// minimum of 1.
TEST_F(PointLabels, MinimumPriorityDropsLowCategories) {
  map.texts[5] = L"X";
  map::LabelPoint_t point = Sounding(0, 0, 0);  // category 0, priority 1
  point.detail = {};
  labeler.SetMinimumLabelPriority(10);
  labeler.AddPointLabel(map, point, {});
  EXPECT_TRUE(labeler.labels.empty());
  labeler.SetMinimumLabelPriority(1);
  labeler.AddPointLabel(map, point, {});
  EXPECT_EQ(labeler.labels.size(), 1u);
}

TEST_F(PointLabels, SummitsGainTheirElevation) {
  const UnitsScope_t units(mat::kMetresElevation, mat::kMetresDepth);
  map.texts[5] = L"PEAK";
  map::LabelPoint_t point;
  point.type = 0x64;  // category 30
  point.labelId = 5;
  struct FullTextMap_t : FakeLabelMap_t {
    std::wstring GetLabelText(std::uint32_t id, std::uint32_t options) override {
      // The literal is split after the mark because the hex escape would otherwise swallow the
      // digits 1234.
      return options == 1 ? L"PEAK\x1F" L"1234" : FakeLabelMap_t::GetLabelText(id, options);
    }
  } full;
  full.texts = map.texts;
  const map::Label_t label(0, {}, point, {}, full, point.position, 10);
  // 1234 ft are 376 m. Just the first ten characters are compared, which leaves out the unit that
  // follows.
  EXPECT_EQ(label.text.substr(0, 10), L"PEAK, 376 ");
  EXPECT_EQ(label.colour.GetValue(), map::GetMapColour(19).GetValue());
  // Without an elevation after the mark the name stays as it is.
  EXPECT_EQ(map::Label_t(0, {}, point, {}, map, point.position, 10).text, L"PEAK");
}

// The value 45 becomes 4.5 and is joined to the name with a dash. A named light stays in
// mixed-case format so that GetText can still convert the name, whereas the bare number is final
// at once.
TEST_F(PointLabels, LightDetailsAddTheirHeight) {
  const UnitsScope_t units(mat::kMetresElevation, mat::kMetresDepth);
  map::LabelPoint_t point = Sounding(260, 3, 45);
  point.detail.kind = 9;
  map.texts[5] = L"LIGHT";
  map::Label_t named(0, {}, point, map::IconChoice_t{nullptr, 0}, map, point.position, 10);
  EXPECT_EQ(named.text, L"LIGHT - 4.5");
  EXPECT_EQ(named.textFormat, map::Label_t::kMixedCase);
  EXPECT_EQ(named.horizontalAlignment, 1);
  map.texts.clear();
  const map::Label_t bare(0, {}, point, map::IconChoice_t{nullptr, 3}, map, point.position, 10);
  EXPECT_EQ(bare.text, L"4.5");
  EXPECT_EQ(bare.textFormat, map::Label_t::kFinal);
  EXPECT_EQ(bare.horizontalAlignment, 2);
}

TEST(LineLabels, DepthRecordsAndCustomFonts) {
  const UnitsScope_t units(mat::kMetresElevation, mat::kMetresDepth);
  FakeLabelMap_t map;
  map.texts[8] = L"CANAL";
  CollectingLabeler_t labeler;
  const map::CosProjector_t projector(1000.0, geo::Position_t(0, 0), gdi::Rect_t(0, 0, 200, 200), 0.0);
  // Both ends lie at y 50, so labels on this line are level and earn the extra priority point.
  const gdi::PointBuffer_t polyline{{10, 50}, {150, 50}};
  // A depth contour of 120 decimetres: its text is final, not converted again.
  map::LabelLine_t contour{0x23, 0, 0, map::LabelDepthRecord_t{3u << 1, 120}};
  labeler.AddLineLabel(map, contour, projector, polyline, nullptr, true);
  ASSERT_EQ(labeler.labels.size(), 1u);
  // 120 decimetres are 12 m. Converting that again from feet would show about 3.7.
  EXPECT_EQ(labeler.labels[0].GetText().substr(0, 2), L"12");
  EXPECT_EQ(labeler.labels[0].id, 0u);
  // Neither an id nor a depth record: nothing.
  labeler.AddLineLabel(map, map::LabelLine_t{0x23, 0, 0, {}}, projector, polyline, nullptr, true);
  EXPECT_EQ(labeler.labels.size(), 1u);
  // Off the screen: nothing.
  labeler.AddLineLabel(map, map::LabelLine_t{1, 0, 8, {}}, projector, {{-50, -50}, {-10, -60}}, nullptr, true);
  EXPECT_EQ(labeler.labels.size(), 1u);
  map::CustomLabelStyle_t style;
  style.hasLabelInfo = true;
  // Line styles keep the font code from bit 1, one bit lower than point styles. Code 3 gives
  // priority 40 here, and code 1 below suppresses the label.
  style.flags = 3u << 1;
  labeler.AddCustomLineLabel(map, map::LabelLine_t{1, 0, 8, {}}, style, projector, polyline, nullptr, true);
  ASSERT_EQ(labeler.labels.size(), 2u);
  EXPECT_EQ(labeler.labels[1].GetText(), L"Canal");
  EXPECT_EQ(labeler.labels[1].priority, 41u);  // 40 and the level-text bonus
  EXPECT_EQ(labeler.labels[1].sizeCode, 3);
  style.flags = 1u << 1;
  labeler.AddCustomLineLabel(map, map::LabelLine_t{1, 0, 8, {}}, style, projector, polyline, nullptr, true);
  EXPECT_EQ(labeler.labels.size(), 2u);
}

TEST(AreaLabels, CategoriesThatAreNeverLabelled) {
  FakeLabelMap_t map;
  map.texts[3] = L"PARK";
  CollectingLabeler_t labeler;
  const map::CosProjector_t projector(1000.0, geo::Position_t(0, 0), gdi::Rect_t(0, 0, 200, 200), 0.0);
  // Inverts the area table so a type can be found from its category. Keys hold the type in the
  // upper 16 bits and the subtype in the low byte; entries with subtype 0 are used, and emplace
  // keeps the first type met for a category.
  std::map<std::uint32_t, std::uint16_t> typeOf;
  for (const auto& [key, category] : map::GetAreaCategoryTable())
    if ((key & 0xFF) == 0) typeOf.emplace(category, std::uint16_t(key >> 16));
  const gdi::PointBufferList_t rings{{{0, 0}, {100, 0}, {100, 100}, {0, 100}}};
  for (const std::uint32_t category : {22u, 37u}) {
    // Without this check, operator[] would insert type 0 for a missing category and the test would
    // go on with the wrong type.
    ASSERT_EQ(typeOf.count(category), 1u) << category;
    labeler.AddAreaLabel(map, map::LabelArea_t{typeOf[category], 0, 3}, projector, rings, nullptr);
  }
  EXPECT_TRUE(labeler.labels.empty());
  ASSERT_EQ(typeOf.count(5u), 1u);
  labeler.AddAreaLabel(map, map::LabelArea_t{typeOf[5], 0, 3}, projector, rings, nullptr);
  // The same type with label id 0 adds nothing, so one label is expected from the two calls.
  labeler.AddAreaLabel(map, map::LabelArea_t{typeOf[5], 0, 0}, projector, rings, nullptr);
  ASSERT_EQ(labeler.labels.size(), 1u);
  map::Label_t& label = labeler.labels[0];
  EXPECT_EQ(label.GetText(), L"Park");
  EXPECT_EQ(label.labelClass, map::Label_t::kAreaLabel);
  EXPECT_EQ(label.priority, 160u);
  EXPECT_EQ(label.fontKind, 9);
  EXPECT_EQ(label.horizontalAlignment, 1);
  EXPECT_EQ(label.verticalAlignment, 1);
}

TEST(LineCategories, TableRows) {
  const auto& table = map::GetLineCategoryTable();
  // Catches a row added or lost that the samples below would not touch.
  EXPECT_EQ(table.size(), 116u);
  // The samples include types whose category depends on the subtype: type 72 gives 1, 7 and 8 for
  // subtypes 0, 6 and 8.
  const struct {
    int type, subtype;
    std::uint32_t category;
  } cases[] = {{0, 0, 0}, {64, 0, 0}, {72, 0, 1}, {72, 6, 7}, {72, 8, 8}, {13, 0, 12}, {19, 5, 12},
               {75, 4, 19}, {75, 0, 39}, {73, 5, 26}, {76, 5, 30}, {78, 0, 38}, {109, 0, 38}, {110, 0, 39},
               {23, 0, 39}, {33, 0, 22}, {74, 9, 16}};
  for (const auto& c : cases)
    EXPECT_EQ(map::LookupCategory(table, std::uint16_t(c.type), std::uint8_t(c.subtype)), c.category)
        << c.type << "/" << c.subtype;
}

}  // namespace
