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

FileMedia_t::~FileMedia_t() {
  try {
    if (m_file) m_file->Close();
  } catch (...) {
    // Nothing was written that a failed close could lose: writes are not
    // buffered here.
  }
}

void FileMedia_t::CheckCancel(unsigned line) {
  if (m_cancel->IsRequested()) throw glo::Terminate_t(__FILE__, line);
}

void FileMedia_t::Open() {
  if (!m_readOnly) {
    m_file = std::make_unique<win::File_t>(m_path, win::kGenericRead | win::kGenericWrite, win::kOpenAlways, 0, 0);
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

void FileMedia_t::Write(const void* bytes, std::uint32_t length) {
  if (m_readOnly) throw glo::Assert_t(__FILE__, __LINE__);
  try {
    m_transferred = m_file->WriteAt(m_position, bytes, length);
    m_position += m_transferred;
  } catch (const win::Error_t& e) {
    if (e.GetErrorCode() == win::kErrorDiskFull) throw dsk::DiskFull_t(__FILE__, __LINE__, m_path);
    throw win::Error_t(__FILE__, __LINE__, e.GetErrorCode());
  }
  m_resolver.Succeeded();
  CheckCancel(__LINE__);
}

}  // namespace mpl
