#include "usb/USB_BadBlockTable.h"

#include <algorithm>
#include <cstring>

#include "glo/GLO_Exception.h"
#include "usb/USB_Exception.h"

namespace usb {

namespace {

constexpr char kTableTag[] = "XBLKS";
constexpr std::uint32_t kLastSpareBlock = 40;

std::uint8_t ByteSum(const std::uint8_t* bytes, std::size_t count) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<std::uint8_t>(sum);
}

std::size_t OnePageTransfer(DataCardDevice_t& device, std::size_t raw) {
  if (device.IsHighSpeed()) return (raw + 0x107) & ~std::size_t{0x107};
  return (raw + 63) / 64 * 64;
}

}  // namespace

RawCard_t::RawCard_t(DataCardDevice_t& device, const CardGeometry_t& geometry, bool readFlag)
    : m_device(device),
      m_geometry(geometry),
      m_readFlag(readFlag),
      m_pageSize(std::uint32_t{1} << geometry.PageSize),
      m_transferLength(OnePageTransfer(device, m_pageSize + geometry.SpareSize)),
      m_readPage(m_pageSize),
      m_writePage(m_pageSize),
      m_buffer(geometry, m_transferLength) {}

std::uint8_t RawCard_t::Start(std::uint32_t address, std::uint32_t& inChip) {
  glo::Assert(address % m_pageSize == 0, __FILE__, __LINE__);
  m_buffer.Clear();
  m_buffer.GetPage().SetPageNumber(address >> m_geometry.PageSize);
  std::uint8_t chip = 0;
  glo::NarrowToByte(static_cast<std::int32_t>(address >> m_geometry.DevSize), chip, __FILE__, __LINE__);
  inChip = address & ((std::uint32_t{1} << m_geometry.DevSize) - 1);
  return chip;
}

const std::vector<std::uint8_t>& RawCard_t::ReadPage(std::uint32_t address) {
  std::uint32_t inChip = 0;
  const std::uint8_t chip = Start(address, inChip);
  m_device.BeginRead(chip, inChip, m_geometry.ReadWriteBytes, m_pageSize, m_readFlag);
  m_buffer.Receive(m_device, m_transferLength);
  const std::size_t got = m_buffer.TakePagesToMemory(m_readPage.data(), m_pageSize, 0);
  glo::Assert(got == m_pageSize, __FILE__, __LINE__);
  m_device.EndRead();
  m_buffer.Clear();
  return m_readPage;
}

void RawCard_t::WritePage(std::uint32_t address) {
  std::uint32_t inChip = 0;
  const std::uint8_t chip = Start(address, inChip);
  m_device.BeginWrite(chip, inChip, m_geometry.ReadWriteBytes, m_pageSize);
  glo::Assert(m_buffer.AddPagesFromMemory(m_writePage.data(), m_pageSize, 0) == m_pageSize, __FILE__, __LINE__);
  m_buffer.Send(m_device, m_buffer.GetFilled());
  m_device.EndWrite();
  if (ReadPage(address) != m_writePage) throw CardCorrupted_t(__FILE__, __LINE__);
}

std::size_t RawCard_t::Read(std::uint32_t address, std::uint8_t* buffer, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    const std::uint32_t at = address + static_cast<std::uint32_t>(done);
    const std::uint32_t offset = at % m_pageSize;
    const std::size_t part = std::min<std::size_t>(length - done, m_pageSize - offset);
    const std::vector<std::uint8_t>& page = ReadPage(at - offset);
    std::memcpy(buffer + done, page.data() + offset, part);
    done += part;
  }
  return done;
}

std::size_t RawCard_t::Write(std::uint32_t address, const std::uint8_t* data, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    const std::uint32_t at = address + static_cast<std::uint32_t>(done);
    const std::uint32_t offset = at % m_pageSize;
    const std::size_t part = std::min<std::size_t>(length - done, m_pageSize - offset);
    std::fill(m_writePage.begin(), m_writePage.end(), 0xFF);
    std::memcpy(m_writePage.data() + offset, data + done, part);
    WritePage(at - offset);
    done += part;
  }
  return done;
}

BadBlockTable_t::BadBlockTable_t(DataCardDevice_t& device, const CardGeometry_t& geometry, RawCard_t& raw)
    : m_device(device),
      m_geometry(geometry),
      m_raw(raw),
      m_work(geometry.BbtSize),
      m_blockSize(std::uint32_t{1} << geometry.BlockSize) {
  m_device.Reset();
  if (!LoadFromBlock(0)) {
    LoadFromSpareBlocks();
    RewriteBlock0();
  }
}

