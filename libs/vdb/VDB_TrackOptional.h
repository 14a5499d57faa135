#pragma once
// A value that may be absent, kept inline. Track points carry a time each;
// a heap cell per time would cost a million-point track a million
// allocations. It reads like glo::Optional_t (IsSet, Get, Set, Reset, the
// same failed check on Get when absent) and converts to and from it, so the
// stream forms and callers that hold glo optionals take it as it is.

#include "glo/GLO_Exception.h"
#include "glo/GLO_Optional.h"

namespace vdb {

template <class T>
class InlineOptional_t {
 public:
  InlineOptional_t() = default;
  InlineOptional_t(const T& value) : m_value(value), m_set(true) {}  // NOLINT: implicit, like glo::Optional_t
  InlineOptional_t(const glo::Optional_t<T>& other)                   // NOLINT
      : m_value(other.IsSet() ? other.Get() : T()), m_set(other.IsSet()) {}
  operator glo::Optional_t<T>() const { return m_set ? glo::Optional_t<T>(m_value) : glo::Optional_t<T>(); }

  InlineOptional_t& operator=(const T& value) {
    Set(value);
    return *this;
  }
  void Set(const T& value) {
    m_value = value;
    m_set = true;
  }
  void Reset() {
    m_value = T();
    m_set = false;
  }
  bool IsSet() const { return m_set; }
  const T& Get() const {
    if (!m_set) throw glo::Assert_t("GLO_Optional", 106);
    return m_value;
  }
  T& Get() {
    if (!m_set) throw glo::Assert_t("GLO_Optional", 106);
    return m_value;
  }

  // Equal when both are absent or both hold equal values, as glo::Optional_t.
  friend bool operator==(const InlineOptional_t& a, const InlineOptional_t& b) {
    return a.m_set == b.m_set && (!a.m_set || a.m_value == b.m_value);
  }
  friend bool operator==(const InlineOptional_t& a, const glo::Optional_t<T>& b) { return a == InlineOptional_t(b); }

 private:
  T m_value{};
  bool m_set = false;
};

}  // namespace vdb
