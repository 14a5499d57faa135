#include "kdx/devices/KDX_DcpMedia.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "fil/FIL_File.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "thr/THR_Progress.h"
#include "usb/USB_Exception.h"

namespace kdx {

DcpMedia_t::Block_t::Block_t(usb::DataCard_t& card, std::uint32_t address, std::uint32_t length)
    : m_address(address), m_buffer(new std::uint8_t[length]), m_length(length), m_card(&card) {
  m_card->Read(m_address, m_buffer.get(), m_length);
}

DcpMedia_t::Block_t::Block_t(Block_t&& other) noexcept
    : m_address(other.m_address),
      m_buffer(std::move(other.m_buffer)),
      m_length(other.m_length),
      m_card(other.m_card),
      m_dirty(std::exchange(other.m_dirty, false)) {}

DcpMedia_t::Block_t::~Block_t() {
  try {
    WriteBack();
  } catch (...) {
    // Nothing can be told from here; Flush is the way that reports.
  }
}

void DcpMedia_t::Block_t::CopyOut(std::uint32_t offset, std::uint8_t* destination, std::uint32_t length) const {
  glo::Assert(m_buffer != nullptr && offset <= m_length && length <= m_length - offset, __FILE__, __LINE__);
  std::memcpy(destination, m_buffer.get() + offset, length);
}

void DcpMedia_t::Block_t::CopyIn(std::uint32_t offset, const std::uint8_t* source, std::uint32_t length) {
  glo::Assert(m_buffer != nullptr && offset <= m_length && length <= m_length - offset, __FILE__, __LINE__);
  std::memcpy(m_buffer.get() + offset, source, length);
  m_dirty = true;
}

void DcpMedia_t::Block_t::WriteBack() {
  if (!m_buffer || !m_dirty) return;
  thr::Progress_t progress;
  m_card->EraseRange(m_address, m_length, progress);
  m_card->Write(m_address, m_buffer.get(), m_length, progress);
  m_dirty = false;
}

std::recursive_mutex& DcpMedia_t::GetLock() {
  // Never destroyed: a medium released late at exit still finds it.
  static auto* lock = new std::recursive_mutex;
  return *lock;
}

DcpMedia_t::DcpMedia_t(const std::wstring& programmerPath, thr::CancelRequested_t& cancel, bool readOnly)
    : m_cancel(cancel.CloneConst().Release()), m_name(programmerPath), m_readOnly(readOnly) {
  Open(programmerPath);
}

DcpMedia_t::DcpMedia_t(const std::wstring& programmerPath, glo::AutoPtr_t<thr::CancelRequested_t> cancel,
                       bool readOnly)
    : m_cancel(cancel.Release()), m_name(programmerPath), m_readOnly(readOnly) {
  Open(programmerPath);
}

void DcpMedia_t::Open(const std::wstring& programmerPath) {
  std::lock_guard<std::recursive_mutex> guard(GetLock());
  glo::Assert(m_cancel != nullptr, __FILE__, __LINE__);
  m_card = std::make_unique<usb::DataCard_t>(*m_cancel, programmerPath);
  m_blockSize = m_card->GetBlockSize();
  glo::Assert(m_blockSize != 0 && (m_blockSize & (m_blockSize - 1)) == 0, __FILE__, __LINE__);
  m_blockMask = m_blockSize - 1;
  const usb::CardGeometry_t& geometry = m_card->GetGeometry();
  glo::Assert(geometry.BbtOffset <= m_blockSize && geometry.BbtSize <= m_blockSize - geometry.BbtOffset, __FILE__,
              __LINE__);
  m_tableOffset = geometry.BbtOffset;
  m_tableSize = geometry.BbtSize;
}

DcpMedia_t::~DcpMedia_t() {
  std::lock_guard<std::recursive_mutex> guard(GetLock());
  EmptyCaches();
}

void DcpMedia_t::EmptyCaches() noexcept {
  try {
    m_frequent.Clear();
  } catch (...) {
  }
  try {
    m_recent.Clear();
  } catch (...) {
  }
}

std::uint32_t DcpMedia_t::GetSize() {
  std::lock_guard<std::recursive_mutex> guard(GetLock());
  const std::uint64_t capacity = m_card->GetCapacity();
  const std::uint64_t usable = capacity > m_tableSize ? capacity - m_tableSize : 0;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(usable, std::numeric_limits<std::uint32_t>::max()));
}

bool DcpMedia_t::IsSlow() {
  std::lock_guard<std::recursive_mutex> guard(GetLock());
  return !m_card->IsHighSpeed();
}

