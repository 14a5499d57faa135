// The name search tasks over the installed town family: how place matches,
// ranks and the maximum shape the results, the frame every task keeps (its
// texts, ShowDone and Close only when not cancelled) and the directory's
// progress callback, installed while a task runs and removed on every way
// out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FND_TownFixture.h"
#include "fnd/FND_AddressStrategy.h"
#include "fnd/FND_StreetResult.h"
#include "fndw/FND_NameTasks.h"
#include "glo/GLO_Exception.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_CscFilter.h"
#include "fndw/FND_NamePlsPage.h"
#include "tui/TUI_ProgressDlg.h"
#include "win/WIN_Event.h"

namespace fndtest {
namespace {

// Records what a task tells its progress dialog: the last title and phase, every position in
// order, and how often ShowDone and Close came. The counts are never reset, so a test that runs
// several tasks on one instance must compare with the running total.
class RecordingProgress_t : public tui::DummyProgressDlg_t {
 public:
  void SetItemText(int control, const std::wstring& text) override {
    // Texts for other controls are dropped, so phase holds the last phase text and nothing else.
    if (control == fnd::kPhaseControl) phase = text;
  }
  void SetTitle(const std::wstring& text) override { title = text; }
  void SetPosition(int position) override { positions.push_back(position); }
  void ShowDone() override { ++done; }
  void Close() override { ++closed; }
  std::wstring title, phase;
  std::vector<int> positions;
  int done = 0, closed = 0;
};

// Places of the test's own choosing: none, or cities by record.
class Places_t : public mpl::CscFilter_t {
 public:
  // An empty list leaves a finished filter without entries, which is how a test gets a place that
  // matches nothing. Each city becomes an entry of its own, so two cities make a task search two
  // matches.
  explicit Places_t(const std::vector<std::uint32_t>& cities) {
    for (std::uint32_t city : cities) {
      mpl::CscFilterInfo_t place;
      place.kind = fnd::kCityPlace;
      place.number = city;
      AddEntry(place, {1, 2, 3, 4});
    }
    Finish();
  }
};

// Appends the first record its search found once for every rank given, and
// watches the directory's progress callback while it runs.
class RankedStrategy_t : public fnd::AddressStrategy_t {
 public:
  // The ranks are used in the order given and are not sorted here, so a test can tell whether the
  // task sorted them.
  RankedStrategy_t(mpl::MapDirectory_t& directory, std::vector<std::uint32_t> ranks)
      : m_directory(directory), m_ranks(std::move(ranks)) {}
  // The method is const, so what it observes goes into mutable members. The test reads them after
  // the task has ended.
  void Search(const Range_t& search, std::vector<mpl::FoundAddress_t>& out, const fnd::LocationEntry_t&,
              win::HANDLE) const override {
    // Counted before the check for an empty range, so calls is the number of matches the task
    // searched, whether or not they held a record.
    ++calls;
    MDB_mdr_ctx* ctx = m_directory.GetContext();
    // Overwritten by each call: after a task with several matches it tells about the last one
    // searched.
    callbackInstalled = ctx->progress != nullptr;
    // Reports 50 percent of the current match, from which the task must work out its overall
    // position.
    if (ctx->progress) ctx->progress(1, 50, ctx->progress_data);
    // Without this the dereference of begin() below would read past an empty range.
    if (search.IsEmpty()) return;
    for (std::uint32_t rank : m_ranks) {
      // A copy of the same record for every rank: the results differ in their score alone, so the
      // order of the ranks is the order of the results.
      mpl::FoundAddress_t r = *search.begin();
      r.address.score = rank;
      out.push_back(r);
    }
  }
  mutable int calls = 0;
  mutable bool callbackInstalled = false;

