/*
 * Checks the bad-block table of a data card, first as a 512-byte record in memory and then on a
 * simulated card. The record tests build bytes with Record, patch single bytes and parse the
 * result again. The card tests fill a simulated programmer, attach it to a rig under a path and
 * only then open that path, because opening a card already reads the table and may write it. What
 * reached the card is checked in the simulator's own bytes, with StoredTable parsing the table
 * area.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "thr/THR_CancelRequested.h"
#include "usb/USB_BadBlockTable.h"
#include "usb/USB_DataCard.h"
#include "usb/tests/USB_SimRig.h"

namespace {

using usbtest::ShapeOf;
using usbtest::SimRig_t;

// Gives the tests a well-formed page to damage by hand. The numbers go into a set, so their order
// and any duplicates in the list do not matter.
std::vector<std::uint8_t> Record(const std::vector<std::uint16_t>& blocks) {
  usb::BadBlockRecord_t record;
  record.blocks.insert(blocks.begin(), blocks.end());
  std::vector<std::uint8_t> bytes(512);
  record.Serialize(bytes.data(), bytes.size());
  return bytes;
}

// The table record stored in the table area of a block of the card.
usb::BadBlockRecord_t StoredTable(const devsim::CardProgrammer& card, std::uint32_t block) {
  // The block number is widened before the multiplication, so the byte offset cannot wrap at 32
  // bits. Block 17 with 16384-byte blocks and a table at 512 gives 17 * 16384 + 512 = 279040.
  const auto bytes = card.Data(std::uint64_t{block} * card.BlockBytes() + card.Shape().bbtOffset, card.Shape().bbtSize);
  usb::BadBlockRecord_t record;
  EXPECT_TRUE(record.Parse(bytes.data(), bytes.size()));
  return record;
}

TEST(BadBlockRecord, OneHundredSixtyBlocksWithARightChecksumParseAndNoMore) {
  std::vector<std::uint16_t> blocks;
  // The numbers run 1, 4, 7 and so on up to 3 * 159 + 1 = 478, which is the last element checked
  // below.
  for (std::uint16_t b = 0; b < 160; ++b) blocks.push_back(static_cast<std::uint16_t>(3 * b + 1));
  auto bytes = Record(blocks);
  usb::BadBlockRecord_t record;
  ASSERT_TRUE(record.Parse(bytes.data(), bytes.size()));
  EXPECT_EQ(record.blocks.size(), 160u);
  EXPECT_EQ(*record.blocks.rbegin(), 478);
  // 161 blocks, its checksum set right.
  auto more = bytes;
  more[6] = 161;
  // Byte 5 is cleared before summing, then set so that the header and the entries, 8 + 2 * 161 =
  // 330 bytes, add up to zero modulo 256. With the checksum right, the count of 161 is left as the
  // reason for the exception.
  more[5] = 0;
  unsigned sum = 0;
  for (int i = 0; i < 8 + 2 * 161; ++i) sum += more[i];
  more[5] = static_cast<std::uint8_t>(-sum);
  EXPECT_THROW(record.Parse(more.data(), more.size()), usb::BbtCorrupted_t);
  auto flipped = bytes;
  // Offset 88 lies in the entry with index 40. One changed bit there breaks the sum while the tags
  // stay intact.
  flipped[8 + 2 * 40] ^= 0x04;
  EXPECT_THROW(record.Parse(flipped.data(), flipped.size()), usb::BbtCorrupted_t);
  // A page without its tags is no table at all, so Parse returns false. A tagged page with bad
  // contents throws instead, and the two outcomes must stay distinct.
  for (int at : {0, 4}) {
    auto untagged = bytes;
    untagged[at] = 'x';
    EXPECT_FALSE(record.Parse(untagged.data(), untagged.size()));
  }
  // Duplicates collapse in the set, so inserting the whole list again leaves 161 numbers, one more
  // than Serialize takes.
  blocks.push_back(999);
  record.blocks.insert(blocks.begin(), blocks.end());
  EXPECT_THROW(record.Serialize(bytes.data(), bytes.size()), glo::Exception_t);
}

TEST(BadBlockRecord, TheTrailerKeepsKnownCreatorsTheReservedCountAndAValueOtherThanZero) {
  struct Case_t {
    std::uint8_t creator, reserved;
    std::uint32_t value;
    bool creatorKept, valueKept;
  };
  // Creator 7 is not a known one and is dropped, while 0 is known and kept. A value of 0 counts as
  // not set.
  const Case_t cases[] = {{2, 16, 0x01020304, true, true}, {7, 0, 0, false, false}, {0, 255, 1, true, true}};
  for (const Case_t& c : cases) {
    SCOPED_TRACE(int(c.creator));
    auto bytes = Record({4, 9});
    // Two entries end at 8 + 2 * 2 = 12, where the trailer starts: creator, reserved count, then
    // four bytes of value. The checksum stops before it, so these edits need no new sum.
    bytes[12] = c.creator;
    bytes[13] = c.reserved;
    std::memcpy(&bytes[14], &c.value, 4);
    usb::BadBlockRecord_t record;
    ASSERT_TRUE(record.Parse(bytes.data(), bytes.size()));
    EXPECT_EQ(record.creator.IsSet(), c.creatorKept);
    EXPECT_EQ(record.reserved.Get(), c.reserved);
    EXPECT_EQ(record.value.IsSet(), c.valueKept);
    // The 0xEE filling shows that Serialize writes the whole buffer, unused bytes included. An
    // unknown creator comes back as 0.
    std::vector<std::uint8_t> again(512, 0xEE);
    record.Serialize(again.data(), again.size());
    auto expected = bytes;
    if (!c.creatorKept) expected[12] = 0;
    EXPECT_EQ(again, expected);
  }
}

TEST(BadBlockTable, ACardWithoutATableGetsAnEmptyOneInBlockZero) {
  SimRig_t rig;
  devsim::CardProgrammer card(ShapeOf(0xEC, 0x73));
  // Pages 0 and 5 lie in block 0 on either side of the table in page 1, so they show whether
  // creating the table preserves its neighbours.
  card.StorePage(0, std::vector<std::uint8_t>(512, 0x11));
  card.StorePage(5, std::vector<std::uint8_t>(512, 0x55));
  rig.Attach(usbtest::kPath, card);
  thr::CancelRequestedFunctor_t cancel;
  usb::DataCard_t dataCard(cancel, usbtest::kPath);
  EXPECT_EQ(dataCard.GetBadBlockTable().GetCount(), 0u);
  EXPECT_TRUE(StoredTable(card, 0).blocks.empty());
  // The rest of block 0 was written back as it was.
  EXPECT_EQ(card.Data(0, 512), std::vector<std::uint8_t>(512, 0x11));
  EXPECT_EQ(card.Data(5 * 512, 512), std::vector<std::uint8_t>(512, 0x55));
  EXPECT_EQ(card.Data(2 * 512, 512), std::vector<std::uint8_t>(512, 0xFF));
}

TEST(BadBlockTable, ALostFirstCopyComesBackFromTheFirstReadableSpare) {
  SimRig_t rig;
  devsim::CardProgrammer card(ShapeOf(0xEC, 0x73));
  // Block 0's copy is broken (a flipped block number), block 3's page
  // cannot be read, block 17 holds a good one.
  auto broken = Record({1, 2});
  broken[9] ^= 0x01;
  card.StorePage(1, broken);
  card.StoreTable(3, {8});
  // Each block has 32 pages and keeps its table in the second, so block 3's copy sits in page 97.
  card.MakeUnreadable(3 * 32 + 1);
  card.StoreTable(17, {5, 700}, 2, 0, 0x12345678);
  rig.Attach(usbtest::kPath, card);
  thr::CancelRequestedFunctor_t cancel;
  usb::DataCard_t dataCard(cancel, usbtest::kPath);
  EXPECT_EQ(dataCard.GetBadBlockTable().GetBadBlocks(), (std::set<std::uint16_t>{5, 700}));
  // The recovered record is written back to block 0 with its creator and value, not just its block
  // numbers.
  const usb::BadBlockRecord_t stored = StoredTable(card, 0);
  EXPECT_EQ(stored.blocks, (std::set<std::uint16_t>{5, 700}));
  EXPECT_EQ(static_cast<int>(stored.creator.Get()), 2);
  EXPECT_EQ(stored.value.Get(), 0x12345678u);
}

TEST(BadBlockTable, AnUnreadablePageOfBlockZeroFailsTheCard) {
  SimRig_t rig;
  devsim::CardProgrammer card(ShapeOf(0xEC, 0x73));
  // Page 1 holds the table and page 7 is ordinary data of the same block. No erase may have
  // happened by the time the error appears, or the rest of block 0 would be lost.
  card.MakeUnreadable(1);
  card.MakeUnreadable(7);
  rig.Attach(usbtest::kPath, card);
  thr::CancelRequestedFunctor_t cancel;
  EXPECT_THROW(usb::DataCard_t(cancel, usbtest::kPath), usb::PageCorrupted_t);
  EXPECT_EQ(card.Erases(), 0u);
}

TEST(BadBlockTable, TheBackupGoesToTheFirstGoodBlockAfterBlockZero) {
  struct Case_t {
    std::vector<std::uint16_t> bad;
    std::uint32_t block;
  };
  // Only the bad blocks directly after block 0 push the backup further. With 1, 2 and 5 bad it
  // lands in 3, and with 2 and 3 bad it stays in 1.
  const Case_t cases[] = {{{1, 2, 5}, 3}, {{}, 1}, {{2, 3}, 1}, {{1, 3}, 2}};
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.block);
    SimRig_t rig;
    devsim::CardProgrammer card(ShapeOf(0xEC, 0x73));
    card.StoreTable(0, c.bad);
    // Marks the fourth page of the block that will receive the backup, so its old contents can be
    // recognised in backup.contents and again after Restore.
    card.StorePage(std::uint64_t{c.block} * 32 + 3, std::vector<std::uint8_t>(512, 0x33));
    rig.Attach(usbtest::kPath, card);
    thr::CancelRequestedFunctor_t cancel;
    usb::DataCardDevice_t device(cancel, usbtest::kPath);
    const usb::CardGeometry_t geometry = usb::FindCardGeometry(0xEC, 0x73).Get();
    usb::RawCard_t raw(device, geometry, true);
    usb::BadBlockTable_t table(device, geometry, raw);
    const usb::BadBlockTable_t::Backup_t backup = table.Backup();
    EXPECT_EQ(backup.block, c.block);
    ASSERT_EQ(backup.contents.size(), 16384u);
    EXPECT_EQ(backup.contents[3 * 512], 0x33);
    EXPECT_EQ(StoredTable(card, c.block).blocks, table.GetBadBlocks());
    // Given back, the block has its contents again and block 0 its table.
    table.Restore(backup);
    EXPECT_EQ(card.Data(std::uint64_t{c.block} * 16384 + 3 * 512, 512), std::vector<std::uint8_t>(512, 0x33));
    EXPECT_EQ(StoredTable(card, 0).blocks, table.GetBadBlocks());
  }
}

TEST(BadBlockTable, APartlyWrittenPageIsErasedAroundTheBytes) {
  SimRig_t rig;
  devsim::CardProgrammer card(ShapeOf(0xEC, 0x73));
  rig.Attach(usbtest::kPath, card);
  thr::CancelRequestedFunctor_t cancel;
  usb::DataCardDevice_t device(cancel, usbtest::kPath);
  usb::RawCard_t raw(device, usb::FindCardGeometry(0xEC, 0x73).Get(), true);
  const std::uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // The write starts 100 bytes into page 40 and ends inside it. The other bytes of the page must
  // read 0xFF.
  EXPECT_EQ(raw.Write(40 * 512 + 100, ten, 10), 10u);
  std::vector<std::uint8_t> expected(512, 0xFF);
  std::copy(ten, ten + 10, expected.begin() + 100);
  EXPECT_EQ(card.Data(40 * 512, 512), expected);
  std::vector<std::uint8_t> back(30);
  // This read covers ten erased bytes, the ten written ones and ten more erased ones, so neither
  // of its ends is on a page boundary.
  EXPECT_EQ(raw.Read(40 * 512 + 90, back.data(), back.size()), 30u);
  EXPECT_TRUE(std::equal(expected.begin() + 90, expected.begin() + 120, back.begin()));
  // A page that does not read back as written is a corrupted card.
  card.FlipOnRead(41, 3, 0);
  card.FlipOnRead(41, 9, 0);
  EXPECT_THROW(raw.Write(41 * 512, ten, 10), usb::CardCorrupted_t);
}

TEST(BadBlockTable, NumbersBeyondTheCardAreKeptButNotCounted) {
  SimRig_t rig;
  devsim::CardProgrammer card(ShapeOf(0xEC, 0x73));
  // The card has 1024 blocks, numbered 0 to 1023, so only block 3 is really on it. The count still
  // says 4, but the capacity loses one block.
  card.StoreTable(0, {3, 1024, 5000, 65535});
  rig.Attach(usbtest::kPath, card);
  thr::CancelRequestedFunctor_t cancel;
  usb::DataCard_t dataCard(cancel, usbtest::kPath);
  EXPECT_EQ(dataCard.GetBadBlockTable().GetCount(), 4u);
  EXPECT_EQ(dataCard.GetCapacity(), 1023u * 16384);
  usb::CardProgress_t progress(0, usb::Phase_t::Erase);
  dataCard.Erase(progress);
  // The numbers beyond the end must also survive an erase, which writes the table anew.
  EXPECT_EQ(StoredTable(card, 0).blocks, (std::set<std::uint16_t>{3, 1024, 5000, 65535}));
}

}  // namespace
