/*
 * Drives whole-card operations against a simulated programmer: reading, writing, erasing,
 * verifying and blank checks. The card offers a continuous byte space in which bad blocks are
 * skipped and block 0 keeps its table, so the tests compare logical offsets with the physical
 * bytes in the simulator. Card_t prepares the simulated card and attaches it, and Open then
 * creates the card object under test. Faults are injected after opening where the opening itself
 * has to succeed.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "bin/BIN_memstream.h"
#include "bin/BIN_stringstream.h"
#include "thr/THR_CancelRequested.h"
#include "usb/USB_DataCard.h"
#include "usb/tests/USB_SimRig.h"

namespace {

using usbtest::ShapeOf;
using usbtest::ReadStarts;
using usbtest::SimRig_t;

// The C++ standard fixes the output of mt19937, so one seed gives the same image on every platform
// and a failure can be repeated.
std::vector<std::uint8_t> Image(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}


// Bundles the rig, the simulated card and the card object of one test. The members are destroyed
// in reverse order, so the card object goes first, while the simulator and the cancel functor it
// was opened with still exist.
struct Card_t {
  explicit Card_t(const devsim::CardShape& shape, const std::vector<std::uint16_t>& bad = {},
                  std::uint8_t reserved = 0)
      : sim(shape) {
    // With neither bad blocks nor a reserved count the card stays without a table, and opening it
    // has to create an empty one.
    if (!bad.empty() || reserved) sim.StoreTable(0, bad, 0, reserved);
    rig.Attach(usbtest::kPath, sim);
  }
  // Opening is kept apart from construction so that a test can change the simulator first. The
  // returned reference ends with the fixture or with the next Open.
  usb::DataCard_t& Open() {
    card = std::make_unique<usb::DataCard_t>(cancel, usbtest::kPath);
    return *card;
  }
  SimRig_t rig;
  devsim::CardProgrammer sim;
  thr::CancelRequestedFunctor_t cancel;
  std::unique_ptr<usb::DataCard_t> card;
};

TEST(DataCard, BadBlocksAreLeftOutOfTheByteSpace) {
  Card_t c(ShapeOf(0xEC, 0x73), {3});
  usb::DataCard_t& card = c.Open();
  EXPECT_EQ(card.GetCapacity(), 1023u * 16384);
  // Each logical block gets its own number in its first page. With block 3 bad, logical 2, 3 and 4
  // lie in physical 2, 4 and 5.
  for (std::uint32_t block : {2u, 3u, 4u}) c.sim.StorePage((block + (block >= 3)) * 32, std::vector<std::uint8_t>(512, static_cast<std::uint8_t>(block)));
  // Opening has already read from the card, and those calls must not appear among the read starts
  // checked below.
  c.sim.ClearCalls();
  std::vector<std::uint8_t> bytes(3 * 16384);
  card.Read(2 * 16384, bytes.data(), bytes.size());
  // Logical 2 is physical 2; logical 3 and 4 are physical 4 and 5, one run.
  EXPECT_EQ(ReadStarts(c.sim), (std::vector<std::uint64_t>{2 * 16384, 4 * 16384}));
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[16384], 3);
  EXPECT_EQ(bytes[2 * 16384], 4);
  Card_t reserved(ShapeOf(0xEC, 0x73), {3}, 16);
  // The reserved count is taken off the capacity in bytes: 1023 * 16384 - 16 = 16760816.
  EXPECT_EQ(reserved.Open().GetCapacity(), 1023u * 16384 - 16);
}

TEST(DataCard, AnImageGoesOnAroundTheTableAndComesBackWithZerosThere) {
  for (const auto& shape : {ShapeOf(0xEC, 0xEA, 2), ShapeOf(0xEC, 0xF1)}) {
    SCOPED_TRACE(int(shape.device));
    Card_t c(shape, {5});
    usb::DataCard_t& card = c.Open();
    const std::uint32_t block = card.GetBlockSize();
    // Images carry zeros where the card keeps its table.
    std::vector<std::uint8_t> image = Image(shape.device == 0xF1 ? 12 * block + 700 : 600 * block + 100, 1);
    std::fill(image.begin() + shape.bbtOffset, image.begin() + shape.bbtOffset + shape.bbtSize, 0);
    const std::vector<std::uint8_t> table = c.sim.Data(shape.bbtOffset, shape.bbtSize);
    // What the image holds there never reaches the card.
    std::vector<std::uint8_t> written = image;
    // The 0x77 bytes would show up in the table area if WriteAll copied them there.
    std::fill(written.begin() + shape.bbtOffset, written.begin() + shape.bbtOffset + shape.bbtSize, 0x77);
    bin::imemstream in(written.data(), written.size());
    usb::CardProgress_t progress(0, usb::Phase_t::Erase);
    card.WriteAll(in, image.size(), progress);
    EXPECT_EQ(progress.GetPhase(), usb::Phase_t::Write);
    EXPECT_EQ(progress.GetPosition(), progress.GetTotal());
    EXPECT_EQ(c.sim.Data(shape.bbtOffset, shape.bbtSize), table);
    bin::stringstream out;
    card.ReadAll(out, progress);
    EXPECT_EQ(progress.GetPhase(), usb::Phase_t::Read);
    const std::vector<std::uint8_t>& back = out.GetData();
    // The whole card comes back, not just the image: every block but the bad one, with 0xFF after
    // the end of the image.
    ASSERT_EQ(back.size(), card.GetCardSize() - block);
    std::vector<std::uint8_t> expected = image;
    expected.resize(back.size(), 0xFF);
    EXPECT_TRUE(back == expected);
    // The block after the bad one holds the image's sixth block.
    EXPECT_EQ(c.sim.Data(6 * std::uint64_t{block}, 64), std::vector<std::uint8_t>(image.begin() + 5 * block, image.begin() + 5 * block + 64));
    bin::imemstream whole(image.data(), image.size());
    // The unaltered image passes because its zeros match what the table area reads as.
    EXPECT_TRUE(card.Verify(whole, image.size(), progress));
    // A shorter image passes too, as only the given length is compared and the data after it does
    // not count.
    std::vector<std::uint8_t> shorter(image.begin(), image.begin() + 3 * block + 17);
    bin::imemstream part(shorter.data(), shorter.size());
    EXPECT_TRUE(card.Verify(part, shorter.size(), progress));
    std::vector<std::uint8_t> changed = image;
    // The changed byte lies in the last, partly filled page, so Verify has to compare up to the
    // very end of the image.
    changed[image.size() - 2] ^= 1;
    bin::imemstream other(changed.data(), changed.size());
    EXPECT_FALSE(card.Verify(other, changed.size(), progress));
    EXPECT_FALSE(card.IsBlank(progress));
  }
}

TEST(DataCard, TheSecondChipsPagesCarryNumbersAfterTheFirstChips) {
  Card_t c(ShapeOf(0xEC, 0xEA, 2));
  usb::DataCard_t& card = c.Open();
  const std::vector<std::uint8_t> image = Image(2 * 1024 * 1024 + 4096, 2);
  bin::imemstream in(image.data(), image.size());
  usb::CardProgress_t progress(0, usb::Phase_t::Erase);
  card.WriteAll(in, image.size(), progress);
  // A chip of 2 MiB has 8192 pages of 256 bytes, so page 8192 is the first of the second chip. Its
  // spare area holds the number in three bytes, lowest first, and numbering does not restart at 0.
  const std::vector<std::uint8_t> raw = c.sim.RawPage(8192);
  EXPECT_EQ(raw[256] | (raw[257] << 8) | (raw[258] << 16), 8192);
  EXPECT_TRUE(std::equal(raw.begin(), raw.begin() + 256, image.begin() + 2 * 1024 * 1024));
  std::vector<std::uint8_t> back(4096);
  card.Read(2 * 1024 * 1024, back.data(), back.size());
  EXPECT_TRUE(std::equal(back.begin(), back.end(), image.begin() + 2 * 1024 * 1024));
}

TEST(DataCard, EraseKeepsTheTableAndLeavesTheCardBlank) {
  Card_t c(ShapeOf(0xEC, 0xEA, 2), {1, 600});
  usb::DataCard_t& card = c.Open();
  const std::vector<std::uint8_t> image = Image(100 * 4096, 3);
  bin::imemstream in(image.data(), image.size());
  usb::CardProgress_t progress(0, usb::Phase_t::Erase);
  card.WriteAll(in, image.size(), progress);
  const std::vector<std::uint8_t> table = c.sim.Data(512, 512);
  card.Erase(progress);
  EXPECT_EQ(progress.GetPhase(), usb::Phase_t::Erase);
  // The total is the card's full block count, 2 * 2 MiB / 4096 = 1024, although two of the blocks
  // are bad.
  EXPECT_EQ(progress.GetTotal(), 1024u);
  EXPECT_EQ(progress.GetPosition(), 1024u);
  EXPECT_EQ(c.sim.Data(512, 512), table);
  // The copy went to block 2 and was erased with the rest.
  EXPECT_EQ(c.sim.Data(2 * 4096 + 512, 512), std::vector<std::uint8_t>(512, 0xFF));
  EXPECT_EQ(c.sim.Data(0, 512), std::vector<std::uint8_t>(512, 0xFF));
  // The table is still in block 0 at this point, so the blank check has to pass over it.
  EXPECT_TRUE(card.IsBlank(progress));
  EXPECT_EQ(progress.GetPhase(), usb::Phase_t::BlankCheck);
  EXPECT_EQ(card.GetBadBlockTable().GetBadBlocks(), (std::set<std::uint16_t>{1, 600}));
}

TEST(DataCard, WritesAndRangeErasesOfTheByteSpace) {
  Card_t c(ShapeOf(0xEC, 0x73), {4});
  usb::DataCard_t& card = c.Open();
  const std::vector<std::uint8_t> data = Image(6 * 16384, 4);
  thr::Progress_t progress(6 * 16384);
  // Six blocks of data go to physical 0, 1, 2, 3, 5 and 6. The part meant for offset 512 is not
  // stored, which is why the later comparison covers just the first 512 bytes.
  card.Write(0, data.data(), data.size(), progress);
  EXPECT_EQ(progress.GetPosition(), 6u * 16384);
  // Block 0's table stays; logical block 4 went to physical 5.
  usb::BadBlockRecord_t record;
  const auto table = c.sim.Data(512, 512);
  ASSERT_TRUE(record.Parse(table.data(), table.size()));
  EXPECT_EQ(c.sim.Data(5 * 16384, 16384), std::vector<std::uint8_t>(data.begin() + 4 * 16384, data.begin() + 5 * 16384));
  thr::Progress_t erased(3 * 16384);
  // The range is logical too: it covers blocks 3, 4 and 5, which are physical 3, 5 and 6.
  card.EraseRange(3 * 16384, 3 * 16384, erased);
  EXPECT_EQ(erased.GetPosition(), 3u * 16384);
  std::vector<std::uint8_t> back(6 * 16384);
  card.Read(0, back.data(), back.size());
  EXPECT_TRUE(std::equal(back.begin(), back.begin() + 512, data.begin()));
  EXPECT_TRUE(std::all_of(back.begin() + 3 * 16384, back.end(), [](std::uint8_t b) { return b == 0xFF; }));
  // A range from block 0 erases it and keeps the table.
  thr::Progress_t first(16384);
  card.EraseRange(0, 16384, first);
  EXPECT_EQ(c.sim.Data(512, 512), table);
  EXPECT_EQ(c.sim.Data(0, 512), std::vector<std::uint8_t>(512, 0xFF));
  // Block 1 lies just behind the erased range and must keep its data.
  EXPECT_EQ(c.sim.Data(16384, 64), std::vector<std::uint8_t>(data.begin() + 16384, data.begin() + 16384 + 64));
}

TEST(DataCard, FaultsOfTheCardEndInItsErrors) {
  {
    Card_t c(ShapeOf(0xEC, 0x73));
    c.sim.SetCardPresent(false);
    EXPECT_THROW(c.Open(), usb::DataCardMissing_t);
  }
  {
    devsim::CardShape unknown = ShapeOf(0xEC, 0x73);
    // No row of the geometry table has device code 0x12, so the card is present but unknown.
    unknown.device = 0x12;
    Card_t c(unknown);
    EXPECT_THROW(c.Open(), usb::DataCardUnknown_t);
  }
  {
    // A card pulled halfway through an image.
    Card_t c(ShapeOf(0xEC, 0x73));
    usb::DataCard_t& card = c.Open();
    const std::vector<std::uint8_t> image = Image(200 * 1024, 5);
    bin::imemstream in(image.data(), image.size());
    usb::CardProgress_t progress(0, usb::Phase_t::Erase);
    // Set after Open, so the opening succeeds and the failure falls into the write.
    c.sim.PullCardAfter(50 * 1024);
    EXPECT_THROW(card.WriteAll(in, image.size(), progress), usb::EzUsbDeviceError_t);
  }
  {
    // A bit that flips on every read is mended; a page that cannot be read
    // ends the read.
    Card_t c(ShapeOf(0xEC, 0x73));
    usb::DataCard_t& card = c.Open();
    const std::vector<std::uint8_t> data = Image(16384, 6);
    thr::Progress_t progress;
    card.Write(16384, data.data(), data.size(), progress);
    // Block 1 starts at page 32, so this is its eighth page, with bit 3 of byte 100 flipped.
    c.sim.FlipOnRead(32 + 7, 100, 3);
    std::vector<std::uint8_t> back(16384);
    card.Read(16384, back.data(), back.size());
    EXPECT_EQ(back, data);
    c.sim.MakeUnreadable(32 + 9);
    EXPECT_THROW(card.Read(16384, back.data(), back.size()), usb::PageCorrupted_t);
    // A programmer that hands over less than it was asked for.
    c.sim.ShortenBulk(0);
    // Page 0 itself is readable, so the error comes from the short transfer and not from the page
    // made unreadable above.
    EXPECT_THROW(card.Read(0, back.data(), 512), usb::EzUsbDeviceError_t);
  }
}

}  // namespace
