/*
 * Tests the coder that builds and checks the spare area of a card page, for pages of 256, 512 and
 * 2048 bytes. A coder works on a raw page, data followed by spare, and keeps a current page number
 * that goes into the spare area. That number has to be set before a page is encoded or verified.
 * The simulator has its own encoder, which serves as an independent reference. The rest covers the
 * special pages the check lets through, the mending of single bits, and the transfer between pages
 * and streams or memory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bin/BIN_memstream.h"
#include "bin/BIN_stringstream.h"
#include "devsim/DevSimCardProgrammer.h"
#include "usb/USB_Page.h"

namespace {

const usb::CardGeometry_t kSmall = usb::FindCardGeometry(0xEC, 0x79).Get();  // 512 + 16
const usb::CardGeometry_t kLarge = usb::FindCardGeometry(0xEC, 0xDA).Get();  // 2048 + 64
const usb::CardGeometry_t kTiny = usb::FindCardGeometry(0xEC, 0xEA).Get();   // 256 + 8

std::vector<std::uint8_t> RandomData(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> data(size);
  for (auto& b : data) b = static_cast<std::uint8_t>(random());
  return data;
}

// A raw page the program's coder built for the page number.
std::vector<std::uint8_t> Encoded(usb::Page_t& coder, const std::vector<std::uint8_t>& data, std::uint32_t page) {
  // The buffer has room for data and spare, but just the data size is copied. The page number must
  // be set before EncodeSpare, as it becomes part of the result.
  std::vector<std::uint8_t> raw(coder.GetRawSize());
  coder.SetPageNumber(page);
  std::memcpy(raw.data(), data.data(), coder.GetDataSize());
  coder.EncodeSpare(raw.data());
  return raw;
}

TEST(CardPages, TheCrcIsThePublishedMcrf4xxCheck) {
  const char* text = "123456789";
  // 0x6F91 is the check value of this CRC for the digits 1 to 9 with the start value 0xFFFF.
  // Testing both implementations against it keeps them from agreeing on the same mistake.
  EXPECT_EQ(usb::Crc16(0xFFFF, reinterpret_cast<const std::uint8_t*>(text), 9), 0x6F91);
  EXPECT_EQ(devsim::CardCrc16(reinterpret_cast<const std::uint8_t*>(text), 9), 0x6F91);
}

TEST(CardPages, TheProgramAndTheProgrammerBuildTheSameSpareArea) {
  for (const usb::CardGeometry_t& g : {kTiny, kSmall, kLarge}) {
    const auto coder = usb::MakePageCoder(g);
    for (unsigned seed = 1; seed <= 5; ++seed) {
      const auto data = RandomData(coder->GetDataSize(), seed);
      std::vector<std::uint8_t> theirs(data);
      // The simulator's encoder extends the vector by the spare area, so the comparison below
      // covers the raw page in full. The page numbers run from 1001 to 1005.
      devsim::EncodeCardPage(theirs, coder->GetDataSize(), coder->GetSpareSize(), 1000 + seed);
      EXPECT_EQ(Encoded(*coder, data, 1000 + seed), theirs) << coder->GetDataSize() << " " << seed;
    }
  }
}

TEST(CardPages, ErasedPagesPassWhateverTheirNumberAndZeroPagesOnlyAsPageZero) {
  for (const usb::CardGeometry_t& g : {kSmall, kLarge}) {
    const auto coder = usb::MakePageCoder(g);
    std::vector<std::uint8_t> erased(coder->GetRawSize(), 0xFF);
    // The number takes three bytes in the spare area, so 0xFFFFFF is the largest, and it is also
    // what an erased page would show there.
    for (std::uint32_t page : {0u, 1u, 77u, 0xFFFFFFu}) {
      coder->SetPageNumber(page);
      EXPECT_NO_THROW(coder->Verify(erased.data()));
    }
  }
  const auto coder = usb::MakePageCoder(kSmall);
  std::vector<std::uint8_t> zero(coder->GetRawSize(), 0);
  EXPECT_TRUE(coder->CheckFails(zero.data()));
  const auto copy = zero;
  // Correct must leave a page alone that it cannot mend. Changing a bit here would turn one kind
  // of damage into another.
  coder->Correct(zero.data());
  EXPECT_EQ(zero, copy);
  coder->SetPageNumber(0);
  // The same zero bytes pass as page 0 and fail as page 3, so the outcome rests on the coder's
  // current number.
  EXPECT_NO_THROW(coder->Verify(zero.data()));
  coder->SetPageNumber(3);
  EXPECT_THROW(coder->Verify(zero.data()), usb::PageCorrupted_t);
}

TEST(CardPages, OneFlippedBitIsMendedAndTwoAreACorruptedPage) {
  struct Case_t {
    usb::CardGeometry_t geometry;
    std::size_t byte;
    int bit;
  };
  // Data bytes at both ends and in the middle, and a spare byte of the page
  // number.
  const Case_t cases[] = {{kSmall, 0, 0}, {kSmall, 511, 7}, {kSmall, 200, 3}, {kSmall, 513, 2},
                          {kLarge, 0, 5}, {kLarge, 2047, 0}, {kLarge, 1000, 6}, {kLarge, 2048 + 3, 0},
                          {kTiny, 255, 1}, {kTiny, 17, 4}};
  for (const Case_t& c : cases) {
    const auto coder = usb::MakePageCoder(c.geometry);
    SCOPED_TRACE(std::to_string(coder->GetDataSize()) + " byte " + std::to_string(c.byte));
    const auto good = Encoded(*coder, RandomData(coder->GetDataSize(), 7), 42);
    auto bad = good;
    bad[c.byte] ^= static_cast<std::uint8_t>(1 << c.bit);
    coder->SetPageNumber(42);
    // Verify repairs the buffer in place, so bad equals good afterwards.
    coder->Verify(bad.data());
    EXPECT_EQ(bad, good);
    // The first bit has just been mended and is flipped again before a second one is added. The
    // modulo keeps the second flip within the data and in another byte: 511 + 100 gives 611 % 512
    // = 99.
    bad[c.byte] ^= static_cast<std::uint8_t>(1 << c.bit);
    bad[(c.byte + 100) % coder->GetDataSize()] ^= 0x10;
    try {
      coder->Verify(bad.data());
      ADD_FAILURE() << "two flipped bits accepted";
    } catch (const usb::PageCorrupted_t& error) {
      // The exception carries the number the coder was set to, 42, which the message shows as
      // 0x2A.
      EXPECT_EQ(error.GetPage(), 42u);
      EXPECT_EQ(error.GetMessage(), L"Data card is corrupted at page 0x2A");
    }
  }
}

TEST(CardPages, AFlippedBitOfTheStoredCodeLeavesTheData) {
  const auto coder = usb::MakePageCoder(kLarge);
  const auto good = Encoded(*coder, RandomData(2048, 3), 9);
  for (int bit : {0, 1, 13, 31}) {
    auto raw = good;
    // The code fills the last four of the 64 spare bytes, so bit 13 is bit 5 of its second byte.
    raw[2048 + 60 + bit / 8] ^= static_cast<std::uint8_t>(1 << (bit % 8));
    EXPECT_TRUE(coder->CheckFails(raw.data()));
    coder->Correct(raw.data());
    // The comparison stops before the code itself: the data and the other spare bytes must be
    // unchanged, whatever Correct does with the code.
    EXPECT_TRUE(std::equal(raw.begin(), raw.begin() + 2048 + 60, good.begin())) << bit;
  }
}

TEST(CardPages, TheProgrammersStampIsAcceptedOnlyAsPageZero) {
  const auto coder = usb::MakePageCoder(kSmall);
  std::vector<std::uint8_t> raw(coder->GetRawSize(), 0);
  // The rest of the page stays zero, spare area included, so no valid check values help this page
  // through. It passes as page 0 alone.
  std::memcpy(raw.data(), "isa prog C93KI5F4/", 18);
  coder->SetPageNumber(0);
  EXPECT_NO_THROW(coder->Verify(raw.data()));
  coder->SetPageNumber(5);
  EXPECT_THROW(coder->Verify(raw.data()), usb::PageCorrupted_t);
}

TEST(CardPages, AShortSourceFillsThePageWithErasedBytesThenEnds) {
  for (const usb::CardGeometry_t& g : {kSmall, kLarge}) {
    const auto coder = usb::MakePageCoder(g);
    const std::vector<std::uint8_t> source(100, 0x42);
    bin::imemstream stream(source.data(), static_cast<std::uint32_t>(source.size()));
    std::vector<std::uint8_t> raw(coder->GetRawSize());
    coder->SetPageNumber(0);
    // The result is the full data size and not the 100 bytes the source had, because the padding
    // belongs to the page.
    EXPECT_EQ(coder->FillFromStream(raw.data(), stream), coder->GetDataSize());
    EXPECT_TRUE(std::all_of(raw.begin(), raw.begin() + 100, [](std::uint8_t b) { return b == 0x42; }));
    EXPECT_TRUE(std::all_of(raw.begin() + 100, raw.begin() + static_cast<std::ptrdiff_t>(coder->GetDataSize()),
                            [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(coder->FillFromStream(raw.data(), stream), 0u);
    // Two calls have moved the number on by one in total, so the empty call at the end of the
    // source uses up no page.
    EXPECT_EQ(coder->GetPageNumber(), 1u);
    // The page was encoded as number 0, so the coder has to go back to it before verifying.
    coder->SetPageNumber(0);
    EXPECT_NO_THROW(coder->Verify(raw.data()));
  }
}

TEST(CardPages, TheTablePageReadsAsZerosThroughTheMaskButNotIntoMemory) {
  const auto coder = usb::MakePageCoder(kSmall);
  const auto data = RandomData(512, 11);
  // The table of this geometry starts at byte 512, which makes it page 1.
  auto raw = Encoded(*coder, data, 1);
  coder->SetMask(true);
  coder->SetPageNumber(1);
  bin::stringstream out;
  coder->DrainToStream(raw.data(), out);
  ASSERT_EQ(out.GetSize(), 512u);
  EXPECT_EQ(out.GetData(), std::vector<std::uint8_t>(512, 0));
  const std::vector<std::uint8_t> zeros(512, 0);
  bin::imemstream image(zeros.data(), 512);
  bool equal = false;
  coder->SetPageNumber(1);
  // The page is built again so that the comparison does not depend on what the drain left in the
  // buffer.
  raw = Encoded(*coder, data, 1);
  coder->SetMask(true);
  // An image of zeros counts as equal although the page holds random data, which lets an image
  // read from a card verify against it.
  EXPECT_EQ(coder->CompareWithStream(raw.data(), image, equal), 512u);
  EXPECT_TRUE(equal);
  std::vector<std::uint8_t> copy(512);
  coder->SetPageNumber(1);
  // The mask is still on, yet memory receives the real bytes. Code that needs the table itself
  // reads it this way.
  EXPECT_EQ(coder->DrainToMemory(raw.data(), copy.data(), 512, 0), 512u);
  EXPECT_EQ(copy, data);
  // Any other page keeps its bytes through the mask.
  auto other = Encoded(*coder, data, 2);
  coder->SetMask(true);
  bin::stringstream second;
  coder->DrainToStream(other.data(), second);
  EXPECT_EQ(second.GetData(), data);
}

}  // namespace
