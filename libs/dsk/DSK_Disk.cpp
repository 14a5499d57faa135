#include "dsk/DSK_Disk.h"

#include <algorithm>
#include <cstring>

#include "fil/FIL_FileError.h"
#include "glo/GLO_StringConv.h"

namespace dsk {

namespace {

const char kDiskMagic[8] = {'K', 'V', 'X', 'D', 'I', 'S', 'K', '1'};
constexpr std::uint32_t kPartitionEntryOffset = 32;
constexpr std::uint32_t kPartitionEntrySize = 32;

std::uint16_t GetU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t GetU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::string EncodeDiskName(const std::wstring& name) { return glo::ToUtf8(name); }

namespace {

std::wstring DecodeDiskName(const std::string& bytes) {
  return bytes.empty() ? std::wstring() : glo::ToWideString(bytes.data(), bytes.size(), glo::kCodePageUtf8);
}

// Names are UTF-8 without NUL; a name that does not decode exactly could
// not be opened by the name the directory lists.
bool IsCleanDiskName(const std::string& bytes) {
  return bytes.find('\0') == std::string::npos && EncodeDiskName(DecodeDiskName(bytes)) == bytes;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameDiskName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// --- directory ---------------------------------------------------------------

void DirectoryImpl_t::Iterator_t::Settle() {
  const auto& entries = m_dir->m_partition->GetEntries();
  while (m_index < entries.size() && (entries[m_index].flags & Partition_t::kUsed) == 0) ++m_index;
}

DirectoryImpl_t::Entry_t DirectoryImpl_t::Iterator_t::operator*() const {
  const Partition_t::RawEntry_t& raw = m_dir->m_partition->GetEntries().at(m_index);
  return Entry_t{DecodeDiskName(raw.name), raw.size, (raw.flags & Partition_t::kOwn) != 0};
}

DirectoryImpl_t::Iterator_t DirectoryImpl_t::End() const {
  return Iterator_t(this, m_partition->GetEntries().size());
}

bool DirectoryImpl_t::Contains(const std::wstring& name) const { return m_partition->FindEntry(name) >= 0; }

// --- partition ---------------------------------------------------------------

std::uint32_t Partition_t::GetFreeBlocks() const {
  return static_cast<std::uint32_t>(std::count(m_table.begin(), m_table.end(), std::uint16_t(0)));
}

int Partition_t::FindEntry(const std::wstring& name) const {
  const std::string wanted = EncodeDiskName(name);
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    const RawEntry_t& e = m_entries[i];
    if ((e.flags & kUsed) != 0 && (e.flags & kOwn) == 0 && SameDiskName(e.name, wanted)) return static_cast<int>(i);
  }
  return -1;
}

int Partition_t::AddEntry(const std::wstring& name) {
  const std::string bytes = EncodeDiskName(name);
  if (bytes.empty() || bytes.size() > kMaxNameBytes) throw glo::OutOfRange_t(__FILE__, __LINE__, name);
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    if ((m_entries[i].flags & kUsed) == 0) {
      m_entries[i] = RawEntry_t{kUsed, bytes, 0, 0};
      m_dirty = true;
      return static_cast<int>(i);
    }
  }
  throw DiskFull_t(__FILE__, __LINE__, L"The directory of " + m_name + L" is full.");
}

void Partition_t::SetEntry(int index, std::uint32_t size, std::uint16_t first) {
  RawEntry_t& e = m_entries.at(static_cast<std::size_t>(index));
  e.size = size;
  e.first = first;
  m_dirty = true;
}

std::vector<std::uint16_t> Partition_t::GetChain(std::uint16_t first) const {
  std::vector<std::uint16_t> chain;
  // Chains were checked when the partition was read or written: bounded by the blocks.
  for (std::uint16_t b = first; b != 0 && b != kEndOfChain && chain.size() < m_blocks; b = m_table[b])
    chain.push_back(b);
  return chain;
}

std::uint16_t Partition_t::AllocateAfter(std::uint16_t last) {
  for (std::uint32_t b = std::max<std::uint32_t>(m_tableBlocks, m_freeFrom); b < m_blocks; ++b) {
    if (m_table[b] != 0) continue;
    m_table[b] = kEndOfChain;
    if (last != 0) m_table[last] = static_cast<std::uint16_t>(b);
    m_dirty = true;
    m_freeFrom = b + 1;
    return static_cast<std::uint16_t>(b);
  }
  m_freeFrom = m_blocks;
  throw DiskFull_t(__FILE__, __LINE__, m_name);
}

void Partition_t::FreeChain(std::uint16_t first) {
  for (std::uint16_t b : GetChain(first)) {
    m_table[b] = 0;
    m_freeFrom = std::min<std::uint32_t>(m_freeFrom, b);
  }
  m_dirty = true;
}

void Partition_t::Format(std::uint16_t directoryEntries) {
  m_disk->CheckWritable();
  const std::uint32_t dirBlocks = DirectoryBlocks(directoryEntries, m_exponent);
  if (directoryEntries == 0 || std::uint32_t(m_tableBlocks) + dirBlocks > m_blocks)
    throw DiskFull_t(__FILE__, __LINE__, m_name);
  m_table.assign(m_blocks, 0);
  m_freeFrom = 0;
  for (std::uint32_t b = 0; b < m_tableBlocks; ++b) m_table[b] = kEndOfChain;
  for (std::uint32_t i = 0; i < dirBlocks; ++i) {
    const std::uint32_t b = m_tableBlocks + i;
    m_table[b] = i + 1 < dirBlocks ? static_cast<std::uint16_t>(b + 1) : kEndOfChain;
  }
  m_entries.assign(directoryEntries, RawEntry_t{});
  m_entries[0] = RawEntry_t{static_cast<std::uint8_t>(kUsed | kOwn), m_rawName, DirectoryBytes(), m_tableBlocks};
  m_dirty = true;
  WriteTables();
  m_disk->WriteHeader();  // the directory's size is in the partition table
}

void Partition_t::CheckChain(std::uint16_t first, std::uint32_t size, std::vector<std::uint8_t>& seen) const {
  const std::uint64_t blockSize = GetBlockSize();
  const std::uint64_t needed = (size + blockSize - 1) / blockSize;
  std::uint64_t count = 0;
  std::uint16_t b = first;
  if (needed == 0) {
    if (first != 0) throw BadStream_t(__FILE__, __LINE__, L"An empty file owns blocks.");
    return;
  }
  // Every step marks a block, so a loop or a shared block ends the walk.
  while (b != kEndOfChain) {
    if (b < m_tableBlocks || b >= m_blocks || seen[b] != 0 || ++count > needed)
      throw BadStream_t(__FILE__, __LINE__, L"A block chain of " + m_name + L" is damaged.");
    seen[b] = 1;
    b = m_table[b];
  }
  if (count != needed) throw BadStream_t(__FILE__, __LINE__, L"A file of " + m_name + L" is cut short.");
}

void Partition_t::Load() {
  if (m_tableBlocks == 0 || m_tableBlocks >= m_blocks || TableBlocks(m_blocks, m_exponent) > m_tableBlocks)
    throw BadStream_t(__FILE__, __LINE__, L"The tables of " + m_name + L" do not fit.");
  std::vector<std::uint8_t> raw(std::size_t(m_blocks) * 2);
  m_disk->ReadBytes(GetBlockOffset(0), raw.data(), static_cast<std::uint32_t>(raw.size()));
  m_table.resize(m_blocks);
  m_freeFrom = 0;
  for (std::uint32_t b = 0; b < m_blocks; ++b) {
    const std::uint16_t next = GetU16(raw.data() + 2 * b);
    if (next != 0 && next != kEndOfChain && next >= m_blocks)
      throw BadStream_t(__FILE__, __LINE__, L"The allocation table of " + m_name + L" is damaged.");
    m_table[b] = next;
  }
  std::vector<std::uint8_t> seen(m_blocks, 0);
  const std::uint32_t entries = static_cast<std::uint32_t>(m_entries.size());
  const std::uint32_t dirBytes = entries * kDirectoryEntrySize;
  CheckChain(m_tableBlocks, dirBytes, seen);
  std::vector<std::uint8_t> dir;
  dir.reserve(dirBytes);
  for (std::uint16_t b : GetChain(m_tableBlocks)) {
    const std::vector<std::uint8_t>& block = m_disk->ReadBlock(*this, b);
    dir.insert(dir.end(), block.begin(), block.end());
  }
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint8_t* e = dir.data() + std::size_t(i) * kDirectoryEntrySize;
    RawEntry_t& entry = m_entries[i];
    entry.flags = e[0] & (kUsed | kOwn);
    if ((entry.flags & kUsed) == 0) {
      entry = RawEntry_t{};
      continue;
    }
    const std::uint8_t length = e[1];
    if (length == 0 || length > kMaxNameBytes)
      throw BadStream_t(__FILE__, __LINE__, L"A name in " + m_name + L" is damaged.");
    entry.name.assign(reinterpret_cast<const char*>(e + 2), length);
    if (!IsCleanDiskName(entry.name)) throw BadStream_t(__FILE__, __LINE__, L"A name in " + m_name + L" is damaged.");
    entry.size = GetU32(e + 52);
    entry.first = GetU16(e + 56);
    const bool own = (entry.flags & kOwn) != 0;
    if (own != (i == 0)) throw BadStream_t(__FILE__, __LINE__, L"The directory of " + m_name + L" is damaged.");
    if (own) {
      if (entry.first != m_tableBlocks || entry.size != dirBytes)
        throw BadStream_t(__FILE__, __LINE__, L"The directory of " + m_name + L" is damaged.");
      continue;
    }
    CheckChain(entry.first, entry.size, seen);
  }
  if ((m_entries[0].flags & kOwn) == 0)
    throw BadStream_t(__FILE__, __LINE__, L"The directory of " + m_name + L" has no entry of its own.");
}

void Partition_t::WriteTables() {
  if (!m_dirty) return;
  std::vector<std::uint8_t> raw(std::size_t(m_tableBlocks) * GetBlockSize(), 0);
  for (std::uint32_t b = 0; b < m_blocks; ++b) PutU16(raw.data() + 2 * b, m_table[b]);
  m_disk->WriteBytes(GetBlockOffset(0), raw.data(), static_cast<std::uint32_t>(raw.size()));
  std::vector<std::uint8_t> dir(DirectoryBytes(), 0);
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    const RawEntry_t& entry = m_entries[i];
    std::uint8_t* e = dir.data() + i * kDirectoryEntrySize;
    if ((entry.flags & kUsed) == 0) continue;
    e[0] = entry.flags;
    e[1] = static_cast<std::uint8_t>(entry.name.size());
    std::memcpy(e + 2, entry.name.data(), entry.name.size());
    PutU32(e + 52, entry.size);
    PutU16(e + 56, entry.first);
  }
  // Neighbouring blocks of the directory go to the medium in one write.
  const std::uint32_t blockSize = GetBlockSize();
  const std::vector<std::uint16_t> chain = GetChain(m_tableBlocks);
  std::size_t done = 0;
  for (std::size_t i = 0; i < chain.size() && done < dir.size();) {
    std::size_t last = i;
    std::size_t n = std::min<std::size_t>(blockSize, dir.size() - done);
    while (last + 1 < chain.size() && chain[last + 1] == chain[last] + 1 && done + n < dir.size()) {
      ++last;
      n += std::min<std::size_t>(blockSize, dir.size() - done - n);
    }
    m_disk->WriteBytes(GetBlockOffset(chain[i]), dir.data() + done, static_cast<std::uint32_t>(n));
    for (std::size_t b = i; b <= last; ++b) m_disk->ForgetBlock(*this, chain[b]);
    done += n;
    i = last + 1;
  }
  m_dirty = false;
}

