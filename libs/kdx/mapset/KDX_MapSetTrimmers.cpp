#include "kdx/mapset/KDX_MapSetTrimmers.h"

#include <algorithm>
#include <atomic>

#include "fil/FIL_FileIntf.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_SmartPtr.h"
#include "glo/GLO_StringConv.h"
#include "mdr/MDR_Md2Builder.h"
#include "mdr/MDR_Trimmer.h"
#include "mpl/MDB_pub_trf.h"
#include "mpl/MPL_MapDirectory.h"
#include "trf/TRF_Exception.h"
#include "trf/TRF_Trimmer.h"

namespace kdx {

namespace {

// A family's traffic file opened by the map engine, closed when done.
class TrafficFile_t {
 public:
  explicit TrafficFile_t(const std::wstring& path) {
    if (MDB_trf_open(&m_context, glo::ToUtf8(path).c_str(), nullptr) != 0) {
      MDB_trf_close(&m_context);
      throw glo::Exception_t(__FILE__, __LINE__, L"Can't read the traffic file " + path);
    }
  }
  ~TrafficFile_t() { MDB_trf_close(&m_context); }
  TrafficFile_t(const TrafficFile_t&) = delete;
  TrafficFile_t& operator=(const TrafficFile_t&) = delete;
  MDB_trf_info_type& Context() { return m_context; }

 private:
  MDB_trf_info_type m_context{};
};

// The trimmer's failures end the build as the core library's exception with
// the same text and place.
template <class F>
auto RunTrafficTrimmer(F f) {
  try {
    return f();
  } catch (const trf::Assert_t& e) {
    throw glo::Exception_t(e.GetSourceFile().c_str(), e.GetLine(), glo::FromUtf8(e.GetMessage()));
  }
}

// The builders' callback raises glo::Terminate_t on a cancel; it never asks
// the trimmer to stop by answering.
bool TrafficProgress(std::uint8_t percent, void* context) {
  (*static_cast<const TrimProgress_t*>(context))(percent);
  return true;
}

// The index trimmer's failures likewise (its messages are narrow).
template <class F>
auto RunIndexTrimmer(F f) {
  try {
    return f();
  } catch (const mdr::Exception_t& e) {
    throw glo::Exception_t(e.GetSourceFile().c_str(), e.GetLine(), glo::FromUtf8(e.what()));
  }
}

bool IndexProgress(unsigned percent, void* context) {
  (*static_cast<const TrimProgress_t*>(context))(percent);
  return true;
}

// Each map once, in the caller's order: the trimmer refuses a map twice.
std::vector<std::uint32_t> EachOnce(const std::vector<std::uint32_t>& mapIds) {
  std::vector<std::uint32_t> once;
  for (std::uint32_t id : mapIds)
    if (std::find(once.begin(), once.end(), id) == once.end()) once.push_back(id);
  return once;
}

// The families' search indexes and traffic files trimmed to the chosen
// maps, each search index with its second index.
class ProgramTrimmers_t : public MapSetTrimmersIntf_t {
 public:
  std::uint64_t ComputeIndexSize(const tdb::Family_t& family, const mpl::MapsDatabase_t& familyMaps,
                                 const std::wstring& indexName, const std::vector<std::uint32_t>& mapIds) override {
    return RunIndexTrimmer([&] {
      mpl::MapDirectory_t directory(family.GetId(), familyMaps, indexName);
      return std::uint64_t{mdr::trimmer_t(directory).estimate_size(EachOnce(mapIds))};
    });
  }
  void WriteIndex(const tdb::Family_t& family, const mpl::MapsDatabase_t& familyMaps, const std::wstring& indexName,
                  const std::vector<std::uint32_t>& mapIds, const std::wstring& path,
                  const TrimProgress_t& progress) override {
    RunIndexTrimmer([&] {
      mpl::MapDirectory_t directory(family.GetId(), familyMaps, indexName);
      mdr::trimmer_t(directory).trim(path, EachOnce(mapIds), IndexProgress, const_cast<TrimProgress_t*>(&progress));
      return 0;
    });
  }
  bool BuildSecondIndex(const tdb::Family_t& family, const mpl::MapsDatabase_t& trimmedMaps,
                        const std::wstring& stem, const std::wstring& path, const TrimProgress_t& progress) override {
    // The builder's failures leave the second index out; a cancel (the
    // progress's exception) passes.
    try {
      mpl::MapDirectory_t directory(family.GetId(), trimmedMaps, stem);
      md2::builder_t(*directory.GetContext()).build(path, IndexProgress, const_cast<TrimProgress_t*>(&progress));
      return true;
    } catch (const mdr::Exception_t&) {
      return false;
    }
  }
  std::uint64_t ComputeTrafficSize(const std::wstring& trafficPath,
                                   const std::vector<std::uint32_t>& mapIds) override {
    TrafficFile_t file(trafficPath);
    return RunTrafficTrimmer([&] { return trf::Trimmer_t(file.Context()).EstimateSize(mapIds); });
  }
  bool TrimTraffic(const std::wstring& trafficPath, const std::vector<std::uint32_t>& mapIds, const std::wstring& path,
                   const TrimProgress_t& progress) override {
    TrafficFile_t file(trafficPath);
    return RunTrafficTrimmer([&] {
      trf::Trimmer_t trimmer(file.Context());
      trimmer.Trim(path, mapIds, TrafficProgress, const_cast<TrimProgress_t*>(&progress));
      return !trimmer.IsEmpty();
    });
  }
};

std::atomic<MapSetTrimmersIntf_t*> g_trimmers{nullptr};

}  // namespace

MapSetTrimmersIntf_t& GetMapSetTrimmers() {
  static ProgramTrimmers_t program;
  MapSetTrimmersIntf_t* trimmers = g_trimmers.load();
  return trimmers ? *trimmers : program;
}

void SetMapSetTrimmers(MapSetTrimmersIntf_t* trimmers) { g_trimmers.store(trimmers); }

}  // namespace kdx
