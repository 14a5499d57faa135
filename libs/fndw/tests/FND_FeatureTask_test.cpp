// The feature search of the name dialog over mapkit's feature index: the
// walk over place matches and the maximum, which kinds become areas, and
// an oracle against the index's own description.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fndw/FND_NameTasks.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "mapkit/MapKitMdr.h"
#include "mpl/MPL_CscFilter.h"
#include "mpl/tests/DirectoryFolderFixture.h"
#include "win/WIN_Event.h"

namespace fndtest {
namespace {

constexpr unsigned kEnglish = 0x0409;

// Place matches as the test gives them: each searches its maps alone.
class GivenPlaces_t : public mpl::CscFilterIntf_t {
 public:
  // Each set becomes one entry with default place information, in the order given; an empty list
  // makes the filter invalid.
  explicit GivenPlaces_t(const std::vector<std::set<std::uint32_t>>& maps) {
    for (const auto& m : maps) m_entries.push_back({mpl::CscFilterInfo_t{}, m});
  }
  bool IsValid() const override { return !m_entries.empty(); }
  std::uint8_t GetFirstKind() const override { return 0; }
  // Ignores the request, so each entry keeps exactly the maps the test gave it.
  void Restrict(const std::set<std::uint32_t>&) override {}
  Iterator_t Begin() const override { return m_entries.begin(); }
  Iterator_t End() const override { return m_entries.end(); }
  std::size_t GetCount() const override { return m_entries.size(); }

 private:
  std::vector<mpl::CscFilterEntry_t> m_entries;
};

// Forty features of distinct names of one to three letters A to C, in name
// order, spread over the three maps and four types.
std::vector<mapkit::MdrFeatureSpec> Description() {
  // The loops give 3 names of one letter, 9 of two and 18 of three, 30 in all. The third letter
  // stops at B, so CA has just CAA and CAB below it. A prefix comes before its extensions, which
  // keeps the list in name order.
  std::vector<std::string> names;
  for (char a = 'A'; a <= 'C'; ++a) {
    names.push_back(std::string(1, a));
    for (char b = 'A'; b <= 'C'; ++b) {
      names.push_back(std::string{a, b});
      for (char c = 'A'; c <= 'B'; ++c) names.push_back(std::string{a, b, c});
    }
  }
  static constexpr std::uint8_t kTypes[] = {2, 3, 9, 14};
  std::vector<mapkit::MdrFeatureSpec> features;
  for (std::size_t i = 0; i < names.size(); ++i) {
    mapkit::MdrFeatureSpec f;
    f.name = names[i];
    // Maps run 1, 2, 3 and types 2, 3, 9, 14 in turn, so a pairing comes back after 12 features.
    // Type 2 falls on indexes 0, 4, 8 and so on up to 28; those at 0, 12 and 24 lie in map 1.
    f.map = 1 + static_cast<std::uint32_t>(i * 7 % 3);
    f.type = kTypes[i * 5 % 4];
    features.push_back(f);
  }
  return features;
}

class FeatureTask : public mpltest::DirectoryFolderTest {
 protected:
  FeatureTask() : mpltest::DirectoryFolderTest("fndfeatures") {}

