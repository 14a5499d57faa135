#pragma once
// The image container of map image files: a header, named partitions and
// in each partition a directory of files.
//
// Layout (integers little-endian, sectors of 512 bytes):
//   sector 0, the header:
//     0  8 bytes  "KVXDISK1"
//     8  u8       flags; bit 0 set: written by the PC (clear: the image
//                 carries pre-programmed map data)
//     9  u8       partition count (at most kMaxPartitions)
//    10  u16      heads, u16 sectors per track, u16 cylinders
//    16  u32      sectors of the image (at most 2^23)
//    32  per partition 32 bytes: name (16 bytes, zero-padded, kept as
//        written), u32 first sector, u16 block count, u8 block-size exponent
//        (blocks of 512 << exponent bytes), u8 0, u16 table blocks, u16
//        directory entries, 4 bytes 0
//   Partitions follow each other from sector 1 on; the sectors after the
//   last are free.
//   In a partition: the first table blocks hold the allocation table, one
//   u16 per block: 0 free, 0xFFFF the last block of a chain (and every
//   table block), otherwise the next block of the chain. The directory is
//   the chain that starts after the table blocks; it is a file of entries
//   of 64 bytes: u8 flags (bit 0 used, bit 1 the directory's own entry),
//   u8 name length (1 to 48), 48 bytes of name, 2 bytes 0, u32 size, u16
//   first block (0 for none), 6 bytes 0. Entry 0 is the directory's own,
//   named after the partition.
// Names are compared without ASCII case. Everything read is checked: counts
// and chains against the partition, chains for loops and shared blocks,
// the header against the medium; a damaged image raises BadStream_t.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dsk/DSK_Exception.h"
#include "dsk/DSK_Geometry.h"
#include "dsk/DSK_Media.h"
#include "glo/GLO_MRUCache.h"
#include "glo/GLO_SmartPtr.h"

namespace dsk {

constexpr std::uint32_t kMaxPartitions = 8;
constexpr std::size_t kMaxNameBytes = 48;
constexpr std::size_t kMaxPartitionNameBytes = 16;

class Disk_t;
class Partition_t;

class DirectoryImpl_t {
 public:
  struct Entry_t {
    std::wstring name;  // as written
    std::uint32_t size = 0;
    bool isDirectory = false;  // the directory's own entry
  };
  class Iterator_t {
   public:
    Iterator_t(const DirectoryImpl_t* dir, std::size_t index) : m_dir(dir), m_index(index) { Settle(); }
    Entry_t operator*() const;
    Iterator_t& operator++() {
      ++m_index;
      Settle();
      return *this;
    }
    bool operator==(const Iterator_t& other) const { return m_index == other.m_index; }

   private:
    void Settle();
    const DirectoryImpl_t* m_dir;
    std::size_t m_index;
  };

  explicit DirectoryImpl_t(Partition_t& partition) : m_partition(&partition) {}
  // The used entries in directory order, the directory's own first.
  Iterator_t Begin() const { return Iterator_t(this, 0); }
  Iterator_t End() const;
  Iterator_t begin() const { return Begin(); }
  Iterator_t end() const { return End(); }
  // A file of that name (the directory's own entry is not a file).
  bool Contains(const std::wstring& name) const;
  Partition_t& GetPartition() const { return *m_partition; }

 private:
  Partition_t* m_partition;
};

class Partition_t {
 public:
  struct RawEntry_t {
    std::uint8_t flags = 0;
    std::string name;  // the stored bytes
    std::uint32_t size = 0;
    std::uint16_t first = 0;
  };
  static constexpr std::uint8_t kUsed = 1;
  static constexpr std::uint8_t kOwn = 2;
  static constexpr std::uint16_t kEndOfChain = 0xFFFF;

  const std::wstring& GetName() const { return m_name; }
  std::uint16_t GetBlockCount() const { return m_blocks; }
  std::uint8_t GetExponent() const { return m_exponent; }
  std::uint32_t GetBlockSize() const { return kSectorSize << m_exponent; }
  std::uint32_t GetFirstSector() const { return m_firstSector; }
  std::uint32_t GetSectors() const { return std::uint32_t(m_blocks) << m_exponent; }
  std::uint16_t GetTableBlocks() const { return m_tableBlocks; }
  std::uint16_t GetDirectoryEntries() const { return static_cast<std::uint16_t>(m_entries.size()); }
  std::uint32_t GetFreeBlocks() const;

  // Empties the partition: every file is gone, the directory has the
  // default size (or the given one).
  void Format(std::uint16_t directoryEntries = kDefaultDirectoryEntries);
  DirectoryImpl_t& GetDirectory() { return m_directory; }
  Disk_t& GetDisk() const { return *m_disk; }

