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

// The search settings under which it settles every label it may, for
// routes held against a plain shortest-path search: no hierarchy, no
// estimate, every meeting looked at, no class, turn or junction terms.
inline void ExhaustiveRouteParams(MDB_route_params& p, bool uturns) {
  MDB_route_params_init(&p);
  p.cost_mode = 1;
  for (std::uint8_t& w : p.class_weights) w = 0;
  p.reference_speed = 0;
  p.level_count = 0;
  p.meetings_wanted = 255;
  p.extra_expansions = 65535;
  p.turn_cost_factor = 0;
  p.junction_cost_unit = 0;
  p.speed_drop_distance = 0;
  p.road_change_cost = 0;
  p.uturns_allowed = uturns ? 1 : 0;
}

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
