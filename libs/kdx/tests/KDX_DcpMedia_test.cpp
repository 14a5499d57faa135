// The data-card medium and its block cache over devsim's simulated
// programmer: what reaches the card for reads and writes, which blocks the
// two caches keep, the write-back and its failures.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "devsim/DevSimCardProgrammer.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "kdx/devices/KDX_DcpMedia.h"
#include "thr/THR_CancelRequested.h"
#include "usb/USB_Exception.h"
#include "usb/tests/USB_SimRig.h"

namespace {

constexpr std::uint32_t kBlock = 16384;
// The card's table area in its first block: 512 bytes from byte 512.
constexpr std::uint32_t kTable = 512;

// The medium's position of a card byte after the table area.
std::uint32_t At(std::uint32_t cardAddress) { return cardAddress - kTable; }

struct MediaRig_t {
  explicit MediaRig_t(bool highSpeed = false) : sim(usbtest::ShapeOf(0xEC, 0x73), highSpeed) {
    rig.Attach(usbtest::kPath, sim);
  }
  glo::SmartPtr_t<kdx::DcpMedia_t> Open(bool readOnly = false) {
    auto media = glo::SmartPtr_t<kdx::DcpMedia_t>(new kdx::DcpMedia_t(usbtest::kPath, cancel, readOnly));
    sim.ClearCalls();
    erasesAtOpen = sim.Erases();
    return media;
  }
  // Block erases since the medium was opened (opening a fresh card writes
  // its table).
  std::size_t Erases() const { return sim.Erases() - erasesAtOpen; }
  std::size_t erasesAtOpen = 0;
  void ReadBlock(kdx::DcpMedia_t& media, std::uint32_t index, std::uint32_t offset = 0) {
    std::uint8_t byte = 0;
    media.Seek(At(index * kBlock + offset));
    media.Read(&byte, 1);
  }
  usbtest::SimRig_t rig;
  devsim::CardProgrammer sim;
  thr::CancelRequestedFunctor_t cancel;
};

}  // namespace

TEST(DcpMedia, AnAccessAcrossABlockBoundaryTouchesEachBlockOnce) {
  MediaRig_t r;
  auto media = r.Open();
  EXPECT_EQ(media->GetBlockSize(), kBlock);
  std::vector<std::uint8_t> bytes(200, 0x5A);
  media->Seek(At(3 * kBlock - 100));
  media->Write(bytes.data(), 200);
  EXPECT_EQ(usbtest::ReadStarts(r.sim), (std::vector<std::uint64_t>{2 * kBlock, 3 * kBlock}));
  EXPECT_EQ(media->GetUseCount(2 * kBlock), 1u);
  EXPECT_EQ(media->GetUseCount(3 * kBlock), 1u);
  r.sim.ClearCalls();
  std::vector<std::uint8_t> back(200);
  media->Seek(At(3 * kBlock - 100));
  EXPECT_EQ(media->Read(back.data(), 200), 200u);
  EXPECT_EQ(back, bytes);
  EXPECT_TRUE(usbtest::ReadStarts(r.sim).empty());
  EXPECT_EQ(media->GetUseCount(2 * kBlock), 2u);
  EXPECT_EQ(media->GetUseCount(3 * kBlock), 2u);
}

TEST(DcpMedia, TwoWritesIntoOneBlockAreErasedAndWrittenOnceAtTheFlushOrTheEnd) {
  for (bool flush : {true, false}) {
    SCOPED_TRACE(flush ? "flush" : "end");
    MediaRig_t r;
    auto media = r.Open();
    const std::uint8_t first[3] = {1, 2, 3}, second[2] = {7, 8};
    media->Seek(At(5 * kBlock + 10));
    media->Write(first, 3);
    media->Seek(At(5 * kBlock + 4000));
    media->Write(second, 2);
    EXPECT_EQ(r.Erases(), 0u);
    const std::size_t programs = r.sim.Programs();
    if (flush) {
      media->Flush();
      EXPECT_EQ(r.Erases(), 1u);
      // A flushed block is clean: the end writes nothing more.
      media->Flush();
    }
    media = nullptr;
    EXPECT_EQ(r.Erases(), 1u);
    EXPECT_EQ(r.sim.Programs() - programs, kBlock / 512);
    EXPECT_EQ(r.sim.Data(5 * kBlock + 10, 3), std::vector<std::uint8_t>(first, first + 3));
    EXPECT_EQ(r.sim.Data(5 * kBlock + 4000, 2), std::vector<std::uint8_t>(second, second + 2));
  }
}

