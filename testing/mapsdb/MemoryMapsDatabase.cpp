/*
 * Keeps each file's bytes in an unchanging shared buffer under its wide name and hands out readers
 * over that buffer. Put stores a new buffer instead of altering the old one, so a reader opened
 * earlier goes on with the bytes it started with. OpenFile gives a reader the buffer, a copy of
 * the fault set for that name at that moment, and the counter of open readers; buffer and counter
 * are held by shared pointers, so a reader can outlive the database. Map, index and sort table
 * lists are worked out from the endings of the file names at each call.
 */
#include "mapsdb/MemoryMapsDatabase.h"

#include <algorithm>
#include <cstring>

#include "dsk/DSK_File.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_StringConv.h"

namespace mapsdb {

namespace {

constexpr std::uint32_t kPage = 4096;

class MemoryFile_t : public fil::FileIntf_t {
 public:
  MemoryFile_t(std::wstring name, std::shared_ptr<const std::string> bytes, std::function<void()> fault,
               std::shared_ptr<int> open)
      : m_name(std::move(name)), m_bytes(std::move(bytes)), m_fault(std::move(fault)), m_open(std::move(open)) {
    // Clone comes through here too, so a clone counts as one more open file until it is destroyed,
    // while only OpenFile adds to the opens so far.
    ++*m_open;
  }
  ~MemoryFile_t() noexcept(false) override { --*m_open; }

  std::uint32_t GetSize() override { return static_cast<std::uint32_t>(m_bytes->size()); }
  std::uint32_t Read(void* buffer, std::uint32_t count) override {
    // Runs before anything is copied, so a fault that throws leaves the position where it was.
    if (m_fault) m_fault();
    // The position stays at or below the size, so this cannot wrap: with 10 bytes, position 8 and
    // count 5, n is 2, and at the end it is 0.
    const std::uint32_t n = std::min<std::uint32_t>(count, GetSize() - m_pos);
    std::memcpy(buffer, m_bytes->data() + m_pos, n);
    m_pos += n;
    return n;
  }
  std::uint32_t ReadAt(std::uint32_t position, void* buffer, std::uint32_t count) override {
    Seek(position);
    return Read(buffer, count);
  }
  void Write(const void*, std::uint32_t) override { throw fil::BadFile_t(__FILE__, __LINE__, m_name); }
  std::uint32_t Tell() override { return m_pos; }
  std::uint32_t Skip(std::int32_t delta) override {
    // Worked out in 64 bits so that a move before the start stays negative: position 10 with delta
    // -20 gives -10 and throws. Landing exactly on the end is allowed.
    const std::int64_t to = std::int64_t(m_pos) + delta;
    if (to < 0 || to > GetSize()) throw fil::BadFilePosition_t(__FILE__, __LINE__, m_name, static_cast<std::uint32_t>(to));
    return m_pos = static_cast<std::uint32_t>(to);
  }
  std::uint32_t Seek(std::uint32_t position) override {
    if (position > GetSize()) throw fil::BadFilePosition_t(__FILE__, __LINE__, m_name, position);
    return m_pos = position;
  }
  // Points into the shared buffer from the position to the end of its page or of the file, without
  // moving the position or calling the fault. At position 5000 of 10000 bytes the page runs from
  // 4096 to 8192, so 3192 is returned; the caller seeks on to map the next page.
  std::uint32_t Map(const std::uint8_t*& data, std::uint32_t* before) override {
    data = nullptr;
    if (m_pos >= GetSize()) return 0;
    const std::uint32_t pageStart = m_pos / kPage * kPage;
    const std::uint32_t pageEnd = std::min(GetSize(), pageStart + kPage);
    data = reinterpret_cast<const std::uint8_t*>(m_bytes->data()) + m_pos;
    if (before) *before = m_pos - pageStart + 1;
    return pageEnd - m_pos;
  }
  void Clone(glo::SmartPtr_t<fil::FileIntf_t>& out) override { out = new MemoryFile_t(m_name, m_bytes, m_fault, m_open); }

 private:
  std::wstring m_name;
  std::shared_ptr<const std::string> m_bytes;
  std::function<void()> m_fault;
  std::shared_ptr<int> m_open;
  std::uint32_t m_pos = 0;
};

bool EndsWith(const std::wstring& s, const std::wstring& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

void MemoryMapsDatabase_t::Put(const std::string& name, std::string bytes) {
  m_files[glo::FromUtf8(name)] = std::make_shared<const std::string>(std::move(bytes));
}

void MemoryMapsDatabase_t::PutMap(const mapkit::Map& map) {
  for (auto& [name, bytes] : mapkit::SeparateFiles(map)) Put(name, bytes);
}

void MemoryMapsDatabase_t::SetReadFault(const std::string& name, std::function<void()> fault) {
  m_faults[glo::FromUtf8(name)] = std::move(fault);
}

void MemoryMapsDatabase_t::CopyFileToImage(const std::wstring& name, dsk::DirectoryImpl_t& target) const {
  // An unknown name makes at() throw std::out_of_range here, not the FileNotFound_t that OpenFile
  // throws.
  const std::string& bytes = *m_files.at(name);
  dsk::File_t file(name, target, dsk::File_t::kWrite, target.GetPartition().GetDisk());
  file.Open();
  file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void MemoryMapsDatabase_t::CopyFileToPath(const std::wstring& name, const std::wstring& path) const {
  const std::string& bytes = *m_files.at(name);
  std::FILE* f = std::fopen(glo::ToUtf8(path).c_str(), "wb");
  if (f == nullptr) throw fil::FileError_t(__FILE__, __LINE__, path);
  // The result is kept so that the file is closed before a short write throws.
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  std::fclose(f);
  if (!ok) throw fil::FileError_t(__FILE__, __LINE__, path);
}

bool MemoryMapsDatabase_t::HasFile(const std::wstring& name) const { return m_files.count(name) != 0; }

std::vector<std::wstring> MemoryMapsDatabase_t::ListFiles() const {
  std::vector<std::wstring> names;
  for (const auto& [name, bytes] : m_files) names.push_back(name);
  return names;
}

std::vector<std::wstring> MemoryMapsDatabase_t::NamesWith(const std::wstring& extension) const {
  std::vector<std::wstring> names;
  for (const auto& [name, bytes] : m_files)
    if (EndsWith(name, extension)) names.push_back(name.substr(0, name.size() - extension.size()));
  return names;
}

std::vector<std::wstring> MemoryMapsDatabase_t::ListMapFiles() const {
  std::vector<std::wstring> names = NamesWith(L".TRE");
  // A map present in both forms is listed once: A.TRE, A.KMP and B.KMP give A, B.
  for (const std::wstring& n : NamesWith(L".KMP"))
    if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
  return names;
}

std::vector<std::wstring> MemoryMapsDatabase_t::ListSearchIndexes() const { return NamesWith(L".MDR"); }
std::vector<std::wstring> MemoryMapsDatabase_t::ListSortTables() const { return NamesWith(L".SRT"); }

glo::SmartPtr_t<fil::FileIntf_t> MemoryMapsDatabase_t::OpenFile(const std::wstring& name) const {
  const auto it = m_files.find(name);
  if (it == m_files.end()) throw fil::FileNotFound_t(__FILE__, __LINE__, name);
  ++*m_opens;
  const auto fault = m_faults.find(name);
  return new MemoryFile_t(name, it->second, fault == m_faults.end() ? std::function<void()>() : fault->second, m_open);
}

bool MemoryMapsDatabase_t::UsesCombinedFile() const { return !NamesWith(L".KMP").empty(); }

}  // namespace mapsdb
