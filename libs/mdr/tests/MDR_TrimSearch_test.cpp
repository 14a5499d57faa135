// A whole trim of a feature family against a filter of its description:
// the feature searches by name and by type on the trimmed index find
// exactly the points of interest of the kept maps, their names now read
// from the maps' labels.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "mapkit/MapKitMdrSets.h"
#include "mdr/tests/MdrTrimFixture.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/tests/LabelsFixture.h"

using mdrtest::Index;
using mdrtest::MakeTrimmer;

namespace {

using Found = std::multiset<std::pair<std::uint32_t, std::string>>;  // (map id, name)

// Keeps a description and the index built from it in step: spec i describes feature i, and both
// give the same name, one through the spec and one through its label. The tests search a trimmed
// index and compare the hits with a plain filter over the specs.
class MdrTrimmedFeatures : public ::testing::Test {
 protected:
  void SetUp() override { Build(true); }
  // With `anyLanguage` every feature is of any language, so that the
  // description says alone which ones a search gives.
  void Build(bool anyLanguage) {
    // The stored offsets point into the label data of one Build. A second call makes new data, so
    // old offsets would lead to the wrong names.
    m_labels.clear();
    m_specs = mapkit::MdrGenerateFeatures(80, 17);
    if (anyLanguage)
      for (mapkit::MdrFeatureSpec& f : m_specs) f.flagsByte = 0xC0;
    m_family = mapkit::MdrFeatureFamily(m_specs);
    mapkit::MdrListFeatureMaps(m_family);
    mapkit::LabelData d;
    for (std::size_t i = 0; i < m_specs.size(); ++i) {
      // A name is added once, and points that share it share the label.
      if (!m_labels.count(m_specs[i].name)) m_labels[m_specs[i].name] = d.Add(mapkit::EightBitLabel(m_specs[i].name));
      m_family.features[i].label = m_labels[m_specs[i].name];
    }
    ASSERT_EQ(m_map.Open(mpltest::LabelMap(9, d.bytes())), MDB_OK);
  }
  // A trimmed index takes its names from the maps' labels, so this has to run before Search reads
  // names from it.
  void Install(MDB_mdr_ctx* ctx) { m_map.Install(ctx); }
  std::string Trim(const std::vector<std::uint32_t>& maps) {
    Index source(mapkit::WriteMdr(m_family), true);
    auto t = MakeTrimmer(source);
    const auto path = mdrtest::OutFolder() / "features.mdr";
    t->trim(path.wstring(), maps, nullptr, nullptr);
    return vdtest::ReadFileBytes(path);
  }
  // The features of the kept maps that a filter accepts.
  Found Expected(const std::vector<std::uint32_t>& kept, const std::function<bool(const mapkit::MdrFeatureSpec&)>& want) {
    Found e;
    for (const mapkit::MdrFeatureSpec& f : m_specs) {
      // A spec holds a one-based map number of the source. The trim renumbers maps, so both sides
      // are compared by id. The multiset counts two points of one name in one map twice, so a lost
      // or repeated hit shows.
      const std::uint32_t id = m_family.maps[f.map - 1];
      if (std::find(kept.begin(), kept.end(), id) != kept.end() && want(f)) e.insert({id, f.name});
    }
    return e;
  }
  // Every result of a search: its map's id and its name.
  static Found Search(MDB_mdr_ctx* ctx, const std::string& text, std::uint32_t flags,
                      std::vector<MDB_mdr_feature_category> categories) {
    // The query keeps pointers to this buffer and to the categories, so both must outlive the last
    // call to MDB_mdr_feature_next. Taking the categories by value ensures that for them.
    char name[151] = {};
    MDB_mdr_feature_query q{};
    q.name = name;
    q.size = sizeof name;
    q.flags = flags;
    q.categories = categories.empty() ? nullptr : categories.data();
    q.category_count = static_cast<std::uint32_t>(categories.size());
    q.name_length = static_cast<std::uint8_t>(MDB_srt_strlen(&ctx->srt, text.c_str()));
    Found got;
    int st = MDB_mdr_feature_first(ctx, text.c_str(), &q, 0);
    // The guard is far above the 80 generated points: a search that does not end stops at 1000
    // hits and fails the comparison instead of hanging.
    for (int guard = 0; st == MDB_OK && guard < 1000; ++guard) {
      MDB_mdr_feature_type f{};
      EXPECT_EQ(MDB_mdr_read_feature(ctx, &f, q.current, true), MDB_OK);
      std::uint32_t id = 0;
      EXPECT_EQ(MDB_mdr_get_map_id(ctx, f.map, &id), MDB_OK);
      char text8[151] = {};
      EXPECT_EQ(MDB_mdr_read_record(ctx, &q.current, 0, text8, sizeof text8, MDB_TXT_NARROW), MDB_OK);
      got.insert({id, text8});
      // Advancing moves q.current on, so the record and its name have to be read before this.
      st = MDB_mdr_feature_next(ctx, &q);
    }
    return got;
  }
  static std::vector<MDB_mdr_feature_category> TypeCategory(std::uint8_t type) {
    MDB_mdr_feature_category c{};
    c.type = type;
    c.key = -1;
    return {c};
  }

