/*
 * Computes the sizes an image needs: a geometry for a capacity, the blocks of a partition's
 * tables, and a block count with its exponent for a set of files or a number of sectors. Layouts
 * try exponents until everything fits 16 bits, while PartitionParams_t only shifts a sector count.
 * File sums are carried in 64 bits and narrowed after the range checks.
 */
#include "dsk/DSK_Geometry.h"

#include <algorithm>

#include "dsk/DSK_Exception.h"
#include "glo/GLO_Exception.h"

namespace dsk {

// The result may cover less than was asked: 64 sectors grow to 63 per track, a second head makes
// 126, and taking it back leaves 63.
Geometry_t ComputeGeometry(std::uint64_t capacityBytes) {
  const std::uint64_t target = capacityBytes / kSectorSize;
  if (target == 0 || target > 63ull * 255 * 1024) throw glo::OutOfRange_t(__FILE__, __LINE__);
  Geometry_t g;
  // Points at the field that grew last, the one to step back; it stays null for a single sector,
  // where nothing grows.
  std::uint16_t* grown = nullptr;
  // Bounded: at most 62 + 254 + 1023 steps.
  auto growWhile = [&](std::uint16_t& value, std::uint16_t limit) {
    while (g.GetSectors() < target && value < limit) {
      ++value;
      grown = &value;
    }
  };
  growWhile(g.sectorsPerTrack, 63);
  growWhile(g.heads, 255);
  growWhile(g.cylinders, 1024);
  if (g.GetSectors() > target && grown != nullptr) --*grown;
  return g;
}

std::uint32_t TableBlocks(std::uint32_t blockCount, std::uint8_t exponent) {
  const std::uint32_t blockSize = kSectorSize << exponent;
  return (blockCount * 2 + blockSize - 1) / blockSize;
}

std::uint32_t DirectoryBlocks(std::uint32_t entries, std::uint8_t exponent) {
  const std::uint32_t blockSize = kSectorSize << exponent;
  return (entries * kDirectoryEntrySize + blockSize - 1) / blockSize;
}

namespace {

std::uint64_t SectorsOfFiles(const std::vector<std::uint32_t>& fileSizes) {
  std::uint64_t sectors = 0;
  for (std::uint32_t size : fileSizes) sectors += (std::uint64_t(size) + kSectorSize - 1) / kSectorSize;
  return sectors;
}

}  // namespace

// False means that the counts do not fit 16 bits here and a larger exponent may do; too large an
// image throws. Files of 513, 1 and 0 bytes at exponent 0 give 4 entries in 1 directory block, 2 +
// 1 + 0 file blocks and 1 table block: 5.
bool PartitionLayout_t::TryExponent(const std::vector<std::uint32_t>& fileSizes, std::uint8_t exponent) {
  const std::uint64_t blockSize = std::uint64_t(kSectorSize) << exponent;
  if (fileSizes.size() + 1 > 0xFFFF) return false;
  const std::uint32_t entries = static_cast<std::uint32_t>(fileSizes.size() + 1);
  std::uint64_t data = DirectoryBlocks(entries, exponent);
  for (std::uint32_t size : fileSizes) data += (size + blockSize - 1) / blockSize;
  if (data > 0xFFFF) return false;
  // The table grows with the blocks it describes; two passes settle it.
  std::uint64_t blocks = data + TableBlocks(static_cast<std::uint32_t>(data), exponent);
  blocks = data + TableBlocks(static_cast<std::uint32_t>(std::min<std::uint64_t>(blocks, 0xFFFF)), exponent);
  if (blocks > 0xFFFF) return false;
  // The 1 is the sector in front of the partition.
  if (1 + (blocks << exponent) > kMaxSectors) throw ExceededMaxDiskSize_t(__FILE__, __LINE__);
  m_blocks = static_cast<std::uint16_t>(blocks);
  m_entries = static_cast<std::uint16_t>(entries);
  m_exponent = exponent;
  return true;
}

PartitionLayout_t::PartitionLayout_t(const std::vector<std::uint32_t>& fileSizes) {
  const std::uint64_t sectors = SectorsOfFiles(fileSizes);
  if (1 + sectors > kMaxSectors) throw ExceededMaxDiskSize_t(__FILE__, __LINE__);
  // A lower bound that saves useless tries: 81920 sectors start at exponent 1. Tables and rounding
  // can still push the result higher.
  std::uint8_t exponent = 0;
  while ((sectors >> exponent) > 0xFFFF) ++exponent;
  for (; exponent <= kMaxExponent; ++exponent) {
    if (TryExponent(fileSizes, exponent)) return;
  }
  throw ExceededMaxDiskSize_t(__FILE__, __LINE__);
}

PartitionLayout_t::PartitionLayout_t(const std::vector<std::uint32_t>& fileSizes, std::uint8_t exponent) {
  if (exponent > kMaxExponent || 1 + SectorsOfFiles(fileSizes) > kMaxSectors || !TryExponent(fileSizes, exponent))
    throw ExceededMaxDiskSize_t(__FILE__, __LINE__);
}

PartitionParams_t::PartitionParams_t(std::uint32_t sectors, std::uint16_t directoryEntries)
    : m_exponent(0), m_entries(directoryEntries) {
  while ((sectors >> m_exponent) > 0xFFFF) ++m_exponent;
  // Sectors that do not fill a block are left out: 0x20001 gives 0x8000 blocks at exponent 2 and
  // one spare sector.
  m_blocks = static_cast<std::uint16_t>(sectors >> m_exponent);
}

PartitionParams_t::PartitionParams_t(const PartitionLayout_t& layout)
    : m_blocks(layout.GetBlockCount()), m_exponent(layout.GetExponent()), m_entries(layout.GetDirectoryEntries()) {}

}  // namespace dsk
