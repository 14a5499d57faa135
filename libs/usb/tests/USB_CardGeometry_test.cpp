/*
 * Compares the table of card geometries, row by row, with a second copy of its values held in Row.
 * Chips are looked up by manufacturer and device code. An exact row wins, and a row without a
 * manufacturer answers for the makers that have no exact row for that device. The tests go through
 * both FindCardGeometry and the table itself, so an error in the data can be told from one in the
 * lookup. Equality of geometries leaves out the bad-block table, so ExpectSameRow checks those two
 * fields separately.
 */
#include <gtest/gtest.h>

#include "usb/USB_CardGeometry.h"

namespace {

// The geometry of a table row by its number (1 to 20), as the table lists it.
usb::CardGeometry_t Row(int row) {
  // The values follow the order DevSize, BlockSize, PageSize, SpareSize, EraseBytes,
  // ReadWriteBytes, ReadFlag, BbtOffset, BbtSize. The first three are powers of two: row 13 with
  // 28, 17 and 11 means 256 MiB in blocks of 128 KiB and pages of 2048 bytes.
  const usb::CardGeometry_t rows[] = {
      {21, 12, 8, 8, 2, 3, true, 512, 512},     {22, 13, 9, 16, 2, 3, true, 512, 512},
      {22, 13, 9, 16, 2, 3, true, 512, 512},    {23, 13, 9, 16, 2, 3, true, 512, 512},
      {24, 14, 9, 16, 2, 3, true, 512, 512},    {24, 14, 9, 16, 2, 3, false, 512, 512},
      {25, 14, 9, 16, 2, 3, true, 512, 512},    {25, 14, 9, 16, 2, 3, false, 512, 512},
      {26, 14, 9, 16, 3, 4, true, 512, 512},    {26, 14, 9, 16, 3, 4, false, 512, 512},
      {27, 14, 9, 16, 3, 4, true, 512, 512},    {27, 17, 11, 64, 2, 4, false, 2048, 2048},
      {28, 17, 11, 64, 3, 5, false, 2048, 2048}, {29, 17, 11, 64, 3, 5, false, 2048, 2048},
      {30, 17, 11, 64, 3, 5, false, 2048, 2048}, {17, 16, 0, 0, 0, 4, true, 512, 512},
      {20, 16, 0, 0, 0, 4, true, 512, 512},     {21, 16, 0, 0, 0, 4, true, 512, 512},
      {21, 16, 0, 0, 0, 4, true, 512, 512},     {22, 16, 0, 0, 0, 4, true, 512, 512},
  };
  // Rows count from 1 and the index is not checked, so callers must stay within 1 to 20.
  return rows[row - 1];
}

void ExpectSameRow(const usb::CardGeometry_t& got, const usb::CardGeometry_t& want) {
  EXPECT_EQ(got, want);
  // These two lines are needed because operator== would accept a row whose table lies elsewhere.
  EXPECT_EQ(got.BbtOffset, want.BbtOffset);
  EXPECT_EQ(got.BbtSize, want.BbtSize);
}

TEST(CardGeometry, ExactRowsWinOverAnyManufacturer) {
  struct Case_t {
    unsigned char manufacturer;
    unsigned char device;
    int row;
  };
  // Device 0x73 gives row 6 for manufacturer 0x20 and row 5 for others. Manufacturer 0x20 with
  // device 0xDA has no exact row and falls back to row 13.
  const Case_t cases[] = {
      {0x20, 0x73, 6},  {0xEC, 0x73, 5},  {0x98, 0x73, 5},  {0x20, 0x75, 8},  {0x00, 0x75, 7},
      {0x20, 0x76, 10}, {0x20, 0xDA, 13}, {0x00, 0x79, 11}, {0x89, 0xA2, 17}, {0x89, 0xAA, 18},
      {0x01, 0xAD, 19}, {0x01, 0x41, 20}, {0xEC, 0xEA, 1},  {0x2C, 0xD3, 15}, {0x01, 0x19, 16},
  };
  for (const Case_t& c : cases) {
    const glo::Optional_t<usb::CardGeometry_t> found = usb::FindCardGeometry(c.manufacturer, c.device);
    // The assertion stops the test before Get is called on an empty result.
    ASSERT_TRUE(found.IsSet()) << int(c.manufacturer) << " " << int(c.device);
    ExpectSameRow(found.Get(), Row(c.row));
  }
  // Rows 5 and 6 differ in ReadFlag alone, so this flag shows which of the two was chosen.
  EXPECT_FALSE(usb::FindCardGeometry(0x20, 0x73).Get().ReadFlag);
  EXPECT_TRUE(usb::FindCardGeometry(0xEC, 0x73).Get().ReadFlag);
}

// Every row of the table under its own key, every field: an exact row
// answers its manufacturer, an any-manufacturer row every manufacturer that
// has no exact row for the device (here one that has none at all).
TEST(CardGeometry, EveryRowAnswersUnderItsKeyWithEveryField) {
  // Manufacturer codes fill the whole range 0 to 255, so the mark for any manufacturer has to lie
  // outside it. That is why the keys hold an int.
  constexpr int kAny = -1;
  const struct {
    int manufacturer;
    unsigned char device;
  } keys[20] = {{kAny, 0xEA}, {kAny, 0xE5}, {kAny, 0xE3}, {kAny, 0xE6}, {kAny, 0x73}, {0x20, 0x73}, {kAny, 0x75},
                {0x20, 0x75}, {kAny, 0x76}, {0x20, 0x76}, {kAny, 0x79}, {kAny, 0xF1}, {kAny, 0xDA}, {kAny, 0xDC},
                {kAny, 0xD3}, {kAny, 0x19}, {0x89, 0xA2}, {0x89, 0xAA}, {0x01, 0xAD}, {0x01, 0x41}};
  const usb::CardGeometryTable_t& table = usb::GetCardGeometryTable();
  for (int row = 1; row <= 20; ++row) {
    SCOPED_TRACE(row);
    const auto& key = keys[row - 1];
    // An empty optional is the key of an any-manufacturer row. Passing 0 instead would ask for the
    // real code 0x00 and miss the row.
    const glo::Optional_t<unsigned char> manufacturer =
        key.manufacturer == kAny ? glo::Optional_t<unsigned char>()
                                 : glo::Optional_t<unsigned char>(static_cast<unsigned char>(key.manufacturer));
    const auto entry = table.find(usb::ChipId_t(manufacturer, key.device));
    ASSERT_NE(entry, table.end());
    const usb::CardGeometry_t want = Row(row);
    const usb::CardGeometry_t& got = entry->second;
    // The fields are compared one at a time so that a failure names the wrong one, together with
    // the row from the trace.
    EXPECT_EQ(got.DevSize, want.DevSize);
    EXPECT_EQ(got.BlockSize, want.BlockSize);
    EXPECT_EQ(got.PageSize, want.PageSize);
    EXPECT_EQ(got.SpareSize, want.SpareSize);
    EXPECT_EQ(got.EraseBytes, want.EraseBytes);
    EXPECT_EQ(got.ReadWriteBytes, want.ReadWriteBytes);
    EXPECT_EQ(got.ReadFlag, want.ReadFlag);
    EXPECT_EQ(got.BbtOffset, want.BbtOffset);
    EXPECT_EQ(got.BbtSize, want.BbtSize);
    // The lookup gives the same: 0x55 makes no chip of its own.
    const glo::Optional_t<usb::CardGeometry_t> found =
        usb::FindCardGeometry(key.manufacturer == kAny ? 0x55 : manufacturer.Get(), key.device);
    ASSERT_TRUE(found.IsSet());
    ExpectSameRow(found.Get(), want);
  }
}

TEST(CardGeometry, UnlistedChipsGiveNothing) {
  // Device 0xA2 is listed for 0x89 only and 0x41 for 0x01 only. Swapping the makers must find
  // nothing, because an exact row never serves another manufacturer.
  const unsigned char pairs[][2] = {{0x01, 0xA2}, {0x89, 0x41}, {0x20, 0x00}, {0x00, 0xFF}, {0xFF, 0xFF}, {0x01, 0x0A}};
  for (const auto& p : pairs) EXPECT_FALSE(usb::FindCardGeometry(p[0], p[1]).IsSet()) << int(p[0]) << " " << int(p[1]);
}

TEST(CardGeometry, TheCardErrorNamesTheCodes) {
  // The codes are printed in upper-case hexadecimal without padding, so 0x0A becomes 0xA and 0x00
  // becomes 0x0.
  EXPECT_EQ(usb::DataCardUnknown_t::MakeText(0x01, 0xA2), L"Unknown data card (Mfr=0x1 Dev=0xA2)");
  EXPECT_EQ(usb::DataCardUnknown_t::MakeText(0x01, 0x0A), L"Unknown data card (Mfr=0x1 Dev=0xA)");
  const usb::DataCardUnknown_t error(__FILE__, __LINE__, 0xEC, 0x00);
  EXPECT_EQ(error.GetMessage(), L"Unknown data card (Mfr=0xEC Dev=0x0)");
}

TEST(CardGeometry, EqualityIgnoresTheBadBlockTable) {
  // Rows 2 and 3 are equal in every field although they belong to different devices, and so are
  // rows 18 and 19. Equal geometries therefore do not imply the same chip.
  EXPECT_EQ(Row(2), Row(3));
  EXPECT_EQ(Row(18), Row(19));
  EXPECT_NE(Row(11), Row(12));
  usb::CardGeometry_t moved = Row(11);
  // Moving and shrinking the table leaves the geometry equal, while the change of ReadFlag further
  // down must make it differ.
  moved.BbtOffset = 4096;
  moved.BbtSize = 1;
  EXPECT_EQ(moved, Row(11));
  moved.ReadFlag = !moved.ReadFlag;
  EXPECT_NE(moved, Row(11));
}

TEST(CardGeometry, TheTableHoldsTwentyChipsAnyManufacturerFirst) {
  const usb::CardGeometryTable_t& table = usb::GetCardGeometryTable();
  // Exactly twenty entries also means that no two rows share a key, since the map would have kept
  // just one of them.
  ASSERT_EQ(table.size(), 20u);
  // Keys ordered: the any-manufacturer rows by device, then 0x01, 0x20, 0x89.
  auto it = table.begin();
  EXPECT_FALSE(it->first.manufacturer.IsSet());
  // Device 0x19 is the smallest code among the any-manufacturer rows, so it comes first in the
  // map.
  EXPECT_EQ(it->first.device, 0x19);
  const auto last = std::prev(table.end());
  ASSERT_TRUE(last->first.manufacturer.IsSet());
  EXPECT_EQ(last->first.manufacturer.Get(), 0x89);
  EXPECT_EQ(last->first.device, 0xAA);
  // A present code 0x00 is a manufacturer like any other.
  EXPECT_TRUE(usb::ChipId_t({}, 0xFF) < usb::ChipId_t(0x00, 0x00));
  EXPECT_FALSE(usb::ChipId_t(0x00, 0x00) < usb::ChipId_t({}, 0xFF));
}

}  // namespace
