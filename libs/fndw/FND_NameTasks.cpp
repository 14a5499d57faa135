/*
 * Searches the directory place by place and turns the records found into results for the dialog.
 * Each Run sets the texts with Begin, installs a progress callback for its own scope, searches,
 * and ends with Finish. Cancelling works on two paths: the callback answers 0 inside a directory
 * search, and the stop tests between steps leave Run by an exception. Features and European postal
 * codes become results as they are found, while addresses and intersections are collected over the
 * places first, so that they can be ranked together.
 */
#include "fndw/FND_NameTasks.h"
#include "mpl/MDB_pub_mdr.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fnd/FND_PointResult.h"
#include "fnd/FND_StreetResult.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"

namespace fnd {

namespace {

// Both ends belong to the range: 0x40, 0x41 and 0x42 are areas, 0x3F and 0x43 are points.
constexpr std::uint8_t kFeatureAreaFirst = 0x40, kFeatureAreaLast = 0x42;

// The directory's phase flag of a search under way.
constexpr int kSearching = 1;

std::wstring Text(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

// Rounds to the nearest percent: 200 of 300 is 66.67 and shows as 67, where a plain cast would
// give 66.
int RoundedPercent(const thr::Progress_t& progress) {
  return static_cast<int>(std::lround(progress.GetExactPercent()));
}

}  // namespace

SmartMdrProgressCallback_t::SmartMdrProgressCallback_t(mpl::MapDirectory_t& directory, MDB_mdr_progress_fn callback,
                                                       void* task)
    : m_directory(directory) {
  // The directory keeps a bare pointer to the task, so this object must go before the task does;
  // as a local of Run it does, also when a cancel unwinds the stack.
  m_directory.SetProgressCallback(callback, task);
}

SmartMdrProgressCallback_t::~SmartMdrProgressCallback_t() {
  // This can run while the exception of a cancelled task is under way, and a second one leaving
  // the destructor would end the program.
  try {
    m_directory.SetProgressCallback(nullptr, nullptr);
  } catch (...) {
    // A directory that cannot take the empty callback has none to remove.
  }
}

void NameTaskBase_t::Begin(unsigned phaseText) {
  GetProgressDlg().SetTitle(Text(kTextFinding));
  GetProgressDlg().SetItemText(kPhaseControl, Text(phaseText));
}

void NameTaskBase_t::TestStop() const { TestCancel(GetStopEvent()); }

void NameTaskBase_t::Finish() {
  // Catches a stop that came after the last test in the loops, so a cancelled task is not shown as
  // done.
  if (IsStopRequested()) return;
  GetProgressDlg().ShowDone();
  GetProgressDlg().Close();
}

// --- features

namespace {
// Reports the stop only; both numbers are ignored, so a feature search does not move the progress
// bar from here.
int OnFeatureProgress(int, int, void* task) {
  return static_cast<NameFeatureTask_t*>(task)->IsStopRequested() ? 0 : 1;
}
}  // namespace

// The criteria are copied because CollectFeatures writes each match's place and maps into them;
// the filter, directory and results are references and must outlive the task.
NameFeatureTask_t::NameFeatureTask_t(const mpl::FeatureCriteria_t& criteria, const mpl::CscFilterIntf_t& filter,
                                     mpl::MapDirectory_t& directory, std::uint16_t maximum, Results_t& results)
    : m_criteria(criteria), m_filter(filter), m_directory(directory), m_maximum(maximum), m_results(results) {}

bool IsAreaFeatureKind(std::uint8_t kind) { return kind >= kFeatureAreaFirst && kind <= kFeatureAreaLast; }

void CollectFeatures(mpl::MapDirectory_t& directory, mpl::FeatureCriteria_t& criteria,
                     const mpl::CscFilterIntf_t& filter, std::size_t maximum, win::HANDLE stop,
                     const std::function<void(const mpl::FoundFeature_t&)>& take) {
  std::size_t taken = 0;
  // With a maximum of 5 and matches that find 3 and 4 features, two of the second are taken, the
  // inner test breaks and this one ends the walk. A maximum of 0 searches nothing.
  for (auto entry = filter.Begin(); entry != filter.End() && taken < maximum; ++entry) {
    criteria.SetPlace(entry->place);
    criteria.SetMapFilter(entry->maps);
    for (const mpl::FoundFeature_t& found : directory.FindFeatures(criteria)) {
      if (taken >= maximum) break;
      TestCancel(stop);
      take(found);
      ++taken;
    }
  }
}

void NameFeatureTask_t::Run() {
  Begin(kTextFindingFeatures);
  const SmartMdrProgressCallback_t callback(m_directory, &OnFeatureProgress, this);
  // The maximum counts what this run takes, not what the vector already holds; the other tasks
  // test the vector's size.
  CollectFeatures(m_directory, m_criteria, m_filter, m_maximum, GetStopEvent(), [&](const mpl::FoundFeature_t& found) {
    if (IsAreaFeatureKind(found.type))
      m_results.PushBack(new AreaResult_t(found, m_directory));
    else
      m_results.PushBack(new PointResult_t(found, m_directory));
  });
  Finish();
}

// --- addresses and intersections

int PlaceProgressTask_t::OnDirectoryProgress(int what, int percent, void* user) {
  auto* task = static_cast<PlaceProgressTask_t*>(user);
  if (task->IsStopRequested()) return 0;
  if (what == kSearching) {
    // Each place owns a span of 100: with 4 places, 2 of them done and 40 percent of the third,
    // the position is 240 of 400, or 60 percent. The clamp keeps a report inside its own span.
    task->m_progress.SetPosition(task->m_searched * 100 + static_cast<unsigned>(std::clamp(percent, 0, 100)));
    task->GetProgressDlg().SetPosition(RoundedPercent(task->m_progress));
  }
  return 1;
}

NameAddressTask_t::NameAddressTask_t(const mpl::CscFilterIntf_t& filter, mpl::MapDirectory_t& directory,
                                     const std::wstring& number, std::uint32_t street, std::uint32_t postalCode,
                                     const AddressStrategy_t& strategy, std::uint32_t maximum, Results_t& results)
    : PlaceProgressTask_t(filter.GetCount()),
      m_filter(filter),
      m_directory(directory),
      m_number(number),
      m_street(street),
      m_postalCode(postalCode),
      m_strategy(strategy),
      m_maximum(maximum),
      m_results(results) {}

void NameAddressTask_t::Run() {
  Begin(kTextFindingAddress);
  // The callback casts the void pointer to PlaceProgressTask_t, so the pointer has to be converted
  // to that base before it loses its type.
  const SmartMdrProgressCallback_t callback(m_directory, &PlaceProgressTask_t::OnDirectoryProgress,
                                            static_cast<PlaceProgressTask_t*>(this));
  std::vector<mpl::FoundAddress_t> collected;
  // Once enough are collected no further place is searched, so the ranking below covers only the
  // places reached.
  for (auto entry = m_filter.Begin(); entry != m_filter.End() && collected.size() < m_maximum; ++entry) {
    const mpl::AddressCriteria_t criteria =
        m_strategy.MakeCriteria(m_number, m_street, *entry, m_postalCode, m_directory.GetCodePage(), entry->maps);
    const auto search = m_directory.FindAddresses(criteria);
    // A stop can end the search early through the callback; this test leaves before such a partial
    // answer is used.
    TestStop();
    // The maximum is not passed on, so collected can grow past it; the loop that builds the
    // results makes the cut.
    m_strategy.Search(search, collected, *entry, GetStopEvent());
    ++m_searched;
  }
  // One match keeps the strategy's order; several are merged by rank.
  if (m_filter.GetCount() > 1)
    std::sort(collected.begin(), collected.end(), [](const mpl::FoundAddress_t& a, const mpl::FoundAddress_t& b) {
      // Lower scores come first; records of equal score may end in either order.
      return a.address.score < b.address.score;
    });
  for (const mpl::FoundAddress_t& record : collected) {
    // The cut follows the sort: with a maximum of 2, a score of 30 from one place and 10 and 20
    // from the next, the last two are kept.
    if (m_results.Size() >= m_maximum) break;
    TestStop();
    m_results.PushBack(new StreetResult_t(record, m_directory, 0));
  }
  Finish();
}

NameIntersectionTask_t::NameIntersectionTask_t(const mpl::CscFilterIntf_t& filter, mpl::MapDirectory_t& directory,
                                               std::uint32_t firstStreet, std::uint32_t secondStreet,
                                               std::uint32_t postalCode, const IntersectionStrategy_t& strategy,
                                               std::uint32_t maximum, Results_t& results)
    : PlaceProgressTask_t(filter.GetCount()),
      m_filter(filter),
      m_directory(directory),
      m_first(firstStreet),
      m_second(secondStreet),
      m_postalCode(postalCode),
      m_strategy(strategy),
      m_maximum(maximum),
      m_results(results) {}

// Runs the same course as NameAddressTask_t::Run, with two street indices instead of a house
// number and a street.
void NameIntersectionTask_t::Run() {
  Begin(kTextFindingIntersection);
  const SmartMdrProgressCallback_t callback(m_directory, &PlaceProgressTask_t::OnDirectoryProgress,
                                            static_cast<PlaceProgressTask_t*>(this));
  std::vector<mpl::FoundIntersection_t> collected;
  for (auto entry = m_filter.Begin(); entry != m_filter.End() && collected.size() < m_maximum; ++entry) {
    const mpl::IntersectionCriteria_t criteria =
        m_strategy.MakeCriteria(m_first, m_second, *entry, m_postalCode, entry->maps);
    const auto search = m_directory.FindIntersections(criteria);
    TestStop();
    m_strategy.Search(search, collected, *entry, GetStopEvent());
    // Counted only after the search, since the callback uses it as the number of places already
    // finished.
    ++m_searched;
  }
  if (m_filter.GetCount() > 1)
    std::sort(collected.begin(), collected.end(),
              [](const mpl::FoundIntersection_t& a, const mpl::FoundIntersection_t& b) {
                // The same ranking as for addresses, by the score of the crossing.
                return a.crossing.score < b.crossing.score;
              });
  for (const mpl::FoundIntersection_t& record : collected) {
    if (m_results.Size() >= m_maximum) break;
    TestStop();
    m_results.PushBack(new StreetResult_t(record, m_directory));
  }
  Finish();
}

// --- European postal codes

int NameEuroPostalCodeTask_t::OnDirectoryProgress(int what, int percent, void* user) {
  auto* task = static_cast<NameEuroPostalCodeTask_t*>(user);
  if (task->IsStopRequested()) return 0;
  if (what == kSearching) {
    // There is a single search, so its percentage is the position itself. The clamp also matters
    // for the cast: a negative value would become a huge unsigned one.
    task->m_progress.SetPosition(static_cast<unsigned>(std::clamp(percent, 0, 100)));
    task->GetProgressDlg().SetPosition(RoundedPercent(task->m_progress));
  }
  return 1;
}

NameEuroPostalCodeTask_t::NameEuroPostalCodeTask_t(mpl::MapDirectory_t& directory,
                                                   const mpl::EuroPostalCodeCriteria_t& criteria,
                                                   std::uint32_t chosen, std::uint16_t maximum, Results_t& results)
    : m_directory(directory), m_criteria(criteria), m_chosen(chosen), m_maximum(maximum), m_results(results) {}

namespace {
// The result of a European postal code's section 35 record; none when the
// record or its postal point does not read.
StreetResult_t* EuroPostalCodeResult(mpl::MapDirectory_t& directory, std::uint32_t record) {
  mpl::EuroPostalCodeDetails_t details;
  if (!directory.GetEuroPostalCodeDetails(record, details)) return nullptr;
  AddressTexts_t texts;
  texts.position = details.position;
  texts.name = details.code;
  texts.location = details.place;
  texts.productId = details.productKey;
  // The new object belongs to the caller, which hands it to the results.
  return new StreetResult_t(texts);
}
}  // namespace

void NameEuroPostalCodeTask_t::Run() {
  Begin(kTextFindingAddress);
  const SmartMdrProgressCallback_t callback(m_directory, &NameEuroPostalCodeTask_t::OnDirectoryProgress, this);
  for (const mpl::FoundEuroPostalCode_t& found : m_directory.FindEuroPostalCodes(m_criteria)) {
    if (m_results.Size() >= m_maximum) break;
    TestStop();
    // A record that does not read is skipped and does not count towards the maximum.
    if (StreetResult_t* result = EuroPostalCodeResult(m_directory, found.record)) m_results.PushBack(result);
  }
  // Tests the results rather than the search, so the chosen code also steps in when codes were
  // found but none could be read.
  if (m_results.Size() == 0 && m_chosen != 0) {
    if (StreetResult_t* result = EuroPostalCodeResult(m_directory, m_chosen)) m_results.PushBack(result);
  }
  Finish();
}

}  // namespace fnd