  // For the files of the partition.
  const std::vector<RawEntry_t>& GetEntries() const { return m_entries; }
  // The index of the file's entry, or -1.
  int FindEntry(const std::wstring& name) const;
  // A new empty entry (DiskFull_t when the directory is full).
  int AddEntry(const std::wstring& name);
  void SetEntry(int index, std::uint32_t size, std::uint16_t first);
  // The blocks of a chain in order (checked when the partition was read).
  std::vector<std::uint16_t> GetChain(std::uint16_t first) const;
  // Appends a free block to the chain that ends in last (0: a new chain);
  // DiskFull_t when none is free.
  std::uint16_t AllocateAfter(std::uint16_t last);
  void FreeChain(std::uint16_t first);
  std::uint64_t GetBlockOffset(std::uint16_t block) const {
    return (std::uint64_t(m_firstSector) << 9) + (std::uint64_t(block) << m_exponent << 9);
  }

 private:
  friend class Disk_t;
  Partition_t(Disk_t& disk, std::size_t index) : m_disk(&disk), m_index(index), m_directory(*this) {}
  // Reads the tables; BadStream_t when they are damaged.
  void Load();
  void WriteTables();
  void CheckChain(std::uint16_t first, std::uint32_t size, std::vector<std::uint8_t>& seen) const;
  std::uint32_t DirectoryBytes() const { return GetDirectoryEntries() * kDirectoryEntrySize; }

  Disk_t* m_disk;
  std::size_t m_index;
  std::wstring m_name;
  std::string m_rawName;
  std::uint32_t m_firstSector = 0;
  std::uint16_t m_blocks = 0;
  std::uint8_t m_exponent = 0;
  std::uint16_t m_tableBlocks = 0;
  std::vector<std::uint16_t> m_table;
  // Every block below this one (past the tables) is in use: allocation,
  // which takes the lowest free block, starts its search here instead of
  // walking the whole table for every block of a large image.
  std::uint32_t m_freeFrom = 0;
  std::vector<RawEntry_t> m_entries;
  DirectoryImpl_t m_directory;
  bool m_dirty = false;
};

class Disk_t : public glo::RefCounter_t {
 public:
  static constexpr int kUpdate = 0x20;
  static constexpr int kReadOnly = 8;

  // An existing image: mode kUpdate opens it for update, any other mode
  // read-only with a cache of that many blocks. BadStream_t when the medium
  // holds no valid image.
  Disk_t(const glo::SmartPtr_t<Media_t>& media, int mode);
  // A fresh image with this geometry (at most 2^23 sectors are used),
  // written over whatever the medium held; mode must be kUpdate.
  Disk_t(const glo::SmartPtr_t<Media_t>& media, int mode, const Geometry_t& geometry);
  // Completes the image when Close was not called; failures are swallowed.
  ~Disk_t() noexcept(false) override;

  // Writes the header and the changed tables; reports failures. Reading
  // stays possible; later changes need another Close.
  void Close();

  std::uint32_t GetPartitionCount() const { return static_cast<std::uint32_t>(m_partitions.size()); }
  // glo::OutOfRange_t for a partition that does not exist.
  Partition_t& GetPartition(std::uint32_t index);
  // Sectors after the last partition.
  std::uint32_t GetFreeBlocks() const;
  // Gives the free blocks at the end of the last partition back to the free
  // space; DiskFull_t when there are none (or no partition).
  void ShrinkLastPartition();
  // Adds a partition over free space (DiskFull_t when it does not fit) and,
  // with the mark, records that the PC wrote the image.
  Partition_t& CreatePartition(const std::wstring& name, const PartitionParams_t& params, bool writtenByPc);
  bool IsPreprogrammed() const { return (m_flags & 1) == 0; }
  bool IsReadOnly() const { return m_readOnly; }
  const Geometry_t& GetGeometry() const { return m_geometry; }
  std::wstring GetMediaName() const { return m_media->GetName(); }
  Media_t& GetMedia() const { return *m_media; }

  // Reads length bytes at the byte offset of the image; BadStream_t when the
  // medium has fewer.
  void ReadBytes(std::uint64_t offset, void* buffer, std::uint32_t length);
  void WriteBytes(std::uint64_t offset, const void* buffer, std::uint32_t length);
  // A block through the cache.
  const std::vector<std::uint8_t>& ReadBlock(const Partition_t& partition, std::uint16_t block);
  void ForgetBlock(const Partition_t& partition, std::uint16_t block);

 private:
  friend class Partition_t;
  void Load();
  void WriteHeader();
  void CheckWritable() const;

  glo::SmartPtr_t<Media_t> m_media;
  bool m_readOnly;
  bool m_closed = false;
  std::uint8_t m_flags = 0;
  Geometry_t m_geometry;
  std::uint32_t m_sectors = 0;
  std::vector<std::unique_ptr<Partition_t>> m_partitions;
  glo::MRUCache_t<std::uint32_t, std::vector<std::uint8_t>> m_cache;
  bool m_headerDirty = false;
};

// The name's stored bytes: UTF-8.
std::string EncodeDiskName(const std::wstring& name);
bool SameDiskName(const std::string& a, const std::string& b);

}  // namespace dsk
