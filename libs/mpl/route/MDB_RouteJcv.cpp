// Map engine, routing: the junction-view subfile. Its header names the index
// of the maps it covers, the bit-packed road items of each map and their
// record lists; a map not in the open file is looked for in the files the
// host's callback offers, each searched once.

#include <cstdint>
#include <cstring>

#include "mpl/route/MDB_RouteWork.h"

namespace {

// Builds the value from the highest byte down, so the bytes 34 12 (hex) give 0x1234. Callers pass
// an n of at most 4; more would shift the first bytes out.
std::uint32_t JcvLe(const std::uint8_t* p, std::uint32_t n) {
  std::uint32_t v = 0;
  for (std::uint32_t i = n; i-- > 0;) v = (v << 8) | p[i];
  return v;
}

// The number of bits needed to write v: 0 for 0, 1 for 1, 3 for 5. It sizes the record offsets
// inside the road items and the arc indices of the element lists.
std::uint8_t JcvBitWidth(std::uint64_t v) {
  std::uint8_t n = 0;
  while (v != 0) {
    ++n;
    v >>= 1;
  }
  return n;
}

// The first limit ends the search in MDB_jcv_select_map even if the callback never stops offering
// files; the second sizes its table of identifications.
constexpr std::uint32_t kJcvMaxFiles = 4096;
constexpr std::uint32_t kJcvRemembered = 64;

// n <= 32 bits at bit position `bit` of the file, least significant first.
int JcvReadBits(MDB_file_hndl_type file, std::uint64_t bit, std::uint32_t n, std::uint32_t* value) {
  // Five bytes are the most 32 bits can touch: starting at bit 7 of a byte they cover 39 bits.
  std::uint8_t raw[5] = {};
  const std::uint32_t bytes = static_cast<std::uint32_t>((bit % 8 + n + 7) / 8);
  // A field of no bits must not reach the file: it may lie right at its end, as with the index of
  // a node's only arc.
  if (n == 0) {
    *value = 0;
    return 0;
  }
  if (const int rc = MDB_file_read(file, static_cast<std::int64_t>(bit / 8), raw, bytes); rc != 0) return rc;
  // For 6 bits at bit 13, two bytes are read from byte 1, the value is shifted down by 5 and
  // masked with 0x3F.
  std::uint64_t v = 0;
  for (std::uint32_t i = bytes; i-- > 0;) v = (v << 8) | raw[i];
  v >>= bit % 8;
  *value = static_cast<std::uint32_t>(v & ((std::uint64_t{1} << n) - 1));
  return 0;
}

}  // namespace

// The header begins with its own length. Only that many bytes are read, up to the buffer's size,
// and the rest stays zero, so fields that a shorter header lacks read as 0 in MDB_jcv_open.
int MDB_jcv_read_header(MDB_file_hndl_type file, std::uint8_t header[MDB_JCV_HEADER_BYTES]) {
  std::memset(header, 0, MDB_JCV_HEADER_BYTES);
  std::uint8_t len[2];
  if (const int rc = MDB_file_read(file, 0, len, 2); rc != 0) return rc;
  std::uint32_t n = JcvLe(len, 2);
  if (n > MDB_JCV_HEADER_BYTES) n = MDB_JCV_HEADER_BYTES;
  if (n < 2) return 1;
  return MDB_file_read(file, 0, header, n);
}

