// Bounds and termination of the tide, light, long-text, linked-record,
// Japanese-table, traffic and draw-type readers: their tables and files cut
// at every byte give a status, never a crash, a hang or a read outside the
// files.

#include <gtest/gtest.h>

#include "mpl/MDB_pub_jpn.h"
#include "mpl/MDB_pub_longtext.h"
#include "mpl/MDB_pub_tide.h"
#include "mpl/tests/RecordExercise.h"
#include "mpl/tests/RecordsFixture.h"

namespace {

using mapkit::Bytes;

void CutAndExerciseRecords(const mapkit::Map& whole, Bytes& (*part)(mapkit::Map&)) {
  mpltest::ForEveryCut(whole, part, [](MDB_work_area_tag_type* ctx, std::size_t length) {
    mpltest::ExerciseRecords(ctx, static_cast<std::uint32_t>(length));
  });
}

TEST(RecordCuts, WholeMap) {
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(mpltest::RichRecords()), MDB_OK);
  // The fixture is sound: the readers find what it holds.
  MDB_tide_ref_info_type info{};
  ASSERT_EQ(MDB_tide_read_header(map.get(), &info), MDB_OK);
  MDB_jpn_prefecture_type p{};
  ASSERT_EQ(MDB_jpn_read_prefecture(map.get(), 3, &p), MDB_OK);
  char text[16];
  MDB_long_text_type s{};
  s.buffer = text;
  s.size = sizeof text;
  ASSERT_EQ(MDB_lbl_long_text_open(map.get(), &s), MDB_OK);
  for (std::uint32_t seed : {0u, 1u, 0xFFFFFFFFu}) mpltest::ExerciseRecords(map.get(), seed);
}

TEST(RecordCuts, LabelSubfileTables) {
  const mapkit::Map m = mpltest::RichRecords();
  for (std::uint32_t section : {196u, 87u, 222u, 236u, 250u, 264u, 346u, 360u, 306u}) {
    static std::uint32_t s;
    s = section;
    CutAndExerciseRecords(m, [](mapkit::Map& x) -> Bytes& { return x.lbl.sections[s].data; });
  }
  CutAndExerciseRecords(m, [](mapkit::Map& x) -> Bytes& { return x.lbl.labels; });
}

TEST(RecordCuts, RegionData) {
  CutAndExerciseRecords(mpltest::RichRecords(), [](mapkit::Map& x) -> Bytes& { return x.rgn.data; });
  CutAndExerciseRecords(mpltest::RichRecords(), [](mapkit::Map& x) -> Bytes& { return x.rgn.fifth; });
}

TEST(RecordCuts, TrafficFiles) {
  const Bytes file = mpltest::SampleTraffic();
  for (std::size_t length = 0; length <= file.size(); ++length) mpltest::ExerciseTraffic(file.substr(0, length));
}

TEST(RecordCuts, DrawTypeFiles) {
  const Bytes file = mpltest::SampleDrawTypes();
  for (std::size_t length = 0; length <= file.size(); ++length) mpltest::ExerciseDrawTypes(file.substr(0, length), 2);
}

}  // namespace
