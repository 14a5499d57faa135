// The polylines of a road on the current level, in the road's order or in
// reverse, and the road-to-group index of packed maps.
//
// A packed road is one network line: its walk yields that line once. The
// road-to-group index is the NET header's last section; each record starts
// with a road reference of (last-section flags bits 0-1) + 1 bytes, and the
// records are sorted by it.

#include <algorithm>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// References left in the walk from `cur_seg` on.
std::uint32_t RoadRefsLeft(const MDB_ulnk_hdr_type* road) {
  // The cursor is an unsigned 16-bit index. Stepping back from reference 0 wraps it to 0xFFFF,
  // which is not below the count, so a finished reverse walk reports 0 left just as a finished
  // forward walk does. With cur_seg 3 a reverse walk has 4 references left, numbers 3 to 0.
  if (road->reverse) return road->cur_seg < road->level_seg_count ? road->cur_seg + 1u : 0u;
  return road->cur_seg < road->level_seg_count ? road->level_seg_count - road->cur_seg : 0u;
}

bool IsPackedRoad(const MDB_work_area_tag_type* ctx) { return MDB_net_is_packed(ctx); }

}  // namespace

// Fills in node_group and node_index once and keeps them in the road, where -1 and 0xFFFF mean
// "not looked up yet". The group has to come first because the index lookup takes it as input. A
// failed lookup leaves its marker in place, so a later call tries again.
int mdb::impl::LocatePackedRoad(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road) {
  if (road->node_group < 0) {
    std::uint32_t group = 0;
    if (int st = MDB_road_node_group(ctx, road->road_ref, &group)) return st;
    road->node_group = static_cast<std::int32_t>(group);
  }
  if (road->node_index == 0xFFFF) {
    std::uint32_t index = 0;
    if (int st = MDB_road_node_index(ctx, static_cast<std::uint32_t>(road->road_ref),
                                     static_cast<std::uint32_t>(road->node_group), &index, nullptr))
      return st;
    // An index of 0xFFFF would read as the "not looked up" marker, and a larger one would be cut
    // by the 16-bit field.
    if (index >= 0xFFFF) return MDB_FAIL;
    road->node_index = static_cast<std::uint16_t>(index);
  }
  return MDB_OK;
}

namespace {

// The network line of a packed road, read at the most detailed level.
int ReadPackedRoadLine(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, MDB_uline_type* line,
                       std::uint32_t mode) {
  // A nonzero cursor means the single line was already handed out.
  if (road->cur_seg != 0) return MDB_ABSENT;
  if (int st = LocatePackedRoad(ctx, road)) return st;
  // The line is read through the shared cursor, level and filter in the context, so they are saved
  // here and put back whether or not the read succeeds. An early return between here and the
  // restore would leave the caller's own search pointing at this road.
  const MDB_network_cursor_type saved = ctx->network;
  const std::uint8_t level = ctx->search.current_level;
  const mpl::FeatureTypeFilter_t* filter = ctx->search.active_filter;
  ctx->search.current_level = ctx->tre.lowest_level;
  ctx->search.active_filter = nullptr;
  ctx->network.group = static_cast<std::uint32_t>(road->node_group);
  ctx->network.road = road->node_index;
  const int st = MDB_read_network_line(ctx, line, mode);
  ctx->network = saved;
  ctx->search.current_level = level;
  ctx->search.active_filter = filter;
  // Both values are nonzero, which ends the walk in either direction. The cursor moves even when
  // the read failed, while a failed LocatePackedRoad returns earlier and leaves it at 0.
  road->cur_seg = road->reverse ? 0xFFFF : 1;
  if (st == MDB_OK) line->poly.id = 0xFFFFFFFF;
  return st;
}

// State handed to the comparison callback through its void pointer. `status` carries a read error
// out of the search, since the callback's return value can only tell that one happened.
struct GroupIndexSearch {
  MDB_work_area_tag_type* ctx;
  std::uint32_t key;
  std::uint32_t width;
  int status;
};

// `width` must be 1 to 4 to fit the local buffer; MDB_road_node_group derives it from two flag
// bits, so flag bits of 2 give 3-byte keys.
int ReadGroupIndexKey(MDB_work_area_tag_type* ctx, std::uint32_t record, std::uint32_t width,
                      std::uint32_t* key) {
  const MDB_net_info_type& net = ctx->net;
  std::uint8_t b[4] = {};
  const std::uint64_t at = std::uint64_t{net.last_offset} + std::uint64_t{record} * net.last_record_size;
  if (int st = MDB_file_read(net.file, static_cast<std::int64_t>(at), b, width)) return st;
  *key = MDB_le_unsigned(b, width);
  return MDB_OK;
}

// Returns 0 for equal keys, 1 when the wanted key lies before this record, 2 when it lies after
// it, and 3 when the record could not be read.
int CompareGroupIndex(void* data, std::int32_t index) {
  auto* s = static_cast<GroupIndexSearch*>(data);
  std::uint32_t key = 0;
  if (int st = ReadGroupIndexKey(s->ctx, static_cast<std::uint32_t>(index), s->width, &key)) {
    s->status = st;
    return 3;
  }
  return s->key == key ? 0 : s->key < key ? 1 : 2;
}

}  // namespace

