// The feature name search against the family description: positions by
// mode, the end rule, categories by type and by key, the choice among
// categories, the language rule, and every kind of place filter compared
// with a scan of the description.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/tests/MdrFixture.h"

namespace {

using mpltest::OpenDirectory;

struct CategorySpec {
  std::uint8_t type;
  std::uint32_t mask;
};

// A feature query with its own name buffer, categories and maps.
struct FeatureQuery {
  char name[151] = {};
  MDB_mdr_feature_query q{};
  std::vector<MDB_mdr_feature_category> categories;
  std::vector<std::uint32_t> maps;
  std::vector<std::string> texts;
  std::vector<const char*> textPointers;

  FeatureQuery(std::uint32_t flags, const std::vector<CategorySpec>& cats = {}, std::vector<std::uint32_t> allowed = {})
      : maps(std::move(allowed)) {
    q.name = name;
    q.size = sizeof name;
    q.flags = flags;
    for (const CategorySpec& c : cats) {
      MDB_mdr_feature_category e{};
      e.type = c.type;
      e.mask = c.mask;
      e.key = -1;
      categories.push_back(e);
    }
    q.categories = categories.empty() ? nullptr : categories.data();
    q.category_count = static_cast<std::uint32_t>(categories.size());
    q.maps = maps.empty() ? nullptr : maps.data();
    q.map_count = static_cast<std::uint32_t>(maps.size());
  }
  int First(MDB_mdr_ctx* ctx, const std::string& text, int cache = 1) {
    q.name_length = static_cast<std::uint8_t>(MDB_srt_strlen(&ctx->srt, text.c_str()));
    return MDB_mdr_feature_first(ctx, text.c_str(), &q, cache);
  }
  // Every result, the first call's included; the status that ended them.
  std::vector<std::uint32_t> All(MDB_mdr_ctx* ctx, const std::string& text, int* end = nullptr) {
    std::vector<std::uint32_t> found;
    int st = First(ctx, text);
    for (std::size_t guard = 0; st == MDB_OK && guard < 100000; ++guard) {
      found.push_back(q.current);
      st = MDB_mdr_feature_next(ctx, &q);
    }
    if (end) *end = st;
    return found;
  }
};

std::vector<mapkit::MdrFeatureSpec> NamedFeatures(const std::vector<std::string>& names, std::uint8_t type = 2) {
  std::vector<mapkit::MdrFeatureSpec> f;
  for (const std::string& n : names) {
    mapkit::MdrFeatureSpec s;
    s.name = n;
    s.type = type;
    f.push_back(s);
  }
  return f;
}

TEST(MdrFeatureSearch, PositionsByModeAndTheEndRule) {
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(mapkit::MdrFeatureFamily(NamedFeatures({"ALPHA", "BAKERY", "BANK", "BAR", "CAFE"}))), MDB_OK);
  struct Case {
    std::uint32_t flags;
    const char* text;
    int status;
    std::uint32_t first;
    std::int32_t rangeFirst, rangeLast;
  };
  const Case cases[] = {
      {0, "C", MDB_OK, 5, 0, 4},      // mode 0: the whole table, from the text's first match
      {0, "BAN", MDB_OK, 3, 0, 4},
      {0, "BAKERY", MDB_OK, 2, 0, 4},
      {0, "BAL", MDB_OK, 3, 0, 4},    // no such name: the first name after the text
      {0, "", MDB_OK, 1, 0, 4},
      {1, "BAN", MDB_OK, 4, 1, 3},    // after the exact matches
      {2, "BAN", MDB_OK, 2, 1, 3},    // before them
      {3, "BAN", MDB_OK, 3, 2, 2},    // the range of the whole text
      {3, "BANK\x01", MDB_OK, 3, 2, 2},
      {3, "BAX", MDB_ABSENT, 0, 0, 0},  // no name: 3 at once
      {3, "Q", MDB_ABSENT, 0, 0, 0},
      {2, "BAK", MDB_OK, 2, 1, 3},    // the backward step stops at the range's first record
      {2 | 8, "BAK", MDB_OK, 4, 1, 3},  // end rule 8: it goes on at the range's last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("flags ") + std::to_string(c.flags) + " text " + c.text);
    FeatureQuery f(c.flags);
    ASSERT_EQ(f.First(dir.get(), c.text), c.status);
    if (c.status != MDB_OK) continue;
    EXPECT_EQ(f.q.current, c.first);
    EXPECT_EQ(f.q.range_first, c.rangeFirst);
    EXPECT_EQ(f.q.range_last, c.rangeLast);
  }
  FeatureQuery exact(3);
  std::vector<std::uint32_t> all = exact.All(dir.get(), "BA");
  EXPECT_EQ(all, (std::vector<std::uint32_t>{2, 3, 4}));
  EXPECT_STREQ(exact.name, "BAR");
}

