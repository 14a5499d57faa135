/*
 * Spans one copy: the constructor registers the object with the library, Notify passes positions
 * on and answers a cancel request, and the destructor unregisters it.
 */
#include "sym/SYM_FileListener.h"

#include <exception>

#include "sym/SYM_Exception.h"

namespace sym {

FileListener_t::FileListener_t(ConnApiIntf_t& api, std::uint32_t fileSystem, thr::CancelRequested_t& cancel,
                               thr::Progress_t& progress)
    : m_api(api), m_fileSystem(fileSystem), m_cancel(cancel), m_progress(progress),
      m_uncaught(std::uncaught_exceptions()) {
  if (m_api.StartListening(m_fileSystem, *this) != 0) throw Exception_t(__FILE__, __LINE__);
}

std::int32_t FileListener_t::Notify(std::uint32_t, std::uint32_t, std::uint32_t position, const std::wstring&) {
  m_progress.SetPosition(position);
  return m_cancel.IsRequested() ? kCancelled : 0;
}

FileListener_t::~FileListener_t() noexcept(false) {
  const std::int32_t result = m_api.StopListening(m_fileSystem);
  // A count above the one taken at construction means another exception is unwinding; a second
  // throw would end the program.
  if (result != 0 && std::uncaught_exceptions() == m_uncaught) throw Exception_t(__FILE__, __LINE__);
}

}  // namespace sym
