#pragma once
// The road data of one open map as the route calculation reads them: the
// map's lines and roads, where graph nodes lie on them (through the map's
// routing descriptor), road lines as links, and the exit and sign tables.

#include <cstdint>
#include <vector>

#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_RouteMapSet.h"

namespace mpl {

class MapRoadData_t : public RouteRoadData_t {
 public:
  // Shares the map's engine context; the map must stay open while the data
  // are read. The exit and sign tables are read through `tables` (kept by
  // the caller) when given; without them no road has any.
  explicit MapRoadData_t(const Map_t& map, const MDB_road_table_src* tables = nullptr);
  ~MapRoadData_t() override;
  MapRoadData_t(const MapRoadData_t&) = delete;
  MapRoadData_t& operator=(const MapRoadData_t&) = delete;

  LineFacts_t ReadLine(std::uint32_t lineObjectId) override;
  RoadFacts_t ReadRoad(std::uint32_t road) override;
  std::uint16_t GetPartIndex(std::uint32_t road, std::uint32_t lineObjectId) override;
  LineInfo_t GetLineInfo(std::uint32_t road, std::uint32_t nodeId) override;
  geo::Position_t GetNodePosition(std::uint32_t nodeId) override;
  Link_t LoadLink(std::uint32_t road) override;
  std::uint16_t GetNodeIndex(std::uint32_t road, std::uint32_t nodeId) override;
  std::vector<MDB_road_exit> GetRoadExits(std::uint32_t road, std::uint16_t from, std::uint16_t to) override;
  std::vector<RoadSignItem_t> ReadRoadSign(const MDB_road_exit& exit) override;

  // The text options of route point labels and of link labels.
  static constexpr std::uint32_t kPointLabelOptions = 2156;
  static constexpr std::uint32_t kLinkLabelOptions = 34924;

 private:
  const MDB_route_map_desc& Descriptor();

  Map_t m_map;
  MDB_route_map_desc m_desc{};
  bool m_descRead = false;
  MDB_road_table_src m_tables{};
};

// The items of the sign an exit names, at most 20, each with its text; none
// when the sign cannot be read.
std::vector<RoadSignItem_t> ReadRoadSign(const MDB_road_table_src& source, const Map_t& map,
                                         const MDB_road_exit& exit);
// The text of a sign item in the map's label code page; an engine failure
// raises MdbException_t.
std::wstring GetSignItemText(const Map_t& map, std::uint32_t item);

}  // namespace mpl