TEST(MdrFeatureSearch, ASubtypeMaskOfZeroAcceptsEverySubtype) {
  std::vector<mapkit::MdrFeatureSpec> f = NamedFeatures({"A", "B", "C", "D", "E", "F"});
  for (std::size_t i = 0; i < f.size(); ++i) {
    f[i].type = i % 2 ? 3 : 2;
    f[i].subtype = static_cast<std::uint8_t>(i);
  }
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(mapkit::MdrFeatureFamily(f)), MDB_OK);
  FeatureQuery every(0, {{2, 0}});
  EXPECT_EQ(every.All(dir.get(), ""), (std::vector<std::uint32_t>{1, 3, 5}));
  FeatureQuery two(0, {{2, (1u << 2) | (1u << 4)}});
  EXPECT_EQ(two.All(dir.get(), ""), (std::vector<std::uint32_t>{3, 5}));
  FeatureQuery both(0, {{2, 0}, {3, 0}});
  EXPECT_EQ(both.All(dir.get(), ""), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
  FeatureQuery none(0, {{7, 0}});
  EXPECT_EQ(none.First(dir.get(), ""), MDB_ABSENT);
}

// Two categories whose candidates are the same feature: a directory that
// lists features 3 and 4 under type 2 (subtype 1) and type 3 (subtype 2).
TEST(MdrFeatureSearch, OfTwoEquallyNearCandidatesTheFirstCategoryInTableOrderWins) {
  mapkit::Mdr m = mapkit::MdrFeatureFamily(NamedFeatures({"A", "B", "C", "D"}));
  m.groups = {{2, 1}, {3, 3}};
  m.featuresByType = {{1, 3 | 0x80}, {1, 4 | 0x80}, {2, 3 | 0x80}, {2, 4 | 0x80}};
  m.raw.clear();
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  for (const std::vector<CategorySpec>& order : {std::vector<CategorySpec>{{3, 0}, {2, 0}},
                                                 std::vector<CategorySpec>{{2, 0}, {3, 0}}}) {
    FeatureQuery f(0, order);
    ASSERT_EQ(f.First(dir.get(), ""), MDB_OK);
    EXPECT_EQ(f.q.current, 3u);
    EXPECT_EQ(f.q.selected, 0);
    EXPECT_EQ(f.categories[0].subtype, order[0].type == 2 ? 1 : 2);
    // The other category never offers feature 3 again.
    ASSERT_EQ(MDB_mdr_feature_next(dir.get(), &f.q), MDB_OK);
    EXPECT_EQ(f.q.current, 4u);
    EXPECT_EQ(MDB_mdr_feature_next(dir.get(), &f.q), MDB_ABSENT);
  }
}

