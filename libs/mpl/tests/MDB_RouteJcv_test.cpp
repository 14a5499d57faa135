// The junction-view subfile reader on files written by mapkit: the header's
// checks, the index search over the files a host offers, the items of the
// maps and the roads' record lists.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitJcv.h"
#include "mapkit/MapKitRouting.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/MPL_MemoryFiles.h"

namespace {

// The first byte of the record string decides whether the road counts as having records: with zero
// there the item is still listed, but MDB_jcv_select_road answers 3 for it.
mapkit::JcvRoad ViewRoad(std::uint32_t road, bool records = true) {
  mapkit::JcvRoad r;
  r.road = road;
  r.records = std::string(1, records ? '\x03' : '\x00') + "rec";
  return r;
}

// Map 0x200 is put before 0x100 on purpose: the tests find 0x100 at index 0, so the index order
// comes from the ids and not from this list. The road numbers fit the widths the tests expect: 300
// - 7 = 293 fits in 9 bits, while 1600 - 1000 = 600 needs more than 9 and fits in 12.
mapkit::Jcv ViewFile(std::uint8_t ident) {
  mapkit::Jcv j;
  j.ident[0] = ident;
  mapkit::JcvMap a;
  a.mapId = 0x100;
  a.baseRoad = 1000;
  for (std::uint32_t r : {1000u, 1003u, 1010u, 1500u, 1501u}) a.roads.push_back(ViewRoad(r));
  a.roads.push_back(ViewRoad(1600, false));
  mapkit::JcvMap b;
  b.mapId = 0x200;
  b.baseRoad = 7;
  b.roadBitsCode = 0;
  for (std::uint32_t r : {7u, 9u, 300u}) b.roads.push_back(ViewRoad(r));
  j.maps = {b, a};
  return j;
}

// Keeps a reader context together with the memory files its handle reads from. The destructor body
// closes the handle while `files` still exists.
struct Opened {
  mpl::MemoryFiles_t files{64};
  MDB_jcv_ctx ctx{};
  // Gives -1 when the file itself does not open, so that this cannot pass for a status of
  // MDB_jcv_open. After a refusal by MDB_jcv_open the handle stays open, which the short-header
  // test relies on.
  int Open(const std::string& bytes, const char* name = "A.JCV") {
    files.Put(name, bytes);
    // One Opened may open several files in turn; without this the earlier handle would be
    // overwritten while still open.
    if (MDB_file_is_open(ctx.file)) MDB_file_close(&ctx.file);
    if (MDB_file_open(files.GetPlatform(), &ctx.file, name) != 0) return -1;
    return MDB_jcv_open(&ctx);
  }
  ~Opened() {
    if (MDB_file_is_open(ctx.file)) MDB_file_close(&ctx.file);
  }
};

TEST(JunctionViews, TheHeaderIsChecked) {
  Opened o;
  ASSERT_EQ(o.Open(mapkit::WriteJcv(ViewFile(1))), 0);
  EXPECT_EQ(o.ctx.entry_count, 2u);
  EXPECT_EQ(o.ctx.ident[0], 1);

  // The range cases sit on either side of 0x7FFFFFFF: 0x3FFFFFFF units shifted by 1 are
  // 0x7FFFFFFE, and offset 1 brings them exactly to the limit. 0x40000000 shifted by 1 is
  // 0x80000000, one too many, as is a single unit at offset 0x7FFFFFFF with no shift.
  const struct {
    const char* name;
    void (*change)(mapkit::Jcv&);
    int status;
  } cases[] = {
      {"wrong type", [](mapkit::Jcv& j) { j.type = "KORVEX JCX"; }, 1},
      {"version 2", [](mapkit::Jcv& j) { j.version = 2; }, 1},
      {"version 0", [](mapkit::Jcv& j) { j.version = 0; }, 1},
      {"data range beyond", [](mapkit::Jcv& j) { j.dataCount = 0x40000000, j.dataShift = 1; }, 1},
      {"data range just fits", [](mapkit::Jcv& j) { j.dataCount = 0x3FFFFFFF, j.dataShift = 1, j.dataOffset = 1; }, 0},
      {"data offset beyond", [](mapkit::Jcv& j) { j.dataCount = 1, j.dataOffset = 0x7FFFFFFF; }, 1},
  };
  for (const auto& c : cases) {
    // A fresh file for each case, so that one change does not carry over into the next.
    mapkit::Jcv j = ViewFile(1);
    c.change(j);
    EXPECT_EQ(o.Open(mapkit::WriteJcv(j)), c.status) << c.name;
  }
}

TEST(JunctionViews, AShortHeaderReadsOnlyItsOwnLength) {
  mapkit::Bytes bytes = mapkit::WriteJcv(ViewFile(1));
  // The first two bytes hold the header's own length. The status of the Open below is left
  // unchecked because a refusal is expected; only the open handle is needed.
  mapkit::Put(bytes, 0, 60, 2);
  Opened o;
  o.Open(bytes);
  std::uint8_t header[MDB_JCV_HEADER_BYTES];
  // The filler shows that the reader itself writes the zeros from byte 60 on, rather than leaving
  // the buffer as it was.
  std::memset(header, 0xEE, sizeof header);
  ASSERT_EQ(MDB_jcv_read_header(o.ctx.file, header), 0);
  EXPECT_EQ(std::memcmp(header, bytes.data(), 60), 0);
  for (std::uint32_t i = 60; i < MDB_JCV_HEADER_BYTES; ++i) EXPECT_EQ(header[i], 0) << i;
  // Without its item and record position sizes the index cannot be read.
  EXPECT_EQ(MDB_jcv_open(&o.ctx), 1);
}

TEST(JunctionViews, EntriesCountTheirItemsToTheEndOfTheItemArea) {
  Opened o;
  ASSERT_EQ(o.Open(mapkit::WriteJcv(ViewFile(1))), 0);
  MDB_jcv_entry e{};
  ASSERT_EQ(MDB_jcv_find_entry(&o.ctx, 0x100, &e), 0);
  EXPECT_EQ(e.index, 0u);
  // Six, not five: road 1600 has no records but still takes up an item.
  EXPECT_EQ(e.item_count, 6u);
  EXPECT_EQ(e.road_bits, 12);
  ASSERT_EQ(MDB_jcv_find_entry(&o.ctx, 0x200, &e), 0);
  EXPECT_EQ(e.index, 1u);  // the last entry: its items end the item area
  EXPECT_EQ(e.item_count, 3u);
  EXPECT_EQ(e.road_bits, 9);
  // 0x150 lies between the two ids, so the search has to end between neighbours and report 3, not
  // found, rather than settle on the nearest entry.
  EXPECT_EQ(MDB_jcv_find_entry(&o.ctx, 0x150, &e), 3);
}

TEST(JunctionViews, RoadsAreFoundByBisection) {
  Opened o;
  ASSERT_EQ(o.Open(mapkit::WriteJcv(ViewFile(1))), 0);
  MDB_jcv_entry e{};
  // Without a callback only the file already open is searched.
  ASSERT_EQ(MDB_jcv_select_map(0x100, &o.ctx, &e, nullptr, nullptr), 0);
  MDB_jcv_reader r{};
  // The roads are asked for in ascending order and their lists must lie at rising positions, so
  // two roads can't be given the same list.
  std::uint32_t previous = 0;
  for (std::uint32_t road : {1000u, 1003u, 1010u, 1500u, 1501u}) {
    ASSERT_EQ(MDB_jcv_select_road(&o.ctx, &e, road, &r), 0) << road;
    EXPECT_EQ(r.flag_bytes, 2);
    EXPECT_GT(r.list, previous);
    previous = r.list;
  }
  // One road below the base road, two in gaps between listed roads, and one above the last, whose
  // distance of 8999 from the base is more than 12 bits hold.
  for (std::uint32_t road : {999u, 1001u, 1502u, 9999u}) EXPECT_EQ(MDB_jcv_select_road(&o.ctx, &e, road, &r), 3) << road;
  EXPECT_EQ(MDB_jcv_select_road(&o.ctx, &e, 1600, &r), 3);  // listed without records
  ASSERT_EQ(MDB_jcv_select_map(0x200, &o.ctx, &e, nullptr, nullptr), 0);
  EXPECT_EQ(MDB_jcv_select_road(&o.ctx, &e, 300, &r), 0);
  // Road 1000 exists in map 0x100 only; finding it here would mean the search still used the items
  // of the map selected before.
  EXPECT_EQ(MDB_jcv_select_road(&o.ctx, &e, 1000, &r), 3);
}

TEST(JunctionViews, EntriesOutsideTheirAreasAreRefused) {
  const mapkit::Bytes good = mapkit::WriteJcv(ViewFile(1));
  // The index starts at byte 94 with 18 bytes to an entry, so the second entry, map 0x200, is at
  // 112. Within an entry the cases change the item size at 8, the item position at 10 and the
  // record position at 14.
  const std::size_t entry1 = 94 + 18;
  const struct {
    const char* name;
    std::size_t at;
    std::uint64_t value;
    int width;
  } cases[] = {
      {"item position beyond the item area", entry1 + 10, 0xFFFFFF, 4},
      {"record position beyond the file", entry1 + 14, 0xFFFFFF, 4},
      {"items going backwards", 94 + 10, 0x7FFF, 4},
      {"item size zero", entry1 + 8, 0, 2},
  };
  for (const auto& c : cases) {
    mapkit::Bytes bad = good;
    mapkit::Put(bad, c.at, c.value, c.width);
    Opened o;
    // Opening succeeds although an entry is bad: entries are checked when they are read.
    ASSERT_EQ(o.Open(bad), 0) << c.name;
    MDB_jcv_entry e{};
    // The changed position picks the entry to read: 94 + 10 = 104 lies in entry 0, the others at
    // 120, 122 and 126 in entry 1.
    EXPECT_EQ(MDB_jcv_read_entry(&o.ctx, c.at >= entry1 ? 1 : 0, &e), 1) << c.name;
  }
  mapkit::Bytes index_beyond = good;
  // This field belongs to the header, so the refusal comes from opening the file and not from
  // reading an entry.
  mapkit::Put(index_beyond, 39, 0xFFFF, 4);
  Opened o;
  EXPECT_EQ(o.Open(index_beyond), 1);
}

// State of the callback below: the names still to offer, and a log of its calls with the `first`
// value of each. `opened` is borrowed and must outlive the search.
struct Offer {
  Opened* opened;
  std::vector<std::string> names;
  std::size_t next = 0;
  int calls = 0;
  std::vector<int> firsts{};
};

// Host side of the file search. A nonzero `first` starts the list again, 3 says that no file is
// left, and other nonzero values are failures. The next file takes the place of the current one in
// the same context, so after a search the context stays on the last file offered.
int OfferNextFile(void* data, int first, MDB_jcv_ctx* ctx) {
  auto* offer = static_cast<Offer*>(data);
  ++offer->calls;
  offer->firsts.push_back(first);
  if (first) offer->next = 0;
  if (offer->next >= offer->names.size()) return 3;
  MDB_file_close(&ctx->file);
  const std::string& name = offer->names[offer->next++];
  if (MDB_file_open(offer->opened->files.GetPlatform(), &ctx->file, name.c_str()) != 0) return 1;
  return MDB_jcv_open(ctx);
}

TEST(JunctionViews, OtherFilesAreSearchedOnceEach) {
  Opened o;
  mapkit::Jcv other = ViewFile(2);
  // maps[0] is the entry made as 0x200, so B.JCV holds 0x300 and 0x100, and 0x300 can be found
  // only there.
  other.maps[0].mapId = 0x300;
  o.files.Put("B.JCV", mapkit::WriteJcv(other));
  o.files.Put("C.JCV", mapkit::WriteJcv(ViewFile(1)));  // the same identification as A
  ASSERT_EQ(o.Open(mapkit::WriteJcv(ViewFile(1))), 0);
  Offer offer{&o, {"C.JCV", "B.JCV", "C.JCV"}};
  MDB_jcv_entry e{};
  EXPECT_EQ(MDB_jcv_select_map(0x999, &o.ctx, &e, OfferNextFile, &offer), 3);
  // Three names and the call that answers 3. The repeated C.JCV is offered again like the others,
  // since the callback doesn't filter.
  EXPECT_EQ(offer.calls, 4);
  EXPECT_EQ(offer.firsts, (std::vector<int>{1, 0, 0, 0}));

  offer = Offer{&o, {"C.JCV", "B.JCV"}};
  ASSERT_EQ(MDB_jcv_select_map(0x300, &o.ctx, &e, OfferNextFile, &offer), 0);
  EXPECT_EQ(o.ctx.ident[0], 2);
  EXPECT_EQ(o.ctx.selected, 1);

  // A failing callback ends the search with its status.
  offer = Offer{&o, {"missing.JCV"}};
  EXPECT_EQ(MDB_jcv_select_map(0x999, &o.ctx, &e, OfferNextFile, &offer), 1);
}

}  // namespace

