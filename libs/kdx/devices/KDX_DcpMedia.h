#pragma once
// The card in a data-card programmer as a medium for the image container:
// bytes at a current position, served from whole card blocks kept in
// memory. The card only reads, erases and writes whole blocks and every
// exchange is slow, so a changed block goes back to the card (erased, then
// written) only when it leaves the cache, at Flush or when the medium goes.
// The 60 most used blocks (the container's directory and tables) stay for
// the medium's life; blocks used once stream through 4 recent ones.
//
// The card keeps its bad-block table inside its first block, where an
// image's bytes are not programmed; the medium's bytes go around that area
// (ToCardAddress), as a map image programmed whole does (WithTableArea).
//
// One lock serialises the card traffic of every data-card medium in the
// process; one medium is used by one thread at a time.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dsk/DSK_Media.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_AutoPtr.h"
#include "glo/GLO_MFUCache.h"
#include "glo/GLO_MRUCache.h"
#include "thr/THR_CancelRequested.h"
#include "usb/USB_DataCard.h"

namespace kdx {

// The card medium's form of a USB failure: its message is the USB text, and
// it keeps the system code (2: the programmer is gone, 995: aborted).
class CardMediaUnavailable_t : public fil::MediaUnavailable_t {
 public:
  CardMediaUnavailable_t(const char* sourceFile, unsigned line, const std::wstring& message, unsigned code)
      : fil::MediaUnavailable_t(sourceFile, line, message), m_code(code) {}
  unsigned GetErrorCode() const { return m_code; }

 private:
  unsigned m_code;
};

class DcpMedia_t : public dsk::Media_t {
 public:
  static constexpr std::size_t kFrequentBlocks = 60;
  static constexpr std::size_t kRecentBlocks = 4;

  // One cached card block. Moved, never copied; a dirty block is written
  // back when it is destroyed (failures swallowed) unless flushed first.
  class Block_t {
   public:
    Block_t(usb::DataCard_t& card, std::uint32_t address, std::uint32_t length);
    Block_t(Block_t&& other) noexcept;
    Block_t& operator=(Block_t&& other) = delete;
    Block_t(const Block_t&) = delete;
    ~Block_t();

    void CopyOut(std::uint32_t offset, std::uint8_t* destination, std::uint32_t length) const;
    void CopyIn(std::uint32_t offset, const std::uint8_t* source, std::uint32_t length);
    // Erases the block's range of the card and writes it, when dirty;
    // failures pass on and the block stays dirty.
    void WriteBack();
    bool IsDirty() const { return m_dirty; }

   private:
    std::uint32_t m_address;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::uint32_t m_length;
    usb::DataCard_t* m_card;
    bool m_dirty = false;
  };

  // Opens the programmer's card (usb::DataCardMissing_t, usb::DataCardUnknown_t
  // and usb::EzUsbDeviceError_t pass on); keeps a clone of the functor.
  DcpMedia_t(const std::wstring& programmerPath, thr::CancelRequested_t& cancel, bool readOnly);
  // The same, taking the functor over (glo::Assert_t when it is null).
  DcpMedia_t(const std::wstring& programmerPath, glo::AutoPtr_t<thr::CancelRequested_t> cancel, bool readOnly);
  ~DcpMedia_t() override;

  // The card's usable bytes without the table area (at most the largest
  // 32-bit size).
  std::uint32_t GetSize() override;
  // glo::Assert_t on a read-only medium, before any card traffic.
  void Write(const void* bytes, std::uint32_t length) override;
  std::uint32_t Read(void* buffer, std::uint32_t length) override;
  void Seek(std::uint32_t position) override { m_position = position; }
  std::wstring GetName() override { return m_name; }
  bool IsReadOnly() override { return m_readOnly; }
  // False only for the high-speed programmer.
  bool IsSlow() override;

  // Writes every changed block back to the card and reports a failure
  // (fil::MediaUnavailable_t with the USB text): what a caller runs before it
  // tells of success, since the write-back at destruction cannot report.
  void Flush() override;

  std::uint32_t GetBlockSize() const { return m_blockSize; }
  // The card byte of a medium byte.
  std::uint64_t ToCardAddress(std::uint32_t position) const {
    return position < m_tableOffset ? position : std::uint64_t{position} + m_tableSize;
  }
  // How often a block was touched (every block, cached or not).
  unsigned GetUseCount(std::uint32_t blockAddress) const { return m_frequent.GetCount(blockAddress); }
  bool IsFrequent(std::uint32_t blockAddress) { return m_frequent.Find(blockAddress) != nullptr; }
  bool IsRecent(std::uint32_t blockAddress);

  // The process-wide lock of all card traffic.
  static std::recursive_mutex& GetLock();

 private:
  void Open(const std::wstring& programmerPath);
  void Transfer(std::uint8_t* bytes, std::uint32_t length, bool write);
  Block_t& GetBlock(std::uint32_t address);
  void EmptyCaches() noexcept;

  std::unique_ptr<thr::CancelRequested_t> m_cancel;
  std::uint32_t m_position = 0;
  std::unique_ptr<usb::DataCard_t> m_card;
  std::wstring m_name;
  bool m_readOnly;
  glo::MFUCache_t<std::uint32_t, Block_t> m_frequent{kFrequentBlocks};
  // Shared pointers only because the recent cache stores copies; each
  // block has one owner.
  glo::MRUCache_t<std::uint32_t, std::shared_ptr<Block_t>> m_recent{kRecentBlocks};
  std::uint32_t m_blockSize = 0;
  std::uint32_t m_blockMask = 0;
  std::uint32_t m_tableOffset = 0;
  std::uint32_t m_tableSize = 0;
};

// Copies an image file for programming onto the card: the bytes of the
// card's table area are inserted as zeros, so the image's bytes land where
// the medium reads them.
void WithTableArea(const std::wstring& imagePath, const usb::CardGeometry_t& geometry, const std::wstring& cardPath);

}  // namespace kdx
