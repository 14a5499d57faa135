#pragma once
// The card in a data-card programmer as one byte space: the good blocks of
// all its chips in order, its bad block table area kept away from images.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_Optional.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"
#include "usb/USB_BadBlockTable.h"
#include "usb/USB_EzUsbDevice.h"

namespace usb {

// The phases of the card's work; the map-set transfer shows them.
enum class Phase_t : int { Erase = 5, Write = 10, Read = 11, BlankCheck = 12, Verify = 13 };
using CardProgress_t = thr::PhasedProgress_t<Phase_t>;

class DataCard_t : public glo::NonCopyable_t {
 public:
  // Identifies the card (DataCardMissing_t, DataCardUnknown_t) and loads
  // its bad block table, rebuilding block 0 when it has none.
  DataCard_t(thr::CancelRequested_t& cancel, const std::wstring& path, const glo::Optional_t<bool>& readFlag = {});
  virtual ~DataCard_t() = default;

  // Logical addresses and lengths in whole pages.
  virtual void Read(std::uint64_t address, std::uint8_t* buffer, std::size_t length);
  virtual void ReadAll(bin::ostream& stream, CardProgress_t& progress);
  // A write at address 0 covers at least all of block 0.
  virtual void Write(std::uint64_t address, const std::uint8_t* data, std::size_t length, thr::Progress_t& progress);
  virtual void WriteAll(bin::istream& stream, std::uint64_t length, CardProgress_t& progress);
  virtual bool Verify(bin::istream& stream, std::uint64_t length, CardProgress_t& progress);
  virtual void Erase(CardProgress_t& progress);
  // Whole blocks of the logical space.
  virtual void EraseRange(std::uint64_t address, std::uint64_t length, thr::Progress_t& progress);
  virtual bool IsBlank(CardProgress_t& progress);
  virtual std::uint64_t GetCapacity() const;
  // Whether the programmer is the high-speed model.
  bool IsHighSpeed() { return m_device.IsHighSpeed(); }

  void ReadChip(std::uint64_t address, std::uint8_t* buffer, std::size_t length);
  void WriteChip(std::uint64_t address, const std::uint8_t* data, std::size_t length);

  const CardGeometry_t& GetGeometry() const { return m_geometry; }
  const CardId_t& GetCardId() const { return m_id; }
  const BadBlockTable_t& GetBadBlockTable() const { return m_table; }
  std::uint32_t GetBlockSize() const { return m_blockSize; }
  std::uint64_t GetCardSize() const { return m_chips * m_chipSize; }

 private:
  enum class Stream_t { kRead, kBlank, kVerify, kWrite };
  // The physical runs of a logical range, cut at bad blocks and chip ends.
  struct Run_t {
    std::uint64_t physical;
    std::uint64_t length;
  };
  std::vector<Run_t> MapRuns(std::uint64_t logical, std::uint64_t length) const;
  std::vector<std::uint32_t> BadBlocks() const;
  bool StreamCard(Stream_t kind, bin::istream* in, bin::ostream* out, std::uint64_t total, CardProgress_t& progress);
  std::uint8_t ChipOf(std::uint64_t address) const;

  DataCardDevice_t m_device;
  CardId_t m_id;
  CardGeometry_t m_geometry;
  bool m_readFlag;
  RawCard_t m_raw;
  BadBlockTable_t m_table;
  std::uint64_t m_chips;
  std::uint64_t m_chipSize;
  std::uint32_t m_blockSize;
  std::uint32_t m_pageSize;
  std::size_t m_rawPageSize;
};

// The progress of work on a card of up to 4 GB; beyond that the count stops
// at its largest value.
unsigned ToProgress(std::uint64_t bytes);

}  // namespace usb