TEST(MdrFeatureSearch, OneCategoryOfOneSubtypeTakesTheKeyPath) {
  EXPECT_EQ(MDB_mdr_feature_key_base(2), 0x4540);
  EXPECT_EQ(MDB_mdr_feature_key_base(14), 0x4240);
  EXPECT_EQ(MDB_mdr_feature_key_base(9), 0x4600);
  EXPECT_EQ(MDB_mdr_feature_key_base(8), 0x4600);
  EXPECT_EQ(MDB_mdr_feature_key_base(1), 0);
  EXPECT_EQ(MDB_mdr_feature_key_base(15), 0);
  struct Case {
    std::uint8_t type, subtype;
    std::uint16_t key;
  };
  for (const Case& c : {Case{2, 3, 0x4543}, Case{14, 1, 0x4241}, Case{9, 4, 0x4604}}) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    std::vector<mapkit::MdrFeatureSpec> f = NamedFeatures({"A", "B", "C", "D", "E"}, c.type);
    f[1].subtype = f[3].subtype = c.subtype;
    mapkit::Mdr m = mapkit::MdrFeatureFamily(f);
    // The key list names feature 5 only, which the type's list gives
    // another subtype: what the search finds shows the path it took.
    m.raw[18].bytes = std::string{static_cast<char>(c.key & 0xFF), static_cast<char>(c.key >> 8), 1};
    m.raw[18].recordSize = 3;
    m.raw[18].flags = 0;
    m.raw[19].bytes = std::string{static_cast<char>(5 | 0x80)};
    m.raw[19].recordSize = 1;
    m.raw[19].flags = 0;
    OpenDirectory dir;
    ASSERT_EQ(dir.Open(m), MDB_OK);
    FeatureQuery key(0, {{c.type, 1u << c.subtype}});
    EXPECT_EQ(key.All(dir.get(), ""), (std::vector<std::uint32_t>{5}));
    EXPECT_EQ(key.categories[0].key, static_cast<std::int16_t>(c.key));
    EXPECT_EQ(key.categories[0].subtype, c.subtype);
    // Two subtype bits, or two categories, take the type pass.
    FeatureQuery type(0, {{c.type, (1u << c.subtype) | 1u}});
    EXPECT_EQ(type.All(dir.get(), ""), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(type.categories[0].key, -1);
  }
}

TEST(MdrFeatureSearch, TheLanguageRule) {
  OpenDirectory dir;
  std::vector<mapkit::MdrFeatureSpec> f = NamedFeatures({"A", "B", "C", "D", "E"});
  mapkit::Mdr probe = mapkit::MdrFeatureFamily(f);
  ASSERT_EQ(dir.Open(probe), MDB_OK);
  FeatureQuery user(0);
  ASSERT_EQ(user.First(dir.get(), ""), MDB_OK);
  const std::uint8_t own = user.q.language;
  const std::uint8_t other = own == 5 ? 6 : 5;
  f[0].flagsByte = other;               // another language, no flag: refused
  f[1].flagsByte = 0x80 | other;        // bit 7
  f[2].flagsByte = 0x40 | other;        // bit 6
  f[3].flagsByte = own;                 // the user's
  f[4].flagsByte = 0;                   // any language
  OpenDirectory langs;
  ASSERT_EQ(langs.Open(mapkit::MdrFeatureFamily(f)), MDB_OK);
  FeatureQuery loose(0);
  EXPECT_EQ(loose.All(langs.get(), ""), (std::vector<std::uint32_t>{2, 3, 4, 5}));
  FeatureQuery strict(0x1000000);
  EXPECT_EQ(strict.All(langs.get(), ""), (std::vector<std::uint32_t>{4, 5}));
  FeatureQuery category(0x1000000, {{2, 0}});
  EXPECT_EQ(category.All(langs.get(), ""), (std::vector<std::uint32_t>{4, 5}));
}

// A run of equal names in a category counts once with the whole-runs flag:
// forward past its rest, backward onto its earliest entry.
TEST(MdrFeatureSearch, WholeRunsCountOnce) {
  std::vector<mapkit::MdrFeatureSpec> f = NamedFeatures({"A", "A", "A", "B", "C"});
  for (std::size_t i = 0; i < f.size(); ++i) f[i].map = 1 + static_cast<std::uint32_t>(i % 3);
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(mapkit::MdrFeatureFamily(f)), MDB_OK);
  FeatureQuery whole(0x20000000, {{2, 0}});
  EXPECT_EQ(whole.All(dir.get(), ""), (std::vector<std::uint32_t>{1, 4, 5}));
  FeatureQuery each(0, {{2, 0}});
  EXPECT_EQ(each.All(dir.get(), ""), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
  FeatureQuery back(0x20000000 | 2, {{2, 0}});
  ASSERT_EQ(back.First(dir.get(), "B"), MDB_OK);
  EXPECT_EQ(back.q.current, 1u);
  FeatureQuery backEach(2, {{2, 0}});
  ASSERT_EQ(backEach.First(dir.get(), "B"), MDB_OK);
  EXPECT_EQ(backEach.q.current, 3u);
  // Feature 1's map excluded: the run settles on its earliest allowed entry.
  FeatureQuery backMaps(0x20000000 | 2, {{2, 0}}, {2, 3});
  ASSERT_EQ(backMaps.First(dir.get(), "B"), MDB_OK);
  EXPECT_EQ(backMaps.q.current, 2u);
}

