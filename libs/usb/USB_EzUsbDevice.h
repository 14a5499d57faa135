#pragma once
// The data-card programmer: an open programmer with its driver's five calls
// (bulk read, bulk write, vendor request, abort pipe, reset), the
// programmer's own requests on top of them, and the finding and naming of
// the connected programmers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_Optional.h"
#include "thr/THR_CancelRequested.h"
#include "usb/USB_CardGeometry.h"
#include "usb/USB_Exception.h"
#include "usb/USB_ProgrammerTransport.h"

namespace usb {

// Pieces of a chunked bulk transfer (the full-speed programmer's buffer).
constexpr std::size_t kChunkSize = 264;
// The erase status marker: the bytes "BlKe".
constexpr std::uint32_t kEraseStatusMarker = 0x426C4B65;

// The programmer's card identification: maker and device code of its chips,
// the number of chips, and a byte that is 0 without a card.
using CardId_t = std::array<std::uint8_t, 4>;

std::uint32_t ToBigEndian(std::uint32_t value);

// Lines of 16 bytes: the offset in 4 columns, ": ", each byte in 2 columns
// and a blank; two blanks and a line break end a line, a short last one
// padded with three blanks per missing byte.
std::wstring FormatHexDump(const std::uint8_t* data, std::size_t length);

class EzUsbDevice_t : public glo::NonCopyable_t {
 public:
  // A path that does not open raises nothing: every later call fails.
  EzUsbDevice_t(thr::CancelRequested_t& cancel, const std::wstring& path);
  virtual ~EzUsbDevice_t();

  bool IsOpen() const { return m_transport != nullptr; }
  const std::wstring& GetPath() const { return m_path; }

  // Chunked: pieces of 264 bytes and a last one of the rest, each starting
  // after what the earlier ones moved. Returns the bytes moved.
  std::size_t BulkRead(unsigned pipe, std::uint8_t* buffer, std::size_t length, bool chunked);
  std::size_t BulkWrite(unsigned pipe, const std::uint8_t* data, std::size_t length, bool chunked);
  void VendorRequestOut(std::uint8_t request, const std::uint8_t* data, std::size_t length);
  void VendorRequestIn(std::uint8_t request, std::uint8_t* buffer, std::size_t length);
  void AbortPipe(unsigned pipe);
  void Reset();

 private:
  // After every call: a requested cancellation wins over its result.
  void CheckCancel();
  [[noreturn]] void Fail(unsigned code, const char* sourceFile, unsigned line);
  std::size_t Bulk(unsigned pipe, std::uint8_t* buffer, std::size_t length, bool chunked, bool in);

  thr::CancelRequested_t& m_cancel;
  std::unique_ptr<ProgrammerTransportIntf_t> m_transport;
  std::wstring m_path;
};

class DataCardDevice_t : public EzUsbDevice_t {
 public:
  DataCardDevice_t(thr::CancelRequested_t& cancel, const std::wstring& path);

  void BeginRead(std::uint8_t chip, std::uint32_t address, std::uint8_t addressBytes, std::uint32_t pageSize,
                 bool readFlag);
  void EndRead();
  void BeginWrite(std::uint8_t chip, std::uint32_t address, std::uint8_t addressBytes, std::uint32_t pageSize);
  void EndWrite();
  void EraseBlocks(std::uint8_t chip, std::uint32_t address, std::uint8_t eraseBytes, std::uint32_t blockCount,
                   std::uint32_t blockSize);
  // One 12-byte status of an erase: marker, chip, the block's index in the
  // request. Anything else is a fault of the programmer: CardCorrupted_t.
  void CheckEraseStatus(std::uint8_t chip, std::uint32_t index);
  CardId_t ReadCardId();
  std::wstring ReadIdentification();
  bool IsHighSpeed();
  std::size_t ReadPipe(std::uint8_t* buffer, std::size_t length);
  std::size_t WritePipe(const std::uint8_t* data, std::size_t length);
  void AbortTransfers();
  // The geometry of the identified card: DataCardMissing_t without a card,
  // DataCardUnknown_t for chips the table does not list.
  static CardGeometry_t GetGeometry(const CardId_t& id);

 private:
  glo::Optional_t<bool> m_highSpeed;
};

// The high-speed programmer names itself with this text.
extern const wchar_t* const kHighSpeedProductText;

// The paths prefix + 0 to 31 that open, in index order.
std::vector<std::wstring> FindDevicePaths(thr::CancelRequested_t& cancel, const std::wstring& prefix);
std::vector<std::wstring> FindDataCardProgrammers(thr::CancelRequested_t& cancel);
std::vector<std::wstring> FindAviationDataCardProgrammers(thr::CancelRequested_t& cancel);
// (display name, path) of each map card programmer; equal names are
// numbered " #1", " #2", ...
std::vector<std::pair<std::wstring, std::wstring>> ListDataCardProgrammers(thr::CancelRequested_t& cancel);
bool IsDeviceAvailable(const std::wstring& path);

}  // namespace usb