namespace {

// Road 50 carries the records under test. Road 60 gives the map a second list, so that the end of
// road 50's records has to come from the records themselves.
mapkit::Jcv RecordFile(std::vector<mapkit::JcvRecord> records) {
  mapkit::Jcv j;
  mapkit::JcvMap m;
  m.mapId = 0x100;
  m.baseRoad = 50;
  m.roads = {{50, mapkit::WriteJcvRecords(records)}, {60, std::string("\x03", 1) + "\x01"}};
  j.maps = {m};
  return j;
}

// The first record of road 50 in a file of the one record: its status.
int FirstRecordOf(Opened& o, const mapkit::JcvRecord& rec, MDB_jcv_record* out) {
  // Failures on the way to the record give -1, so a test that expects 1 knows the record itself
  // was refused.
  if (o.Open(mapkit::WriteJcv(RecordFile({rec}))) != 0) return -1;
  MDB_jcv_entry e{};
  if (MDB_jcv_select_map(0x100, &o.ctx, &e, nullptr, nullptr) != 0) return -1;
  // The reader ends with this function: what callers do afterwards with the elements rests on
  // `out` and the still open context.
  MDB_jcv_reader r{};
  if (MDB_jcv_select_road(&o.ctx, &e, 50, &r) != 0) return -1;
  return MDB_jcv_first_record(&o.ctx, &r, out);
}

TEST(JunctionViews, RecordsOfARoad) {
  mapkit::JcvRecord a;
  a.node = 0x123456;
  a.direction = true;
  a.kindBits = 1;
  a.position[0] = 160;
  a.position[1] = 48000;  // a two-byte number
  a.elementCount = 3;
  a.furtherCount = 17;
  a.elementBits = 11;
  a.elements = 0x5A5;
  mapkit::JcvRecord b;
  b.node = 7;
  b.kindBits = 2;
  b.padBytes = 3;  // a record longer than its fields
  Opened o;
  ASSERT_EQ(o.Open(mapkit::WriteJcv(RecordFile({a, b}))), 0);
  MDB_jcv_entry e{};
  ASSERT_EQ(MDB_jcv_select_map(0x100, &o.ctx, &e, nullptr, nullptr), 0);
  MDB_jcv_reader r{};
  ASSERT_EQ(MDB_jcv_select_road(&o.ctx, &e, 50, &r), 0);
  MDB_jcv_record rec{};
  ASSERT_EQ(MDB_jcv_first_record(&o.ctx, &r, &rec), 0);
  EXPECT_EQ(rec.node, 0x123456u);
  // Bit 0 is the direction and the kind bits start at bit 1: 1 + 2 = 3. The second record below
  // has no direction, kind 2 and the last-record bit: 4 + 8 = 12.
  EXPECT_EQ(rec.flags, 1 | 1 << 1);
  EXPECT_EQ(rec.element_count, 3);
  EXPECT_EQ(rec.further_count, 17);
  EXPECT_EQ(rec.position[0], 160u);
  EXPECT_EQ(rec.position[1], 48000u);
  EXPECT_EQ(rec.element_length, 11u);
  std::uint8_t raw[2];
  // `elements` counts bits from the start of the file: divided by 8 it gives the byte to read, and
  // the remainder is the shift. The mask 0x7FF keeps the 11 element bits.
  ASSERT_EQ(MDB_file_read(o.ctx.file, static_cast<std::int64_t>(rec.elements / 8), raw, 2), 0);
  EXPECT_EQ(((raw[0] | raw[1] << 8) >> (rec.elements % 8)) & 0x7FF, 0x5A5);
  ASSERT_EQ(MDB_jcv_next_record(&o.ctx, &r, &rec), 0);
  EXPECT_EQ(rec.node, 7u);
  EXPECT_EQ(rec.flags, 2 << 1 | 8);  // the last record
  EXPECT_EQ(rec.element_count, 0);
  EXPECT_EQ(MDB_jcv_next_record(&o.ctx, &r, &rec), 3);
  // Again from the start.
  ASSERT_EQ(MDB_jcv_first_record(&o.ctx, &r, &rec), 0);
  EXPECT_EQ(rec.node, 0x123456u);
}

// A size larger than the fields need is allowed, as the padded record above shows; one that cuts
// into the fields or reaches past the file gives 1.
TEST(JunctionViews, ARecordEndingBeforeItsFieldsIsRefused) {
  mapkit::JcvRecord a;
  a.node = 9;
  a.size = 3;  // flag word and node alone take five bytes
  mapkit::JcvRecord beyond;
  beyond.node = 9;
  beyond.size = 5000;
  for (const auto& rec : {a, beyond}) {
    Opened o;
    MDB_jcv_record out{};
    EXPECT_EQ(FirstRecordOf(o, rec, &out), 1);
  }
}

}  // namespace

