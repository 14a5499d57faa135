#pragma once
// A routing network written by mapkit and opened as a NOD subfile in memory,
// with the routing descriptor of its node section.

#include <cstdint>
#include <string>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitRouting.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_MemoryFiles.h"

namespace mpltest {

class RouteNodFile {
 public:
  explicit RouteNodFile(const mapkit::RouteNet& net, std::uint8_t rounding = 0,
                        std::uint32_t pageSize = 4096)
      : m_files(pageSize) {
    mapkit::Nod nod = mapkit::RouteNod(net, &layout);
    Open(mapkit::WriteNod(nod).bytes, rounding);
  }
  // Raw NOD subfile bytes.
  RouteNodFile(const std::string& bytes, std::uint8_t rounding, std::uint32_t pageSize)
      : m_files(pageSize) {
    Open(bytes, rounding);
  }
  ~RouteNodFile() { MDB_nod_close(&m_nod); }
  RouteNodFile(const RouteNodFile&) = delete;
  RouteNodFile& operator=(const RouteNodFile&) = delete;

  int status = 1;  // of opening the header and the descriptor
  MDB_route_map_desc desc{};
  mapkit::RouteLayout layout;
  const MDB_nod_info_type& Nod() const { return m_nod; }

 private:
  void Open(const std::string& bytes, std::uint8_t rounding) {
    m_files.Put("ROUTE.NOD", bytes);
    status = MDB_nod_read_header(&m_nod, "ROUTE", m_files.GetPlatform(), nullptr, 0);
    if (status == 0) status = MDB_route_desc_from_nod(&desc, &m_nod, 0x1234, rounding);
  }
  mpl::MemoryFiles_t m_files;
  MDB_nod_info_type m_nod{};
};

}  // namespace mpltest
