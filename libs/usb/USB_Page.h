#pragma once
// The raw pages of a data card (the data and the spare area after it, with
// the page number and check codes that find and mend one flipped bit), and
// the transfer buffer that moves whole raw pages between the programmer's
// pipes and memory or binary streams.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "glo/GLO_NonCopyable.h"
#include "usb/USB_CardGeometry.h"

namespace usb {

class DataCardDevice_t;

// CRC-16 of the CCITT polynomial in reflected bit order, no final
// inversion (from 0xFFFF: CRC-16/MCRF4XX).
std::uint16_t Crc16(std::uint16_t start, const std::uint8_t* data, std::size_t length);

// The page coder: builds and checks one raw page at a time and counts the
// pages it handled, so each knows its card-wide page number.
class Page_t : public glo::NonCopyable_t {
 public:
  explicit Page_t(const CardGeometry_t& geometry);
  virtual ~Page_t() = default;

  virtual void EncodeSpare(std::uint8_t* raw) = 0;
  // True when the stored check does not match.
  virtual bool CheckFails(const std::uint8_t* raw) = 0;
  // Mends one flipped bit; PageCorrupted_t for more.
  virtual void Correct(std::uint8_t* raw) = 0;

  // Accepts a page read back, mended if need be; PageCorrupted_t when it
  // cannot be mended or carries another page's number.
  void Verify(std::uint8_t* raw);
  // The data bytes taken into the next page; 0 at the end of the source.
  std::size_t FillFromStream(std::uint8_t* raw, bin::istream& stream);
  std::size_t FillFromMemory(std::uint8_t* raw, const std::uint8_t* source, std::size_t length, std::size_t offset);
  void DrainToStream(std::uint8_t* raw, bin::ostream& stream);
  std::size_t DrainToMemory(std::uint8_t* raw, std::uint8_t* destination, std::size_t length, std::size_t offset);
  // The page size, or 0 when the stream had no more data (equal stays true).
  std::size_t CompareWithStream(std::uint8_t* raw, bin::istream& stream, bool& equal);
  void CheckBlank(const std::uint8_t* raw, bool& blank);

  void SetPageNumber(std::uint32_t page) { m_page = page; }
  std::uint32_t GetPageNumber() const { return m_page; }
  // The pages of the first block's bad block table area read as zeros
  // while the mask is on.
  void SetMask(bool on) { m_mask = on; }
  bool IsEndOfSource() const { return m_end; }
  std::size_t GetDataSize() const { return m_dataSize; }
  std::size_t GetSpareSize() const { return m_spareSize; }
  std::size_t GetRawSize() const { return m_dataSize + m_spareSize; }

 protected:
  std::size_t m_dataSize;
  std::size_t m_spareSize;

 private:
  bool IsMasked() const { return m_mask && m_page >= m_maskFirst && m_page < m_maskEnd; }
  static bool ReadFromStream(bin::istream& stream, std::uint8_t* data, std::size_t size, std::size_t& got);

  std::uint32_t m_page = 0;
  bool m_end = false;
  bool m_mask = false;
  std::uint32_t m_maskFirst;
  std::uint32_t m_maskEnd;
  std::vector<std::uint8_t> m_expected;
};

// Pages of every size but 2048: page number, CRC-16 and a 16-bit Hamming
// code at the end of the spare area.
class Page512_t : public Page_t {
 public:
  explicit Page512_t(const CardGeometry_t& geometry) : Page_t(geometry) {}
  void EncodeSpare(std::uint8_t* raw) override;
  bool CheckFails(const std::uint8_t* raw) override;
  void Correct(std::uint8_t* raw) override;
  std::uint16_t ComputeEcc(const std::uint8_t* raw) const;
};

// 2048-byte pages: page number, column parities and a 32-bit Hamming code.
class Page2048_t : public Page_t {
 public:
  explicit Page2048_t(const CardGeometry_t& geometry) : Page_t(geometry) {}
  void EncodeSpare(std::uint8_t* raw) override;
  bool CheckFails(const std::uint8_t* raw) override;
  void Correct(std::uint8_t* raw) override;
  std::uint32_t ComputeEcc(const std::uint8_t* raw) const;
};

std::unique_ptr<Page_t> MakePageCoder(const CardGeometry_t& geometry);

// Whole bulk transfers of raw pages: 65472 bytes at most, a whole number of
// raw pages of 264, 528 and 2112 bytes.
class Buffer_t : public glo::NonCopyable_t {
 public:
  static constexpr std::size_t kMostBytes = 65472;

  Buffer_t(const CardGeometry_t& geometry, std::size_t size);

  Page_t& GetPage() { return *m_page; }
  std::size_t GetFilled() const { return m_filled; }
  void Clear() { m_filled = 0; }

  // Reads min(length, capacity) raw bytes after those held; a short read is
  // the programmer's fault (EzUsbDeviceError_t).
  std::size_t Receive(DataCardDevice_t& device, std::size_t length);
  // Sends what is held, up to length; the rest moves to the front.
  std::size_t Send(DataCardDevice_t& device, std::size_t length);
  std::size_t AddPagesFromStream(bin::istream& stream, std::size_t pageLimit);
  std::size_t AddPagesFromMemory(const std::uint8_t* source, std::size_t length, std::size_t offset);
  std::size_t TakePagesToStream(bin::ostream& stream);
  std::size_t TakePagesToMemory(std::uint8_t* destination, std::size_t length, std::size_t offset);
  std::size_t ComparePagesWithStream(bin::istream& stream, bool& equal);
  std::size_t CheckPagesBlank(bool& blank);

 private:
  // Keeps the bytes from 'from' on, at the front.
  void KeepFrom(std::size_t from);

  std::unique_ptr<Page_t> m_page;
  std::size_t m_raw;
  std::size_t m_capacity;
  std::size_t m_filled = 0;
  std::vector<std::uint8_t> m_bytes;
};

}  // namespace usb