// --- disk --------------------------------------------------------------------

Disk_t::Disk_t(const glo::SmartPtr_t<Media_t>& media, int mode)
    : m_media(media), m_readOnly(mode != kUpdate), m_cache(mode > 0 && mode != kUpdate ? mode : 32) {
  if (!m_media) throw glo::Assert_t(__FILE__, __LINE__);
  if (!m_readOnly && m_media->IsReadOnly()) throw fil::BadFile_t(__FILE__, __LINE__, m_media->GetName());
  Load();
}

Disk_t::Disk_t(const glo::SmartPtr_t<Media_t>& media, int mode, const Geometry_t& geometry)
    : m_media(media), m_readOnly(false), m_geometry(geometry), m_cache(32) {
  if (!m_media || mode != kUpdate) throw glo::Assert_t(__FILE__, __LINE__);
  if (m_media->IsReadOnly()) throw fil::BadFile_t(__FILE__, __LINE__, m_media->GetName());
  m_sectors = std::min(geometry.GetSectors(), kMaxSectors);
  if (m_sectors < 2) throw DiskFull_t(__FILE__, __LINE__, m_media->GetName());
  m_headerDirty = true;
  WriteHeader();
}

Disk_t::~Disk_t() noexcept(false) {
  if (m_closed || m_readOnly) return;
  try {
    Close();
  } catch (...) {
    // Close reports failures; the destructor only tries.
  }
}