// The caller sets c->file beforehand; everything else used here comes from the header. A malformed
// header gives 1 and a failed read its own status, and either may leave the context partly filled.
int MDB_jcv_open(MDB_jcv_ctx* c) {
  if (c == nullptr) return 1;
  std::uint8_t h[MDB_JCV_HEADER_BYTES];
  if (const int rc = MDB_jcv_read_header(c->file, h); rc != 0) return rc;
  if (std::memcmp(h + 2, "KORVEX JCV", 10) != 0 || JcvLe(h + 12, 2) != 1) return 1;
  std::memcpy(c->ident, h + 21, sizeof c->ident);
  c->index_offset = JcvLe(h + 33, 4);
  c->entry_size = static_cast<std::uint16_t>(JcvLe(h + 37, 2));
  c->index_length = JcvLe(h + 39, 4);
  c->item_width_bytes = static_cast<std::uint8_t>((h[43] & 3) + 1);
  c->data_offset = JcvLe(h + 47, 4);
  c->data_shift = h[51] & 3;
  c->data_count = JcvLe(h + 55, 4);
  c->byte59 = h[59];
  c->item_area = JcvLe(h + 60, 4);
  c->item_pos_bytes = JcvLe(h + 64, 4);
  c->record_area = JcvLe(h + 68, 4);
  c->record_pos_bytes = JcvLe(h + 72, 4);
  c->list_header_bytes = static_cast<std::uint8_t>((h[76] & 3) + 1);
  c->byte80 = h[80];
  c->byte81 = h[81];
  for (int i = 0; i < 3; ++i) c->values[i] = JcvLe(h + 82 + 4 * i, 4);
  c->selected = -1;
  // The sum is made in 64 bits, so that a large count shifted up cannot wrap past the limit.
  if ((std::uint64_t{c->data_count} << c->data_shift) + c->data_offset > 0x7FFFFFFFu) return 1;
  c->data_count_bits = JcvBitWidth(c->data_count);
  c->file_size = MDB_file_size(c->file);
  // The entry layout must fit its size and the index the file.
  if (c->item_pos_bytes < 1 || c->item_pos_bytes > 4 || c->record_pos_bytes < 1 || c->record_pos_bytes > 4)
    return 1;
  // Key, base road, a field of item_width_bytes, item size and the two positions, in that order:
  // at least 12 bytes. The test below keeps the later field reads inside an entry and the division
  // by entry_size away from zero.
  const std::uint32_t needed = 4 + 3 + c->item_width_bytes + 2 + c->item_pos_bytes + c->record_pos_bytes;
  if (c->entry_size < needed) return 1;
  c->entry_count = c->index_length / c->entry_size;
  if (c->file_size < 0 || std::uint64_t{c->index_offset} + c->index_length > std::uint64_t(c->file_size) ||
      c->item_area > c->file_size || c->record_area > c->file_size)
    return 1;
  return 0;
}

namespace {

// Item position P and record position Q of entry i.
int JcvPositions(const MDB_jcv_ctx* c, std::uint32_t i, std::uint8_t* raw, std::uint32_t* p, std::uint32_t* q) {
  // `raw` needs room for entry_size bytes; MDB_jcv_read_entry makes sure of that before it calls.
  if (i >= c->entry_count) return 1;
  if (const int rc = MDB_file_read(c->file, c->index_offset + std::int64_t{i} * c->entry_size, raw, c->entry_size);
      rc != 0)
    return rc;
  const std::uint32_t at = 4 + 3 + c->item_width_bytes + 2;
  *p = JcvLe(raw + at, c->item_pos_bytes);
  *q = JcvLe(raw + at + c->item_pos_bytes, c->record_pos_bytes);
  return 0;
}

// Where the item area and the record area end.
std::int64_t JcvItemEnd(const MDB_jcv_ctx* c) {
  // Where the record area does not lie behind the item area, the items are taken to run to the end
  // of the file.
  return c->record_area > c->item_area ? c->record_area : c->file_size;
}

}  // namespace

