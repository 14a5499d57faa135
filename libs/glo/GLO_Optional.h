#pragma once
// A value that may be absent: optional record fields and settings. The value
// lives in a heap cell of its own, so every optional has the same size
// whatever T is; overwriting a held value reuses the cell, so the address
// returned by Get stays valid across Set.

#include <new>
#include <type_traits>
#include <utility>

#include "glo/GLO_Exception.h"
#include "glo/impl/GLO_CellPool.h"

namespace glo {

template <class T>
class Optional_t {
 public:
  Optional_t() noexcept = default;
  Optional_t(const T& value) : m_p(NewCell(value)) {}  // NOLINT: implicit, like the value itself
  // A value taken over: records read from documents carry texts megabytes long.
  Optional_t(T&& value) : m_p(NewCell(std::move(value))) {}  // NOLINT: implicit, like the value itself
  Optional_t(const Optional_t& other) : m_p(other.m_p ? NewCell(*other.m_p) : nullptr) {}
  Optional_t(Optional_t&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
  virtual ~Optional_t() { DeleteCell(m_p); }

  Optional_t& operator=(const Optional_t& other) {
    if (this == &other) return *this;
    if (other.m_p)
      Set(*other.m_p);
    else
      Reset();
    return *this;
  }
  Optional_t& operator=(Optional_t&& other) noexcept {
    if (this != &other) {
      DeleteCell(m_p);
      m_p = std::exchange(other.m_p, nullptr);
    }
    return *this;
  }
  Optional_t& operator=(const T& value) {
    Set(value);
    return *this;
  }

  void Set(const T& value) {
    if (m_p)
      *m_p = value;
    else
      m_p = NewCell(value);
  }
  void Set(T&& value) {
    if (m_p)
      *m_p = std::move(value);
    else
      m_p = NewCell(std::move(value));
  }
  void Reset() noexcept {
    DeleteCell(m_p);
    m_p = nullptr;
  }

  T& Get() {
    if (!m_p) throw Assert_t("GLO_Optional", 106);
    return *m_p;
  }
  const T& Get() const {
    if (!m_p) throw Assert_t("GLO_Optional", 106);
    return *m_p;
  }
  bool IsSet() const noexcept { return m_p != nullptr; }

  // Two optionals are equal when both are empty or both hold equal values.
  friend bool operator==(const Optional_t& a, const Optional_t& b)
    requires requires(const T& x) { x == x; }
  {
    if (!a.m_p || !b.m_p) return a.m_p == b.m_p;
    return *a.m_p == *b.m_p;
  }

 private:
  // Small plain values live in pooled cells (impl/GLO_CellPool.h), the
  // rest in cells of the general heap.
  static constexpr bool kPooled = impl::kCellPool && std::is_trivially_copyable_v<T> &&
                                  sizeof(T) <= impl::kCellSize && alignof(T) <= alignof(std::max_align_t);
  template <class V>
  static T* NewCell(V&& value) {
    if constexpr (kPooled)
      return ::new (impl::TakeCell()) T(std::forward<V>(value));
    else
      return new T(std::forward<V>(value));
  }
  static void DeleteCell(T* p) noexcept {
    if constexpr (kPooled) {
      if (p == nullptr) return;
      p->~T();
      impl::GiveCell(p);
    } else {
      delete p;
    }
  }

  T* m_p = nullptr;
};

}  // namespace glo
