#pragma once
// The map searches of the Find Places dialog, each a task its progress
// dialog runs on a worker thread: features, addresses, intersections and
// European postal codes. A task appends the results it builds to the
// dialog's vector, up to the maximum, and ends with ShowDone and Close
// only when it was not cancelled; the dialog throws the results away on
// any other end. Everything a task reads is the dialog's, which waits in
// the progress dialog's modal loop meanwhile.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "fnd/FND_AddressStrategy.h"
#include "fnd/FND_ResultIntf.h"
#include "glo/GLO_PointerVector.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_CscFilter.h"
#include "mpl/MPL_MapDirectory.h"
#include "thr/THR_Progress.h"
#include "tui/TUI_ProgressDlg.h"

namespace fnd {

using Results_t = glo::PointerVector_t<ResultIntf_t>;

// The progress dialog's caption and the control of the phase line.
inline constexpr unsigned kTextFinding = 7312, kPhaseControl = 5882;
inline constexpr unsigned kTextFindingAddress = 7314, kTextFindingIntersection = 7315,
                          kTextFindingFeatures = 7316;

// Installs a task's progress callback on the directory and removes it
// again, on every way out.
class SmartMdrProgressCallback_t {
 public:
  SmartMdrProgressCallback_t(mpl::MapDirectory_t& directory, MDB_mdr_progress_fn callback, void* task);
  ~SmartMdrProgressCallback_t();
  SmartMdrProgressCallback_t(const SmartMdrProgressCallback_t&) = delete;
  SmartMdrProgressCallback_t& operator=(const SmartMdrProgressCallback_t&) = delete;

 private:
  mpl::MapDirectory_t& m_directory;
};

// The common frame: the texts, the stop test and the end.
class NameTaskBase_t : public tui::ProgressTask_t {
 protected:
  void Begin(unsigned phaseText);
  // glo::Terminate_t once the user cancelled.
  void TestStop() const;
  // ShowDone and Close unless cancelled.
  void Finish();
};

// Found features of these kinds are areas; every other kind is a point.
bool IsAreaFeatureKind(std::uint8_t kind);

// The features of a feature search, place match by place match (each
// match's place and maps put into the criteria), in directory order; each
// handed to `take` after a test of the stop event, until `maximum` were
// taken. The search of a match ends there, and no further match is
// searched.
void CollectFeatures(mpl::MapDirectory_t& directory, mpl::FeatureCriteria_t& criteria,
                     const mpl::CscFilterIntf_t& filter, std::size_t maximum, win::HANDLE stop,
                     const std::function<void(const mpl::FoundFeature_t&)>& take);

class NameFeatureTask_t : public NameTaskBase_t {
 public:
  NameFeatureTask_t(const mpl::FeatureCriteria_t& criteria, const mpl::CscFilterIntf_t& filter,
                    mpl::MapDirectory_t& directory, std::uint16_t maximum, Results_t& results);
  void Run() override;

 private:
  mpl::FeatureCriteria_t m_criteria;
  const mpl::CscFilterIntf_t& m_filter;
  mpl::MapDirectory_t& m_directory;
  std::uint16_t m_maximum;
  Results_t& m_results;
};

// Progress over the place matches: 100 a match.
class PlaceProgressTask_t : public NameTaskBase_t {
 public:
  static int OnDirectoryProgress(int what, int percent, void* task);

 protected:
  PlaceProgressTask_t(std::size_t matches) : m_progress(static_cast<unsigned>(100 * matches)) {}
  std::uint32_t m_searched = 0;
  thr::Progress_t m_progress;
};

class NameAddressTask_t : public PlaceProgressTask_t {
 public:
  NameAddressTask_t(const mpl::CscFilterIntf_t& filter, mpl::MapDirectory_t& directory, const std::wstring& number,
                    std::uint32_t street, std::uint32_t postalCode, const AddressStrategy_t& strategy,
                    std::uint32_t maximum, Results_t& results);
  void Run() override;

 private:
  const mpl::CscFilterIntf_t& m_filter;
  mpl::MapDirectory_t& m_directory;
  std::wstring m_number;
  std::uint32_t m_street, m_postalCode;
  const AddressStrategy_t& m_strategy;
  std::uint32_t m_maximum;
  Results_t& m_results;
};

class NameIntersectionTask_t : public PlaceProgressTask_t {
 public:
  NameIntersectionTask_t(const mpl::CscFilterIntf_t& filter, mpl::MapDirectory_t& directory,
                         std::uint32_t firstStreet, std::uint32_t secondStreet, std::uint32_t postalCode,
                         const IntersectionStrategy_t& strategy, std::uint32_t maximum, Results_t& results);
  void Run() override;

 private:
  const mpl::CscFilterIntf_t& m_filter;
  mpl::MapDirectory_t& m_directory;
  std::uint32_t m_first, m_second, m_postalCode;
  const IntersectionStrategy_t& m_strategy;
  std::uint32_t m_maximum;
  Results_t& m_results;
};

// The European postal codes named by the criteria; when none is found the
// one the page chose (its section 35 record, 0 none) is located instead.
class NameEuroPostalCodeTask_t : public NameTaskBase_t {
 public:
  NameEuroPostalCodeTask_t(mpl::MapDirectory_t& directory, const mpl::EuroPostalCodeCriteria_t& criteria,
                           std::uint32_t chosen, std::uint16_t maximum, Results_t& results);
  void Run() override;
  static int OnDirectoryProgress(int what, int percent, void* task);

 private:
  mpl::MapDirectory_t& m_directory;
  mpl::EuroPostalCodeCriteria_t m_criteria;
  std::uint32_t m_chosen;
  std::uint16_t m_maximum;
  Results_t& m_results;
  thr::Progress_t m_progress{100};
};

}  // namespace fnd
