/*
 * Gives random access to the bytes of one directory entry of a partition. Open copies the entry's
 * block chain and size into the object. Read, Write and Map then turn the position into a chain
 * index (position / block size) and an offset (position % block size) and ask the disk for the
 * block found there. Chain, size and position belong to the object, so a second File_t open on the
 * same entry does not see them change until it is opened again. The copy functions at the end
 * stream contents through Read and Write in pieces.
 */
#include "dsk/DSK_File.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "fil/FIL_File.h"
#include "fil/FIL_FileError.h"
#include "win/WIN_Error.h"
#include "win/WIN_PathSave.h"

namespace dsk {

// The name is not looked up before Open, so a name without an entry is accepted here.
File_t::File_t(const std::wstring& name, DirectoryImpl_t& directory, int mode, Disk_t& disk)
    : m_disk(&disk), m_partition(&directory.GetPartition()), m_name(name), m_mode(mode) {
  if (mode < kRead || mode > kAppend) throw glo::Assert_t(__FILE__, __LINE__);
}

File_t::~File_t() noexcept(false) {
  try {
    Close();
  } catch (...) {
    // The disk's Close reports what could not be written.
  }
}

// m_open is set only at the very end, so a throw on the way leaves the file closed.
void File_t::Open() {
  Close();
  int entry = m_partition->FindEntry(m_name);
  if (m_mode == kRead) {
    if (entry < 0) throw fil::FileNotFound_t(__FILE__, __LINE__, m_name);
  } else {
    if (m_disk->IsReadOnly()) throw fil::BadFile_t(__FILE__, __LINE__, m_name);
    if (entry < 0) entry = m_partition->AddEntry(m_name);
  }
  const Partition_t::RawEntry_t& raw = m_partition->GetEntries()[static_cast<std::size_t>(entry)];
  m_entry = entry;
  m_chain = m_partition->GetChain(raw.first);
  m_size = raw.size;
  if (m_mode == kWrite && (m_size != 0 || !m_chain.empty())) {
    // The chain is freed while the entry still names its first block; SetEntry then zeroes the
    // entry.
    m_partition->FreeChain(raw.first);
    m_partition->SetEntry(m_entry, 0, 0);
    m_chain.clear();
    m_size = 0;
  }
  m_position = m_mode == kAppend ? m_size : 0;
  m_mappedBlock = -1;
  m_open = true;
}

// Writes nothing: Write has already passed the bytes to the disk and the size to the partition.
// Pointers obtained from Map end here.
void File_t::Close() {
  if (!m_open) return;
  m_open = false;
  m_mapped.clear();
  m_mappedBlock = -1;
}

void File_t::CheckOpen() const {
  if (!m_open) throw fil::FileNotOpen_t(__FILE__, __LINE__, m_name);
}

void File_t::CheckWritable() const {
  CheckOpen();
  if (m_mode == kRead) throw fil::BadFile_t(__FILE__, __LINE__, m_name);
}

// Read from the directory rather than m_name, because the lookup ignores case: a file opened as
// "a.tre" answers "A.TRE".
std::wstring File_t::GetName() const {
  CheckOpen();
  return (*DirectoryImpl_t::Iterator_t(&m_partition->GetDirectory(), static_cast<std::size_t>(m_entry))).name;
}

std::uint32_t File_t::GetSize() {
  CheckOpen();
  return m_size;
}

std::uint32_t File_t::Tell() {
  CheckOpen();
  return m_position;
}

// The end itself is a valid position: with 5 bytes, 5 is accepted and 6 throws.
std::uint32_t File_t::Seek(std::uint32_t position) {
  CheckOpen();
  if (position > m_size) throw fil::BadFilePosition_t(__FILE__, __LINE__, m_name, position);
  m_position = position;
  return m_position;
}

std::uint32_t File_t::Skip(std::int32_t delta) {
  CheckOpen();
  // Summed in 64 bits, so neither a negative result nor one past 32 bits can wrap into the valid
  // range.
  const std::int64_t target = std::int64_t(m_position) + delta;
  if (target < 0 || target > m_size)
    throw fil::BadFilePosition_t(__FILE__, __LINE__, m_name, static_cast<std::uint32_t>(target));
  m_position = static_cast<std::uint32_t>(target);
  return m_position;
}

// Moves the file's position to the end of what was read; a position past the end throws instead of
// reading 0 bytes.
std::uint32_t File_t::ReadAt(std::uint32_t position, void* buffer, std::uint32_t count) {
  Seek(position);
  return Read(buffer, count);
}

std::uint32_t File_t::Read(void* buffer, std::uint32_t count) {
  CheckOpen();
  const std::uint32_t blockSize = m_partition->GetBlockSize();
  // Cut to what is left: at position 1000 of 3000 bytes, a request for 5000 gives 2000.
  count = std::min(count, m_size - m_position);
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::uint32_t done = 0;
  while (done < count) {
    const std::uint32_t index = m_position / blockSize;
    const std::uint32_t offset = m_position % blockSize;
    const std::uint32_t left = count - done;
    // With 512-byte blocks and the chain 2, 4, 5, 7, 8, reading 2100 bytes from 0 takes block 2
    // alone, 4 and 5 together, then 7 alone, because the 564 bytes left do not fill two blocks.
    // The last 52 bytes come from block 8 through ReadBlock.
    if (offset == 0 && left >= blockSize) {
      // Whole blocks go straight from the medium, a run of neighbours in one read.
      std::uint32_t run = 1;
      while ((run + 1) * blockSize <= left && m_chain[index + run] == m_chain[index + run - 1] + 1) ++run;
      m_disk->ReadBytes(m_partition->GetBlockOffset(m_chain[index]), out + done, run * blockSize);
      done += run * blockSize;
      m_position += run * blockSize;
      continue;
    }
    const std::vector<std::uint8_t>& block = m_disk->ReadBlock(*m_partition, m_chain[index]);
    const std::uint32_t n = std::min(left, blockSize - offset);
    std::memcpy(out + done, block.data() + offset, n);
    done += n;
    m_position += n;
  }
  return done;
}

void File_t::Write(const void* buffer, std::uint32_t count) {
  CheckWritable();
  // Sizes are 32-bit, so a write that would end beyond them is refused whole, before a block is
  // taken.
  if (std::uint64_t(m_position) + count > UINT32_MAX) throw DiskFull_t(__FILE__, __LINE__, m_name);
  if (count == 0) return;
  const std::uint32_t blockSize = m_partition->GetBlockSize();
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  // The blocks the bytes need come first, so that neighbouring blocks go to
  // the medium in one write; on a full disk the bytes that have blocks are
  // still written, as they would be block by block.
  const std::uint64_t end = std::uint64_t(m_position) + count;
  // Rounded up: 2000 bytes at position 100 end at 2100, which takes 5 blocks of 512.
  const std::uint64_t needed = (end + blockSize - 1) / blockSize;
  std::exception_ptr full;
  while (m_chain.size() < needed) {
    std::uint16_t block = 0;
    try {
      // 0 means no predecessor; it cannot be a file's block, as the allocation table starts there.
      block = m_partition->AllocateAfter(m_chain.empty() ? 0 : m_chain.back());
    } catch (const DiskFull_t&) {
      full = std::current_exception();
      break;
    }
    m_chain.push_back(block);
    // The first block is entered at once, with the size unchanged, so that the chain hangs from
    // the entry before its bytes are written.
    if (m_chain.size() == 1) m_partition->SetEntry(m_entry, m_size, block);
  }
  // With 8 blocks of 512 wanted and 6 obtained, room is 3072: those bytes are written and the kept
  // exception is raised last.
  const std::uint64_t room = std::min<std::uint64_t>(end, std::uint64_t(m_chain.size()) * blockSize);
  const std::uint32_t writable = room > m_position ? static_cast<std::uint32_t>(room - m_position) : 0;
  std::uint32_t done = 0;
  while (done < writable) {
    const std::uint32_t index = m_position / blockSize;
    const std::uint32_t offset = m_position % blockSize;
    std::uint32_t n = std::min(writable - done, blockSize - offset);
    std::uint32_t last = index;
    // A run goes on only past a full block. 2000 bytes at position 100 over blocks 2, 4, 5, 7, 8
    // become three writes: 412, 1024 and 564 bytes.
    while (n < writable - done && m_chain[last + 1] == m_chain[last] + 1) {
      ++last;
      n += std::min(writable - done - n, blockSize);
    }
    m_disk->WriteBytes(m_partition->GetBlockOffset(m_chain[index]) + offset, in + done, n);
    // WriteBytes does not update blocks read earlier, so the touched ones are dropped, here and in
    // this file's own mapping; a later partial read or Map could otherwise show old bytes.
    for (std::uint32_t i = index; i <= last; ++i) m_disk->ForgetBlock(*m_partition, m_chain[i]);
    if (m_mappedBlock >= std::int64_t(index) && m_mappedBlock <= std::int64_t(last)) m_mappedBlock = -1;
    done += n;
    m_position += n;
  }
  if (m_position > m_size) {
    m_size = m_position;
    m_partition->SetEntry(m_entry, m_size, m_chain.front());
  }
  if (full) std::rethrow_exception(full);
}

// Lends the bytes from the position to the end of its block without moving the position. Failures
// give 0 and a null pointer instead of an exception. The pointer holds until Map loads another
// block or the file is closed.
std::uint32_t File_t::Map(const std::uint8_t*& data, std::uint32_t* bytesBefore) {
  data = nullptr;
  if (!m_open || m_position >= m_size) return 0;
  try {
    const std::uint32_t blockSize = m_partition->GetBlockSize();
    const std::uint32_t index = m_position / blockSize;
    const std::uint32_t offset = m_position % blockSize;
    if (m_mappedBlock != std::int64_t(index)) {
      m_mapped = m_disk->ReadBlock(*m_partition, m_chain[index]);
      m_mappedBlock = index;
    }
    // The last block counts only up to the file's end: of 3000 bytes in 1024-byte blocks, block 2
    // holds 952.
    const std::uint32_t inBlock = std::min(blockSize, m_size - index * blockSize);
    data = m_mapped.data() + offset;
    // Includes the byte at data itself, hence the 1.
    if (bytesBefore != nullptr) *bytesBefore = offset + 1;
    return inBlock - offset;
  } catch (...) {
    data = nullptr;
    return 0;
  }
}

// The clone is a read-mode file at position 0, whatever this file's mode and position; out is set
// only once it has opened.
void File_t::Clone(glo::SmartPtr_t<fil::FileIntf_t>& out) {
  CheckOpen();
  glo::SmartPtr_t<File_t> copy(new File_t(GetName(), m_partition->GetDirectory(), kRead, *m_disk));
  copy->Open();
  out = copy;
}

namespace {

template <class Source_t>
void CopyInChunks(Source_t& source, File_t& target) {
  // Large pieces: every piece costs the medium a seek and a write. Only
  // the bytes read are written, so the piece is not cleared first (clearing
  // it cost a map set's build more than copying its small subfiles).
  const auto chunk = std::make_unique_for_overwrite<std::uint8_t[]>(File_t::kCopyChunk);
  // Ends at the source's end: every pass reads at least a byte.
  for (;;) {
    const std::uint32_t n = source.Read(chunk.get(), File_t::kCopyChunk);
    if (n == 0) break;
    target.Write(chunk.get(), n);
  }
}

}  // namespace

// The bytes go in at the target's current position, so an append-mode target keeps what it has.
void CopyFileIn(const std::wstring& path, File_t& target) {
  if (!target.IsOpen() || target.GetMode() == File_t::kRead) throw fil::BadFile_t(__FILE__, __LINE__, path);
  fil::File_t source(path, 0, 0);
  CopyInChunks(source, target);
}

void CopyFile(File_t& source, File_t& target) {
  // A closed target cannot be asked for its name, since GetName would throw FileNotOpen_t instead.
  if (!target.IsOpen() || target.GetMode() == File_t::kRead)
    throw fil::BadFile_t(__FILE__, __LINE__, target.IsOpen() ? target.GetName() : std::wstring());
  source.Seek(0);
  CopyInChunks(source, target);
}

// Only Commit puts the new file in place, so an exception from Read leaves the target alone. Such
// exceptions pass through unchanged; those of the stream are turned into fil::FileError_t.
void ExtractFile(File_t& source, const std::wstring& path) {
  try {
    win::OutputFileStream_t out(path);
    source.Seek(0);
    std::vector<char> chunk(File_t::kCopyChunk);
    for (;;) {
      const std::uint32_t n = source.Read(chunk.data(), File_t::kCopyChunk);
      if (n == 0) break;
      out.write(chunk.data(), n);
    }
    if (!out.Commit()) throw fil::FileError_t(__FILE__, __LINE__, path, L"The file cannot be written.");
  } catch (const win::FileError_t& e) {
    throw fil::FileError_t(__FILE__, __LINE__, path, e.GetMessage());
  }
}

}  // namespace dsk
