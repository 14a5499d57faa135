/*
 * Writes a disk image in two passes. PlacePartition first works out how many blocks each
 * partition's table, directory and files take; ImageBytes then allocates the whole zero-filled
 * image and writes every part at its computed offset. Both passes round file sizes up to blocks in
 * the same way and must go on doing so, or files would run over the next partition. Partition
 * starts count in 512-byte sectors, while table links and file starts count in the partition's own
 * blocks.
 */
#include "mapkit/MapKitImage.h"

#include <stdexcept>

namespace mapkit {

namespace {

struct PlacedPartition {
  std::uint32_t blocks, tableBlocks, dirBlocks, entries, blockSize;
};

PlacedPartition PlacePartition(const ImagePartition& p) {
  PlacedPartition placed{};
  placed.blockSize = 512u << p.exponent;
  // A count given by the caller must cover the files and the directory's own entry, since it alone
  // sizes the directory.
  placed.entries = p.directoryEntries != 0 ? p.directoryEntries : static_cast<std::uint32_t>(p.files.size() + 1);
  placed.dirBlocks = (placed.entries * 64 + placed.blockSize - 1) / placed.blockSize;
  std::uint32_t data = placed.dirBlocks + p.spareBlocks;
  for (const ImageFile& f : p.files)
    data += static_cast<std::uint32_t>((f.bytes.size() + placed.blockSize - 1) / placed.blockSize);
  // The table takes two bytes for every block, its own included, so it grows until it covers
  // itself: 300 other blocks of 512 bytes need 604 bytes, hence 2 table blocks.
  placed.tableBlocks = 1;
  while ((data + placed.tableBlocks) * 2 > placed.tableBlocks * placed.blockSize) ++placed.tableBlocks;
  placed.blocks = data + placed.tableBlocks;
  // Block numbers thus stay below 0xFFFF, which marks the end of a chain.
  if (placed.blocks > 0xFFFF) throw std::runtime_error("partition too large for mapkit");
  return placed;
}

}  // namespace

Bytes ImageBytes(const Image& image) {
  std::vector<PlacedPartition> placed;
  std::uint32_t sectors = 1;
  for (const ImagePartition& p : image.partitions) {
    placed.push_back(PlacePartition(p));
    sectors += placed.back().blocks << p.exponent;
  }
  sectors += image.spareSectors;
  Bytes out(std::size_t(sectors) * 512, '\0');
  out.replace(0, 8, "KVXDISK1");
  Put(out, 8, image.flags, 1);
  Put(out, 9, image.partitions.size(), 1);
  Put(out, 10, image.heads, 2);
  Put(out, 12, image.sectorsPerTrack, 2);
  Put(out, 14, image.cylinders, 2);
  Put(out, 16, sectors, 4);
  std::uint32_t first = 1;
  for (std::size_t i = 0; i < image.partitions.size(); ++i) {
    const ImagePartition& p = image.partitions[i];
    const PlacedPartition& q = placed[i];
    // Entries of 32 bytes from offset 32 leave room for 15 partitions in the header sector. A name
    // may fill 16 bytes, up to the start sector field.
    const std::size_t entry = 32 + 32 * i;
    out.replace(entry, p.name.size(), p.name);
    Put(out, entry + 16, first, 4);
    Put(out, entry + 20, q.blocks, 2);
    Put(out, entry + 22, p.exponent, 1);
    Put(out, entry + 24, q.tableBlocks, 2);
    Put(out, entry + 26, q.entries, 2);

    const std::size_t base = std::size_t(first) * 512;
    auto blockAt = [&](std::uint32_t block) { return base + std::size_t(block) * q.blockSize; };
    // The chain of count blocks from start, as one run.
    auto chain = [&](std::uint32_t start, std::uint32_t count) {
      // chain(2, 3) links 2 to 3 and 3 to 4, then ends at 4; a count of 0 writes nothing.
      for (std::uint32_t b = start; b < start + count; ++b) Put(out, base + 2 * b, b + 1 < start + count ? b + 1 : 0xFFFF, 2);
    };
    for (std::uint32_t b = 0; b < q.tableBlocks; ++b) Put(out, base + 2 * b, 0xFFFF, 2);
    chain(q.tableBlocks, q.dirBlocks);
    auto writeEntry = [&](std::uint32_t index, std::uint8_t flags, const std::string& name, std::uint32_t size,
                          std::uint32_t firstBlock) {
      // A name has 50 bytes before it would reach the size field at 52.
      const std::size_t at = blockAt(q.tableBlocks) + std::size_t(index) * 64;
      Put(out, at, flags, 1);
      Put(out, at + 1, name.size(), 1);
      out.replace(at + 2, name.size(), name);
      Put(out, at + 52, size, 4);
      Put(out, at + 56, firstBlock, 2);
    };
    writeEntry(0, 3, p.name, q.entries * 64, q.tableBlocks);
    std::uint32_t next = q.tableBlocks + q.dirBlocks;
    for (std::size_t f = 0; f < p.files.size(); ++f) {
      const ImageFile& file = p.files[f];
      const std::uint32_t count = static_cast<std::uint32_t>((file.bytes.size() + q.blockSize - 1) / q.blockSize);
      writeEntry(static_cast<std::uint32_t>(f + 1), 1, file.name, static_cast<std::uint32_t>(file.bytes.size()),
                 count != 0 ? next : 0);
      // An empty file has first block 0, gets no chain and leaves next where it was.
      chain(next, count);
      out.replace(blockAt(next), file.bytes.size(), file.bytes);
      next += count;
    }
    first += q.blocks << p.exponent;
  }
  return out;
}

Bytes MapImage(const std::string& name, const std::vector<Subfile>& subfiles) {
  Image image;
  ImagePartition partition;
  partition.name = name.substr(0, 16);
  // The total picks the block size: 40000000 bytes are 78125 blocks of 512, too many, so the
  // exponent rises to 1.
  std::size_t total = 0;
  for (const Subfile& s : subfiles) {
    partition.files.push_back({name + s.ext, s.bytes});
    total += s.bytes.size();
  }
  // Blocks as small as the 16-bit block count allows.
  while ((total >> 9 >> partition.exponent) + subfiles.size() + 8 > 0xFFFF) ++partition.exponent;
  image.partitions.push_back(partition);
  return ImageBytes(image);
}

}  // namespace mapkit
