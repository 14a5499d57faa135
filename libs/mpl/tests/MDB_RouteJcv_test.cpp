// The junction-view subfile reader on files written by mapkit: the header's
// checks, the index search over the files a host offers, the items of the
// maps and the roads' record lists.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitJcv.h"
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_MemoryFiles.h"

namespace {

mapkit::JcvRoad ViewRoad(std::uint32_t road, bool records = true) {
  mapkit::JcvRoad r;
  r.road = road;
  r.records = std::string(1, records ? '\x03' : '\x00') + "rec";
  return r;
}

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

struct Opened {
  mpl::MemoryFiles_t files{64};
  MDB_jcv_ctx ctx{};
  int Open(const std::string& bytes, const char* name = "A.JCV") {
    files.Put(name, bytes);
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
    mapkit::Jcv j = ViewFile(1);
    c.change(j);
    EXPECT_EQ(o.Open(mapkit::WriteJcv(j)), c.status) << c.name;
  }
}

TEST(JunctionViews, AShortHeaderReadsOnlyItsOwnLength) {
  mapkit::Bytes bytes = mapkit::WriteJcv(ViewFile(1));
  mapkit::Put(bytes, 0, 60, 2);
  Opened o;
  o.Open(bytes);
  std::uint8_t header[MDB_JCV_HEADER_BYTES];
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
  EXPECT_EQ(e.item_count, 6u);
  EXPECT_EQ(e.road_bits, 12);
  ASSERT_EQ(MDB_jcv_find_entry(&o.ctx, 0x200, &e), 0);
  EXPECT_EQ(e.index, 1u);  // the last entry: its items end the item area
  EXPECT_EQ(e.item_count, 3u);
  EXPECT_EQ(e.road_bits, 9);
  EXPECT_EQ(MDB_jcv_find_entry(&o.ctx, 0x150, &e), 3);
}

TEST(JunctionViews, RoadsAreFoundByBisection) {
  Opened o;
  ASSERT_EQ(o.Open(mapkit::WriteJcv(ViewFile(1))), 0);
  MDB_jcv_entry e{};
  ASSERT_EQ(MDB_jcv_select_map(0x100, &o.ctx, &e, nullptr, nullptr), 0);
  MDB_jcv_reader r{};
  std::uint32_t previous = 0;
  for (std::uint32_t road : {1000u, 1003u, 1010u, 1500u, 1501u}) {
    ASSERT_EQ(MDB_jcv_select_road(&o.ctx, &e, road, &r), 0) << road;
    EXPECT_EQ(r.flag_bytes, 2);
    EXPECT_GT(r.list, previous);
    previous = r.list;
  }
  for (std::uint32_t road : {999u, 1001u, 1502u, 9999u}) EXPECT_EQ(MDB_jcv_select_road(&o.ctx, &e, road, &r), 3) << road;
  EXPECT_EQ(MDB_jcv_select_road(&o.ctx, &e, 1600, &r), 3);  // listed without records
  ASSERT_EQ(MDB_jcv_select_map(0x200, &o.ctx, &e, nullptr, nullptr), 0);
  EXPECT_EQ(MDB_jcv_select_road(&o.ctx, &e, 300, &r), 0);
  EXPECT_EQ(MDB_jcv_select_road(&o.ctx, &e, 1000, &r), 3);
}

TEST(JunctionViews, EntriesOutsideTheirAreasAreRefused) {
  const mapkit::Bytes good = mapkit::WriteJcv(ViewFile(1));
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
    ASSERT_EQ(o.Open(bad), 0) << c.name;
    MDB_jcv_entry e{};
    EXPECT_EQ(MDB_jcv_read_entry(&o.ctx, c.at >= entry1 ? 1 : 0, &e), 1) << c.name;
  }
  mapkit::Bytes index_beyond = good;
  mapkit::Put(index_beyond, 39, 0xFFFF, 4);
  Opened o;
  EXPECT_EQ(o.Open(index_beyond), 1);
}

struct Offer {
  Opened* opened;
  std::vector<std::string> names;
  std::size_t next = 0;
  int calls = 0;
  std::vector<int> firsts;
};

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
  other.maps[0].mapId = 0x300;
  o.files.Put("B.JCV", mapkit::WriteJcv(other));
  o.files.Put("C.JCV", mapkit::WriteJcv(ViewFile(1)));  // the same identification as A
  ASSERT_EQ(o.Open(mapkit::WriteJcv(ViewFile(1))), 0);
  Offer offer{&o, {"C.JCV", "B.JCV", "C.JCV"}};
  MDB_jcv_entry e{};
  EXPECT_EQ(MDB_jcv_select_map(0x999, &o.ctx, &e, OfferNextFile, &offer), 3);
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

mapkit::Jcv RecordFile(std::vector<mapkit::JcvRecord> records) {
  mapkit::Jcv j;
  mapkit::JcvMap m;
  m.mapId = 0x100;
  m.baseRoad = 50;
  m.roads = {{50, mapkit::WriteJcvRecords(records)}, {60, std::string("\x03", 1) + "\x01"}};
  j.maps = {m};
  return j;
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
  EXPECT_EQ(rec.flags, 1 | 1 << 1);
  EXPECT_EQ(rec.element_count, 3);
  EXPECT_EQ(rec.further_count, 17);
  EXPECT_EQ(rec.position[0], 160u);
  EXPECT_EQ(rec.position[1], 48000u);
  EXPECT_EQ(rec.element_length, 11u);
  std::uint8_t raw[2];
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

TEST(JunctionViews, ARecordEndingBeforeItsFieldsIsRefused) {
  mapkit::JcvRecord a;
  a.node = 9;
  a.size = 3;  // flag word and node alone take five bytes
  mapkit::JcvRecord beyond;
  beyond.node = 9;
  beyond.size = 5000;
  for (const auto& rec : {a, beyond}) {
    Opened o;
    ASSERT_EQ(o.Open(mapkit::WriteJcv(RecordFile({rec}))), 0);
    MDB_jcv_entry e{};
    ASSERT_EQ(MDB_jcv_select_map(0x100, &o.ctx, &e, nullptr, nullptr), 0);
    MDB_jcv_reader r{};
    ASSERT_EQ(MDB_jcv_select_road(&o.ctx, &e, 50, &r), 0);
    MDB_jcv_record out{};
    EXPECT_EQ(MDB_jcv_first_record(&o.ctx, &r, &out), 1);
  }
}

}  // namespace
