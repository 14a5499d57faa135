#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "thr/THR_CancelRequested.h"
#include "usb/USB_AvtnCard.h"
#include "usb/tests/USB_SimRig.h"

namespace {

using usbtest::ShapeOf;
using usbtest::SimRig_t;

constexpr std::uint64_t kOldPlace = 0x7EBFE00;

std::uint32_t WordAt(const devsim::CardProgrammer& card, std::uint64_t address) {
  const auto bytes = card.Data(address, 4);
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data(), 4);
  return value;
}

// Puts a word into a page of the card, the rest of the page erased.
void StoreWord(devsim::CardProgrammer& card, std::uint64_t address, std::uint32_t value) {
  const std::uint64_t page = address / card.PageBytes();
  std::vector<std::uint8_t> data = card.Data(page * card.PageBytes(), card.PageBytes());
  std::memcpy(&data[address % card.PageBytes()], &value, 4);
  card.StorePage(page, data);
}

struct Aviation_t {
  explicit Aviation_t(unsigned char device = 0x79) : sim(ShapeOf(0xEC, device)) {
    sim.StoreTable(0, {});
    rig.Attach(L"krvx1300-0", sim);
  }
  usb::AvtnNandDataCard_t& Open() {
    card = std::make_unique<usb::AvtnNandDataCard_t>(cancel, L"krvx1300-0");
    return *card;
  }
  SimRig_t rig;
  devsim::CardProgrammer sim;
  thr::CancelRequestedFunctor_t cancel;
  std::unique_ptr<usb::AvtnNandDataCard_t> card;
};

TEST(AviationCard, AnIdentifierAtTheOldPlaceMovesToTheNewOne) {
  Aviation_t a;
  StoreWord(a.sim, kOldPlace, 0x12345678);
  usb::AvtnNandDataCard_t& card = a.Open();
  EXPECT_EQ(WordAt(a.sim, 502), 0x12345678u);
  EXPECT_EQ(WordAt(a.sim, kOldPlace), 0xFFFFFFFFu);
  const std::size_t programs = a.sim.Programs();
  EXPECT_EQ(card.GetUnitId(), 0x12345678u);
  EXPECT_EQ(a.sim.Programs(), programs);
}

TEST(AviationCard, ACardWithoutAnIdentifierGetsOneAndKeepsItsTable) {
  for (std::uint32_t missing : {0u, 0xFFFFFFFFu, 0x37303630u}) {
    SCOPED_TRACE(missing);
    Aviation_t a;
    a.sim.StoreTable(0, {9, 10}, 1, 0, 77);
    if (missing != 0xFFFFFFFFu) StoreWord(a.sim, 502, missing);
    const auto table = a.sim.RawPage(1);
    usb::AvtnNandDataCard_t& card = a.Open();
    const std::uint32_t id = card.GetUnitId();
    EXPECT_TRUE(usb::IsValidUnitId(id));
    EXPECT_EQ(WordAt(a.sim, 502), id);
    EXPECT_EQ(a.sim.RawPage(1), table);
  }
  EXPECT_FALSE(usb::IsValidUnitId(0x37303630u));
  EXPECT_TRUE(usb::IsValidUnitId(0x30363037u));
}