bool DcpMedia_t::IsRecent(std::uint32_t blockAddress) {
  for (auto it = m_recent.Begin(); it != m_recent.End(); ++it) {
    if (*it->second.key == blockAddress) return true;
  }
  return false;
}

void DcpMedia_t::Write(const void* bytes, std::uint32_t length) {
  glo::Assert(!m_readOnly, __FILE__, __LINE__);
  std::lock_guard<std::recursive_mutex> guard(GetLock());
  try {
    Transfer(const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(bytes)), length, true);
  } catch (const usb::EzUsbDeviceError_t& e) {
    throw CardMediaUnavailable_t(__FILE__, __LINE__, e.GetMessage(), e.GetErrorCode());
  }
}

std::uint32_t DcpMedia_t::Read(void* buffer, std::uint32_t length) {
  std::lock_guard<std::recursive_mutex> guard(GetLock());
  try {
    Transfer(static_cast<std::uint8_t*>(buffer), length, false);
  } catch (const usb::EzUsbDeviceError_t& e) {
    throw CardMediaUnavailable_t(__FILE__, __LINE__, e.GetMessage(), e.GetErrorCode());
  }
  return length;
}

void DcpMedia_t::Transfer(std::uint8_t* bytes, std::uint32_t length, bool write) {
  while (length > 0) {
    const std::uint64_t card = ToCardAddress(m_position);
    glo::Assert(card <= std::numeric_limits<std::uint32_t>::max(), __FILE__, __LINE__);
    const std::uint32_t address = static_cast<std::uint32_t>(card) & ~m_blockMask;
    const std::uint32_t offset = static_cast<std::uint32_t>(card) & m_blockMask;
    std::uint32_t chunk = std::min(length, m_blockSize - offset);
    // Up to the table area, then on after it.
    if (m_position < m_tableOffset) chunk = std::min(chunk, m_tableOffset - m_position);
    Block_t& block = GetBlock(address);
    if (write) {
      block.CopyIn(offset, bytes, chunk);
    } else {
      block.CopyOut(offset, bytes, chunk);
    }
    bytes += chunk;
    m_position += chunk;
    length -= chunk;
  }
}

DcpMedia_t::Block_t& DcpMedia_t::GetBlock(std::uint32_t address) {
  m_frequent.Touch(address);
  if (Block_t* frequent = m_frequent.Find(address)) return *frequent;
  auto recent = m_recent.Find(address);
  if (recent != m_recent.End()) return **recent->second.value;
  Block_t loaded(*m_card, address, m_blockSize);
  if (Block_t* kept = m_frequent.Insert(address, std::move(loaded))) return *kept;
  // Inserting into a full recent cache destroys its oldest block first,
  // which writes that block back when it is dirty.
  auto inserted = m_recent.Insert(address, std::make_shared<Block_t>(std::move(loaded)));
  return **inserted->second.value;
}

void DcpMedia_t::Flush() {
  std::lock_guard<std::recursive_mutex> guard(GetLock());
  try {
    m_frequent.ForEach([](std::uint32_t, Block_t& block) { block.WriteBack(); });
    for (auto it = m_recent.Begin(); it != m_recent.End(); ++it) (*it->second.value)->WriteBack();
  } catch (const usb::EzUsbDeviceError_t& e) {
    throw CardMediaUnavailable_t(__FILE__, __LINE__, e.GetMessage(), e.GetErrorCode());
  }
}

void WithTableArea(const std::wstring& imagePath, const usb::CardGeometry_t& geometry, const std::wstring& cardPath) {
  fil::File_t in(imagePath, 0, 0);
  glo::Assert(in.IsOpen(), __FILE__, __LINE__);
  fil::File_t out(cardPath, 1, 0);
  glo::Assert(out.IsOpen(), __FILE__, __LINE__);
  std::vector<std::uint8_t> buffer(64 * 1024);
  std::uint64_t done = 0;
  bool inserted = false;
  for (;;) {
    std::uint32_t want = static_cast<std::uint32_t>(buffer.size());
    if (!inserted && done < geometry.BbtOffset) want = std::min<std::uint32_t>(want, geometry.BbtOffset - done);
    if (!inserted && done == geometry.BbtOffset) {
      const std::vector<std::uint8_t> zeros(geometry.BbtSize, 0);
      if (!zeros.empty()) out.Write(zeros.data(), static_cast<std::uint32_t>(zeros.size()));
      inserted = true;
      continue;
    }
    const std::uint32_t got = in.Read(buffer.data(), want);
    if (got == 0) break;
    out.Write(buffer.data(), got);
    done += got;
  }
  out.Close();
}

}  // namespace kdx
