#include "vdb/doc/VDB_DocOutput.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>

#include "win/WIN_PathSave.h"

namespace vdb {

namespace {
// Positions in a document are 32 bits: no stream grows past this.
constexpr std::uint64_t kMaxData = 0xFFFFFFFFu;
constexpr std::size_t kFirstRoom = 64 * 1024;
// Whole records of this much are handed on at once.
constexpr std::size_t kFlushAt = 1024 * 1024;
}  // namespace

void DocOutput_t::Reserve(std::size_t count) {
  const std::size_t used = Used();
  if (m_data.size() - used < count) m_data.resize(std::max({m_data.size() * 2, used + count, kFirstRoom}));
  m_put = m_data.data() + used;
  // The window never reaches past the stream's limit, so the writes beyond
  // it come to Write, which refuses them.
  const std::uint64_t allowed = kMaxData - std::min(kMaxData, m_flushed);
  m_putEnd = m_data.data() + static_cast<std::size_t>(std::min<std::uint64_t>(m_data.size(), allowed));
  if (fail()) m_putEnd = m_put;
}

void DocOutput_t::Write(const void* buffer, std::uint32_t count) {
  if (fail() || count == 0) return;
  if (m_flushed + Used() + count > kMaxData) {
    setstate(badbit);
    m_putEnd = m_put;
    return;
  }
  Reserve(count);
  std::memcpy(m_put, buffer, count);
  m_put += count;
}

void DocOutput_t::Seek(std::uint32_t position) {
  // Only the bytes still held can be written over.
  if (fail() || position < m_flushed) {
    setstate(failbit);
    m_putEnd = m_put;
    return;
  }
  const std::size_t target = static_cast<std::size_t>(position - m_flushed);
  const std::size_t end = std::max(m_end, Used());
  if (target > end) {
    // Seeking beyond the end fills with zeros.
    m_put = m_data.data() + end;
    Reserve(target - end);
    std::memset(m_put, 0, target - end);
  }
  m_end = std::max(end, target);
  m_put = m_data.data() + target;
  Reserve(0);
}

std::int64_t DocOutput_t::Tell() { return bad() ? -1 : static_cast<std::int64_t>(m_flushed + Used()); }

std::size_t DocOutput_t::BeginRecord(std::uint8_t type) {
  const std::size_t frame = Used();
  const std::uint8_t header[5] = {0, 0, 0, 0, type};
  WriteExact(header, sizeof header);
  return frame;
}

void DocOutput_t::EndRecord(std::size_t frame) {
  if (fail()) return;
  const auto length = static_cast<std::uint32_t>(Used() - frame - 5);
  std::memcpy(m_data.data() + frame, &length, sizeof length);
  if (Used() >= kFlushAt) Flush();
}

void DocOutput_t::AppendRecords(const std::uint8_t* records, std::size_t size) {
  if (size > kMaxData) {
    setstate(badbit);
    m_putEnd = m_put;
    return;
  }
  WriteExact(records, size);
  if (!fail() && Used() >= kFlushAt) Flush();
}

void DocOutput_t::Empty() {
  m_put = m_data.data();
  m_end = 0;
  m_flushed = 0;
  m_pieces.clear();
  clear();
  Reserve(0);
}

std::vector<std::uint8_t> DocOutput_t::TakeData() {
  m_data.resize(std::max(m_end, Used()));
  std::vector<std::uint8_t> data;
  if (m_pieces.empty()) {
    data = std::move(m_data);
  } else {
    data.reserve(static_cast<std::size_t>(m_flushed) + m_data.size());
    for (const std::vector<std::uint8_t>& piece : m_pieces) data.insert(data.end(), piece.begin(), piece.end());
    data.insert(data.end(), m_data.begin(), m_data.end());
  }
  m_pieces.clear();
  m_data.clear();
  m_put = m_putEnd = nullptr;
  m_end = 0;
  m_flushed = 0;
  return data;
}

void DocOutput_t::Flush() {
  const std::size_t size = std::max(m_end, Used());
  if (size == 0) return;
  if (m_file != nullptr) {
    m_file->WriteAll(m_data.data(), size);
    // The disk starts on these bytes while the next ones are built, so the
    // flush before the rename has little left to wait for. Only a hint: the
    // flush that makes the save durable is still the commit's.
    ::sync_file_range(m_file->GetFd(), static_cast<off_t>(m_flushed), static_cast<off_t>(size),
                      SYNC_FILE_RANGE_WRITE);
  } else {
    // The full buffer becomes a piece; the next one starts at the size the
    // pieces have.
    m_data.resize(size);
    m_pieces.push_back(std::move(m_data));
    m_data.assign(kFlushAt + kFirstRoom, 0);
  }
  m_flushed += size;
  m_put = m_data.data();
  m_end = 0;
  Reserve(0);
}

}  // namespace vdb
