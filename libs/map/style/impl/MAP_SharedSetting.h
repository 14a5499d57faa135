#pragma once
// A registry value that the user interface thread changes while tile
// workers read it: the registry value keeps the stored bytes and is touched
// only by the writer, readers load an atomic copy, so no reader ever sees a
// value half written.

#include <atomic>
#include <string>

#include "win/WIN_RegValue.h"

namespace map::impl {

template <class T>
class SharedSetting_t {
 public:
  SharedSetting_t(const win::RegKey_t& key, const std::wstring& name, const T& defaultValue)
      : m_stored(key, name, defaultValue), m_current(m_stored.Get()) {}

  T Get() const { return m_current.load(std::memory_order_acquire); }
  // Writes the registry first; a failed write changes nothing readers see.
  void Set(const T& value) {
    m_stored.Set(value);
    m_current.store(value, std::memory_order_release);
  }
  void ResetToDefault() { Set(m_stored.GetDefault().Get()); }
  const win::RegValue_t<T>& Stored() const { return m_stored; }

 private:
  win::RegValue_t<T> m_stored;
  std::atomic<T> m_current;
};

}  // namespace map::impl