void Disk_t::CheckWritable() const {
  if (m_readOnly) throw fil::BadFile_t(__FILE__, __LINE__, m_media->GetName());
}

void Disk_t::Close() {
  if (m_readOnly) {
    m_closed = true;
    return;
  }
  for (auto& p : m_partitions) p->WriteTables();
  WriteHeader();
  m_media->Flush();
  m_closed = true;
}

void Disk_t::ReadBytes(std::uint64_t offset, void* buffer, std::uint32_t length) {
  if (offset + length > (std::uint64_t(m_sectors) << 9) && m_sectors != 0)
    throw BadStream_t(__FILE__, __LINE__, L"A read beyond the image.");
  m_media->Seek(static_cast<std::uint32_t>(offset));
  if (m_media->Read(buffer, length) != length)
    throw BadStream_t(__FILE__, __LINE__, L"The image is cut short: " + m_media->GetName());
}

void Disk_t::WriteBytes(std::uint64_t offset, const void* buffer, std::uint32_t length) {
  CheckWritable();
  if (offset + length > (std::uint64_t(m_sectors) << 9)) throw DiskFull_t(__FILE__, __LINE__, m_media->GetName());
  m_media->Seek(static_cast<std::uint32_t>(offset));
  m_media->Write(buffer, length);
  m_closed = false;
}