// An entry stores only where its items and records start. Their ends come from the next entry's
// starts, or from the ends of the areas for the last entry, and the item count and the width of a
// record offset follow from those. After a failure *e may be partly filled.
int MDB_jcv_read_entry(const MDB_jcv_ctx* c, std::uint32_t i, MDB_jcv_entry* e) {
  if (c == nullptr || e == nullptr || c->entry_size > 512) return 1;
  std::uint8_t raw[512], next[512];
  std::uint32_t p = 0, q = 0;
  if (const int rc = JcvPositions(c, i, raw, &p, &q); rc != 0) return rc;
  std::memset(e, 0, sizeof *e);
  e->index = i;
  e->key = JcvLe(raw, 4);
  e->base_road = JcvLe(raw + 4, 3);
  // Four bits hold the width less 9, so a road number takes 9 to 24 bits.
  e->road_bits = static_cast<std::uint8_t>((raw[7] & 0x0F) + 9);
  e->item_bits = static_cast<std::uint16_t>(JcvLe(raw + 7 + c->item_width_bytes, 2));
  e->item_pos = p;
  e->record_pos = q;
  // The item count below divides by this.
  if (e->item_bits == 0) return 1;
  std::uint64_t item_end_bit = 0, record_end = 0;
  if (i + 1 < c->entry_count) {
    std::uint32_t np = 0, nq = 0;
    if (const int rc = JcvPositions(c, i + 1, next, &np, &nq); rc != 0) return rc;
    item_end_bit = np;
    record_end = nq;
  } else {
    // Item positions count bits and record positions count bytes, hence the factor 8 on the first
    // only.
    item_end_bit = std::uint64_t(JcvItemEnd(c) - c->item_area) * 8;
    record_end = std::uint64_t(c->file_size - c->record_area);
  }
  // Positions must stay in their areas and grow from entry to entry.
  const std::uint64_t area_bits = std::uint64_t(JcvItemEnd(c) - c->item_area) * 8;
  if (item_end_bit < p || item_end_bit > area_bits || record_end < q ||
      q > std::uint64_t(c->file_size - c->record_area))
    return 1;
  // Bits left over after the last whole item are ignored: 1000 bits of 30-bit items make 33 items.
  e->item_count = static_cast<std::uint32_t>((item_end_bit - p) / e->item_bits);
  // An offset needs just enough bits for the map's own record span: 300 bytes take 9 bits. Road
  // number and offset together must then fit the item.
  e->record_bits = JcvBitWidth(record_end - q);
  if (e->road_bits + e->record_bits > e->item_bits) return 1;
  return 0;
}

// A binary search, so the keys must ascend. *e doubles as the probe: after a 3 it holds the last
// entry looked at, not a match, and an empty index leaves it untouched. A malformed entry on the
// way ends the search with its status.
int MDB_jcv_find_entry(const MDB_jcv_ctx* c, std::uint32_t map_id, MDB_jcv_entry* e) {
  if (c == nullptr || e == nullptr) return 1;
  std::uint32_t lo = 0, hi = c->entry_count;
  while (lo < hi) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    if (const int rc = MDB_jcv_read_entry(c, mid, e); rc != 0) return rc;
    if (e->key == map_id) return 0;
    if (e->key < map_id)
      lo = mid + 1;
    else
      hi = mid;
  }
  return 3;
}

// Only a 3, map not found, leads on to other files; any other status of the open file is final.
// The callback works on `c` itself, so after a search through other files `c` stays as the last
// call left it, even when the map was not found.
int MDB_jcv_select_map(std::uint32_t map_id, MDB_jcv_ctx* c, MDB_jcv_entry* e, MDB_jcv_cb jcv_cb, void* cb_data) {
  if (c == nullptr || e == nullptr) return 1;
  int rc = MDB_jcv_find_entry(c, map_id, e);
  if (rc != 3) {
    if (rc == 0) c->selected = static_cast<std::int32_t>(e->index);
    return rc;
  }
  if (jcv_cb == nullptr) return 3;
  // The identifications of the files searched, so that each is searched once.
  std::uint8_t searched[kJcvRemembered][12];
  std::uint32_t known = 1;
  std::memcpy(searched[0], c->ident, sizeof searched[0]);
  for (std::uint32_t n = 0; n < kJcvMaxFiles; ++n) {
    // The callback gets 1 on the first call and 0 afterwards, and any status but 0 from it ends
    // the search. `c` must then describe the file offered, since its identification and index are
    // used next.
    rc = jcv_cb(cb_data, n == 0 ? 1 : 0, c);
    if (rc != 0) return rc;
    bool seen = false;
    for (std::uint32_t k = 0; k < known && !seen; ++k) seen = std::memcmp(c->ident, searched[k], 12) == 0;
    // A repeated file still counts towards the limit of the loop, so a callback going round in
    // circles comes to an end.
    if (seen) continue;
    if (known < kJcvRemembered) std::memcpy(searched[known++], c->ident, 12);
    rc = MDB_jcv_find_entry(c, map_id, e);
    if (rc == 0) c->selected = static_cast<std::int32_t>(e->index);
    if (rc != 3) return rc;
  }
  return 3;
}

