#pragma once
// A re-entrant lock and its scope guard.

#include <mutex>

namespace win {

class CriticalSection_t {
 public:
  CriticalSection_t() = default;
  ~CriticalSection_t() { m_destroyed = true; }
  CriticalSection_t(const CriticalSection_t&) = delete;
  CriticalSection_t& operator=(const CriticalSection_t&) = delete;

  void Enter() { m_mutex.lock(); }
  void Leave() noexcept { m_mutex.unlock(); }
  bool IsDestroyed() const { return m_destroyed; }

 private:
  std::recursive_mutex m_mutex;
  bool m_destroyed = false;
};

class CriticalSectionLock_t {
 public:
  explicit CriticalSectionLock_t(CriticalSection_t& section) : m_section(&section) { m_section->Enter(); }
  explicit CriticalSectionLock_t(CriticalSection_t* section) : CriticalSectionLock_t(*section) {}
  ~CriticalSectionLock_t() { m_section->Leave(); }
  CriticalSectionLock_t(const CriticalSectionLock_t&) = delete;
  CriticalSectionLock_t& operator=(const CriticalSectionLock_t&) = delete;

 private:
  CriticalSection_t* m_section;
};

}  // namespace win
