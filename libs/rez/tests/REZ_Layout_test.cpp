#include <gtest/gtest.h>

#include <functional>

#include "fil/FIL_MemoryFile.h"
#include "glo/GLO_Exception.h"
#include "rez/REZ_Exception.h"
#include "rez/impl/REZ_DescriptorTables.h"
#include "RezTestFiles.h"

namespace {

using reztest::Bytes_t;

vdb::WaypointId_t UserKey(const std::wstring& name) { return vdb::WaypointId_t(vdb::Name_t(name)); }

// A waypoint file with one waypoint "AB" and comment "c".
Bytes_t OneWaypointFile() {
  auto db = reztest::NewDatabase();
  vdb::Waypoint_t waypoint(geo::Position_t(1000, 2000));
  waypoint.comment = L"c";
  db->InsertWaypoint(UserKey(L"AB"), waypoint);
  return reztest::WriteFile(*db, &rez::FileWriter_t::WriteWaypoints);
}

TEST(Layout, EmptyWaypointFileIsExactly87Bytes) {
  auto db = reztest::NewDatabase();
  const Bytes_t bytes = reztest::WriteFile(*db, &rez::FileWriter_t::WriteWaypoints);
  const Bytes_t expected = {
      0, 0, 77, 0, 0, 0, 0, 15, 0, 0, 0, 100, 0, 0, 0,                     // file header
      2, 0, 62, 0, 0, 0, 37, 0, 0, 0, 10, 0, 0, 0, 77, 0, 0, 0, 0, 0, 0, 0,  // list header
      0, 0, 1, 0, 1, 0, 4, 0, 2, 0, 4, 0, 20, 0, 0, 0, 21, 0, 0, 0,         // table 0
      22, 0, 2, 0, 23, 0, 1, 0, 24, 0, 4, 0, 25, 0, 4, 0, 26, 0, 4, 0,      //
      1, 0, 10, 0, 0, 0,                                                   // footer
  };
  ASSERT_EQ(bytes.size(), 87u);
  EXPECT_EQ(Bytes_t(bytes.begin(), bytes.begin() + 83), expected);
  std::uint32_t sum = 0;
  for (int i = 0; i < 77; ++i) sum += bytes[i];
  EXPECT_EQ(reztest::U32At(bytes, 83), sum);
  EXPECT_NO_THROW(reztest::ReadFile(*db, bytes));
}

TEST(Layout, ChecksumIsTheByteSumBeforeTheFooter) {
  // 00 01 FF before the footer sum to 256: a file whose list is those bytes.
  const Bytes_t file = reztest::SealedFile(7, {0x00, 0x01, 0xFF});
  std::uint32_t sum = 0;
  for (int i = 0; i < 15; ++i) sum += file[i];
  EXPECT_EQ(reztest::U32At(file, 18 + 6), sum + 256);
}

TEST(Layout, VersionsAndKinds) {
  struct Case_t {
    std::uint32_t version;
    std::uint8_t kind;
    bool mismatch;
  };
  const Case_t cases[] = {{0, 0, false},   {100, 0, false}, {199, 0, false}, {200, 0, true},
                          {65535, 2, true}, {100, 4, false}, {100, 255, false}};
  for (const Case_t& c : cases) {
    // The list would be refused by any reader of kinds 0 to 3: kinds of 4
    // and more are not read at all.
    const Bytes_t list = c.kind > 3 ? Bytes_t{9, 9, 9} : reztest::WaypointList(rez::GetDescriptorTable(0), {});
    auto db = reztest::NewDatabase();
    const Bytes_t file = reztest::SealedFile(c.kind, list, c.version);
    if (c.mismatch) {
      EXPECT_THROW(reztest::ReadFile(*db, file), rez::VersionMismatch_t) << c.version;
    } else {
      EXPECT_NO_THROW(reztest::ReadFile(*db, file)) << c.version << " " << int(c.kind);
    }
    EXPECT_TRUE(db->IsEmpty());
  }
}

TEST(Layout, AnyChangedByteBeforeTheFooterIsRefused) {
  const Bytes_t file = OneWaypointFile();
  const std::uint32_t footer = reztest::U32At(file, 2);
  for (std::uint32_t at = 0; at < footer; ++at) {
    for (int delta : {1, 0x80}) {
      Bytes_t damaged = file;
      damaged[at] = static_cast<std::uint8_t>(damaged[at] + delta);
      auto db = reztest::NewDatabase();
      EXPECT_THROW(reztest::ReadFile(*db, damaged), rez::InvalidFileFormat_t) << at << " +" << delta;
      EXPECT_TRUE(db->IsEmpty()) << at;
    }
  }
}

TEST(Layout, BytesAfterTheFooterAreNotRead) {
  Bytes_t file = OneWaypointFile();
  // The footer's length field is not tested either.
  reztest::PutU32(file, reztest::U32At(file, 2) + 2, 99);
  file.insert(file.end(), {0xDE, 0xAD, 0xBE, 0xEF});
  auto db = reztest::NewDatabase();
  reztest::ReadFile(*db, file);
  EXPECT_TRUE(db->HasWaypoint(UserKey(L"AB")));
}

TEST(Layout, FramesThatLeadOutsideTheFileAreInvalid) {
  const Bytes_t good = OneWaypointFile();
  const std::uint32_t footer = reztest::U32At(good, 2);
  struct Case_t {
    const char* what;
    std::size_t at;  // a 32-bit field set to value, then resealed
    std::uint32_t value;
  };
  const Case_t cases[] = {
      {"list header beyond the footer", 7, footer - 10},
      {"list offset far away", 7, 0xFFFFFFF0},
      {"descriptor table outside", 15 + 6, footer},
      {"huge descriptor count", 15 + 10, 0x40000000},
      {"first record beyond", 15 + 14, footer},
      {"huge record count", 15 + 18, 0xFFFFFFFF},
      {"two records where one fits", 15 + 18, 2},
  };
  for (const Case_t& c : cases) {
    Bytes_t file = good;
    reztest::PutU32(file, c.at, c.value);
    reztest::Reseal(file);
    auto db = reztest::NewDatabase();
    EXPECT_THROW(reztest::ReadFile(*db, file), rez::InvalidFileFormat_t) << c.what;
  }
  // Files cut short anywhere, and a footer offset beyond the end.
  for (std::size_t size : {std::size_t{0}, std::size_t{14}, std::size_t{15}, good.size() - 1}) {
    auto db = reztest::NewDatabase();
    EXPECT_THROW(reztest::ReadFile(*db, Bytes_t(good.begin(), good.begin() + size)), rez::InvalidFileFormat_t)
        << size;
  }
  Bytes_t far = good;
  reztest::PutU32(far, 2, 0xFFFFFFF0);
  auto db = reztest::NewDatabase();
  EXPECT_THROW(reztest::ReadFile(*db, far), rez::InvalidFileFormat_t);
}

// Record bytes for tables of the tests' own.
Bytes_t Record(const std::function<void(rez::impl::ByteWriter_t&)>& fill) {
  rez::impl::ByteWriter_t out;
  fill(out);
  return out.Bytes();
}

TEST(Layout, FileTablesDriveTheReading) {
  // Another order than the built-in table, unknown ids of several widths,
  // and text fields of any width.
  const rez::DescriptorTable_t table = {{26, 4}, {999, 3}, {20, 5}, {1, 4}, {7, 0}, {2, 4}, {21, 2}, {0, 1}};
  const Bytes_t record = Record([](rez::impl::ByteWriter_t& out) {
    out.U32(1000);  // time
    out.Raw("xyz", 3);
    out.Text("NAME", 5);
    out.I32(-5000);
    out.I32(7000);
    out.Text("cc", 2);
    out.U8(0);
  });
  auto db = reztest::NewDatabase();
  reztest::ReadFile(*db, reztest::WaypointFile(table, {record}));
  const vdb::Waypoint_t* waypoint = db->FindWaypoint(UserKey(L"NAME"));
  ASSERT_NE(waypoint, nullptr);
  EXPECT_EQ(waypoint->position, geo::Position_t(-5000, 7000));
  EXPECT_EQ(waypoint->comment, L"cc");
  EXPECT_EQ(waypoint->modifiedTime.Get(), glo::Time_t(1989, 12, 31, 0, 16, 40));
  // Fields the table lacks keep the reader's defaults.
  EXPECT_EQ(waypoint->symbol, 18);
  EXPECT_EQ(waypoint->displayMode, 1);
  EXPECT_FALSE(waypoint->depth.IsSet());
}

TEST(Layout, FixedFieldOfAnotherWidthIsInvalid) {
  const rez::DescriptorTable_t tables[] = {
      {{0, 2}}, {{1, 2}}, {{2, 8}}, {{22, 1}}, {{23, 4}}, {{24, 8}}, {{26, 2}}, {{62, 4}}, {{63, 2}}, {{100, 0}}};
  for (const rez::DescriptorTable_t& table : tables) {
    const Bytes_t record(static_cast<std::size_t>(rez::GetRecordSize(table)), 0);
    auto db = reztest::NewDatabase();
    EXPECT_THROW(reztest::ReadFile(*db, reztest::WaypointFile(table, {record})), rez::InvalidFileFormat_t)
        << table[0].id;
    // Without records the table is never used.
    EXPECT_NO_THROW(reztest::ReadFile(*db, reztest::WaypointFile(table, {})));
  }
}

TEST(Layout, LatitudeOutOfRangeEndsAWaypointFile) {
  const rez::DescriptorTable_t table = {{20, 1}, {1, 4}};
  const Bytes_t good = Record([](rez::impl::ByteWriter_t& out) {
    out.Text("A", 1);
    out.I32(1 << 30);
  });
  const Bytes_t bad = Record([](rez::impl::ByteWriter_t& out) {
    out.Text("B", 1);
    out.I32((1 << 30) + 1);
  });
  auto db = reztest::NewDatabase();
  EXPECT_THROW(reztest::ReadFile(*db, reztest::WaypointFile(table, {good, bad})), glo::OutOfRange_t);
  EXPECT_TRUE(db->IsEmpty());
}

TEST(Layout, OffsetsThatPointBackCannotMultiplyTheWork) {
  // Every route header points at the same single point record before it, so
  // that the next header is read where it already was: without a bound
  // 4 billion routes would be read from 60 bytes.
  rez::impl::ByteWriter_t list;
  const rez::DescriptorTable_t headerTable = {{201, 4}, {202, 4}};
  const rez::DescriptorTable_t pointTable = {{1, 4}};
  const std::uint32_t first = 15 + 30 + 8 + 4 + 4;  // after one point record
  list.U16(2);
  list.U32(0);
  list.U32(15 + 30);
  list.U32(2);
  list.U32(15 + 30 + 8);
  list.U32(1);
  list.U32(first);
  list.U32(0xFFFFFFFF);
  rez::WriteDescriptorTable(list, headerTable);
  rez::WriteDescriptorTable(list, pointTable);
  list.I32(0);           // the point, at first - 4
  list.U32(1);           // the header at first: one point ...
  list.U32(first - 4);   // ... that ends where this header starts
  auto db = reztest::NewDatabase();
  EXPECT_THROW(reztest::ReadFile(*db, reztest::SealedFile(2, list.Bytes())), rez::InvalidFileFormat_t);
  EXPECT_TRUE(db->GetRoutes().empty());
}

TEST(Layout, DescriptorTables) {
  const int sizes[] = {10, 20, 19, 3, 5, 6};
  for (int kind = 0; kind < 6; ++kind) EXPECT_EQ(rez::GetDescriptorTable(kind).size(), std::size_t(sizes[kind]));
  EXPECT_EQ(rez::GetDescriptorTable(1).back(), (rez::Descriptor_t{26, 4}));
  EXPECT_EQ(rez::GetDescriptorTable(2)[16], (rez::Descriptor_t{63, 1}));
  EXPECT_EQ(rez::GetRecordSize(rez::GetDescriptorTable(5)), 21u);
  EXPECT_THROW(rez::GetDescriptorTable(6), glo::Assert_t);
  // Every request is a copy of its own.
  rez::DescriptorTable_t table = rez::GetDescriptorTable(3);
  table[0].width = 9;
  EXPECT_EQ(rez::GetDescriptorTable(3)[0].width, 0);
}

}  // namespace