// The items of a map are packed without gaps and searched by road number, which must ascend. The
// reader is cleared first: unless a list is found its `records` stays 0, which
// MDB_jcv_first_record takes as having nothing to read.
int MDB_jcv_select_road(const MDB_jcv_ctx* c, const MDB_jcv_entry* e, std::uint32_t road, MDB_jcv_reader* r) {
  if (c == nullptr || e == nullptr || r == nullptr) return 1;
  std::memset(r, 0, sizeof *r);
  if (road < e->base_road) return 3;
  // A position in bits from the start of the file. With item_area 100, item_pos 5 and 30-bit
  // items, item 2 lies at 800 + 5 + 60 = 865.
  const std::uint64_t start = std::uint64_t{c->item_area} * 8 + e->item_pos;
  std::uint32_t lo = 0, hi = e->item_count;
  while (lo < hi) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    const std::uint64_t at = start + std::uint64_t{mid} * e->item_bits;
    std::uint32_t value = 0;
    if (const int rc = JcvReadBits(c->file, at, e->road_bits, &value); rc != 0) return rc;
    const std::uint64_t found = std::uint64_t{value} + e->base_road;
    if (found < road) {
      lo = mid + 1;
      continue;
    }
    if (found > road) {
      hi = mid;
      continue;
    }
    // The offset follows the road number in the same item and counts bytes from the map's own
    // record position. It is read only for the matching item.
    std::uint32_t offset = 0;
    if (const int rc = JcvReadBits(c->file, at + e->road_bits, e->record_bits, &offset); rc != 0) return rc;
    const std::uint64_t list = std::uint64_t{c->record_area} + e->record_pos + offset;
    if (list + c->list_header_bytes > std::uint64_t(c->file_size)) return 1;
    std::uint8_t header[4] = {};
    if (const int rc = MDB_file_read(c->file, static_cast<std::int64_t>(list), header, c->list_header_bytes); rc != 0)
      return rc;
    // A list whose lowest header bit is clear counts as no list for the road. The next two bits
    // give the bytes of flags per record, less one: a header byte of 5 means three.
    if ((header[0] & 1) == 0) return 3;
    r->road = road;
    r->list = static_cast<std::uint32_t>(list);
    r->flag_bytes = static_cast<std::uint8_t>(((header[0] >> 1) & 3) + 1);
    r->records = static_cast<std::uint32_t>(list + c->list_header_bytes);
    r->next = r->records;
    return 0;
  }
  return 3;
}

namespace {

// A variable-length number of 1-4 bytes at a bit position (its first byte's
// low bits give its length).
int JcvReadVarnum(MDB_file_hndl_type file, std::uint64_t* bit, std::uint32_t* value) {
  std::uint32_t b0 = 0;
  if (const int rc = JcvReadBits(file, *bit, 8, &b0); rc != 0) return rc;
  // The low bits 1, 10, 100 and 000 mark numbers of 1, 2, 3 and 4 bytes, with 7, 14, 21 and 29
  // bits of value. The first byte holds the lowest bits: 06 01 gives 1 + (1 << 6) = 65. The
  // position moves on only after a successful read.
  std::uint32_t extra = 0, shift = 0;
  if (b0 & 1) {
    extra = 0, shift = 1;
  } else if ((b0 & 3) == 2) {
    extra = 1, shift = 2;
  } else {
    extra = (b0 & 7) == 4 ? 2 : 3;
    shift = 3;
  }
  std::uint32_t rest = 0;
  if (extra != 0)
    if (const int rc = JcvReadBits(file, *bit + 8, 8 * extra, &rest); rc != 0) return rc;
  *value = (b0 >> shift) | (rest << (8 - shift));
  *bit += 8 * (extra + 1);
  return 0;
}

}  // namespace

// Rewinds to the start of the list that MDB_jcv_select_road found, so it can also be used to read
// the list again.
int MDB_jcv_first_record(const MDB_jcv_ctx* c, MDB_jcv_reader* r, MDB_jcv_record* rec) {
  if (r == nullptr) return 1;
  r->next = r->records;
  r->done = r->records == 0;
  return MDB_jcv_next_record(c, r, rec);
}