void BadBlockRecord_t::Serialize(std::uint8_t* buffer, std::size_t length) const {
  glo::Assert(buffer != nullptr && length >= kSpace, __FILE__, __LINE__);
  if (blocks.size() > kMostBadBlocks) throw glo::Exception_t(__FILE__, __LINE__);
  std::uint8_t scratch[8 + 2 * kMostBadBlocks] = {};
  std::memcpy(scratch, kTableTag, 5);
  const std::size_t n = blocks.size();
  scratch[6] = static_cast<std::uint8_t>(n);
  scratch[7] = static_cast<std::uint8_t>(n >> 8);
  std::size_t at = 8;
  for (std::uint16_t block : blocks) {
    scratch[at++] = static_cast<std::uint8_t>(block);
    scratch[at++] = static_cast<std::uint8_t>(block >> 8);
  }
  scratch[5] = static_cast<std::uint8_t>(0x100 - ByteSum(scratch, at));
  std::fill(buffer, buffer + length, 0);
  std::memcpy(buffer, scratch, at);
  buffer[at] = creator.IsSet() ? static_cast<std::uint8_t>(creator.Get()) : 0;
  buffer[at + 1] = reserved.IsSet() ? reserved.Get() : 0;
  const std::uint32_t word = value.IsSet() ? value.Get() : 0;
  for (int i = 0; i < 4; ++i) buffer[at + 2 + i] = static_cast<std::uint8_t>(word >> (8 * i));
}

bool BadBlockRecord_t::Parse(const std::uint8_t* buffer, std::size_t length) {
  blocks.clear();
  creator.Reset();
  reserved.Reset();
  value.Reset();
  glo::Assert(buffer != nullptr && length >= kSpace, __FILE__, __LINE__);
  if (std::memcmp(buffer, kTableTag, 5) != 0) return false;
  const std::size_t n = buffer[6] | (std::size_t{buffer[7]} << 8);
  if (n > kMostBadBlocks) throw BbtCorrupted_t(__FILE__, __LINE__);
  if (ByteSum(buffer, 8 + 2 * n) != 0) throw BbtCorrupted_t(__FILE__, __LINE__);
  for (std::size_t i = 0; i < n; ++i)
    blocks.insert(static_cast<std::uint16_t>(buffer[8 + 2 * i] | (buffer[9 + 2 * i] << 8)));
  const std::uint8_t* trailer = buffer + 8 + 2 * n;
  if (trailer[0] <= 2) creator.Set(static_cast<Creator_t>(trailer[0]));
  reserved.Set(trailer[1]);
  const std::uint32_t word =
      trailer[2] | (std::uint32_t{trailer[3]} << 8) | (std::uint32_t{trailer[4]} << 16) | (std::uint32_t{trailer[5]} << 24);
  if (word != 0) value.Set(word);
  return true;
}

bool BadBlockTable_t::LoadFromBlock(std::uint32_t block) {
  try {
    const std::size_t got = m_raw.Read((block << m_geometry.BlockSize) + m_geometry.BbtOffset, m_work.data(), m_work.size());
    glo::Assert(got == m_work.size(), __FILE__, __LINE__);
    return Parse(m_work.data(), m_work.size());
  } catch (const CardCorrupted_t&) {
    return false;
  }
}

bool BadBlockTable_t::LoadFromSpareBlocks() {
  for (std::uint32_t block = 1; block <= kLastSpareBlock; ++block)
    if (LoadFromBlock(block)) return true;
  return false;
}

void BadBlockTable_t::EraseOneBlock(std::uint32_t block) {
  m_device.EraseBlocks(0, block << m_geometry.BlockSize, m_geometry.EraseBytes, 1, m_blockSize);
  m_device.CheckEraseStatus(0, 0);
}

void BadBlockTable_t::WriteTableAt(std::uint32_t block) {
  Serialize(m_work.data(), m_work.size());
  m_raw.Write((block << m_geometry.BlockSize) + m_geometry.BbtOffset, m_work.data(), m_work.size());
}

void BadBlockTable_t::RewriteBlock0() {
  std::vector<std::uint8_t> copy(m_blockSize);
  m_raw.Read(0, copy.data(), copy.size());
  EraseOneBlock(0);
  Serialize(copy.data() + m_geometry.BbtOffset, m_geometry.BbtSize);
  m_raw.Write(0, copy.data(), copy.size());
}

BadBlockTable_t::Backup_t BadBlockTable_t::Backup() {
  Backup_t backup;
  if (!LoadFromBlock(0)) return backup;
  std::uint32_t i = 1;
  for (std::uint16_t block : m_record.blocks) {
    if (block == i)
      ++i;
    else if (block > i)
      break;
  }
  backup.block = i;
  backup.contents.resize(m_blockSize);
  m_raw.Read(i << m_geometry.BlockSize, backup.contents.data(), backup.contents.size());
  EraseOneBlock(i);
  WriteTableAt(i);
  return backup;
}

void BadBlockTable_t::Restore(const Backup_t& backup) {
  EraseOneBlock(0);
  if (backup.block != 0) {
    if (!LoadFromBlock(backup.block)) return;
    WriteTableAt(0);
    EraseOneBlock(backup.block);
    if (!backup.contents.empty()) {
      const std::size_t written = m_raw.Write(backup.block << m_geometry.BlockSize, backup.contents.data(),
                                              backup.contents.size());
      glo::Assert(written == m_blockSize, __FILE__, __LINE__);
    }
    return;
  }
  if (LoadFromSpareBlocks()) WriteTableAt(0);
}

std::vector<std::uint32_t> BadBlockTable_t::GetBadBlocksWithin(std::uint32_t blocks) const {
  std::vector<std::uint32_t> within;
  for (std::uint16_t block : m_record.blocks)
    if (block < blocks) within.push_back(block);
  return within;
}

}  // namespace usb