const std::vector<std::uint8_t>& Disk_t::ReadBlock(const Partition_t& partition, std::uint16_t block) {
  const std::uint32_t key = (static_cast<std::uint32_t>(partition.m_index) << 16) | block;
  auto it = m_cache.Find(key);
  if (it != m_cache.End()) return *it->second.value;
  std::vector<std::uint8_t> bytes(partition.GetBlockSize());
  ReadBytes(partition.GetBlockOffset(block), bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  return *m_cache.Insert(key, bytes)->second.value;
}

void Disk_t::ForgetBlock(const Partition_t&, std::uint16_t) {
  // Writes are rare beside reads; dropping every cached block keeps it simple and right.
  m_cache.Clear();
}

void Disk_t::Load() {
  std::uint8_t header[kSectorSize];
  m_media->Seek(0);
  if (m_media->GetSize() < kSectorSize || m_media->Read(header, kSectorSize) != kSectorSize)
    throw BadStream_t(__FILE__, __LINE__, L"No image header: " + m_media->GetName());
  if (std::memcmp(header, kDiskMagic, sizeof kDiskMagic) != 0)
    throw BadStream_t(__FILE__, __LINE__, L"Not an image: " + m_media->GetName());
  m_flags = header[8];
  const std::uint32_t count = header[9];
  m_geometry = Geometry_t{GetU16(header + 10), GetU16(header + 12), GetU16(header + 14)};
  m_sectors = GetU32(header + 16);
  if (count > kMaxPartitions || m_sectors < 1 || m_sectors > kMaxSectors)
    throw BadStream_t(__FILE__, __LINE__, L"The image header is damaged: " + m_media->GetName());
  std::uint64_t next = 1;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* e = header + kPartitionEntryOffset + i * kPartitionEntrySize;
    std::unique_ptr<Partition_t> p(new Partition_t(*this, i));
    p->m_rawName.assign(reinterpret_cast<const char*>(e), strnlen(reinterpret_cast<const char*>(e), 16));
    if (!IsCleanDiskName(p->m_rawName))
      throw BadStream_t(__FILE__, __LINE__, L"A partition name is damaged: " + m_media->GetName());
    p->m_name = DecodeDiskName(p->m_rawName);
    p->m_firstSector = GetU32(e + 16);
    p->m_blocks = GetU16(e + 20);
    p->m_exponent = e[22];
    p->m_tableBlocks = GetU16(e + 24);
    const std::uint16_t entries = GetU16(e + 26);
    if (p->m_exponent > kMaxExponent || p->m_blocks == 0 || entries == 0 || p->m_firstSector != next ||
        next + p->GetSectors() > m_sectors)
      throw BadStream_t(__FILE__, __LINE__, L"The partition table is damaged: " + m_media->GetName());
    next += p->GetSectors();
    p->m_entries.resize(entries);
    m_partitions.push_back(std::move(p));
  }
  // Only the partitions must be on the medium: the free tail of a fresh
  // image may not have been written yet.
  if ((next << 9) > m_media->GetSize())
    throw BadStream_t(__FILE__, __LINE__, L"The image is cut short: " + m_media->GetName());
  for (auto& p : m_partitions) p->Load();
}

