#pragma once
// Single owner of an object that is not shared. Copying hands the ownership
// on: the source becomes empty.

#include <utility>

#include "glo/GLO_Exception.h"

namespace glo {

template <class T>
class AutoPtr_t {
 public:
  explicit AutoPtr_t(T* p = nullptr) noexcept : m_p(p) {}
  AutoPtr_t(AutoPtr_t& other) noexcept : m_p(other.Release()) {}
  AutoPtr_t(AutoPtr_t&& other) noexcept : m_p(other.Release()) {}
  template <class U>
  AutoPtr_t(AutoPtr_t<U>&& other) noexcept : m_p(other.Release()) {}
  AutoPtr_t(const AutoPtr_t&) = delete;  // a const source cannot give its object up

  ~AutoPtr_t() { delete m_p; }

  AutoPtr_t& operator=(AutoPtr_t& other) {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  AutoPtr_t& operator=(AutoPtr_t&& other) {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  // Deletes the owned object unless it is p, then holds p.
  void Reset(T* p = nullptr) {
    if (p == m_p) return;
    T* old = std::exchange(m_p, p);
    delete old;
  }
  // Gives the object up without deleting it.
  T* Release() noexcept { return std::exchange(m_p, nullptr); }

  T& operator*() const {
    if (!m_p) throw Assert_t("GLO_AutoPtr", 138);
    return *m_p;
  }
  T* operator->() const {
    if (!m_p) throw Assert_t("GLO_AutoPtr", 151);
    return m_p;
  }
  T* Get() const noexcept { return m_p; }
  bool IsNull() const noexcept { return m_p == nullptr; }
  explicit operator bool() const noexcept { return m_p != nullptr; }

 private:
  T* m_p;
};

}  // namespace glo