// Hands out the next n references in walk order, all or none: with fewer than n left it returns
// MDB_ABSENT. The cursor moves only after the last read succeeded, so after an error it still
// stands at the old place, though `ids` may be partly filled.
int MDB_road_line_refs(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, std::uint32_t* ids,
                       std::uint32_t n) {
  if (n > 0) ids[0] = 0xFFFFFFFF;
  if (road->road_ref == -1 || n == 0 || IsPackedRoad(ctx) || RoadRefsLeft(road) < n)
    return MDB_ABSENT;
  // The file is read upwards even for a reverse walk. With cur_seg 9 and n 4, `first` is 6;
  // references 6 to 9 are read in that order and stored in slots 3 to 0, so ids[0] is reference 9.
  const std::uint32_t first = road->reverse ? road->cur_seg + 1u - n : road->cur_seg;
  std::uint8_t buf[3 * 64];
  for (std::uint32_t done = 0; done < n;) {
    const std::uint32_t k = std::min<std::uint32_t>(n - done, 64);
    const std::uint64_t at = std::uint64_t{road->seg_ref_pos} + 3ull * (first + done);
    if (int st = MDB_file_read(ctx->net.file, static_cast<std::int64_t>(at), buf, 3 * k)) return st;
    for (std::uint32_t i = 0; i < k; ++i) {
      // The first byte becomes bits 0-7 of the identifier and the 16-bit value after it becomes
      // bits 16-31; bits 8-15 stay zero.
      const std::uint32_t id = (std::uint32_t{U16(buf + 3 * i + 1)} << 16) | buf[3 * i];
      const std::uint32_t slot = road->reverse ? n - 1 - (done + i) : done + i;
      ids[slot] = id;
    }
    done += k;
  }
  road->cur_seg = static_cast<std::uint16_t>(road->reverse ? road->cur_seg - n : road->cur_seg + n);
  return MDB_OK;
}

int MDB_first_road_line(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, MDB_uline_type* line,
                        std::uint32_t mode) {
  if (IsPackedRoad(ctx)) {
    road->cur_seg = 0;
    return MDB_next_road_line(ctx, road, line, mode);
  }
  road->cur_seg = road->reverse ? static_cast<std::uint16_t>(road->level_seg_count - 1) : 0;
  return MDB_next_road_line(ctx, road, line, mode);
}

// In the classic layout the cursor has already moved when the polyline is read, so after a failed
// MDB_get_line the next call goes on with the following reference.
int MDB_next_road_line(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, MDB_uline_type* line,
                       std::uint32_t mode) {
  if (road->road_ref == -1) return MDB_ABSENT;
  if (IsPackedRoad(ctx)) return ReadPackedRoadLine(ctx, road, line, mode);
  std::uint32_t id = 0;
  if (int st = MDB_road_line_refs(ctx, road, &id, 1)) return st;
  line->poly.id = id;
  const int st = MDB_get_line(ctx, line, mode, nullptr);
  if (st == MDB_OK) line->poly.id = 0xFFFFFFFF;
  return st;
}

// `k` counts in walk order: on a reversed road with 5 references, k = 1 selects reference 3. The
// cursor is put back, so a walk in progress is not disturbed. A packed road has k = 0 only; a
// larger k sets the cursor to "done" and yields MDB_ABSENT.
int MDB_road_line_at(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, std::uint32_t k,
                     MDB_uline_type* line, std::uint32_t mode) {
  const std::uint16_t saved = road->cur_seg;
  if (IsPackedRoad(ctx)) {
    road->cur_seg = static_cast<std::uint16_t>(k == 0 ? 0 : 1);
  } else {
    if (k >= road->level_seg_count) return MDB_ABSENT;
    road->cur_seg = static_cast<std::uint16_t>(road->reverse ? road->level_seg_count - 1 - k : k);
  }
  const int st = MDB_next_road_line(ctx, road, line, mode);
  road->cur_seg = saved;
  return st;
}

