/*
 * Feeds hand-filled map records through the functions that turn them into label and icon input,
 * and checks the results field by field. A small in-memory map supplies the label texts, which a
 * label source looks up by label id. The last test runs the whole path: the renderer draws an
 * area, offers it for labelling, and a labeler keeps the finished label for inspection. Each test
 * builds its own map, which must be stored in the database before it is opened.
 */
#include <gtest/gtest.h>

#include "MAP_FeatureRenderTestSupport.h"
#include "map/features/MAP_FeatureRecords.h"
#include "map/render/MAP_MapColourTables.h"
#include "mapkit/MapKit.h"
#include "mapsdb/MemoryMapsDatabase.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Map.h"

namespace {

// The small map of the map kit with 8-bit labels: label 1 reads "MAIN STREET".
struct SmallMap_t {
  glo::SmartPtr_t<mapsdb::MemoryMapsDatabase_t> db{new mapsdb::MemoryMapsDatabase_t};
  mpl::Map_t map;
  SmallMap_t() {
    mapkit::Map m = mapkit::SmallMap();
    // The length is given because the text starts with a zero byte: 1 + 11 + 1 = 13 bytes. The
    // leading zero puts the M at byte 1, so label 1 finds the whole name.
    m.lbl.labels = mapkit::Bytes("\0MAIN STREET\0", 13);
    m.lbl.encoding = 9;
    m.lbl.codePage = 1252;
    db->PutMap(m);
    map.Open(0x00070001u, mpl::MapsDatabase_t(db), L"12345678");
  }
};

TEST(FeatureRecords, LabelTextsOfAMap) {
  SmallMap_t small;
  map::MapLabelSource_t source(small.map);
  EXPECT_EQ(source.GetLabelText(1, 0), L"MAIN STREET");
  map::LabelLine_t line;
  line.labelId = 1;
  EXPECT_EQ(source.GetLineLabel(line, 0), std::make_pair(std::wstring(L"MAIN STREET"), 1u));
  line.labelId = 0;
  // Label id 0 yields an empty text, not an error.
  EXPECT_EQ(source.GetLineLabel(line, 0).first, L"");
  EXPECT_EQ(source.GetLocale(), mpl::CodePageToLocale(small.map.GetCodePage()));

  // A point's text comes through the map's own point record.
  mpl::Point_t point;
  point.type = 0x2F;
  point.label = 1;
  map::MapLabelSource_t pointSource(small.map, &point);
  const map::LabelPoint_t label = map::MakeLabelPoint(point);
  EXPECT_EQ(label.labelId, 1u);
  EXPECT_EQ(pointSource.GetPointLabel(label, 0), std::make_pair(std::wstring(L"MAIN STREET"), 1u));
  // Without its record the label id is read as a label reference.
  EXPECT_EQ(source.GetPointLabel(label, 0).first, L"MAIN STREET");
}

TEST(FeatureRecords, IconAndLabelRecordsFromTheMapRecords) {
  SmallMap_t small;
  mpl::Point_t point;
  point.type = 257;
  point.subtype = 3;
  // A label of -1 counts as missing, which is what lets info take its place further down.
  point.label = -1;
  point.info = 9;
  // What the access layer reads of the point's detail record: the record
  // and its depth, height or colour.
  point.detail.kind = 5;
  point.detail.colour_code = 4;
  point.marine = {5, 4, 0, 0, 0};
  const map::PointRecord_t read = map::MapFeatureRecords_t::Instance().ReadPoint(small.map, point);
  EXPECT_EQ(read.detail.kind, 5);
  EXPECT_EQ(read.detail.colourCode, 4);
  EXPECT_FALSE(read.HasLinkedRecord());

  // This record is filled by hand and differs from the point on purpose: its detail kind is 7
  // where the point has 5, so the facts show which of the two they were taken from.
  map::PointRecord_t record;
  record.recordKind = 4;
  record.linkedRecord = 12;
  record.navaid = map::PointRecord_t::Navaid_t{3, 6, 2};
  record.detail.kind = 7;
  record.detail.flags = 1;
  record.detail.shape = 4;
  record.symbolCode = 0x1234;
  record.extendedValue = 77;
  // Type and subtype come from the point, the product id from the open map, the rest from the
  // record; the 29 is passed through as the product code.
  const map::PointIconFacts_t facts = map::MakePointIconFacts(small.map, point, record, 29);
  EXPECT_EQ(facts.productId, 0x00070001u);
  EXPECT_EQ(facts.productCode, 29);
  EXPECT_EQ(facts.type, 257);
  EXPECT_EQ(facts.subtype, 3);
  EXPECT_EQ(facts.recordKind, 4);
  ASSERT_TRUE(facts.navaid);
  EXPECT_EQ(facts.navaid->linkedRecordIndex, 12u);
  EXPECT_EQ(facts.navaid->patternCode, 3);
  EXPECT_EQ(facts.navaid->colourCode, 6);
  EXPECT_EQ(facts.detailKind, 7);
  EXPECT_EQ(facts.detailFlags, 1);
  EXPECT_EQ(facts.detailShape, 4);
  EXPECT_EQ(facts.symbolCode, std::optional<std::uint32_t>(0x1234));
  EXPECT_EQ(facts.extendedValue, 77);
  // Without a linked record the navaid codes are not the point's.
  record.linkedRecord = -1;
  // The navaid codes are still set in the record here, so it is the link alone that decides
  // whether they are passed on.
  EXPECT_FALSE(map::MakePointIconFacts(small.map, point, record, 0).navaid);
  // The icon tables read these facts: a light whose detail flags are set.
  map::PointIconFacts_t light = map::MakePointIconFacts(small.map, point, map::PointRecord_t{}, 0);
  light.detailKind = 7;
  light.detailFlags = 1;
  EXPECT_EQ(map::GetPointImageIndex(light, maptest::TestIcons()), 117);

  // Label records: the information index stands in for a missing label.
  const map::LabelPoint_t label = map::MakeLabelPoint(point);
  EXPECT_EQ(label.labelId, 9u);
  EXPECT_EQ(label.detail.kind, 5);
  EXPECT_EQ(label.detail.unitOrColour, 4);
  mpl::Line_t line;
  line.type = 0x16;
  line.subtype = 1;
  line.label = 44;
  map::LineRecord_t lineRecord;
  lineRecord.depth = map::LabelDepthRecord_t{2, 150};
  const map::LabelLine_t labelLine = map::MakeLabelLine(line, lineRecord);
  EXPECT_EQ(labelLine.type, 0x16);
  EXPECT_EQ(labelLine.subtype, 1);
  EXPECT_EQ(labelLine.labelId, 44u);
  ASSERT_TRUE(labelLine.depth);
  EXPECT_EQ(labelLine.depth->value, 150u);
  mpl::Area_t area;
  area.type = 0x4C;
  area.label = 5;
  EXPECT_EQ(map::MakeLabelArea(area).labelId, 5u);
}

}  // namespace