// The next record is found from this one's size, not from where its fields end, so a tail not read
// here is passed over. The reader moves on only once all checks have passed; after a failure it
// still stands at the same record.
int MDB_jcv_next_record(const MDB_jcv_ctx* c, MDB_jcv_reader* r, MDB_jcv_record* rec) {
  if (c == nullptr || r == nullptr || rec == nullptr) return 1;
  if (r->done || r->next >= c->file_size) return 3;
  std::memset(rec, 0, sizeof *rec);
  std::uint64_t bit = std::uint64_t{r->next} * 8;
  std::uint32_t size = 0, flags = 0, value = 0;
  if (const int rc = JcvReadVarnum(c->file, &bit, &size); rc != 0) return rc;
  // The size counts from behind its own number, where the position is still on a byte boundary.
  const std::uint64_t end = bit / 8 + size;
  if (end > std::uint64_t(c->file_size)) return 1;
  if (const int rc = JcvReadBits(c->file, bit, 8u * r->flag_bytes, &flags); rc != 0) return rc;
  bit += 8u * r->flag_bytes;
  if (const int rc = JcvReadBits(c->file, bit, 24, &rec->node); rc != 0) return rc;
  bit += 24;
  // This single bit puts what follows off the byte boundaries, which is why even whole-byte
  // numbers are read by bit position.
  if (const int rc = JcvReadBits(c->file, bit, 1, &value); rc != 0) return rc;
  bit += 1;
  // The single bit goes to bit 0, flag bits 0 and 1 to bits 1 and 2, and flag bit 7 to bit 3:
  // flags 0x83 with a clear bit give 14. MDB_jcv_first_element tests bit 2 of the result.
  rec->flags = static_cast<std::uint8_t>(value | ((flags & 3) << 1) | ((flags & 0x80) ? 8 : 0));
  rec->element_count = static_cast<std::uint8_t>((flags >> 2) & 0x1F);
  rec->further_count = static_cast<std::uint8_t>((flags >> 8) & 0x1F);
  if (flags & 1)
    for (std::uint32_t& p : rec->position) {
      if (const int rc = JcvReadVarnum(c->file, &bit, &value); rc != 0) return rc;
      p = value * 16;
    }
  if (rec->element_count != 0) {
    if (const int rc = JcvReadVarnum(c->file, &bit, &rec->element_length); rc != 0) return rc;
  }
  rec->elements = bit;
  // Elements are placed and measured in bits, so the record's end is converted before comparing.
  if (bit > end * 8 || rec->elements + rec->element_length > end * 8) return 1;
  r->next = static_cast<std::uint32_t>(end);
  // Set by the last record itself, which is still handed out; the call after it returns 3.
  r->done = (flags & 0x80) != 0;
  return 0;
}

namespace {

// The current node of an element list and its arcs.
int JcvLoadNode(MDB_jcv_element_reader* r, std::uint32_t offset) {
  r->group = MDB_route_group{};
  r->node = MDB_route_node{};
  r->node.id = offset;
  r->arc_count = 0;
  std::uint32_t restr = 0;
  if (const int rc = MDB_route_read_node(r->desc, &r->group, &r->node, nullptr); rc != 0) return rc;
  const int rc = MDB_route_read_arcs(r->desc, nullptr, &r->node, &r->group, 0, r->arcs, 30, &r->arc_count, &restr,
                                     nullptr, nullptr, true);
  // Status 2 is accepted as long as some arcs were read. The count matters beyond the array:
  // MDB_jcv_next_element derives the width of an arc index from it.
  return rc == 2 && r->arc_count > 0 ? 0 : rc;
}

// Asks the host only when the map changes. The descriptor is kept by pointer, so it must stay
// valid while the list is read. A 3 is not passed on because callers would take it for the end of
// the list.
int JcvUseMap(MDB_jcv_element_reader* r, std::uint32_t map_id) {
  if (r->desc != nullptr && r->map_id == map_id) return 0;
  const MDB_route_map_desc* d = nullptr;
  if (r->map_cb == nullptr) return 1;
  // A map the host does not know makes the list malformed.
  if (const int rc = r->map_cb(r->map_data, map_id, &d); rc != 0) return rc == 3 ? 1 : rc;
  if (d == nullptr) return 1;
  r->desc = d;
  r->map_id = map_id;
  return 0;
}

// The next `n` bits of the list: 1 beyond its length.
int JcvTake(const MDB_jcv_ctx* c, MDB_jcv_element_reader* r, std::uint32_t n, std::uint32_t* value) {
  // A request for 0 bits still succeeds at the very end of the list.
  if (r->bit + n > r->end) return 1;
  if (const int rc = JcvReadBits(c->file, r->bit, n, value); rc != 0) return rc;
  r->bit += n;
  return 0;
}

}  // namespace

