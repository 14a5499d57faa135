#include "mpl/MPL_FileMedia.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dsk/DSK_Exception.h"
#include "dsk/pc/DSK_MediaPrompter.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_Error.h"

namespace mpl {

FileMedia_t::FileMedia_t(const std::wstring& path, bool readOnly, const std::wstring& promptText,
                         std::unique_ptr<dsk::MediaPrompterIntf_t> prompter,
                         glo::AutoPtr_t<thr::CancelRequested_t> cancel, dsk::MediaResolver_t::System_t system)
    : m_path(path),
      m_cancel(std::move(cancel)),
      m_resolver(promptText, std::move(prompter), std::move(system)),
      m_readOnly(readOnly) {
  if (!m_cancel) throw glo::Assert_t(__FILE__, __LINE__);
  Open();
}

FileMedia_t::FileMedia_t(const std::wstring& path, bool readOnly, const std::wstring& promptText,
                         const thr::CancelRequested_t& cancel)
    : FileMedia_t(path, readOnly, promptText, std::make_unique<dsk::MediaPrompter_t>(), cancel.Clone()) {}

namespace {

// Gathered writes reach the file in pieces of at most this; a write as long
// goes straight to the file.
constexpr std::uint32_t kGather = 256 * 1024;
// An image's subfiles begin on block boundaries, so a write that follows the
// last one often leaves the rest of a block between them. Where those bytes
// are known to be zero in the file they are gathered as zeros: a write into
// the middle of a page costs the file system far more than the zeros do.
constexpr std::uint32_t kZeroGap = 64 * 1024;

// Runs a write or a sync of the file: a full disk as dsk::DiskFull_t, any
// other failure as the win::Error_t of its code.
template <class Operation_t>
void WriteToFile(const std::wstring& path, Operation_t operation) {
  try {
    operation();
  } catch (const win::Error_t& e) {
    if (e.GetErrorCode() == win::kErrorDiskFull) throw dsk::DiskFull_t(__FILE__, __LINE__, path);
    throw win::Error_t(__FILE__, __LINE__, e.GetErrorCode());
  }
}

}  // namespace

FileMedia_t::~FileMedia_t() {
  try {
    WritePending();
  } catch (...) {
    // Only a medium left without Flush gets here: its writer has already
    // failed or given up, so the image is not complete either way.
  }
  try {
    if (m_file) m_file->Close();
  } catch (...) {
    // As above: a writer that wants the close's failure calls Flush first.
  }
}

void FileMedia_t::CheckCancel(unsigned line) {
  if (m_cancel->IsRequested()) throw glo::Terminate_t(__FILE__, line);
}

void FileMedia_t::Open() {
  if (!m_readOnly) {
    m_file = std::make_unique<win::File_t>(m_path, win::kGenericRead | win::kGenericWrite, win::kOpenAlways, 0, 0);
    // No other open is allowed, so what lies past this and was never written
    // here reads as zeros.
    m_sizeAtOpen = m_fileEnd = m_file->GetSize();
    CheckCancel(__LINE__);
    return;
  }
  for (;;) {
    try {
      m_file = std::make_unique<win::File_t>(m_path, win::kGenericRead, win::kOpenExisting, 0, win::kFileShareRead);
    } catch (const win::Error_t&) {
      m_file.reset();
    }
    CheckCancel(__LINE__);
    if (m_file) break;
    if (!Retry()) throw fil::FileNotFound_t(__FILE__, __LINE__, m_path);
  }
  m_resolver.Succeeded();
}

std::uint32_t FileMedia_t::GetSize() {
  WritePending();
  for (;;) {
    std::uint64_t size = 0;
    bool ok = true;
    try {
      size = m_file->GetSize();
    } catch (const win::Error_t&) {
      ok = false;
    }
    if (ok) {
      m_resolver.Succeeded();
      if (size >= 0x100000000ull) throw glo::OutOfRange_t(__FILE__, __LINE__);
      return static_cast<std::uint32_t>(size);
    }
    if (!Retry()) throw fil::FileNotFound_t(__FILE__, __LINE__, m_path);
  }
}

void FileMedia_t::Seek(std::uint32_t position) {
  m_position = position;
  CheckCancel(__LINE__);
}

std::uint32_t FileMedia_t::Read(void* buffer, std::uint32_t length) {
  // A window holds what a few short reads in a row ask for, not more.
  constexpr std::uint32_t kWindow = 64 * 1024;
  auto* out = static_cast<std::uint8_t*>(buffer);
  // Bytes held back, and bytes a held-back write puts past the file's end
  // (zeros once it lands), are read once they are in the file.
  const std::uint64_t readEnd = std::uint64_t(m_position) + length;
  if (!m_pending.empty() && (readEnd > m_fileEnd || (readEnd > m_pendingStart &&
                                                     m_position < std::uint64_t(m_pendingStart) + m_pending.size())))
    WritePending();
  for (;;) {
    bool ok = true;
    try {
      if (m_readOnly && length < kWindow) {
        const bool inWindow = m_position >= m_windowStart &&
                              std::uint64_t(m_position) + length <= std::uint64_t(m_windowStart) + m_windowSize;
        if (!inWindow) {
          // Nothing is in the window unless the read succeeds.
          if (!m_window) m_window.reset(new std::uint8_t[kWindow]);
          m_windowSize = 0;
          m_windowStart = m_position;
          m_windowSize = m_file->ReadAt(m_position, m_window.get(), kWindow);
        }
        // Fewer at the end of the file.
        const std::uint32_t from = m_position - m_windowStart;
        m_transferred = std::min(length, m_windowSize - from);
        std::memcpy(out, m_window.get() + from, m_transferred);
      } else {
        m_transferred = m_file->ReadAt(m_position, out, length);
      }
    } catch (const win::Error_t&) {
      ok = false;
    }
    CheckCancel(__LINE__);
    if (ok) {
      m_resolver.Succeeded();
      m_position += m_transferred;
      return m_transferred;
    }
    if (!Retry()) throw fil::FileNotFound_t(__FILE__, __LINE__, m_path);
  }
}

void FileMedia_t::WriteAt(std::uint32_t offset, const void* bytes, std::uint32_t length) {
  WriteToFile(m_path, [&] { m_file->WriteAt(offset, bytes, length); });
  m_fileEnd = std::max(m_fileEnd, std::uint64_t(offset) + length);
}

void FileMedia_t::WritePending() {
  if (m_pending.empty()) return;
  try {
    WriteAt(m_pendingStart, m_pending.data(), static_cast<std::uint32_t>(m_pending.size()));
  } catch (...) {
    m_pending.clear();
    throw;
  }
  m_pending.clear();  // keeps the buffer's room for the next writes
}

bool FileMedia_t::NeverWritten(std::uint64_t from, std::uint64_t to) const {
  if (from < m_sizeAtOpen) return false;
  auto next = m_written.upper_bound(from);
  if (next != m_written.begin() && std::prev(next)->second > from) return false;
  return next == m_written.end() || next->first >= to;
}

void FileMedia_t::NoteWritten(std::uint64_t from, std::uint64_t to) {
  auto next = m_written.upper_bound(from);
  if (next != m_written.begin() && std::prev(next)->second >= from) {
    --next;
    from = next->first;
    to = std::max(to, next->second);
    next = m_written.erase(next);
  }
  while (next != m_written.end() && next->first <= to) {
    to = std::max(to, next->second);
    next = m_written.erase(next);
  }
  m_written.emplace_hint(next, from, to);
}

void FileMedia_t::Write(const void* bytes, std::uint32_t length) {
  if (m_readOnly) throw glo::Assert_t(__FILE__, __LINE__);
  const std::uint64_t pendingEnd = std::uint64_t(m_pendingStart) + m_pending.size();
  if (!m_pending.empty() && m_position > pendingEnd && m_position - pendingEnd < kZeroGap &&
      m_pending.size() + (m_position - pendingEnd) + length <= kGather && NeverWritten(pendingEnd, m_position))
    m_pending.resize(m_position - m_pendingStart, 0);
  NoteWritten(m_position, std::uint64_t(m_position) + length);
  const bool follows = !m_pending.empty() && m_position == std::uint64_t(m_pendingStart) + m_pending.size();
  if (!follows || m_pending.size() + length > kGather) WritePending();
  if (length >= kGather) {
    WriteAt(m_position, bytes, length);
  } else {
    if (m_pending.empty()) {
      m_pending.reserve(kGather);
      m_pendingStart = m_position;
    }
    const auto* from = static_cast<const std::uint8_t*>(bytes);
    m_pending.insert(m_pending.end(), from, from + length);
  }
  m_transferred = length;
  m_position += length;
  m_resolver.Succeeded();
  CheckCancel(__LINE__);
}

void FileMedia_t::Flush() {
  if (m_readOnly) return;
  WritePending();
  WriteToFile(m_path, [&] { m_file->Flush(); });
}

}  // namespace mpl
