#include "kdx/KDX_MapSetTrimmers.h"

#include <atomic>

#include "fil/FIL_FileIntf.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_SmartPtr.h"
#include "win/WIN_File.h"
#include "win/WIN_Path.h"

namespace kdx {

namespace {

std::wstring IndexFileName(const std::wstring& indexName) { return indexName + L".MDR"; }

// The families' files go whole: what a device gets is then larger than it
// needs, never missing anything.
class WholeFileTrimmers_t : public MapSetTrimmersIntf_t {
 public:
  std::uint64_t ComputeIndexSize(const tdb::Family_t&, const mpl::MapsDatabase_t& familyMaps,
                                 const std::wstring& indexName, const std::vector<std::uint32_t>&) override {
    return familyMaps.OpenFile(IndexFileName(indexName))->GetSize();
  }
  void WriteIndex(const tdb::Family_t&, const mpl::MapsDatabase_t& familyMaps, const std::wstring& indexName,
                  const std::vector<std::uint32_t>&, const std::wstring& path,
                  const TrimProgress_t& progress) override {
    progress(0);
    familyMaps.CopyFileToPath(IndexFileName(indexName), path);
    progress(100);
  }
  bool BuildSecondIndex(const tdb::Family_t&, const mpl::MapsDatabase_t&, const std::wstring&, const std::wstring&,
                        const TrimProgress_t&) override {
    return false;
  }
  std::uint64_t ComputeTrafficSize(const std::wstring& trafficPath, const std::vector<std::uint32_t>&) override {
    return win::File_t(trafficPath, win::kGenericRead, win::kOpenExisting).GetSize();
  }
  bool TrimTraffic(const std::wstring& trafficPath, const std::vector<std::uint32_t>&, const std::wstring& path,
                   const TrimProgress_t& progress) override {
    progress(0);
    if (!win::CopyFile(trafficPath, path, true)) throw glo::Exception_t(__FILE__, __LINE__, L"Can't copy " + trafficPath);
    progress(100);
    return true;
  }
};

std::atomic<MapSetTrimmersIntf_t*> g_trimmers{nullptr};

}  // namespace

MapSetTrimmersIntf_t& GetMapSetTrimmers() {
  static WholeFileTrimmers_t wholeFiles;
  MapSetTrimmersIntf_t* trimmers = g_trimmers.load();
  return trimmers ? *trimmers : wholeFiles;
}

void SetMapSetTrimmers(MapSetTrimmersIntf_t* trimmers) { g_trimmers.store(trimmers); }

}  // namespace kdx