int MDB_road_line_index(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, std::uint32_t id,
                        std::uint32_t* index) {
  if (IsPackedRoad(ctx)) {
    // The network line named by the identifier; its entry's class is the
    // index.
    const auto sub = static_cast<std::uint16_t>(id >> 16);
    if (!(id & MDB_ID_NETWORK)) return MDB_FAIL;
    // The subdivision loaded here stays current after the call, and so does the network cursor set
    // by the seek below.
    if (ctx->subdiv.number != sub)
      if (int st = MDB_load_subdivision(ctx, sub, 0)) return st;
    if (int st = MDB_prepare_sections(ctx)) return st;
    if (int st = MDB_seek_network_line(ctx, id & MDB_ID_NUMBER_MASK)) return st == MDB_ABSENT ? MDB_FAIL : st;
    *index = ctx->network.group - ctx->network.base;
    return MDB_OK;
  }
  // The walk is borrowed for the search: the cursor goes to the start of the road's direction, is
  // read in chunks of up to 64, and is restored before any result is returned.
  const std::uint16_t saved = road->cur_seg;
  const std::uint32_t count = road->level_seg_count;
  road->cur_seg = road->reverse ? static_cast<std::uint16_t>(count - 1) : 0;
  bool found = false;
  std::uint32_t last = 0;
  std::uint32_t ids[64];
  int st = MDB_OK;
  for (std::uint32_t p = 0; p < count && st == MDB_OK;) {
    const std::uint32_t k = std::min<std::uint32_t>(count - p, 64);
    st = MDB_road_line_refs(ctx, road, ids, k);
    for (std::uint32_t i = 0; st == MDB_OK && i < k; ++i)
      if (ids[i] == id) {
        // The search does not stop at a hit, so for a repeated identifier the last one in walk
        // order counts. The result is in the road's own order: found at walk position 1 of 5 on a
        // reversed road, it becomes index 3.
        found = true;
        last = p + i;
      }
    p += k;
  }
  road->cur_seg = saved;
  if (st) return st;
  if (!found) return MDB_FAIL;
  *index = road->reverse ? count - last - 1 : last;
  return MDB_OK;
}

int MDB_road_node_group(MDB_work_area_tag_type* ctx, std::int32_t road_ref, std::uint32_t* group) {
  const MDB_net_info_type& net = ctx->net;
  const std::uint32_t width = (net.last_flags & 3) + 1;
  if (road_ref == -1 || net.last_record_size == 0 || net.last_count == 0 || !IsOpen(net.file) ||
      width > net.last_record_size)
    return MDB_FAIL;
  GroupIndexSearch s{ctx, static_cast<std::uint32_t>(road_ref), width, MDB_OK};
  // The width test comes first because shifting a 32-bit value by 32 is undefined. With 2-byte
  // keys, road 0x12345 leaves 1 after the shift and is refused.
  if (width < 4 && s.key >> (8 * width)) return MDB_FAIL;  // no record can hold it
  std::int32_t at = 0;
  const std::int32_t last = static_cast<std::int32_t>(std::min<std::uint32_t>(net.last_count, 0x7FFFFFFF) - 1);
  const std::int32_t hits = MDB_binary_search(CompareGroupIndex, &s, 0, last, &at);
  // After a failed read the hit count means nothing, so the stored error is looked at first.
  if (s.status) return s.status;
  std::uint32_t candidate = static_cast<std::uint32_t>(at);
  // Without an exact hit the road belongs to the group that starts before it. For keys 10, 40, 40,
  // 90 and road 50, `at` is 3 and the candidate 2; the loop below then steps back to record 1, the
  // first with key 40. An `at` of 0 means the road lies before the first group.
  if (hits == 0) {
    if (at == 0) return MDB_FAIL;
    candidate = static_cast<std::uint32_t>(at - 1);
  }
  // Groups that begin with the same road share their key: the first counts.
  std::uint32_t key = 0;
  if (int st = ReadGroupIndexKey(ctx, candidate, width, &key)) return st;
  while (candidate > 0) {
    std::uint32_t before = 0;
    if (int st = ReadGroupIndexKey(ctx, candidate - 1, width, &before)) return st;
    if (before != key) break;
    --candidate;
  }
  *group = candidate;
  return MDB_OK;
}