// Runs that a damaged index gives wrong: a type group starting beyond the
// entries of section 10, groups out of order, a key range that ends before
// it starts. The walks stay inside their tables and report nothing found.
TEST(MdrFeatureSearch, DamagedCategoryRunsStayInsideTheirTables) {
  std::vector<mapkit::MdrFeatureSpec> f = NamedFeatures({"A", "B", "C", "D"});
  f[2].type = f[3].type = 3;
  mapkit::Mdr m = mapkit::MdrFeatureFamily(f);
  m.groups = {{2, 1}, {3, 100}};
  m.raw[18].bytes = std::string{0x40, 0x45, 3, 0x41, 0x45, 1};  // keys 0x4540 at 3, 0x4541 at 1
  m.raw[18].recordSize = 3;
  m.raw[18].flags = 0;
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  FeatureQuery beyond(0, {{3, 0}});
  EXPECT_EQ(beyond.First(dir.get(), ""), MDB_ABSENT);
  // Type 2's run ends where section 10 ends, not at the damaged group.
  FeatureQuery two(0, {{2, 0}});
  EXPECT_EQ(two.All(dir.get(), ""), (std::vector<std::uint32_t>{1, 2, 3, 4}));
  // Key 0x4540 runs from 3 back to 1: no key run, the type pass answers.
  FeatureQuery key(0, {{2, 1}});
  EXPECT_EQ(key.All(dir.get(), ""), (std::vector<std::uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(key.categories[0].key, -1);
}

TEST(MdrFeatureSearch, APlaceFilterOverFlagsOfAFiveBytePlaceFails) {
  // Found by fuzzing: the place field's width came from the flags even when
  // the records hold no place, and five bytes shifted a 32-bit mask by 39.
  mapkit::Mdr m = mapkit::MdrFeatureFamily(NamedFeatures({"A", "B"}));
  m.featureFlags = (m.featureFlags & ~1u) | (3u << 2);
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(m), MDB_OK);
  FeatureQuery plain(0);
  EXPECT_EQ(plain.All(dir.get(), ""), (std::vector<std::uint32_t>{1, 2}));
  for (std::uint8_t kind = 2; kind <= 7; ++kind) {
    SCOPED_TRACE(kind);
    FeatureQuery placed(0);
    placed.q.place.kind = kind;
    placed.q.place.e = 1;
    EXPECT_EQ(placed.First(dir.get(), ""), MDB_FAIL);
  }
}

// --- against a scan of the description ------------------------------------------------

struct PlaceNames {
  std::string own, city, region;
};

PlaceNames ResolvePlace(std::uint32_t place) {
  PlaceNames p;
  const auto city = [&](std::uint32_t c) {
    p.city = mapkit::kMdrFeatureCities[c - 1];
    p.region = mapkit::kMdrFeatureRegions[c % 2];
  };
  const auto regional = [&](std::uint32_t ref) {
    if (ref & 0x4000)
      p.region = mapkit::kMdrFeatureRegions[(ref & 0x3FFF) - 1];
    else if (ref)
      city(ref);
  };
  if (place & 0x8000) {
    const std::uint32_t n = place & 0x7FFF;
    p.own = mapkit::kMdrFeatureCityRecords[n - 1];
    regional(mapkit::kMdrFeatureCityPlaces[n - 1]);
  } else {
    regional(place);
  }
  return p;
}

struct PlaceCase {
  const char* label;
  MDB_mdr_feature_place_type place;
  bool (*accepts)(const mapkit::MdrFeatureSpec&);
};

bool InRegion(const mapkit::MdrFeatureSpec& f, const char* region) { return ResolvePlace(f.place).region == region; }

const std::vector<const char*> kRegionChoice = {nullptr, "HOLLAND"};

std::vector<PlaceCase> PlaceCases() {
  std::vector<PlaceCase> cases;
  MDB_mdr_feature_place_type p{};
  cases.push_back({"none", p, [](const mapkit::MdrFeatureSpec&) { return true; }});
  p = {};
  p.kind = 1;
  p.a = 2;  // AMSTEL: city records 1 and 2
  cases.push_back({"city run", p, [](const mapkit::MdrFeatureSpec& f) { return f.place == 0x8001 || f.place == 0x8002; }});
  p = {};
  p.kind = 2;
  p.a_text = "AMSTEL";
  p.b_text = "NORTH";
  p.c_text = "ZEELAND";
  cases.push_back({"texts", p, [](const mapkit::MdrFeatureSpec& f) {
                     const PlaceNames n = ResolvePlace(f.place);
                     return n.own == "AMSTEL" && n.city == "NORTH" && n.region == "ZEELAND";
                   }});
  p = {};
  p.kind = 2;
  p.d = 2;
  p.e = 3;
  p.a_text = p.b_text = p.c_text = "";
  cases.push_back({"references", p, [](const mapkit::MdrFeatureSpec& f) {
                     if (f.place > 0x4000) return (f.place & 0x7FFF) >= 2 && (f.place & 0x7FFF) <= 3;
                     const PlaceNames n = ResolvePlace(f.place);
                     return n.own.empty() && n.city.empty() && n.region.empty();
                   }});
  p = {};
  p.kind = 5;
  p.b_text = "SOUTH";
  p.c_text = "HOLLAND";
  cases.push_back({"city and region", p, [](const mapkit::MdrFeatureSpec& f) {
                     const PlaceNames n = ResolvePlace(f.place);
                     return n.city == "SOUTH" && n.region == "HOLLAND";
                   }});
  p = {};
  p.kind = 6;
  p.c_text = "ZEELAND";
  cases.push_back({"region", p, [](const mapkit::MdrFeatureSpec& f) { return InRegion(f, "ZEELAND"); }});
  p = {};
  p.kind = 7;
  p.texts = kRegionChoice.data();
  p.text_count = static_cast<std::uint32_t>(kRegionChoice.size());
  cases.push_back({"regions", p, [](const mapkit::MdrFeatureSpec& f) { return InRegion(f, "HOLLAND"); }});
  return cases;
}

TEST(MdrFeatureOracle, EveryPlaceKindAgreesWithAScanOfTheDescription) {
  const std::vector<mapkit::MdrFeatureSpec> features = mapkit::MdrGenerateFeatures(1500, 41);
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(mapkit::MdrFeatureFamily(features)), MDB_OK);
  // The string offsets of NORTH and ZEELAND, for the kinds that compare
  // name references: city 1 of map 1 lies in region 2.
  std::uint32_t own = 0, north = 0, zeeland = 0;
  ASSERT_EQ(MDB_mdr_get_name_ref(dir.get(), 1, 1, &own, &north, &zeeland, 0), MDB_OK);
  std::vector<PlaceCase> places = PlaceCases();
  MDB_mdr_feature_place_type byRef{};
  byRef.kind = 3;
  byRef.a = north;
  byRef.b = zeeland;
  places.push_back({"city and region references", byRef, [](const mapkit::MdrFeatureSpec& f) {
                      const PlaceNames n = ResolvePlace(f.place);
                      return n.city == "NORTH" && n.region == "ZEELAND";
                    }});
  byRef = {};
  byRef.kind = 4;
  byRef.b = zeeland;
  places.push_back({"region reference", byRef, [](const mapkit::MdrFeatureSpec& f) { return InRegion(f, "ZEELAND"); }});

  FeatureQuery probe(0);
  ASSERT_EQ(probe.First(dir.get(), ""), MDB_OK);
  const std::uint8_t language = probe.q.language;
  const auto languageOk = [&](const mapkit::MdrFeatureSpec& f, bool strict) {
    const std::uint8_t code = f.flagsByte & 0x3F;
    if (code == 0 || code == language) return true;
    return !strict && (f.flagsByte & 0xC0) != 0;
  };

  struct Search {
    std::uint32_t flags;
    const char* text;
    std::vector<CategorySpec> categories;
    std::vector<std::uint32_t> maps;
  };
  const std::vector<Search> searches = {
      {0, "", {}, {}},
      {3, "BA", {}, {}},
      {1, "CA", {}, {2}},
      {0x1000000 | 3, "D", {{2, 0}, {14, 0x6}}, {}},
      {1, "AB", {{3, 0}}, {1, 3}},
      {3, "E", {{9, 1u << 2}}, {}},  // the key path
      {0, "", {{2, 1u << 4}, {3, 1u << 1}, {9, 0}}, {3}},
  };
  const auto n = static_cast<std::uint32_t>(features.size());
  for (const Search& s : searches) {
    for (const PlaceCase& place : places) {
      SCOPED_TRACE(std::string("text ") + s.text + " flags " + std::to_string(s.flags) + " categories " +
                   std::to_string(s.categories.size()) + " place " + place.label);
      const std::uint32_t mode = s.flags & 3;
      const std::string typed = s.text;
      const std::size_t length = typed.size();
      const auto starts = [&](std::uint32_t i, std::size_t chars) {
        return features[i].name.compare(0, chars, typed, 0, chars) == 0 && (features[i].name.size() >= chars);
      };
      // The name range, the start and the end of the walk.
      std::uint32_t lo = 0, hi = n - 1;
      if (!(length == 0 || mode == 0 || (length == 1 && mode != 3))) {
        const std::size_t prefix = mode == 3 ? length : length - 1;
        lo = n;
        hi = 0;
        for (std::uint32_t i = 0; i < n; ++i)
          if (starts(i, prefix)) {
            lo = std::min(lo, i);
            hi = i;
          }
      }
      std::vector<std::uint32_t> expected;
      if (lo <= hi) {
        std::uint32_t start = lo;
        {
          while (start <= hi && features[start].name.substr(0, length) < typed) ++start;
          std::uint32_t exact = 0;
          while (start + exact <= hi && starts(start + exact, length)) ++exact;
          if (mode == 1) start += exact;
          start = std::min(start, hi);
        }
        const std::uint32_t end = s.categories.empty() ? n - 1 : hi;
        for (std::uint32_t i = start; i <= end; ++i) {
          const mapkit::MdrFeatureSpec& f = features[i];
          const bool mapOk = s.maps.empty() || std::count(s.maps.begin(), s.maps.end(), f.map);
          bool categoryOk = s.categories.empty();
          for (const CategorySpec& c : s.categories)
            categoryOk = categoryOk || (c.type == f.type && (c.mask == 0 || ((c.mask >> f.subtype) & 1)));
          if (!mapOk || !categoryOk || !languageOk(f, s.flags & 0x1000000) || !place.accepts(f)) continue;
          if (mode == 3 && !starts(i, length)) break;
          expected.push_back(i + 1);
        }
      }
      FeatureQuery search(s.flags, s.categories, s.maps);
      search.q.place = place.place;
      int end = MDB_OK;
      EXPECT_EQ(search.All(dir.get(), typed, &end), expected);
      EXPECT_EQ(end, MDB_ABSENT);
    }
  }
}

// Repeated first calls with the same prefix take the cached ranges and
// give what a fresh search gives.
TEST(MdrFeatureSearch, CachedRangesGiveWhatAFreshSearchGives) {
  const std::vector<mapkit::MdrFeatureSpec> features = mapkit::MdrGenerateFeatures(400, 7);
  OpenDirectory dir;
  ASSERT_EQ(dir.Open(mapkit::MdrFeatureFamily(features)), MDB_OK);
  for (const char* text : {"BC", "BCA", "BC", "D", "DA"}) {
    FeatureQuery cached(1, {{2, 0}, {3, 0}});
    FeatureQuery fresh(1, {{2, 0}, {3, 0}});
    const std::vector<std::uint32_t> a = cached.All(dir.get(), text);
    std::vector<std::uint32_t> b;
    for (int st = fresh.First(dir.get(), text, 0); st == MDB_OK; st = MDB_mdr_feature_next(dir.get(), &fresh.q))
      b.push_back(fresh.q.current);
    EXPECT_EQ(a, b) << text;
  }
}

}  // namespace
