#pragma once
// Intrusive reference counting for shared objects (databases, maps, regions,
// files, tiles) and the smart pointer that holds them. No control block is
// allocated: the count lives in the object.

#include <atomic>
#include <cstdint>
#include <utility>

#include "glo/GLO_Exception.h"

namespace glo {

// Base of every reference-counted class. The count starts at 0; whoever
// creates the object hands it to a SmartPtr_t, which takes the first
// reference.
//
// The count is atomic, so smart pointers to one object may be copied and
// released on several threads at once without a lock of the caller's. The
// object itself is not made thread-safe by this.
class RefCounter_t {
 public:
  // May throw: SmartPtr_t's destructor catches what a released object's
  // destructor raises, so derived destructors are allowed to report failure.
  virtual ~RefCounter_t() noexcept(false) { m_alive = false; }

  void AddRef() const noexcept { m_count.fetch_add(1, std::memory_order_relaxed); }
  // Drops one reference; the last one destroys the object through its
  // virtual destructor.
  void Release() const {
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  std::int32_t GetRefCount() const noexcept { return m_count.load(std::memory_order_relaxed); }

 protected:
  RefCounter_t() = default;
  // A copy is a new object: it starts without references.
  RefCounter_t(const RefCounter_t&) noexcept {}
  RefCounter_t& operator=(const RefCounter_t&) noexcept { return *this; }

 private:
  mutable std::atomic<std::int32_t> m_count{0};
  // True from construction until destruction; read by nothing but a debugger
  // looking at a dangling pointer.
  bool m_alive = true;
};

template <class T>
class SmartPtr_t {
 public:
  SmartPtr_t() noexcept = default;
  SmartPtr_t(T* p) : m_p(p) {  // NOLINT: implicit by design, as a raw pointer converts
    if (m_p) m_p->AddRef();
  }
  SmartPtr_t(const SmartPtr_t& other) : SmartPtr_t(other.m_p) {}
  template <class U>
  SmartPtr_t(const SmartPtr_t<U>& other) : SmartPtr_t(other.Get()) {}
  SmartPtr_t(SmartPtr_t&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}

  virtual ~SmartPtr_t() {
    try {
      if (m_p) m_p->Release();
    } catch (...) {
      // A released object's failing destructor must not escape a destructor.
    }
  }

  SmartPtr_t& operator=(T* p) {
    if (p == m_p) return *this;
    // The new reference is taken before the old one is dropped: the old
    // object may hold the only other reference to the new one (p = p->next).
    if (p) p->AddRef();
    T* old = std::exchange(m_p, p);
    if (old) old->Release();
    return *this;
  }
  SmartPtr_t& operator=(const SmartPtr_t& other) { return *this = other.m_p; }
  template <class U>
  SmartPtr_t& operator=(const SmartPtr_t<U>& other) {
    return *this = other.Get();
  }
  SmartPtr_t& operator=(SmartPtr_t&& other) {
    if (this != &other) {
      T* old = std::exchange(m_p, std::exchange(other.m_p, nullptr));
      if (old) old->Release();
    }
    return *this;
  }

  T* operator->() const {
    if (!m_p) throw Assert_t("GLO_SmartPtr", 105);
    return m_p;
  }
  T& operator*() const { return GetRef(); }
  T& GetRef() const {
    if (!m_p) throw Assert_t("GLO_SmartPtr", 119);
    return *m_p;
  }

  T* Get() const noexcept { return m_p; }
  bool IsNull() const noexcept { return m_p == nullptr; }
  explicit operator bool() const noexcept { return m_p != nullptr; }

  template <class U>
  bool operator==(const SmartPtr_t<U>& other) const noexcept {
    return m_p == other.Get();
  }
  template <class U>
  bool operator<(const SmartPtr_t<U>& other) const noexcept {
    return m_p < other.Get();
  }

 private:
  T* m_p = nullptr;
};

}  // namespace glo