TEST(DcpMedia, FrequentBlocksStayAndBlocksUsedOnceGoToTheRecentCache) {
  MediaRig_t r;
  auto media = r.Open();
  // Blocks 1 to 60 twice each: the frequent cache is full of count 2.
  for (int pass = 0; pass < 2; ++pass)
    for (std::uint32_t b = 1; b <= 60; ++b) r.ReadBlock(*media, b, pass);
  EXPECT_EQ(usbtest::ReadStarts(r.sim).size(), 60u);
  r.ReadBlock(*media, 61);
  EXPECT_FALSE(media->IsFrequent(61 * kBlock));
  EXPECT_TRUE(media->IsRecent(61 * kBlock));
  for (std::uint32_t b = 1; b <= 60; ++b) EXPECT_TRUE(media->IsFrequent(b * kBlock)) << b;

  // Block 1 and 2 lose their lead: blocks 3 to 60 are read a third time.
  // A block read twice is as used as the least used frequent ones and
  // takes the place of the oldest of them, block 1.
  for (std::uint32_t b = 3; b <= 60; ++b) r.ReadBlock(*media, b);
  r.ReadBlock(*media, 70);
  EXPECT_TRUE(media->IsRecent(70 * kBlock));
  r.sim.ClearCalls();
  r.ReadBlock(*media, 70, 1);
  EXPECT_TRUE(usbtest::ReadStarts(r.sim).empty());
  EXPECT_EQ(media->GetUseCount(70 * kBlock), 2u);
  // Found in the recent cache, it stays there until it is loaded again.
  media = r.Open();
  for (int pass = 0; pass < 2; ++pass)
    for (std::uint32_t b = 1; b <= 60; ++b) r.ReadBlock(*media, b, pass);
  for (std::uint32_t b = 3; b <= 60; ++b) r.ReadBlock(*media, b);
  r.ReadBlock(*media, 80);
  r.ReadBlock(*media, 81);
  r.ReadBlock(*media, 82);
  r.ReadBlock(*media, 83);
  r.ReadBlock(*media, 84);  // evicts 80 from the recent cache
  r.sim.ClearCalls();
  r.ReadBlock(*media, 80);  // count 2, loaded again: replaces block 1
  EXPECT_EQ(usbtest::ReadStarts(r.sim), (std::vector<std::uint64_t>{80 * kBlock}));
  EXPECT_TRUE(media->IsFrequent(80 * kBlock));
  EXPECT_FALSE(media->IsFrequent(1 * kBlock));
  EXPECT_TRUE(media->IsFrequent(2 * kBlock));
}

TEST(DcpMedia, AFifthRecentBlockEvictsTheLeastRecentWritingItBackWhenDirty) {
  MediaRig_t r;
  auto media = r.Open();
  for (int pass = 0; pass < 2; ++pass)
    for (std::uint32_t b = 1; b <= 60; ++b) r.ReadBlock(*media, b, pass);
  const std::uint8_t mark = 0x42;
  media->Seek(At(100 * kBlock + 7));
  media->Write(&mark, 1);
  for (std::uint32_t b : {101u, 102u, 103u}) r.ReadBlock(*media, b);
  EXPECT_EQ(r.Erases(), 0u);
  r.ReadBlock(*media, 104);
  EXPECT_FALSE(media->IsRecent(100 * kBlock));
  EXPECT_EQ(r.Erases(), 1u);
  EXPECT_EQ(r.sim.Data(100 * kBlock + 7, 1), std::vector<std::uint8_t>{mark});
  // A clean block goes without card traffic.
  r.ReadBlock(*media, 105);
  EXPECT_FALSE(media->IsRecent(101 * kBlock));
  EXPECT_EQ(r.Erases(), 1u);
}

