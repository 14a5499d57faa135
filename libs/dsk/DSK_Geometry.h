#pragma once
// Sizes of images and partitions.
//
// An image is at most kMaxSectors sectors of 512 bytes. A partition has a
// 16-bit number of blocks of 512 << exponent bytes; its first blocks hold
// its allocation table (one u16 per block), then comes its directory, whose
// number of entries is the partition's second count.

#include <cstdint>
#include <vector>

namespace dsk {

constexpr std::uint32_t kSectorSize = 512;
constexpr std::uint32_t kMaxSectors = 1u << 23;
constexpr std::uint32_t kDirectoryEntrySize = 64;
constexpr std::uint16_t kDefaultDirectoryEntries = 64;
constexpr std::uint8_t kMaxExponent = 15;

struct Geometry_t {
  std::uint16_t heads = 1;
  std::uint16_t sectorsPerTrack = 1;
  std::uint16_t cylinders = 1;
  std::uint32_t GetSectors() const { return std::uint32_t(heads) * sectorsPerTrack * cylinders; }
};

// The geometry of a medium of this many bytes. Starting at one head, one
// sector per track and one cylinder, sectors per track grow to 63, then
// heads to 255, then cylinders to 1024, each by one, until the product
// covers capacity / 512 sectors; when it went past, the last step is taken
// back. glo::OutOfRange_t when no geometry fits (below one sector, or more
// than 63 * 255 * 1024 sectors).
Geometry_t ComputeGeometry(std::uint64_t capacityBytes);

// The blocks a partition needs for its own tables: the allocation table of
// blockCount u16 entries and a directory of so many entries.
std::uint32_t TableBlocks(std::uint32_t blockCount, std::uint8_t exponent);
std::uint32_t DirectoryBlocks(std::uint32_t entries, std::uint8_t exponent);

class PartitionLayout_t {
 public:
  // Exponents are tried upward from the smallest at which the files'
  // sectors (each file rounded up to 512 bytes) divided by 2^exponent fit
  // 16 bits; the first at which the blocks of the files, the directory (one
  // entry per file and its own) and the allocation table fit is kept.
  // ExceededMaxDiskSize_t when the image would pass kMaxSectors.
  explicit PartitionLayout_t(const std::vector<std::uint32_t>& fileSizes);
  // The layout at this exponent; ExceededMaxDiskSize_t when the blocks do
  // not fit 16 bits or the image would pass kMaxSectors.
  PartitionLayout_t(const std::vector<std::uint32_t>& fileSizes, std::uint8_t exponent);

  std::uint16_t GetBlockCount() const { return m_blocks; }
  std::uint16_t GetDirectoryEntries() const { return m_entries; }
  std::uint8_t GetExponent() const { return m_exponent; }
  // Bytes of the partition: blocks << exponent << 9.
  std::uint64_t GetBytes() const { return std::uint64_t(m_blocks) << m_exponent << 9; }

 private:
  bool TryExponent(const std::vector<std::uint32_t>& fileSizes, std::uint8_t exponent);
  std::uint16_t m_blocks = 0;
  std::uint16_t m_entries = 0;
  std::uint8_t m_exponent = 0;
};

class PartitionParams_t {
 public:
  // A partition over this many sectors: the exponent is the smallest shift
  // that brings the count to at most 0xFFFF.
  explicit PartitionParams_t(std::uint32_t sectors, std::uint16_t directoryEntries = kDefaultDirectoryEntries);
  explicit PartitionParams_t(const PartitionLayout_t& layout);

  std::uint16_t GetBlockCount() const { return m_blocks; }
  std::uint8_t GetExponent() const { return m_exponent; }
  std::uint16_t GetDirectoryEntries() const { return m_entries; }

 private:
  std::uint16_t m_blocks;
  std::uint8_t m_exponent;
  std::uint16_t m_entries;
};

}  // namespace dsk