TEST(AviationCard, RegionsLieInTheirOrderAndTheTerrainTakesTheRest) {
  Aviation_t a;
  usb::AvtnNandDataCard_t& card = a.Open();
  const std::uint64_t capacity = card.GetCapacity();
  EXPECT_EQ(card.GetRegionSize(usb::kTerrainRegion), capacity - 0x1E00000);
  EXPECT_EQ(card.GetRegionSize(usb::kBasemapRegion), 0xA00000u - 1024);
  EXPECT_EQ(card.GetRegionStart(usb::kAirportRegion), 0x1200000u);
  const std::uint64_t obstacles = card.GetRegionSize(usb::kObstacleRegion);
  std::wstring message;
  EXPECT_FALSE(card.PrepareRegion(usb::kObstacleRegion, obstacles + 1, message));
  EXPECT_EQ(message, L"The obstacle data will not fit on the data card.");
  EXPECT_EQ(WordAt(a.sim, 104), 0xFFFFFFFFu);
  message.clear();
  EXPECT_TRUE(card.PrepareRegion(usb::kObstacleRegion, obstacles, message));
  EXPECT_TRUE(message.empty());
  EXPECT_EQ(WordAt(a.sim, 104), obstacles);
  const auto header = a.sim.Data(0, 120);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.data()) + 16), "obstacle.odb");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.data()) + 64), "esn.txt");
  EXPECT_EQ(WordAt(a.sim, 84), 0xA00000u);
  EXPECT_EQ(WordAt(a.sim, 96), 502u);
  // The identifier lives on in the same block.
  EXPECT_EQ(WordAt(a.sim, 502), card.GetUnitId());
  // A second region keeps the first one's size.
  EXPECT_TRUE(card.PrepareRegion(usb::kBasemapRegion, 4096, message));
  EXPECT_EQ(WordAt(a.sim, 100), 4096u);
  EXPECT_EQ(WordAt(a.sim, 104), obstacles);
  try {
    card.GetRegionStart(7);
    ADD_FAILURE();
  } catch (const usb::AvtnRegionInvalid_t& error) {
    EXPECT_EQ(error.GetMessage(), L"Region 7 is not a valid region number for transfer to an aviation data card.");
  }
  EXPECT_THROW(card.PrepareRegion(7, 1, message), usb::AvtnRegionInvalid_t);
}

TEST(AviationCard, OtherCardsAreUnknownAviationCards) {
  Aviation_t a(0x76);
  try {
    a.Open();
    ADD_FAILURE();
  } catch (const usb::AvtnDataCardUnknown_t& error) {
    EXPECT_EQ(error.GetMessage(),
              L"Unknown aviation data card geometry\n  DevSize: 26\n  BlockSize: 14\n  PageSize: 9\n  SpareSize: 16\n"
              L"  EraseBytes: 3\n  ReadWriteBytes: 4\n");
  }
  const int expected[][3] = {{0xEC, 0x79, 1}, {0xEC, 0xDA, 2}, {0x89, 0xA2, 3}, {0x01, 0xAD, 3},
                             {0x01, 0x41, 4}, {0xEC, 0x76, 0}, {0x20, 0x73, 0}};
  for (const auto& row : expected)
    EXPECT_EQ(usb::ClassifyAvtnGeometry(usb::FindCardGeometry(row[0], row[1]).Get()), row[2]) << row[1];
}

TEST(AviationCard, TheLargeCardTakesItsLayoutFromItsHeaderWhenItIsSound) {
  struct Case_t {
    std::uint32_t starts[4];
    std::uint32_t idAddress;
    bool sound;
  };
  const Case_t cases[] = {{{2048, 0x100000, 0x200000, 0x400000}, 0x80000, true},
                          {{2048, 0x200000, 0x100000, 0x400000}, 0x80000, false},
                          {{2048, 0x100000, 0x200000, 0x400000}, 0x20000000, false},
                          {{2048, 0x100000, 0x200000, 0x30000000}, 0x80000, false}};
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.idAddress);
    Aviation_t a(0xDA);
    std::vector<std::uint8_t> header(2048, 0xFF);
    for (int i = 0; i < 4; ++i) std::memcpy(&header[80 + 4 * i], &c.starts[i], 4);
    std::memcpy(&header[96], &c.idAddress, 4);
    a.sim.StorePage(0, header);
    if (!c.sound) {
      EXPECT_THROW(a.Open(), usb::AvtnDataCardUnknown_t);
      continue;
    }
    usb::AvtnNandDataCard_t& card = a.Open();
    EXPECT_EQ(card.GetRegionStart(usb::kAirportRegion), 0x200000u);
    EXPECT_EQ(card.GetRegionSize(usb::kObstacleRegion), 0x100000u);
    EXPECT_EQ(WordAt(a.sim, c.idAddress), card.GetUnitId());
    EXPECT_TRUE(usb::IsValidUnitId(card.GetUnitId()));
  }
}

TEST(AviationCard, TheShuffledGeneratorRepeatsForASeed) {
  usb::ShuffledRandom_t a(42), b(42), c(43);
  std::vector<int> first, second, third;
  for (int i = 0; i < 16; ++i) {
    first.push_back(a.NextByte());
    second.push_back(b.NextByte());
    third.push_back(c.NextByte());
  }
  EXPECT_EQ(first, second);
  EXPECT_NE(first, third);
  EXPECT_TRUE(usb::IsValidUnitId(usb::MakeUnitId()));
}

}  // namespace