TEST(DcpMedia, AWriteOnAReadOnlyMediumFailsBeforeAnyCardTraffic) {
  MediaRig_t r;
  auto media = r.Open(true);
  EXPECT_TRUE(media->IsReadOnly());
  EXPECT_EQ(media->GetName(), usbtest::kPath);
  const std::uint8_t byte = 1;
  EXPECT_THROW(media->Write(&byte, 1), glo::Assert_t);
  EXPECT_TRUE(r.sim.Calls().empty());
}

TEST(DcpMedia, ACardPulledDuringAReadIsAnUnavailableMediumWithTheUsbText) {
  MediaRig_t r;
  auto media = r.Open(true);
  r.sim.PullCardAfter(3000);
  std::vector<std::uint8_t> bytes(2 * kBlock);
  media->Seek(At(4 * kBlock));
  try {
    media->Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    FAIL() << "no failure";
  } catch (const fil::MediaUnavailable_t& e) {
    EXPECT_EQ(e.GetMessage(), usb::EzUsbDeviceError_t(__FILE__, __LINE__, devsim::kCardGeneralFailure).GetMessage());
  }
  // The position stays where the last whole chunk left it.
  std::uint8_t byte = 0;
  r.sim.SetCardPresent(true);
  EXPECT_NO_THROW(media->Read(&byte, 1));
}

TEST(DcpMedia, AFlushThatCannotReachTheCardSaysSo) {
  MediaRig_t r;
  auto media = r.Open();
  const std::uint8_t byte = 9;
  media->Seek(At(9 * kBlock));
  media->Write(&byte, 1);
  r.sim.SetCardPresent(false);
  EXPECT_THROW(media->Flush(), fil::MediaUnavailable_t);
  // The destruction's write-back fails silently.
  EXPECT_NO_THROW(media = nullptr);
}

TEST(DcpMedia, OnlyTheHighSpeedProgrammerIsFast) {
  for (bool highSpeed : {false, true}) {
    MediaRig_t r(highSpeed);
    auto media = r.Open(true);
    EXPECT_EQ(media->IsSlow(), !highSpeed);
    EXPECT_EQ(media->GetSize(), 1024u * kBlock - kTable);
  }
}

TEST(DcpMedia, TheCardsOwnFailuresComeOutOfTheConstructor) {
  MediaRig_t r;
  r.sim.SetCardPresent(false);
  thr::CancelRequestedFunctor_t cancel;
  EXPECT_THROW(kdx::DcpMedia_t(usbtest::kPath, cancel, true), usb::DataCardMissing_t);
  EXPECT_THROW(kdx::DcpMedia_t(L"krvx1200-5", cancel, true), usb::EzUsbDeviceError_t);
}

TEST(DcpMedia, TheBytesGoAroundTheCardsTableArea) {
  MediaRig_t r;
  auto media = r.Open();
  std::vector<std::uint8_t> bytes(200);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
  const std::vector<std::uint8_t> table = r.sim.Data(kTable, kTable);
  media->Seek(450);
  media->Write(bytes.data(), 200);
  media->Flush();
  EXPECT_EQ(r.sim.Data(450, 62), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 62));
  EXPECT_EQ(r.sim.Data(2 * kTable, 138), std::vector<std::uint8_t>(bytes.begin() + 62, bytes.end()));
  EXPECT_EQ(r.sim.Data(kTable, kTable), table);
  media = r.Open(true);
  std::vector<std::uint8_t> back(200);
  media->Seek(450);
  media->Read(back.data(), 200);
  EXPECT_EQ(back, bytes);
}
