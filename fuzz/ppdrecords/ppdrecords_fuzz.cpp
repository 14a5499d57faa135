// The bytes as the replies of the handheld map library, one after another:
// each reader of a reply of no fixed length (storage locations of both
// versions, protocol lists, track headers and points, waypoint blocks, the
// map-set directory file) ends in a result or one of the layer's own
// exceptions (a waypoint block read as its link record: the record's own),
// never in a failed internal check, a read past a reply or an allocation
// the bytes do not justify. Replies whose length the calls fix
// (the value queries, the unit information, the category block) are given
// at that length: a wrong one there is a failed check by design.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "iok/IOK_Exception.h"
#include "iol/IOL_Exception.h"
#include "ppd/PPD_Connection.h"
#include "ppd/PPD_Device.h"
#include "ppd/PPD_Exception.h"
#include "ppd/PPD_Rapi.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"
#include "win/WIN_ResourceModule.h"

namespace {

const std::map<std::wstring, std::size_t>& FixedReplies() {
  static const std::map<std::wstring, std::size_t> sizes{{L"GetUnitId", 4},      {L"GetWaypointCount", 4},
                                                         {L"GetTrackCount", 4},  {L"GetUnitInfo", 44},
                                                         {L"GetWaypointCategories", 272}};
  return sizes;
}

class FuzzRapi_t : public ppd::FolderRapi_t {
 public:
  FuzzRapi_t(const std::uint8_t* data, std::size_t size) : ppd::FolderRapi_t(std::filesystem::path()), m_data(data), m_size(size) {}
  std::int32_t InitEx(ppd::RapiInit_t& init) override {
    init.event = 1;
    return 0;
  }
  std::uint32_t WaitForInit(const ppd::RapiInit_t&, std::uint32_t) override { return ppd::kWaitSignalled; }
  std::int32_t Uninit() override { return 0; }
  std::uint32_t GetLastError() override { return 0; }
  std::int32_t Invoke(const std::wstring&, const std::wstring& function, const std::vector<std::uint8_t>&,
                      std::vector<std::uint8_t>& reply) override {
    if (m_at >= m_size) return ppd::kFailed;
    if (function == L"GetZelRAPIVersion") {
      reply.assign(4, 0);
      reply[0] = (m_data[m_at++] & 1) ? 110 : 100;
      return 0;
    }
    const auto fixed = FixedReplies().find(function);
    std::size_t length = 0;
    if (fixed != FixedReplies().end()) {
      length = fixed->second;
    } else {
      length = m_data[m_at++];
      if (m_at < m_size) length = (length << 8) | m_data[m_at++];
    }
    reply.assign(length, 0);
    for (std::size_t i = 0; i < length && m_at < m_size; ++i) reply[i] = m_data[m_at++];
    return 0;
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

template <class Call_t>
void Quietly(Call_t call) {
  try {
    call();
  } catch (const ppd::Exception_t&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool once = [] {
    win::SetResourceModule(nullptr);
    return true;
  }();
  (void)once;
  FuzzRapi_t rapi(data, size);
  ppd::RapiIntf_t* previous = ppd::SetRapi(&rapi);
  Quietly([] {
    std::unique_ptr<ppd::Device_t> device = ppd::OpenDevice();
    for (const std::uint8_t kind : {1, 2}) {
      std::vector<ppd::ZelStorageLocation_t> locations;
      Quietly([&] { device->GetStorageLocations(locations, kind); });
      for (const ppd::ZelStorageLocation_t& location : locations) {
        std::vector<std::uint8_t> file;
        Quietly([&] { device->GetLocationVDT(location, file); });
      }
    }
    Quietly([&] { device->GetTrackDescription(0); });
    std::vector<ppd::TrackPoint_t> points(3);
    Quietly([&] { device->GetTrackPoints({0, 0, 3}, points); });
    Quietly([&] {
      const std::unique_ptr<ppd::ZelWaypoint_t> block = device->GetWaypoint(0);
      if (!block) return;
      std::string name;
      vdb::WaypointId_t key;
      vdb::Waypoint_t waypoint;
      // The link record's own failures are the only others a block may end in.
      try {
        block->ToWaypoint(name, key, waypoint);
      } catch (const iol::BadFrame_t&) {
      } catch (const iok::InvalidUserData_t&) {
      }
    });
    std::vector<std::wstring> names(ppd::kCategoryCount);
    Quietly([&] { device->GetWaypointCategories(names); });
    std::int32_t handle = 0;
    Quietly([&] { device->PutTrack(ppd::Device_t::NewTrackHeader(), handle); });
    Quietly([&] { device->PutTrackPoints(handle, points); });
    Quietly([&] { device->PutWaypoint(*device->NewWaypoint()); });
  });
  while (ppd::GetConnection().GetUseCount() > 0) ppd::GetConnection().Close();
  ppd::SetRapi(previous);
  return 0;
}
