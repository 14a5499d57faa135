#include "usb/USB_EzUsbDevice.h"

#include <algorithm>
#include <cwchar>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "thr/THR_CancelRequested.h"
#include "win/WIN_Locale.h"

namespace usb {

namespace {

constexpr std::uint8_t kBeginRead = 0x81;
constexpr std::uint8_t kReadCardId = 0x82;
constexpr std::uint8_t kEndRead = 0x83;
constexpr std::uint8_t kEraseBlocks = 0x85;
constexpr std::uint8_t kBeginWrite = 0x86;
constexpr std::uint8_t kEndWrite = 0x87;
constexpr std::uint8_t kIdentify = 0x8A;
constexpr std::size_t kIdentificationSize = 64;
constexpr unsigned kInvalidHandle = 6;
constexpr unsigned kMostPaths = 32;

void PutBig(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 24);
  at[1] = static_cast<std::uint8_t>(value >> 16);
  at[2] = static_cast<std::uint8_t>(value >> 8);
  at[3] = static_cast<std::uint8_t>(value);
}

std::uint32_t GetBig(const std::uint8_t* at) {
  return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

std::wstring Hex(unsigned value) {
  wchar_t buffer[16];
  std::swprintf(buffer, 16, L"%x", value);
  return buffer;
}

// The 10-byte data stage of the begin-read and begin-program requests.
std::array<std::uint8_t, 10> PageRequest(std::uint8_t chip, std::uint8_t addressBytes, std::uint32_t address,
                                         std::uint32_t pageWord) {
  std::array<std::uint8_t, 10> data{chip, addressBytes};
  PutBig(&data[2], address);
  PutBig(&data[6], pageWord);
  return data;
}

}  // namespace

const wchar_t* const kHighSpeedProductText = L"High Speed Data Card Programmer";

std::uint32_t ToBigEndian(std::uint32_t value) {
  return ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
}

std::wstring FormatHexDump(const std::uint8_t* data, std::size_t length) {
  std::wstring out;
  wchar_t cell[16];
  for (std::size_t line = 0; line < length; line += 16) {
    std::swprintf(cell, 16, L"%4x: ", static_cast<unsigned>(line));
    out += cell;
    for (std::size_t i = line; i < line + 16; ++i) {
      if (i < length) {
        std::swprintf(cell, 16, L"%2x ", static_cast<unsigned>(data[i]));
        out += cell;
      } else {
        out += L"   ";
      }
    }
    out += L"  \n";
  }
  return out;
}

EzUsbDevice_t::EzUsbDevice_t(thr::CancelRequested_t& cancel, const std::wstring& path)
    : m_cancel(cancel), m_path(path) {
  try {
    m_transport = OpenProgrammerTransport(path);
  } catch (const glo::Exception_t&) {
    m_transport.reset();
  }
}

EzUsbDevice_t::~EzUsbDevice_t() = default;

void EzUsbDevice_t::CheckCancel() {
  if (m_cancel.IsRequested()) throw glo::Terminate_t(__FILE__, __LINE__);
}

void EzUsbDevice_t::Fail(unsigned code, const char* sourceFile, unsigned line) {
  throw EzUsbDeviceError_t(sourceFile, line, code);
}

std::size_t EzUsbDevice_t::Bulk(unsigned pipe, std::uint8_t* buffer, std::size_t length, bool chunked, bool in) {
  auto call = [&](std::uint8_t* at, std::size_t size) {
    std::size_t moved = 0;
    const unsigned code = !m_transport ? kInvalidHandle
                          : in         ? m_transport->BulkRead(pipe, at, size, moved)
                                       : m_transport->BulkWrite(pipe, at, size, moved);
    CheckCancel();
    if (code != 0) Fail(code, __FILE__, __LINE__);
    return std::min(moved, size);
  };
  if (!chunked) return call(buffer, length);
  std::size_t done = 0;
  const std::size_t pieces = length / kChunkSize + (length % kChunkSize != 0 ? 1 : 0);
  for (std::size_t piece = 0; piece < pieces; ++piece) {
    const std::size_t size = piece + 1 < pieces || length % kChunkSize == 0 ? kChunkSize : length % kChunkSize;
    // A short piece leaves room at the end; never past the caller's buffer.
    done += call(buffer + done, std::min(size, length - done));
  }
  return done;
}

std::size_t EzUsbDevice_t::BulkRead(unsigned pipe, std::uint8_t* buffer, std::size_t length, bool chunked) {
  return Bulk(pipe, buffer, length, chunked, true);
}

std::size_t EzUsbDevice_t::BulkWrite(unsigned pipe, const std::uint8_t* data, std::size_t length, bool chunked) {
  return Bulk(pipe, const_cast<std::uint8_t*>(data), length, chunked, false);
}

void EzUsbDevice_t::VendorRequestOut(std::uint8_t request, const std::uint8_t* data, std::size_t length) {
  RequestBlock_t block;
  block.direction = 0;
  block.request = request;
  std::size_t moved = 0;
  const unsigned code = m_transport ? m_transport->VendorRequest(block, const_cast<std::uint8_t*>(data), length, moved)
                                    : kInvalidHandle;
  CheckCancel();
  if (code != 0) Fail(code, __FILE__, __LINE__);
}

void EzUsbDevice_t::VendorRequestIn(std::uint8_t request, std::uint8_t* buffer, std::size_t length) {
  RequestBlock_t block;
  block.direction = 1;
  block.request = request;
  std::size_t moved = 0;
  const unsigned code = m_transport ? m_transport->VendorRequest(block, buffer, length, moved) : kInvalidHandle;
  CheckCancel();
  if (code == 0) return;
  std::wstring text = L"Device Name: " + m_path;
  text += L"\nHandle: " + std::wstring(m_transport ? L"Valid" : L"Invalid");
  text += L"\nRequest: " + Hex(request);
  text += L"\nBuffer: \n" + FormatHexDump(buffer, length);
  text += L"Buffer Size: " + Hex(static_cast<unsigned>(length));
  text += L"\nValue: " + Hex(block.value) + L"\nIndex: " + Hex(block.index);
  throw EzUsbDeviceError_t(__FILE__, __LINE__, code, text);
}

void EzUsbDevice_t::AbortPipe(unsigned pipe) {
  const unsigned code = m_transport ? m_transport->AbortPipe(pipe) : kInvalidHandle;
  CheckCancel();
  if (code != 0) Fail(code, __FILE__, __LINE__);
}

void EzUsbDevice_t::Reset() {
  const unsigned code = m_transport ? m_transport->Reset() : kInvalidHandle;
  CheckCancel();
  if (code != 0) Fail(code, __FILE__, __LINE__);
}

DataCardDevice_t::DataCardDevice_t(thr::CancelRequested_t& cancel, const std::wstring& path)
    : EzUsbDevice_t(cancel, path) {}

void DataCardDevice_t::BeginRead(std::uint8_t chip, std::uint32_t address, std::uint8_t addressBytes,
                                 std::uint32_t pageSize, bool readFlag) {
  if (pageSize == 0 || address % pageSize != 0) throw glo::Exception_t(__FILE__, __LINE__);
  const auto data = PageRequest(chip, addressBytes, address, readFlag ? pageSize : pageSize | 0x80000000u);
  VendorRequestOut(kBeginRead, data.data(), data.size());
}

void DataCardDevice_t::EndRead() { VendorRequestOut(kEndRead, nullptr, 0); }

void DataCardDevice_t::BeginWrite(std::uint8_t chip, std::uint32_t address, std::uint8_t addressBytes,
                                  std::uint32_t pageSize) {
  if (pageSize == 0 || address % pageSize != 0) throw glo::Exception_t(__FILE__, __LINE__);
  const auto data = PageRequest(chip, addressBytes, address, pageSize);
  VendorRequestOut(kBeginWrite, data.data(), data.size());
}

void DataCardDevice_t::EndWrite() { VendorRequestOut(kEndWrite, nullptr, 0); }

void DataCardDevice_t::EraseBlocks(std::uint8_t chip, std::uint32_t address, std::uint8_t eraseBytes,
                                   std::uint32_t blockCount, std::uint32_t blockSize) {
  if (blockSize == 0 || address % blockSize != 0) throw glo::Exception_t(__FILE__, __LINE__);
  std::array<std::uint8_t, 14> data{chip, eraseBytes};
  PutBig(&data[2], address);
  PutBig(&data[6], blockCount);
  PutBig(&data[10], blockSize);
  VendorRequestOut(kEraseBlocks, data.data(), data.size());
}

void DataCardDevice_t::CheckEraseStatus(std::uint8_t chip, std::uint32_t index) {
  // One byte more than a status: a longer reply shows as a wrong count.
  std::uint8_t status[13] = {};
  const std::size_t got = ReadPipe(status, 12);
  if (got != 12 || GetBig(status) != kEraseStatusMarker || GetBig(status + 4) != chip || GetBig(status + 8) != index)
    throw CardCorrupted_t(__FILE__, __LINE__);
}

CardId_t DataCardDevice_t::ReadCardId() {
  CardId_t id{};
  VendorRequestIn(kReadCardId, id.data(), id.size());
  return id;
}

std::wstring DataCardDevice_t::ReadIdentification() {
  std::uint8_t text[kIdentificationSize] = {};
  VendorRequestIn(kIdentify, text, sizeof text);
  const auto* end = std::find(text, text + sizeof text, 0);
  return glo::ToWideString(reinterpret_cast<const char*>(text), static_cast<std::size_t>(end - text),
                           win::GetAsciiCodePage());
}

bool DataCardDevice_t::IsHighSpeed() {
  if (!m_highSpeed.IsSet()) m_highSpeed.Set(ReadIdentification().find(kHighSpeedProductText) != std::wstring::npos);
  return m_highSpeed.Get();
}

std::size_t DataCardDevice_t::ReadPipe(std::uint8_t* buffer, std::size_t length) {
  return BulkRead(0, buffer, length, IsHighSpeed());
}

std::size_t DataCardDevice_t::WritePipe(const std::uint8_t* data, std::size_t length) {
  return BulkWrite(1, data, length, IsHighSpeed());
}

void DataCardDevice_t::AbortTransfers() {
  AbortPipe(0);
  AbortPipe(1);
}

CardGeometry_t DataCardDevice_t::GetGeometry(const CardId_t& id) {
  if (id[3] == 0) throw DataCardMissing_t(__FILE__, __LINE__);
  const glo::Optional_t<CardGeometry_t> geometry = FindCardGeometry(id[0], id[1]);
  if (!geometry.IsSet()) throw DataCardUnknown_t(__FILE__, __LINE__, id);
  return geometry.Get();
}

std::vector<std::wstring> FindDevicePaths(thr::CancelRequested_t& cancel, const std::wstring& prefix) {
  std::vector<std::wstring> paths;
  for (unsigned index = 0; index < kMostPaths; ++index) {
    const std::wstring path = prefix + std::to_wstring(index);
    if (DataCardDevice_t(cancel, path).IsOpen()) paths.push_back(path);
  }
  return paths;
}

std::vector<std::wstring> FindDataCardProgrammers(thr::CancelRequested_t& cancel) {
  return FindDevicePaths(cancel, kMapProgrammerPrefix);
}

std::vector<std::wstring> FindAviationDataCardProgrammers(thr::CancelRequested_t& cancel) {
  return FindDevicePaths(cancel, kAviationProgrammerPrefix);
}

std::vector<std::pair<std::wstring, std::wstring>> ListDataCardProgrammers(thr::CancelRequested_t& cancel) {
  const std::vector<std::wstring> paths = FindDataCardProgrammers(cancel);
  std::vector<std::wstring> names;
  for (const std::wstring& path : paths) {
    DataCardDevice_t device(cancel, path);
    std::wstring name = device.ReadIdentification();
    const std::size_t version = name.find(L" Software Version");
    if (version != std::wstring::npos) name.erase(version);
    names.push_back(name);
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::wstring name = names[i];
    std::vector<std::size_t> same;
    for (std::size_t j = i; j < names.size(); ++j)
      if (names[j] == name) same.push_back(j);
    if (same.size() < 2) continue;
    for (std::size_t k = 0; k < same.size(); ++k) names[same[k]] += L" #" + std::to_wstring(k + 1);
  }
  std::vector<std::pair<std::wstring, std::wstring>> list;
  for (std::size_t i = 0; i < paths.size(); ++i) list.emplace_back(names[i], paths[i]);
  return list;
}

bool IsDeviceAvailable(const std::wstring& path) {
  thr::CancelRequestedFunctor_t never;
  return DataCardDevice_t(never, path).IsOpen();
}

}  // namespace usb
