/*
 * Checks filters that decide by feature type and subtype what passes. A filter holds a mode and a
 * list of entries, and each entry pairs a type with a 32-bit mask that has one bit per subtype.
 * Include mode accepts what the entries cover, exclude mode accepts the rest, and a filter without
 * entries accepts the probes in both modes. The tests compare either the answers to probes or the
 * entry list in iteration order, then go on to merging, the round trip through a stack and the
 * shared fixed filters.
 */
#include <gtest/gtest.h>

#include <thread>

#include "mpl/MPL_FeatureTypeFilter.h"

namespace {

using mpl::FeatureType_t;
using mpl::FeatureTypeFilter_t;

struct Probe_t {
  std::uint16_t type;
  std::uint32_t subtype;
  bool accepted;
};

// A mismatch doesn't stop the loop, so one run reports each failing probe with its label and
// type/subtype.
void ExpectProbes(const FeatureTypeFilter_t& f, const std::vector<Probe_t>& probes, const char* what) {
  for (const Probe_t& p : probes) EXPECT_EQ(f.Accepts(p.type, p.subtype), p.accepted) << what << " " << p.type << "/" << p.subtype;
}

// Keeps iteration order, so comparing the result also pins the ascending order by type.
std::vector<std::pair<std::uint16_t, std::uint32_t>> Entries(const FeatureTypeFilter_t& f) {
  std::vector<std::pair<std::uint16_t, std::uint32_t>> out;
  for (auto it = f.Begin(); it != f.End(); ++it) out.push_back({it->type, it->subtypes});
  return out;
}

TEST(FeatureTypeFilter, IncludeAndExcludeModes) {
  for (std::uint32_t mode : {0u, 1u}) {
    // Without entries even include mode lets everything through: an empty list means no
    // restriction, not "accept nothing".
    ExpectProbes(FeatureTypeFilter_t(mode), {{0, 0, true}, {73, 5, true}, {0xFFFF, 31, true}}, "empty");
  }
  const std::uint8_t subs[] = {0, 1, 2};
  const FeatureType_t entry(73, subs, 3);
  // Subtypes 0, 1 and 2 set bits 0 to 2: 1 + 2 + 4 = 7.
  EXPECT_EQ(entry.subtypes, 0x7u);
  // Accepts wraps the subtype to five bits too: 32 and 33 count as 0 and 1 and pass, while 35
  // counts as 3, whose bit is clear.
  ExpectProbes(FeatureTypeFilter_t(entry, FeatureTypeFilter_t::kInclude),
               {{73, 2, true}, {73, 3, false}, {74, 0, false}, {73, 32, true}, {73, 33, true}, {73, 35, false}},
               "include");
  // The same entry with the answers reversed; 0x101 wraps to subtype 1 and is refused.
  ExpectProbes(FeatureTypeFilter_t(entry, FeatureTypeFilter_t::kExclude),
               {{73, 2, false}, {73, 3, true}, {74, 0, true}, {73, 32, false}, {73, 0x100 | 1, false}}, "exclude");
  // Subtype bits take the low five bits of the argument.
  EXPECT_EQ(FeatureType_t(5, 33u).subtypes, FeatureType_t(5, 1u).subtypes);
  EXPECT_EQ(FeatureType_t(5, 32u).subtypes, 1u);
}

TEST(FeatureTypeFilter, AddRemoveAndTheConstructorsKeepOneEntryPerTypeAndNoEmptyMask) {
  FeatureTypeFilter_t f(FeatureType_t(141, 1u), FeatureTypeFilter_t::kInclude);
  // Adding to a type already present joins the masks: 0x2 from subtype 1 and 0x1 from subtype 0
  // give 0x3 in one entry.
  f.Add(FeatureType_t(141, 0u));
  EXPECT_EQ(Entries(f), (std::vector<std::pair<std::uint16_t, std::uint32_t>>{{141, 0x3}}));
  // An entry with no subtype bits is dropped, so the count stays 1.
  f.Add(FeatureType_t::WithMask(200, 0));
  EXPECT_EQ(f.GetCount(), 1u);

  FeatureTypeFilter_t only(FeatureType_t(264, 1u), FeatureTypeFilter_t::kInclude);
  // Clearing the last bit removes the whole entry, after which the include filter is empty and
  // accepts type 1 again.
  only.Remove(FeatureType_t(264, 1u));
  EXPECT_TRUE(only.IsEmpty());
  EXPECT_TRUE(only.Accepts(1, 0));
  only.Remove(FeatureType_t(999));  // absent: nothing happens
  EXPECT_TRUE(only.IsEmpty());

  // Unsorted, with a repeated type and an empty mask: 75 keeps its full mask, 3 moves to the front
  // and 4 disappears.
  const FeatureType_t array[] = {FeatureType_t(75), FeatureType_t(75, 2u), FeatureType_t(3, 1u),
                                 FeatureType_t::WithMask(4, 0)};
  const FeatureTypeFilter_t fromArray(array, 4, FeatureTypeFilter_t::kInclude);
  EXPECT_EQ(Entries(fromArray),
            (std::vector<std::pair<std::uint16_t, std::uint32_t>>{{3, 0x2}, {75, FeatureType_t::kAllSubtypes}}));

  // Both ends of the range belong to it, so 1 to 315 gives 315 entries and 7 to 7 gives one; a
  // first type above the last gives none.
  const FeatureTypeFilter_t range(1, 315, FeatureTypeFilter_t::kExclude);
  EXPECT_EQ(range.GetCount(), 315u);
  EXPECT_EQ(range.Begin()->type, 1);
  EXPECT_EQ((range.End() - 1)->type, 315);
  EXPECT_TRUE(FeatureTypeFilter_t(316, 315, FeatureTypeFilter_t::kExclude).IsEmpty());
  EXPECT_EQ(FeatureTypeFilter_t(7, 7, FeatureTypeFilter_t::kExclude).GetCount(), 1u);
}

TEST(FeatureTypeFilter, MergeAddsOrRemovesByMode) {
  FeatureTypeFilter_t include(FeatureType_t(313), FeatureTypeFilter_t::kInclude);
  include.AddType(314);
  const FeatureTypeFilter_t exclude(FeatureType_t(313), FeatureTypeFilter_t::kExclude);
  const FeatureTypeFilter_t before = exclude;
  // Merging a filter of the other mode removes its entries: 313 goes and 314 stays. The receiver
  // itself changes and the result equals it, while the argument is left alone.
  const FeatureTypeFilter_t merged = include.Merge(exclude);
  EXPECT_EQ(Entries(include), (std::vector<std::pair<std::uint16_t, std::uint32_t>>{{314, FeatureType_t::kAllSubtypes}}));
  EXPECT_EQ(merged, include);
  EXPECT_EQ(exclude, before);

  FeatureTypeFilter_t other(FeatureType_t(5, 1u), FeatureTypeFilter_t::kInclude);
  // With equal modes the masks are joined: 0x2 and 0x4 make 0x6.
  other.Merge(FeatureTypeFilter_t(FeatureType_t(5, 2u), FeatureTypeFilter_t::kInclude));
  EXPECT_EQ(Entries(other), (std::vector<std::pair<std::uint16_t, std::uint32_t>>{{5, 0x6}}));
  // Merging a filter into itself must leave it as it was, although source and target are the same
  // list.
  other.Merge(other);
  EXPECT_EQ(Entries(other), (std::vector<std::pair<std::uint16_t, std::uint32_t>>{{5, 0x6}}));
}

TEST(FeatureTypeFilter, PushWritesModeEntriesAndCountAndPopGivesItBack) {
  FeatureTypeFilter_t f(FeatureType_t(7, 3u), FeatureTypeFilter_t::kInclude);
  f.AddType(300);
  thr::Stack_t stack;
  f.Push(stack);
  // Last in, first out: the count, then the entries from the highest type down.
  thr::Stack_t copy = stack;
  EXPECT_EQ(copy.PopValue<std::uint32_t>(__FILE__, __LINE__), 2u);
  EXPECT_EQ(copy.PopValue<std::uint16_t>(__FILE__, __LINE__), 300);
  EXPECT_EQ(copy.PopValue<std::uint32_t>(__FILE__, __LINE__), FeatureType_t::kAllSubtypes);
  EXPECT_EQ(copy.PopValue<std::uint16_t>(__FILE__, __LINE__), 7);
  EXPECT_EQ(copy.PopValue<std::uint32_t>(__FILE__, __LINE__), 0x8u);
  EXPECT_EQ(copy.PopValue<std::uint32_t>(__FILE__, __LINE__), 1u);
  // Starts with another mode and another entry, so equality proves that Pop replaces both.
  FeatureTypeFilter_t popped(FeatureType_t(1), FeatureTypeFilter_t::kExclude);
  popped.Pop(stack);
  EXPECT_EQ(popped, f);
  // A stack too short for its count throws the stack's exception.
  thr::Stack_t shortStack;
  shortStack.PushValue<std::uint32_t>(1);
  // The count lies on top and is read first; it promises five entries, but a single value is left
  // below it.
  shortStack.PushValue<std::uint32_t>(5);
  EXPECT_THROW(popped.Pop(shortStack), thr::Exception_t);
}

TEST(FeatureTypeFilter, TheFixedFiltersHoldTheirEntries) {
  using Entries_t = std::vector<std::pair<std::uint16_t, std::uint32_t>>;
  constexpr std::uint32_t all = FeatureType_t::kAllSubtypes;
  struct Case_t {
    const char* name;
    // Holding the getter instead of the filter lets the loop call it twice and compare the
    // addresses.
    const FeatureTypeFilter_t& (*get)();
    std::uint32_t mode;
    Entries_t entries;
  };
  Entries_t cities;
  for (std::uint16_t t = 1; t <= 13; ++t) cities.push_back({t, all});
  cities.push_back({276, all});
  // Type 141 is split by subtype: the background filter takes subtype 1 (0x2), the definition
  // filter subtype 0 (0x1).
  const std::vector<Case_t> cases{
      {"background", mpl::GetBackgroundAreaFilter, 1, {{75, all}, {141, 0x2}}},
      {"definition", mpl::GetDefinitionAreaFilter, 1, {{74, all}, {141, 0x1}}},
      {"contour", mpl::GetContourLineFilter, 1, {{32, all}, {33, all}, {34, all}, {73, 0x7}}},
      {"city", mpl::GetCityPointFilter, 1, cities},
      {"extended point", mpl::GetExtendedPointFilter, 0, {{256, all}, {264, 0x2}, {313, all}, {314, all}}},
  };
  for (const Case_t& c : cases) {
    EXPECT_EQ(c.get().GetMode(), c.mode) << c.name;
    EXPECT_EQ(Entries(c.get()), c.entries) << c.name;
    EXPECT_EQ(&c.get(), &c.get()) << c.name;
  }
}

TEST(FeatureTypeFilter, FixedFiltersFirstUsedFromManyThreadsAreOneObject) {
  // Sized before the threads start, so each one writes its own slot without a lock and the vector
  // never reallocates; the joins come before the slots are read.
  std::vector<const FeatureTypeFilter_t*> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = &mpl::GetExtendedPointFilter(); });
  for (std::thread& t : threads) t.join();
  for (const FeatureTypeFilter_t* f : seen) EXPECT_EQ(f, seen[0]);
}

}  // namespace
