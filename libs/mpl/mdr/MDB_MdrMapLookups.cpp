// The per-map lookups the directory's address, intersection and European
// address searches hand their requests to: the house-number search and the
// intersection finder of one map, the nearest-object search and the names
// of a road with its chain of records.

#include <vector>

#include "mpl/MDB_pub_mdr.h"

namespace {

constexpr std::uint16_t kLookupGeometry = 0x7FFF;

// The finders answer "not found" (a map without a road index, a label that
// names nothing) with 3; for the family's searches that is a map without
// results, not a failure.
int FoundNothingIsFine(int status) { return status == MDB_ABSENT ? MDB_OK : status; }

}  // namespace

int MDB_map_find_address(MDB_work_area_tag_type* map, const MDB_mdr_addr_req_type* request, MDB_uline_type* work,
                         std::uint16_t work_count, MDB_addr_match_type* results, std::uint16_t count,
                         std::uint8_t flag, std::uint32_t* extra, std::uint32_t extra_size) {
  if (!map || !request || !work || work_count == 0 || (count && !results)) return MDB_FAIL;
  MDB_addr_query_type query{};
  query.number = request->house ? request->house : "";
  query.street_label = static_cast<std::int32_t>(request->label);
  query.filters = request->places;
  query.filter_count = request->places ? request->place_count : 0;
  query.postal = request->postal;
  query.exact = request->exact;
  const int st =
      MDB_addr_find_number(map, &query, &work[0], kLookupGeometry, results, count, flag, extra, extra ? extra_size : 0);
  MDB_poly_clear(&work[0].poly);
  return FoundNothingIsFine(st);
}

int MDB_map_find_intersections(MDB_work_area_tag_type* map, const MDB_mdr_isect_req_type* request,
                               MDB_uline_type* work1, MDB_uline_type* work2, std::uint16_t work_count,
                               MDB_isect_type* results, std::uint16_t count, void* buffer, std::uint32_t buffer_size) {
  (void)buffer;
  (void)buffer_size;
  if (!map || !request || !work1 || !work2 || work_count == 0 || (count && !results)) return MDB_FAIL;
  MDB_isect_filter_type filter{};
  filter.filters = request->places;
  filter.count = request->places ? request->place_count : 0;
  filter.labels[0] = static_cast<std::int32_t>(request->labels[0]);
  filter.labels[1] = static_cast<std::int32_t>(request->labels[1]);
  filter.match = request->flags & 3;
  filter.postal = request->postal;
  const int st = MDB_find_road_intersections(map, filter.labels, &work1[0], &work2[0], kLookupGeometry, results, count,
                                             &filter, 0, 0);
  MDB_poly_clear(&work1[0].poly);
  MDB_poly_clear(&work2[0].poly);
  return FoundNothingIsFine(st);
}

bool MDB_isect_same(const MDB_isect_type* a, const MDB_isect_type* b) {
  if (a->lat != b->lat || a->lon != b->lon) return false;
  return (a->road_refs[0] == b->road_refs[0] && a->road_refs[1] == b->road_refs[1]) ||
         (a->road_refs[0] == b->road_refs[1] && a->road_refs[1] == b->road_refs[0]);
}

int MDB_find_nearest(MDB_work_area_tag_type* map, const scposn_type* position, MDB_uline_type* work,
                     std::uint32_t kinds, MDB_nearest_object_type* results, std::uint32_t count,
                     std::uint32_t options) {
  if (!map || !position || !work || (count && !results)) return MDB_FAIL;
  for (std::uint32_t i = 0; i < count; ++i) results[i] = {0xFFFFFFFFu, -1, -1, {}, 0xFFFFFFFFu};
  if (count == 0 || !(kinds & (MDB_NEAREST_LINES | MDB_NEAREST_ROADS))) return MDB_ABSENT;
  // Only roads: the line search keeps the lines of some road.
  MDB_road_restriction_type roadsOnly{};
  roadsOnly.mode = 2;
  roadsOnly.test = [](void*, MDB_work_area_tag_type*, std::int32_t road) { return road != -1; };
  const bool onlyRoads = !(kinds & MDB_NEAREST_LINES);
  std::vector<MDB_nearest_line_type> hits(count);
  const int st = MDB_nearest_lines(map, position, work, options ? options : kLookupGeometry, hits.data(), count,
                                   onlyRoads ? &roadsOnly : nullptr);
  MDB_poly_clear(&work->poly);
  if (st != MDB_OK) return st;
  std::uint32_t n = 0;
  for (const MDB_nearest_line_type& hit : hits) {
    if (hit.distance == 0xFFFFFFFFu) break;
    const bool road = hit.road_ref != -1 && (kinds & MDB_NEAREST_ROADS);
    results[n++] = {hit.id, road ? hit.road_ref : -1, road ? -1 : static_cast<std::int32_t>(hit.id), hit.point,
                    hit.distance};
  }
  return n ? MDB_OK : MDB_ABSENT;
}

int MDB_net_next_road(MDB_work_area_tag_type* map, const MDB_ulnk_hdr_type* road, MDB_ulnk_hdr_type* next) {
  (void)map;
  (void)road;
  *next = MDB_ulnk_hdr_type{};
  next->road_ref = -1;
  return MDB_OK;
}

int MDB_road_labels(MDB_work_area_tag_type* map, std::int32_t road_ref, MDB_next_road_fn next, std::uint32_t* labels,
                    std::uint32_t capacity, std::uint32_t* count) {
  *count = 0;
  if (!map) return MDB_FAIL;
  if (!next) next = MDB_net_next_road;
  MDB_ulnk_hdr_type road{};
  road.road_ref = road_ref;
  if (int st = MDB_net_read_road(map, &road, 0, nullptr, 0)) return st;
  // Every record adds up to four names, so the walk ends with the list.
  while (*count < capacity) {
    for (const MDB_road_name_type& name : road.names) {
      if (name.label_offset == -1 || name.label_offset == 0) return MDB_OK;
      labels[(*count)++] = static_cast<std::uint32_t>(name.label_offset);
      if (*count == capacity) return MDB_OK;
    }
    MDB_ulnk_hdr_type following{};
    if (int st = next(map, &road, &following)) return st;
    if (following.road_ref == -1) return MDB_OK;
    road = following;
  }
  return MDB_OK;
}