void Disk_t::WriteHeader() {
  std::uint8_t header[kSectorSize] = {};
  std::memcpy(header, kDiskMagic, sizeof kDiskMagic);
  header[8] = m_flags;
  header[9] = static_cast<std::uint8_t>(m_partitions.size());
  PutU16(header + 10, m_geometry.heads);
  PutU16(header + 12, m_geometry.sectorsPerTrack);
  PutU16(header + 14, m_geometry.cylinders);
  PutU32(header + 16, m_sectors);
  for (std::size_t i = 0; i < m_partitions.size(); ++i) {
    const Partition_t& p = *m_partitions[i];
    std::uint8_t* e = header + kPartitionEntryOffset + i * kPartitionEntrySize;
    std::memcpy(e, p.m_rawName.data(), p.m_rawName.size());
    PutU32(e + 16, p.m_firstSector);
    PutU16(e + 20, p.m_blocks);
    e[22] = p.m_exponent;
    PutU16(e + 24, p.m_tableBlocks);
    PutU16(e + 26, p.GetDirectoryEntries());
  }
  WriteBytes(0, header, kSectorSize);
  m_headerDirty = false;
}

Partition_t& Disk_t::GetPartition(std::uint32_t index) {
  if (index >= m_partitions.size()) throw glo::OutOfRange_t(__FILE__, __LINE__);
  return *m_partitions[index];
}

std::uint32_t Disk_t::GetFreeBlocks() const {
  std::uint64_t used = 1;
  for (const auto& p : m_partitions) used += p->GetSectors();
  return used >= m_sectors ? 0 : static_cast<std::uint32_t>(m_sectors - used);
}

void Disk_t::ShrinkLastPartition() {
  CheckWritable();
  if (m_partitions.empty()) throw DiskFull_t(__FILE__, __LINE__, m_media->GetName());
  Partition_t& p = *m_partitions.back();
  std::uint32_t used = p.m_blocks;
  while (used > 0 && p.m_table[used - 1] == 0) --used;
  if (used == p.m_blocks) throw DiskFull_t(__FILE__, __LINE__, m_media->GetName());
  p.m_blocks = static_cast<std::uint16_t>(used);
  p.m_table.resize(used);
  p.m_dirty = true;
  p.WriteTables();
  WriteHeader();
}

Partition_t& Disk_t::CreatePartition(const std::wstring& name, const PartitionParams_t& params, bool writtenByPc) {
  CheckWritable();
  const std::string raw = EncodeDiskName(name);
  if (raw.empty() || raw.size() > kMaxPartitionNameBytes) throw glo::OutOfRange_t(__FILE__, __LINE__, name);
  const std::uint32_t sectors = std::uint32_t(params.GetBlockCount()) << params.GetExponent();
  if (m_partitions.size() >= kMaxPartitions || params.GetBlockCount() == 0 || sectors > GetFreeBlocks())
    throw DiskFull_t(__FILE__, __LINE__, m_media->GetName());
  std::unique_ptr<Partition_t> p(new Partition_t(*this, m_partitions.size()));
  p->m_rawName = raw;
  p->m_name = name;
  p->m_firstSector = m_sectors - GetFreeBlocks();
  p->m_blocks = params.GetBlockCount();
  p->m_exponent = params.GetExponent();
  p->m_tableBlocks = static_cast<std::uint16_t>(TableBlocks(p->m_blocks, p->m_exponent));
  Partition_t& added = *p;
  m_partitions.push_back(std::move(p));
  try {
    added.Format(params.GetDirectoryEntries());
  } catch (...) {
    m_partitions.pop_back();
    throw;
  }
  // The medium holds the whole partition from now on, so the image reads
  // back whole even before its files are written.
  const std::uint8_t zero = 0;
  WriteBytes((std::uint64_t(added.m_firstSector + added.GetSectors()) << 9) - 1, &zero, 1);
  if (writtenByPc) m_flags |= 1;
  WriteHeader();
  return added;
}

}  // namespace dsk
