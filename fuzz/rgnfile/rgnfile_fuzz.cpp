// Arbitrary bytes as a region file: the header check, then the receiver's
// walk of the records with a per-region hook that records each region and
// steps over its data instead of sending it. Every path ends in the end of
// the walk or kdx::BadRegionFile_t; a region is never handed on with a size
// beyond the bytes the file has left, and nothing is allocated that the
// bytes do not justify.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bin/BIN_memstream.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devices/KDX_Gps.h"
#include "kdx/mapset/KDX_RegionFile.h"

namespace {

class RecordingGps_t : public kdx::Gps_t {
 public:
  const std::wstring& GetName() const override { return m_name; }
  // The walk never opens a link: the hook below does not.
  std::unique_ptr<iol::Link_t> CreateLink(thr::CancelRequested_t&) override { std::abort(); }
  void DescribeTransport(kdx::GpsXferParams_t&) override {}

  bool TransferRegion(kdx::TransferContext_t*, bin::istream& stream, std::uint16_t regionId, std::uint32_t size,
                      kdx::Progress_t&) override {
    if (regionId == 0) std::abort();
    const std::int64_t left = stream.Remaining();
    if (left < 0 || size > left) std::abort();
    m_regions.push_back({regionId, size});
    stream.Ignore(size);
    return true;
  }

 private:
  std::wstring m_name = L"fuzz";
  std::vector<std::pair<std::uint16_t, std::uint32_t>> m_regions;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bin::imemstream in(data, size);
  try {
    kdx::CheckRegionFileHeader(in);
  } catch (const kdx::BadRegionFile_t&) {
    return 0;
  }
  RecordingGps_t gps;
  kdx::Progress_t progress(0, ioa::Phase_t::kInitializing);
  try {
    gps.SendRegions(in, progress, nullptr);
  } catch (const kdx::BadRegionFile_t&) {
    return 0;
  }
  if (progress.GetPhase() != ioa::Phase_t::kRegionFileEnd) std::abort();
  return 0;
}