namespace {

// --- element lists over the road network ---------------------------------------------

// Map A (0x100): a0 - a1 east along road 20, a1 a boundary node; map B
// (0x200): b0 at a1's place, a boundary node, then b1 east on road 30, and
// from b1 road 31 north to b2 and road 32 south to b3.
struct TwoMapNetwork {
  mpl::MemoryFiles_t files{4096};
  mapkit::RouteLayout layout[2];
  MDB_route_map_desc desc[2]{};

  // Both maps use the same coordinates, so a1 and b0 meet at longitude kStep, latitude 0. An arc's
  // `l` is an index into the group's links, not a road number: in map B link 1 is road 31.
  static mapkit::RouteNet Net(bool west) {
    constexpr std::int32_t kStep = 0x2000;
    mapkit::RouteNet net;
    mapkit::RouteGroup g;
    auto link = [](std::uint32_t road) {
      mapkit::RouteLink l;
      l.road = road;
      l.speedClass = 3;
      return l;
    };
    auto arc = [](mapkit::RouteNode& n, int to, std::uint8_t l, bool against) {
      mapkit::RouteArc a;
      a.target = to;
      a.link = l;
      a.linkByte = true;
      a.against = against;
      a.length = 30;
      n.arcs.push_back(a);
    };
    if (west) {
      g.links = {link(20)};
      g.nodes.resize(2);
      g.nodes[1].lon = kStep;
      g.nodes[1].boundary = true;
      arc(g.nodes[0], 1, 0, false);
      arc(g.nodes[1], 0, 0, true);
    } else {
      g.links = {link(30), link(31), link(32)};
      g.nodes.resize(4);
      g.nodes[0].lon = kStep;
      g.nodes[0].boundary = true;
      g.nodes[1].lon = g.nodes[2].lon = g.nodes[3].lon = 2 * kStep;
      g.nodes[2].lat = kStep;
      g.nodes[3].lat = -kStep;
      arc(g.nodes[0], 1, 0, false);
      arc(g.nodes[1], 0, 0, true);
      arc(g.nodes[1], 2, 1, false);
      arc(g.nodes[1], 3, 2, false);
      arc(g.nodes[2], 1, 1, true);
      arc(g.nodes[3], 1, 2, true);
    }
    net.groups = {g};
    return net;
  }
  TwoMapNetwork() {
    const char* names[2] = {"A", "B"};
    for (int k = 0; k < 2; ++k) {
      files.Put(std::string(names[k]) + ".NOD", mapkit::WriteNod(mapkit::RouteNod(Net(k == 0), &layout[k])).bytes);
      // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
      // constructor.
      EXPECT_EQ(MDB_route_desc_open(&desc[k], files.GetPlatform(), names[k], 0x100u * (k + 1), 0), 0);
    }
  }
  ~TwoMapNetwork() {
    for (MDB_route_map_desc& d : desc) MDB_route_desc_release(&d);
  }
  // Nodes are named by their offset in the NOD file, which is also what element lists and arc
  // targets carry.
  std::uint32_t Offset(int map, int node) const { return layout[map].nodeOffset[0][node]; }
  // The index among the node's arcs, as the reader lists them, of the arc to
  // `to`.
  std::uint32_t ArcIndex(int map, int node, int to) {
    // The index is taken from what the reader lists and not from the order in Net, because the
    // element list is decoded against the reader's order.
    MDB_route_group g{};
    MDB_route_node n{};
    n.id = Offset(map, node);
    EXPECT_EQ(MDB_route_read_node(&desc[map], &g, &n, nullptr), 0);
    MDB_route_arc arcs[30];
    std::uint32_t count = 0, restr = 0;
    MDB_route_read_arcs(&desc[map], nullptr, &n, &g, 0, arcs, 30, &count, &restr, nullptr, nullptr, true);
    for (std::uint32_t i = 0; i < count; ++i)
      if (arcs[i].target == Offset(map, to)) return i;
    ADD_FAILURE() << "no arc";
    // No node here has so many arcs, so the value can't be mistaken for a real index.
    return 99;
  }
  // Lends a descriptor that this object owns, so the network must outlive the element reader. For
  // an id it doesn't know it answers 3, which the reader turns into 1, since 3 from the reader
  // means the end of the list.
  static int Map(void* data, std::uint32_t map_id, const MDB_route_map_desc** out) {
    auto* t = static_cast<TwoMapNetwork*>(data);
    for (MDB_route_map_desc& d : t->desc)
      if (d.map_id == map_id) {
        *out = &d;
        return 0;
      }
    return 3;
  }
};

// `fields` are pairs of value and width in bits. `count` is set apart from them, so that a record
// can claim more elements than its bits hold.
struct ElementCase {
  const char* what;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> fields;
  std::uint8_t count;
  std::uint8_t kind_bits;
  std::vector<int> statuses;  // of the first and the next elements in turn
};

TEST(JunctionViews, AnElementListGivesTheRoadsTargetsAndDirectionsAcrossMaps) {
  TwoMapNetwork t;
  const std::uint32_t b1_to_b2 = t.ArcIndex(1, 1, 2);
  // a0 - a1 (one arc: no bits), the switch to b0 in map B, b0 - b1 (one
  // arc), b1 - b2 (two bits among three arcs), and road 32's link (2) of
  // b1's group, against its direction.
  mapkit::JcvRecord rec;
  rec.node = t.Offset(0, 0);
  rec.kindBits = 2;
  rec.elementCount = 5;
  // 67 bits for five elements: the two single-arc steps take none, the map switch 32 + 24, the arc
  // index 2 and the road link 9, its low 8 bits being the link and bit 8 the direction.
  rec.elementFields = {{0x200, 32}, {t.Offset(1, 0), 24}, {b1_to_b2, 2}, {2 | 0x100, 9}};
  Opened o;
  MDB_jcv_record got{};
  ASSERT_EQ(FirstRecordOf(o, rec, &got), 0);
  // A map switch follows no road and gives -1; a road-link element names no target node and gives
  // 0xFFFFFFFF.
  struct Want {
    std::uint32_t map;
    std::int32_t road;
    std::uint32_t node;
    std::uint8_t against, map_switch;
  };
  const Want want[] = {
      {0x100, 20, t.Offset(0, 1), 0, 0},   {0x200, -1, t.Offset(1, 0), 0, 1}, {0x200, 30, t.Offset(1, 1), 0, 0},
      {0x200, 31, t.Offset(1, 2), 0, 0},   {0x200, 32, 0xFFFFFFFFu, 1, 0},
  };
  // b1 - b2 was read at b1; the road-link element is read at b2, whose
  // group is b1's.
  MDB_jcv_element_reader er{};
  MDB_jcv_element el{};
  // The record names its node but not its map, so the map to start in is passed along.
  int st = MDB_jcv_first_element(&o.ctx, &got, 0x100, TwoMapNetwork::Map, &t, &er, &el);
  for (std::size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(el.map_id, want[i].map);
    EXPECT_EQ(el.road, want[i].road);
    EXPECT_EQ(el.node, want[i].node);
    EXPECT_EQ(el.against, want[i].against);
    EXPECT_EQ(el.map_switch, want[i].map_switch);
    st = MDB_jcv_next_element(&o.ctx, &er, &el);
  }
  EXPECT_EQ(st, 3);

  // Faults: an index not below the arc count, a list shorter than its
  // elements, a map the host cannot give.
  const ElementCase faults[] = {
      {"index 3 of three arcs", {{0x200, 32}, {t.Offset(1, 0), 24}, {3, 2}}, 4, 0, {0, 0, 0, 1}},
      {"list ends early", {{0x200, 32}, {t.Offset(1, 0), 24}}, 4, 0, {0, 0, 0, 1}},
      {"unknown map", {{0x300, 32}, {0, 24}}, 2, 0, {0, 1}},
  };
  for (const ElementCase& c : faults) {
    SCOPED_TRACE(c.what);
    // Node and start map stay those of the good record, so only the list can cause the fault. Two
    // bits can hold index 3, but three arcs end at index 2.
    mapkit::JcvRecord bad = rec;
    bad.elementFields = c.fields;
    bad.elementCount = c.count;
    bad.kindBits = c.kind_bits;
    // The record still reads well; the fault shows only when the walk reaches the bad element.
    ASSERT_EQ(FirstRecordOf(o, bad, &got), 0);
    st = MDB_jcv_first_element(&o.ctx, &got, 0x100, TwoMapNetwork::Map, &t, &er, &el);
    for (std::size_t i = 0; i < c.statuses.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(st, c.statuses[i]);
      // The walk ends at the first nonzero status; the reader is not asked to go on after a
      // failure.
      if (st != 0) break;
      st = MDB_jcv_next_element(&o.ctx, &er, &el);
    }
  }
}

}  // namespace
