// The traffic subfile: header checks and country records.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "mapkit/MapKitRecords.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MDB_pub_trf.h"
#include "mpl/MPL_MemoryFiles.h"

namespace {

using mapkit::Bytes;

int OpenFromMemory(void* user, MDB_file_hndl_type* slot, const char* name) {
  return MDB_file_open(static_cast<const MDB_platform_type*>(user), slot, name);
}

// A traffic state over one file in memory, closed at the end.
class TrfFile {
 public:
  int Open(const Bytes& bytes) {
    m_files.Put("TRAFFIC.TRF", bytes);
    return MDB_trf_open(&m_trf, "TRAFFIC.TRF", const_cast<MDB_platform_type*>(m_files.GetPlatform()), OpenFromMemory);
  }
  ~TrfFile() { MDB_trf_close(&m_trf); }
  MDB_trf_info_type* get() { return &m_trf; }

 private:
  mpl::MemoryFiles_t m_files;
  MDB_trf_info_type m_trf{};
};

mapkit::TrfCountry Country(std::uint32_t r1, std::uint32_t r2, std::uint32_t r3, std::uint16_t size) {
  mapkit::TrfCountry c;
  c.codeA = 0xA5;
  c.codeB = 0x2B;
  c.codeC = 0x9;
  c.countD = 32;
  c.edges = {0x12345, 0xABCDE, 0x00001, 0xFFFFF};
  c.references = {r1, r2, r3};
  c.recordSizes = {size, size, size};
  c.recordByte = 0x77;
  c.extra = {1, 0x200, 0x30000};
  return c;
}

TEST(Traffic, SizedNumbersFollowTheirLimit) {
  const struct {
    std::uint32_t limit;
    std::uint32_t reference;
    std::uint32_t extra2;  // 0x30000 as its width keeps it
  } cases[] = {{0xFF, 0xF0, 0}, {0x100, 0xFF00, 0}, {0xFFFFFF, 0xFFFF00, 0x30000}, {0x1000000, 0x01020304, 0x30000}};
  for (const auto& c : cases) {
    mapkit::Trf t;
    t.coordinateWidth = 20;
    t.dataEnd = c.limit;
    t.extraLimit = c.limit;
    t.dataBase = 0x1000;
    t.countries = {Country(c.reference, c.reference, c.reference, 0)};
    TrfFile f;
    ASSERT_EQ(f.Open(mapkit::WriteTrf(t)), MDB_OK);
    MDB_trf_country_type out{};
    ASSERT_EQ(MDB_trf_read_country(f.get(), &out), MDB_OK);
    EXPECT_EQ(out.lists[0].reference, c.reference + 0x1000) << c.limit;
    EXPECT_EQ(out.lists[2].count, 0);
    EXPECT_EQ(out.record_byte, 0x77);
    EXPECT_EQ(out.extra[0], 1u);
    EXPECT_EQ(out.extra[2], c.extra2);
  }
}

TEST(Traffic, CountryRecordsAndRecordCounts) {
  mapkit::Trf t;
  t.coordinateWidth = 20;  // 80 edge bits: the pairs start at byte 13
  t.dataBase = 0x500;
  t.dataEnd = 1000;
  t.extraLimit = 0x100000;
  t.countries = {Country(100, 160, 300, 10), Country(400, 500, 700, 4)};
  TrfFile f;
  ASSERT_EQ(f.Open(mapkit::WriteTrf(t)), MDB_OK);
  ASSERT_EQ(f.get()->country_count, 2);
  MDB_trf_country_type c{};
  ASSERT_EQ(MDB_trf_read_country(f.get(), &c), MDB_OK);
  EXPECT_EQ(c.code_a, 0xA5);
  EXPECT_EQ(c.code_b, 0x2B);
  EXPECT_EQ(c.code_c, 0x9);
  EXPECT_EQ(c.count_d, 32);
  EXPECT_EQ(c.edges[0], 0x12345 << 12);
  EXPECT_EQ(static_cast<std::uint32_t>(c.edges[3]), 0xFFFFFu << 12);
  // The u16 after each offset is the record size; the counts are the
  // distances to the next table over it.
  EXPECT_EQ(c.lists[0].record_size, 10u);
  EXPECT_EQ(c.lists[0].count, 6u);
  EXPECT_EQ(c.lists[1].count, 14u);
  EXPECT_EQ(c.lists[2].count, 10u);  // (400 - 300) / 10 from the next country
  EXPECT_EQ(c.lists[2].reference, 300u + 0x500);
  c.record = 1;
  ASSERT_EQ(MDB_trf_read_country(f.get(), &c), MDB_OK);
  EXPECT_EQ(c.lists[1].count, 50u);
  EXPECT_EQ(c.lists[2].count, 75u);  // the last country: (1000 - 700) / 4
  c.record = 2;
  EXPECT_EQ(MDB_trf_read_country(f.get(), &c), MDB_ABSENT);
}

TEST(Traffic, HeaderChecks) {
  mapkit::Trf good;
  good.countries = {Country(1, 2, 3, 1)};
  good.second = Bytes(8, 's');
  good.secondRecordSize = 4;
  {
    TrfFile f;
    ASSERT_EQ(f.Open(mapkit::WriteTrf(good)), MDB_OK);
    EXPECT_EQ(f.get()->second_count, 2);
    ASSERT_NE(f.get()->second, nullptr);
    EXPECT_EQ(f.get()->second[7], 's');
  }
  struct Case {
    const char* what;
    mapkit::Trf trf;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, auto change) {
    Case c{what, good};
    change(c.trf);
    cases.push_back(c);
  };
  add("type", [](mapkit::Trf& t) { t.type = "KORVEX TRX"; });
  add("format", [](mapkit::Trf& t) { t.format = 2; });
  add("width 0", [](mapkit::Trf& t) { t.coordinateWidth = 0; });
  add("width 33", [](mapkit::Trf& t) { t.coordinateWidth = 33; });
  add("count", [](mapkit::Trf& t) { t.fields = {{53, 2, 1}, {55, 4, 0x10000}}; });
  add("second count", [](mapkit::Trf& t) { t.fields = {{63, 2, 1}, {65, 4, 0x10000}}; });
  add("second outside", [](mapkit::Trf& t) { t.fields = {{65, 4, 0x7FFFFFF0}, {63, 2, 0x10}}; });
  add("short header", [](mapkit::Trf& t) { t.headerLength = 12; });
  for (const Case& c : cases) {
    TrfFile f;
    EXPECT_EQ(f.Open(mapkit::WriteTrf(c.trf)), MDB_FAIL) << c.what;
  }
}

TEST(Traffic, NothingPastByte72IsRead) {
  mapkit::Trf t;
  t.headerLength = 300;
  Bytes file = mapkit::WriteTrf(t);
  file.resize(73);
  TrfFile f;
  EXPECT_EQ(f.Open(file), MDB_OK);
  EXPECT_EQ(f.get()->country_count, 0);
}

TEST(Traffic, OpensALocalFileByPath) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "vd-mpl-traffic.trf";
  mapkit::Trf t;
  t.countries = {Country(1, 2, 3, 1)};
  {
    std::ofstream out(path, std::ios::binary);
    const Bytes bytes = mapkit::WriteTrf(t);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  MDB_trf_info_type trf{};
  ASSERT_EQ(MDB_trf_open(&trf, path.string().c_str(), nullptr), MDB_OK);
  EXPECT_EQ(trf.country_count, 1);
  // A second open closes the first file; a missing one fails.
  EXPECT_EQ(MDB_trf_open(&trf, (path.string() + ".missing").c_str(), nullptr), MDB_FAIL);
  EXPECT_FALSE(MDB_file_is_open(trf.file));
  MDB_trf_close(&trf);
  std::filesystem::remove(path);
}

}  // namespace