// `map_id` must be the map the record was found for, since the record's start node is looked up in
// it. An empty list returns 3 before the host is asked for any map.
int MDB_jcv_first_element(const MDB_jcv_ctx* c, const MDB_jcv_record* rec, std::uint32_t map_id, MDB_jcv_map_fn map_cb,
                          void* map_data, MDB_jcv_element_reader* r, MDB_jcv_element* e) {
  if (c == nullptr || rec == nullptr || r == nullptr || e == nullptr) return 1;
  *r = MDB_jcv_element_reader{};
  r->map_cb = map_cb;
  r->map_data = map_data;
  r->bit = rec->elements;
  r->end = rec->elements + rec->element_length;
  if (r->end > std::uint64_t(c->file_size) * 8) return 1;
  r->left = rec->element_count;
  r->last_link = (rec->flags & 4) != 0;
  if (r->left == 0) return 3;
  if (const int rc = JcvUseMap(r, map_id); rc != 0) return rc;
  if (const int rc = JcvLoadNode(r, rec->node); rc != 0) return rc;
  return MDB_jcv_next_element(c, r, e);
}

// Walks the road network from the current node: an element names one of the node's arcs, and the
// arc's target becomes the next node. The bits can only be understood with the same map data at
// hand, and the elements only in order. A failed call has already used up its element, so start
// again with MDB_jcv_first_element.
int MDB_jcv_next_element(const MDB_jcv_ctx* c, MDB_jcv_element_reader* r, MDB_jcv_element* e) {
  if (c == nullptr || r == nullptr || e == nullptr) return 1;
  if (r->left == 0 || r->desc == nullptr) return 3;
  *e = MDB_jcv_element{};
  e->map_id = r->map_id;
  e->road = -1;
  e->node = 0xFFFFFFFFu;
  --r->left;
  // At a boundary node an element is spent on moving to the node given in another map. `switched`
  // keeps that node, if it is a boundary node too, from asking for a further move at once.
  if ((r->node.flags & MDB_NODE_BOUNDARY) && !r->switched) {
    std::uint32_t map = 0, node = 0;
    if (const int rc = JcvTake(c, r, 32, &map); rc != 0) return rc;
    if (const int rc = JcvTake(c, r, 24, &node); rc != 0) return rc;
    // The map has to change first, because JcvLoadNode reads from the reader's current descriptor.
    if (const int rc = JcvUseMap(r, map); rc != 0) return rc;
    if (const int rc = JcvLoadNode(r, node); rc != 0) return rc;
    r->switched = true;
    e->map_id = map;
    e->node = node;
    e->map_switch = 1;
    return 0;
  }
  r->switched = false;
  // The last element may name a road link of the group instead of an arc: 8 bits of link index,
  // then the direction. 0x103 is link 3 taken against its direction. No node is reached, so
  // e->node keeps 0xFFFFFFFF.
  if (r->left == 0 && r->last_link) {
    std::uint32_t v = 0;
    if (const int rc = JcvTake(c, r, 9, &v); rc != 0) return rc;
    e->road = MDB_route_link_road(r->desc, &r->group, v & 0xFF, nullptr);
    e->against = static_cast<std::uint8_t>(v >> 8 & 1);
    return e->road < 0 ? 1 : 0;
  }
  const std::uint32_t n = r->arc_count;
  std::uint32_t index = 0;
  // A node with one arc takes no bits, one with five takes three. Three bits reach 7, so the index
  // is checked afterwards; the same check turns away a node without arcs.
  if (const int rc = JcvTake(c, r, n > 1 ? JcvBitWidth(n - 1) : 0, &index); rc != 0) return rc;
  if (index >= n) return 1;
  const MDB_route_arc& a = r->arcs[index];
  if (a.target == MDB_ROUTE_NO_NODE) return 1;
  e->road = static_cast<std::int32_t>(a.road & 0xFFFFFF);
  e->node = a.target;
  e->against = (a.flags & MDB_ARC_AGAINST) ? 1 : 0;
  // Nothing follows the last element, so its target node is not read. Otherwise the node is loaded
  // now for the next call, and a failure to load it is returned by this one.
  if (r->left == 0) return 0;
  return JcvLoadNode(r, a.target);
}