  // Searches for a single type, as a range that starts and ends with it, and returns the features
  // in the order they were delivered. The stop event is never set here, so the walk ends only at
  // the maximum or after the last match.
  std::vector<mpl::FoundFeature_t> Collect(mpl::MapDirectory_t& directory, const std::wstring& text,
                                           std::uint8_t type, const mpl::CscFilterIntf_t& places,
                                           std::size_t maximum) {
    mpl::FeatureCriteria_t criteria(text, kEnglish, directory.GetCodePage(),
                                    mpl::CategorySelectionList_t::Range(type, type), 3);
    std::vector<mpl::FoundFeature_t> found;
    fnd::CollectFeatures(directory, criteria, places, maximum, m_quiet.Get(),
                         [&](const mpl::FoundFeature_t& f) { found.push_back(f); });
    return found;
  }
  win::Event_t m_quiet{true, false};
};

TEST_F(FeatureTask, FindsByNameEqualABruteForceScanOfTheDescription) {
  const std::vector<mapkit::MdrFeatureSpec> description = Description();
  auto directory = Open(mapkit::MdrFeatureFamily(description));
  ASSERT_TRUE(directory->HasFeatureIndex());
  // One place match covers all three maps, so the results come in plain name order and not grouped
  // by match.
  const GivenPlaces_t every(std::vector<std::set<std::uint32_t>>{{1, 2, 3}});
  // The texts reach from every name to none: BCA fits only the feature at index 18, of type 9, and
  // D fits nothing. A maximum of 3 cuts the longer results, while 50 exceeds the 30 features.
  for (const std::uint8_t type : {2, 3, 9, 14})
    for (const std::wstring text : {L"", L"A", L"B", L"CA", L"BCA", L"D"})
      for (const std::size_t maximum : {std::size_t{3}, std::size_t{50}}) {
        std::vector<std::string> expected;
        for (const mapkit::MdrFeatureSpec& f : description)
          if (f.type == type && f.name.rfind(glo::ToUtf8(text), 0) == 0 && expected.size() < maximum)
            expected.push_back(f.name);
        std::vector<std::string> names;
        for (const mpl::FoundFeature_t& f : Collect(*directory, text, type, every, maximum))
          names.push_back(glo::ToUtf8(f.GetName(*directory, 0)));
        EXPECT_EQ(names, expected) << "type " << int(type) << " text " << glo::ToUtf8(text) << " max " << maximum;
      }
}

TEST_F(FeatureTask, TheMaximumReachedInsideAMatchEndsTheSearchThere) {
  auto directory = Open(mapkit::MdrFeatureFamily(Description()));
  const GivenPlaces_t two(std::vector<std::set<std::uint32_t>>{{1}, {2, 3}});
  // Map 1 alone holds 3 features of type 2, which sets the maxima below: 2 ends inside the first
  // match, and 4 takes all 3 and then one from the second.
  const std::size_t inFirst = Collect(*directory, L"", 2, GivenPlaces_t(std::vector<std::set<std::uint32_t>>{{1}}), 50).size();
  // With more than two, the lowered maximum still leaves several features to check.
  ASSERT_GT(inFirst, 2u);
  const std::vector<mpl::FoundFeature_t> found = Collect(*directory, L"", 2, two, inFirst - 1);
  ASSERT_EQ(found.size(), inFirst - 1);
  for (const mpl::FoundFeature_t& f : found) EXPECT_EQ(f.record.map, 1u);
  // Room left after the first match: the second one is searched too.
  const std::vector<mpl::FoundFeature_t> more = Collect(*directory, L"", 2, two, inFirst + 1);
  ASSERT_EQ(more.size(), inFirst + 1);
  EXPECT_NE(more.back().record.map, 1u);
}

// The same search without a stop would find features, so a count of zero shows that the event is
// looked at before the first one is delivered.
TEST_F(FeatureTask, ASetStopEndsTheWalkBeforeTheFirstFeature) {
  auto directory = Open(mapkit::MdrFeatureFamily(Description()));
  mpl::FeatureCriteria_t criteria(L"", kEnglish, directory->GetCodePage(), mpl::CategorySelectionList_t::Range(2, 2), 3);
  // Set from the start, unlike the fixture's own event.
  win::Event_t stop(true, true);
  int taken = 0;
  EXPECT_THROW(fnd::CollectFeatures(*directory, criteria, GivenPlaces_t(std::vector<std::set<std::uint32_t>>{{1, 2, 3}}), 50, stop.Get(),
                                    [&](const mpl::FoundFeature_t&) { ++taken; }),
               glo::Terminate_t);
  EXPECT_EQ(taken, 0);
}

// The kinds are hexadecimal, so the areas are 64 to 66 in decimal. The values 0x3F and 0x43 pin
// both ends of the range, and the cast to int makes a failure print the number rather than a
// character.
TEST(FeatureKinds, KindsFortyToFortyTwoAreAreasAndTheirNeighboursPoints) {
  const struct {
    std::uint8_t kind;
    bool area;
  } cases[] = {{0x3F, false}, {0x40, true}, {0x41, true}, {0x42, true}, {0x43, false}, {0x02, false}};
  for (const auto& c : cases) EXPECT_EQ(fnd::IsAreaFeatureKind(c.kind), c.area) << int(c.kind);
}

}  // namespace
}  // namespace fndtest