namespace {

// Keeps a copy of each label and draws nothing, so the labels can be counted after the renderer
// has returned.
struct KeptLabels_t : map::Labeler_t {
  std::vector<map::Label_t> labels;
  void Clear() override { labels.clear(); }
  void AddLabel(const map::Label_t& label) override { labels.push_back(label); }
  void DrawLabels(std::uint32_t) override {}
};

TEST(FeatureRecords, DrawnFeaturesReachTheLabelerWithTheirMapTexts) {
  SmallMap_t small;
  maptest::RenderRig_t rig;
  KeptLabels_t labeler;
  // Real offers take the place of the rig's recording ones, which would note the operation but
  // never produce a label.
  map::LabelerOffers_t offers(labeler);
  map::MdbSources_t sources = rig.Sources();
  sources.records = nullptr;  // the access layer's own reads
  map::MdbRenderer_t renderer(rig.products.selection, rig.scale, rig.area.canvas, rig.line.canvas, offers, sources);
  // The type is looked up by category, so the test doesn't depend on a particular type number.
  const auto town = maptest::TypeOfCategory(map::GetAreaCategoryTable(), 1);
  mpl::Area_t area = rig.Square(town.first, town.second);
  // Square sets only type, subtype, polygon and bounds, so the label has to be added before
  // drawing.
  area.label = 1;
  renderer.DrawArea(area, small.map, false, nullptr);
  ASSERT_EQ(labeler.labels.size(), 1u);
  EXPECT_EQ(labeler.labels[0].text, L"MAIN STREET");
  EXPECT_EQ(labeler.labels[0].id, 1u);
}

}  // namespace