  std::vector<mapkit::MdrFeatureSpec> m_specs;
  mapkit::Mdr m_family;
  std::map<std::string, std::uint32_t> m_labels;
  mdrtest::LabelMaps m_map;
};

TEST_F(MdrTrimmedFeatures, NameAndTypeSearchesFindExactlyTheKeptMapsPointsOfInterest) {
  for (const std::vector<std::uint32_t>& kept :
       std::vector<std::vector<std::uint32_t>>{{100, 200, 300}, {100, 300}, {200}}) {
    SCOPED_TRACE(testing::Message() << kept.size() << " maps from " << kept[0]);
    Index back(Trim(kept), true);
    ASSERT_EQ(back.status(), MDB_OK);
    MDB_mdr_ctx* ctx = &back.ctx();
    Install(ctx);
    for (const std::string letter : {"A", "B", "C", "D", "E"}) {
      SCOPED_TRACE(letter);
      // rfind from position 0 can match just at the start, which makes the filter a prefix test
      // like the search.
      EXPECT_EQ(Search(ctx, letter, 3, {}),
                Expected(kept, [&](const mapkit::MdrFeatureSpec& f) { return f.name.rfind(letter, 0) == 0; }));
    }
    for (const std::uint8_t type : {2, 3, 9, 14}) {
      SCOPED_TRACE(int{type});
      // Empty text leaves the type as the sole condition.
      EXPECT_EQ(Search(ctx, "", 0, TypeCategory(type)),
                Expected(kept, [&](const mapkit::MdrFeatureSpec& f) { return f.type == type; }));
    }
  }
}

TEST_F(MdrTrimmedFeatures, WithEveryMapKeptTheSearchesFindWhatTheySeeInTheSource) {
  // Has to come before the source is written and before Trim, as both use the family it builds.
  // Languages now affect the hits, which the filter over the specs does not model, so the source's
  // own search is the reference.
  Build(false);  // languages and their flags as generated
  Index source(mapkit::WriteMdr(m_family), true);
  ASSERT_EQ(source.status(), MDB_OK);
  Index back(Trim(m_family.maps), true);
  ASSERT_EQ(back.status(), MDB_OK);
  // Just the trimmed index gets the label map; the source is searched without it, reading the
  // names it carries itself.
  Install(&back.ctx());
  for (const std::string text : {"A", "B", "CA", "D", "E"}) {
    SCOPED_TRACE(text);
    const Found seen = Search(&source.ctx(), text, 3, {});
    // Two empty results would compare equal and prove nothing.
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(Search(&back.ctx(), text, 3, {}), seen);
  }
  for (const std::uint8_t type : {2, 3, 9, 14}) EXPECT_EQ(Search(&back.ctx(), "", 0, TypeCategory(type)),
                                                           Search(&source.ctx(), "", 0, TypeCategory(type)));
}

}  // namespace