 private:
  mpl::MapDirectory_t& m_directory;
  std::vector<std::uint32_t> m_ranks;
};

// Reads the ranks back in the order the results hold them. The cast is to a reference, so a result
// of another type throws std::bad_cast and fails the test instead of being skipped.
std::vector<std::int32_t> Ranks(const fnd::Results_t& results) {
  std::vector<std::int32_t> ranks;
  for (std::size_t i = 0; i < results.Size(); ++i)
    ranks.push_back(dynamic_cast<const fnd::StreetResult_t&>(*results.At(i)).GetOrderValue());
  return ranks;
}

// Runs tasks against the installed directory with one recording dialog for each test. Execute
// turns a task's ending into a bool, so a test can check a cancelled and a completed run in the
// same way.
class NameTasks : public TownFamily {
 protected:
  // Runs the task as the progress dialog's worker would; false when it
  // ended by an exception.
  bool Execute(fnd::NameTaskBase_t& task, bool cancelled = false) {
    // The second argument is the event's initial state: with cancelled set, the task finds the
    // stop already signalled when it starts.
    win::Event_t stop(true, cancelled);
    try {
      task.Execute(m_progress, stop);
      return true;
    } catch (const glo::Terminate_t&) {
      // Only Terminate_t counts as a cancel. Any other exception passes through to the test, so
      // false can't hide a different failure.
      return false;
    }
  }
  RecordingProgress_t m_progress;
};

// Runs the address, intersection and feature tasks one after the other with the same empty filter,
// the same results and the same dialog.
TEST_F(NameTasks, APlaceFilterWithoutMatchesEndsWithOkAndNoResults) {
  Install();
  OnAThreadOfItsOwn([&] {
    mpl::MapDirectory_t& directory = Directory();
    const Places_t none({});
    fnd::Results_t results;
    const fnd::AddressStrategy_t plain;
    fnd::NameAddressTask_t addresses(none, directory, L"123", mpltest::town::kMain1, mpl::kNoPlace, plain, 50,
                                     results);
    EXPECT_TRUE(Execute(addresses));
    const fnd::IntersectionStrategy_t crossings;
    fnd::NameIntersectionTask_t intersections(none, directory, mpltest::town::kMain1, mpltest::town::kElm1,
                                              mpl::kNoPlace, crossings, 50, results);
    EXPECT_TRUE(Execute(intersections));
    const mpl::FeatureCriteria_t criteria(L"A", 0x409, directory.GetCodePage(),
                                          mpl::CategorySelectionList_t::Range(1, 2));
    fnd::NameFeatureTask_t features(criteria, none, directory, 50, results);
    EXPECT_TRUE(Execute(features));
    EXPECT_EQ(results.Size(), 0u);
    // One ShowDone and one Close for each of the three tasks: finding nothing is still a completed
    // search.
    EXPECT_EQ(m_progress.done, 3);
    EXPECT_EQ(m_progress.closed, 3);
    EXPECT_EQ(m_progress.title, L"Finding...");
    // Each task overwrites the phase, so what remains is the text of the feature task, which ran
    // last.
    EXPECT_EQ(m_progress.phase, L"Finding features");
  });
}

TEST_F(NameTasks, OneMatchKeepsTheStrategysOrderAndSeveralSortByAscendingRank) {
  Install();
  OnAThreadOfItsOwn([&] {
    mpl::MapDirectory_t& directory = Directory();
    // Neither ascending nor descending, so a sort in either direction would show.
    const RankedStrategy_t strategy(directory, {30, 10, 20});
    {
      const Places_t one({mpltest::town::kShelbyville});
      fnd::Results_t results;
      fnd::NameAddressTask_t task(one, directory, L"123", mpltest::town::kMain1, mpl::kNoPlace, strategy, 50, results);
      ASSERT_TRUE(Execute(task));
      // With a single match the strategy's own order must survive; sorting would give 10, 20, 30.
      EXPECT_EQ(Ranks(results), (std::vector<std::int32_t>{30, 10, 20}));
      EXPECT_EQ(m_progress.phase, L"Finding address");
    }
    {
      const Places_t two({mpltest::town::kShelbyville, mpltest::town::kSpringfield});
      fnd::Results_t results;
      fnd::NameAddressTask_t task(two, directory, L"123", mpltest::town::kMain1, mpl::kNoPlace, strategy, 50, results);
      ASSERT_TRUE(Execute(task));
      // Each of the two matches appends 30, 10, 20, and the six results are then sorted together.
      // Results merely joined would read 30, 10, 20, 30, 10, 20.
      EXPECT_EQ(Ranks(results), (std::vector<std::int32_t>{10, 10, 20, 20, 30, 30}));
    }
  });
}

// The maximum here is 2 while one match alone yields three results, so the limit is passed inside
// the first match.
TEST_F(NameTasks, AddressResultsNeverExceedTheMaximumAndAFullCollectionSearchesNoFurtherMatch) {
  Install();
  OnAThreadOfItsOwn([&] {
    mpl::MapDirectory_t& directory = Directory();
    const RankedStrategy_t strategy(directory, {3, 1, 2});
    const Places_t two({mpltest::town::kShelbyville, mpltest::town::kSpringfield});
    fnd::Results_t results;
    fnd::NameAddressTask_t task(two, directory, L"123", mpltest::town::kMain1, mpl::kNoPlace, strategy, 2, results);
    ASSERT_TRUE(Execute(task));
    // Three results already exceed the maximum of 2, so the second city must not be searched.
    EXPECT_EQ(strategy.calls, 1);
    // The match searched gave three; the results hold the two best.
    EXPECT_EQ(Ranks(results), (std::vector<std::int32_t>{1, 2}));
  });
}

TEST_F(NameTasks, TheProgressCallbackRunsWhileTheTaskSearchesAndIsRemovedOnEveryWayOut) {
  Install();
  OnAThreadOfItsOwn([&] {
    mpl::MapDirectory_t& directory = Directory();
    const RankedStrategy_t strategy(directory, {1});
    const Places_t two({mpltest::town::kShelbyville, mpltest::town::kSpringfield});
    {
      fnd::Results_t results;
      fnd::NameAddressTask_t task(two, directory, L"123", mpltest::town::kMain1, mpl::kNoPlace, strategy, 50, results);
      ASSERT_TRUE(Execute(task));
      // Seen from inside Search, the only moment at which the callback has to be there.
      EXPECT_TRUE(strategy.callbackInstalled);
      // Half of the first match, then half of the second: 25 and 75 percent
      // (between the directory's own reports).
      const std::vector<int>& p = m_progress.positions;
      // With two matches each one is worth half of the bar: (0 + 50) / 2 = 25 for the first and
      // (100 + 50) / 2 = 75 for the second.
      EXPECT_NE(std::find(p.begin(), p.end(), 25), p.end());
      EXPECT_NE(std::find(p.begin(), p.end(), 75), p.end());
      for (int position : p) EXPECT_LE(position, 100);
      // The context belongs to the directory, which outlives the task, so a callback left behind
      // would be called with the data of a task that is gone.
      EXPECT_EQ(directory.GetContext()->progress, nullptr);
    }
    {
      // Cancelled before it starts: no ShowDone, and the callback is gone.
      const int done = m_progress.done;
      fnd::Results_t results;
      fnd::NameAddressTask_t task(two, directory, L"123", mpltest::town::kMain1, mpl::kNoPlace, strategy, 50, results);
      // False means that the task raised Terminate_t, so the callback had to be removed while an
      // exception was passing through.
      EXPECT_FALSE(Execute(task, true));
      // Compared with the count saved above, because the completed run before has already added
      // one.
      EXPECT_EQ(m_progress.done, done);
      EXPECT_EQ(directory.GetContext()->progress, nullptr);
      const fnd::IntersectionStrategy_t crossings;
      // The same check for the intersection task, which has to take its callback away on a cancel
      // as well.
      fnd::NameIntersectionTask_t intersections(two, directory, mpltest::town::kMain1, mpltest::town::kElm1,
                                                mpl::kNoPlace, crossings, 50, results);
      EXPECT_FALSE(Execute(intersections, true));
      EXPECT_EQ(m_progress.done, done);
      EXPECT_EQ(directory.GetContext()->progress, nullptr);
    }
  });
}

TEST_F(NameTasks, IntersectionsOfTheTownBecomeIntersectionResults) {
  Install();
  OnAThreadOfItsOwn([&] {
    mpl::MapDirectory_t& directory = Directory();
    // Built from the directory itself instead of from chosen cities, so the place does not narrow
    // the search.
    const mpl::CscFilter_t every(directory);
    const fnd::IntersectionStrategy_t plain;
    fnd::Results_t results;
    fnd::NameIntersectionTask_t task(every, directory, mpltest::town::kMain1, mpltest::town::kElm1, mpl::kNoPlace,
                                     plain, 50, results);
    ASSERT_TRUE(Execute(task));
    ASSERT_GT(results.Size(), 0u);
    // Addresses and intersections share the type StreetResult_t; IsAddress is what tells them
    // apart.
    EXPECT_FALSE(dynamic_cast<const fnd::StreetResult_t&>(*results.At(0)).IsAddress());
    EXPECT_EQ(m_progress.phase, L"Finding intersection");
  });
}

TEST_F(NameTasks, AEuropeanPostalCodeThatFindsNothingButCanBeLocatedGivesOneResult) {
  Install();
  OnAThreadOfItsOwn([&] {
    mpl::MapDirectory_t& directory = Directory();
    const mpl::EuroPostalCodeCriteria_t nothing(L"ZZZZZ", 0x409, directory.GetCodePage(), 3);
    // Guards the premise: if the criteria found a code, the single result below would prove
    // nothing about the fallback.
    ASSERT_TRUE(directory.FindEuroPostalCodes(nothing).IsEmpty());
    mpl::EuroPostalCodeDetails_t details;
    ASSERT_TRUE(directory.GetEuroPostalCodeDetails(1, details));
    fnd::Results_t results;
    // The third argument is the record to fall back on. Record 1 has details, as asserted above,
    // so it becomes the one result, named by its code.
    fnd::NameEuroPostalCodeTask_t located(directory, nothing, 1, 50, results);
    ASSERT_TRUE(Execute(located));
    ASSERT_EQ(results.Size(), 1u);
    EXPECT_EQ(results.At(0)->GetName(), details.code);
    fnd::Results_t none;
    // With 0 there is nothing to fall back on: the task still completes, but without a result.
    fnd::NameEuroPostalCodeTask_t unknown(directory, nothing, 0, 50, none);
    ASSERT_TRUE(Execute(unknown));
    EXPECT_EQ(none.Size(), 0u);
  });
}


// The land-survey task: the areas of the chosen section as their maps hold
// them; a section whose area its map lacks finds nothing; a cancel ends the
// task quietly, without ShowDone and without results.
TEST_F(NameTasks, TheLandSurveyTaskListsTheSectionsAreaAndACancelEndsItQuietly) {
  Install({}, true);
  OnAThreadOfItsOwn([&] {
    mpl::MapDirectory_t& directory = Directory();
    ASSERT_TRUE(directory.HasPlsIndex());
    // Each step takes the first entry found and narrows the next search by its index: state,
    // township, range, then the sections of that range.
    const mpl::FoundPlsState_t state = *directory.FindPlsStates().begin();
    const mpl::FoundPlsTownship_t township = *directory.FindPlsTownships({{state.index}}).begin();
    const mpl::FoundPlsRange_t range = *directory.FindPlsRanges({{township.index}}).begin();
    std::vector<mpl::FoundPlsSection_t> sections;
    for (const mpl::FoundPlsSection_t& section : directory.FindPlsSections({{range.index}})) sections.push_back(section);
    // Both sections are needed: the first has an area in its map, the second has none.
    ASSERT_EQ(sections.size(), 2u);
    fnd::Results_t results;
    fnd::NamePlsTask_t seven(directory, mpl::PlsAreaCriteria_t(sections[0].index, state, township, range, sections[0]),
                             50, results);
    EXPECT_TRUE(Execute(seven));
    ASSERT_EQ(results.Size(), 1u);
    EXPECT_TRUE(results.At(0)->GetBounds().ContainsPosition(geo::Position_t(survey::kAreaLat, survey::kAreaLon)));
    EXPECT_EQ(m_progress.phase, L"Finding Public Land Survey areas");
    EXPECT_EQ(m_progress.done, 1);
    // Emptied so that the zero below speaks for the second section alone.
    results.Clear();
    fnd::NamePlsTask_t eight(directory, mpl::PlsAreaCriteria_t(sections[1].index, state, township, range, sections[1]),
                             50, results);
    EXPECT_TRUE(Execute(eight));
    EXPECT_EQ(results.Size(), 0u);
    EXPECT_EQ(m_progress.done, 2);
    // The task reused here found an area when it was not cancelled, so the empty results come from
    // the cancel and not from the section. Unlike the address task, it returns normally, hence
    // true.
    EXPECT_TRUE(Execute(seven, true)) << "a cancel returns instead of raising";
    EXPECT_EQ(results.Size(), 0u);
    EXPECT_EQ(m_progress.done, 2);
  });
}

}  // namespace
}  // namespace fndtest
