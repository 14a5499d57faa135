/*
 * Finds one file in a disk image by name and returns its bytes. ImageFile checks the header, fills
 * a Partition from it and reads the directory with ReadChain, then reads the matching file with
 * ReadChain too. Both are chains of blocks linked through a table of 16-bit entries at the start
 * of the partition, and each offset is checked against the image before bytes are copied.
 */
#include "devsim/DevSimMapImage.h"

#include <cstdint>
#include <vector>

namespace devsim {

namespace {

constexpr std::size_t kSector = 512;
constexpr std::size_t kEntrySize = 64;
constexpr std::size_t kNameBytes = 48;

struct Partition {
  std::uint64_t first = 0;  // byte offset of the partition
  std::uint16_t blocks = 0;
  std::uint8_t exponent = 0;
  std::uint16_t tableBlocks = 0;
  std::uint16_t entries = 0;
  // Exponent 3 gives blocks of 512 << 3 = 4096 bytes.
  std::uint64_t BlockSize() const { return std::uint64_t{kSector} << exponent; }
  std::uint64_t Offset(std::uint32_t block) const { return first + block * BlockSize(); }
};

// The bytes of a chain of blocks, cut to size; nothing when a block lies
// outside the partition or the image, or the chain loops.
std::optional<Bytes> ReadChain(const Bytes& image, const Partition& part, std::uint16_t start, std::uint64_t size) {
  // The table holds one 16-bit entry per block and must lie wholly inside the image before it is
  // read.
  if (part.Offset(0) + part.blocks * 2ull > image.size()) return std::nullopt;
  Reader table(image, static_cast<std::size_t>(part.Offset(0)));
  std::vector<std::uint16_t> next(part.blocks);
  for (auto& value : next) value = table.U16();
  Bytes out;
  std::vector<bool> visited(part.blocks, false);
  std::uint32_t block = start;
  // With 4096-byte blocks and a size of 5000, two blocks are read and the 8192 bytes cut to 5000.
  // Size 0 reads no block, and links beyond the needed size are not followed.
  while (out.size() < size) {
    if (block >= part.blocks || visited[block]) return std::nullopt;
    visited[block] = true;
    const std::uint64_t at = part.Offset(block);
    // The whole block must be in the image, even when the file uses only part of it.
    if (at + part.BlockSize() > image.size()) return std::nullopt;
    out.append(image, static_cast<std::size_t>(at), static_cast<std::size_t>(part.BlockSize()));
    // 0xFFFF ends the chain; if that comes before size bytes are gathered, the size check below
    // rejects the file.
    if (next[block] == 0xFFFF) break;
    block = next[block];
  }
  if (out.size() < size) return std::nullopt;
  out.resize(static_cast<std::size_t>(size));
  return out;
}

}  // namespace

std::optional<Bytes> ImageFile(const Bytes& image, const std::string& name) {
  if (image.size() < kSector || image.compare(0, 8, "KVXDISK1") != 0) return std::nullopt;
  if (static_cast<std::uint8_t>(image[9]) == 0) return std::nullopt;
  Reader header(image, 32 + 16);
  Partition part;
  part.first = std::uint64_t{header.U32()} * kSector;
  part.blocks = header.U16();
  part.exponent = header.U8();
  // Skips the byte at offset 55, so that tableBlocks is read from offset 56.
  header.U8();
  part.tableBlocks = header.U16();
  part.entries = header.U16();
  // The limit on the exponent keeps the shift in BlockSize small: 16 gives blocks of 32 MiB.
  if (!header.Ok() || part.exponent > 16 || part.blocks == 0) return std::nullopt;
  // The table occupies the partition's first tableBlocks blocks, so that count is also the number
  // of the block where the directory starts.
  const std::optional<Bytes> directory = ReadChain(image, part, part.tableBlocks, part.entries * kEntrySize);
  if (!directory) return std::nullopt;
  for (std::size_t n = 0; n < part.entries; ++n) {
    Reader entry(*directory, n * kEntrySize);
    const std::uint8_t flags = entry.U8();
    const std::uint8_t length = entry.U8();
    // An entry counts only with bit 0 set and bit 1 clear; a length beyond the 48-byte name field
    // is skipped too.
    if ((flags & 1) == 0 || (flags & 2) != 0 || length > kNameBytes) continue;
    const Bytes entryName = entry.Take(length);
    if (entryName != name) continue;
    // Size and first block sit at offsets 52 and 56 of the 64-byte entry, after the fixed name
    // field, whatever the name's length.
    Reader fields(*directory, n * kEntrySize + 52);
    const std::uint32_t size = fields.U32();
    const std::uint16_t first = fields.U16();
    if (!fields.Ok()) return std::nullopt;
    // Block 0 holds the table, so as a first block it means "no data": valid for an empty file,
    // refused for any other size.
    if (first == 0) return size == 0 ? std::optional<Bytes>(Bytes()) : std::nullopt;
    return ReadChain(image, part, first, size);
  }
  return std::nullopt;
}

}  // namespace devsim
