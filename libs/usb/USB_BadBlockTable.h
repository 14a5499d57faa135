#pragma once
// The card's list of bad blocks, kept in the bad block table area of block
// 0 (with spare copies in the blocks after it), and the page-exact access
// with write checking through which it is read and written.

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_Optional.h"
#include "usb/USB_CardGeometry.h"
#include "usb/USB_EzUsbDevice.h"
#include "usb/USB_Page.h"

namespace usb {

class RawCard_t : public glo::NonCopyable_t {
 public:
  RawCard_t(DataCardDevice_t& device, const CardGeometry_t& geometry, bool readFlag);

  // One page at a card-wide physical address, checked and mended.
  const std::vector<std::uint8_t>& ReadPage(std::uint32_t address);
  // Programs the write page there and reads it back: CardCorrupted_t when
  // it differs.
  void WritePage(std::uint32_t address);
  std::vector<std::uint8_t>& GetWritePage() { return m_writePage; }
  std::size_t Read(std::uint32_t address, std::uint8_t* buffer, std::size_t length);
  // The rest of a partly covered page becomes 0xFF.
  std::size_t Write(std::uint32_t address, const std::uint8_t* data, std::size_t length);
  std::size_t GetTransferLength() const { return m_transferLength; }

 private:
  // An empty buffer numbered for the page; the chip and the address in it.
  std::uint8_t Start(std::uint32_t address, std::uint32_t& inChip);

  DataCardDevice_t& m_device;
  CardGeometry_t m_geometry;
  bool m_readFlag;
  std::uint32_t m_pageSize;
  std::size_t m_transferLength;
  std::vector<std::uint8_t> m_readPage;
  std::vector<std::uint8_t> m_writePage;
  Buffer_t m_buffer;
};

// The table record ("XBLKS", a checksum, up to 160 block numbers and a
// trailer of creator, reserved byte count and a 32-bit value).
struct BadBlockRecord_t {
  enum class Creator_t : std::uint8_t { k0 = 0, k1 = 1, k2 = 2 };

  std::set<std::uint16_t> blocks;
  glo::Optional_t<Creator_t> creator;
  glo::Optional_t<std::uint8_t> reserved;
  glo::Optional_t<std::uint32_t> value;

  // The smallest buffer a record is written into or read from.
  static constexpr std::size_t kSpace = 334;
  static constexpr std::size_t kMostBadBlocks = 160;

  // glo::Exception_t for more than 160 blocks.
  void Serialize(std::uint8_t* buffer, std::size_t length) const;
  // False when the buffer holds no record; BbtCorrupted_t when it holds a
  // broken one.
  bool Parse(const std::uint8_t* buffer, std::size_t length);
};

class BadBlockTable_t : public glo::NonCopyable_t {
 public:
  using Creator_t = BadBlockRecord_t::Creator_t;

  struct Backup_t {
    std::uint32_t block = 0;
    std::vector<std::uint8_t> contents;
  };

  // Resets the programmer and loads the table of block 0; without one
  // there it takes the first copy of blocks 1 to 40 (or none) and rewrites
  // block 0 with it.
  BadBlockTable_t(DataCardDevice_t& device, const CardGeometry_t& geometry, RawCard_t& raw);

  void Serialize(std::uint8_t* buffer, std::size_t length) const { m_record.Serialize(buffer, length); }
  bool Parse(const std::uint8_t* buffer, std::size_t length) { return m_record.Parse(buffer, length); }
  bool LoadFromBlock(std::uint32_t block);
  bool LoadFromSpareBlocks();
  void RewriteBlock0();
  Backup_t Backup();
  void Restore(const Backup_t& backup);

  // The block numbers as the card lists them, ascending; numbers beyond the
  // card's blocks are kept so that they are written back as read.
  const std::set<std::uint16_t>& GetBadBlocks() const { return m_record.blocks; }
  // Those that lie on a card of this many blocks.
  std::vector<std::uint32_t> GetBadBlocksWithin(std::uint32_t blocks) const;
  std::size_t GetCount() const { return m_record.blocks.size(); }
  const BadBlockRecord_t& GetRecord() const { return m_record; }

 private:
  void EraseOneBlock(std::uint32_t block);
  void WriteTableAt(std::uint32_t block);

  BadBlockRecord_t m_record;
  DataCardDevice_t& m_device;
  CardGeometry_t m_geometry;
  RawCard_t& m_raw;
  std::vector<std::uint8_t> m_work;
  std::uint32_t m_blockSize;
};

}  // namespace usb
