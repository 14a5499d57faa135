#pragma once
// A value that may be absent, kept inline. Track points carry a time each;
// a heap cell per time would cost a million-point track a million
// allocations. It reads like glo::Optional_t (IsSet, Get, Set, Reset, the
// same failed check on Get when absent) and converts to and from it, so the
// stream forms and callers that hold glo optionals take it as it is.

#include <optional>

#include "glo/GLO_Exception.h"
#include "glo/GLO_Optional.h"

namespace vdb {

// An absent value is not constructed: a default glo::Time_t reads the
// clock, which a million default points cannot afford.
template <class T>
class InlineOptional_t {
 public:
  InlineOptional_t() = default;
  InlineOptional_t(const T& value) : m_value(value) {}  // NOLINT: implicit, like glo::Optional_t
  InlineOptional_t(const glo::Optional_t<T>& other) {   // NOLINT
    if (other.IsSet()) m_value.emplace(other.Get());
  }
  operator glo::Optional_t<T>() const { return m_value ? glo::Optional_t<T>(*m_value) : glo::Optional_t<T>(); }

  InlineOptional_t& operator=(const T& value) {
    Set(value);
    return *this;
  }
  void Set(const T& value) { m_value = value; }
  void Reset() { m_value.reset(); }
  bool IsSet() const { return m_value.has_value(); }
  const T& Get() const {
    if (!m_value) throw glo::Assert_t("GLO_Optional", 106);
    return *m_value;
  }
  T& Get() {
    if (!m_value) throw glo::Assert_t("GLO_Optional", 106);
    return *m_value;
  }

  // Equal when both are absent or both hold equal values, as glo::Optional_t.
  friend bool operator==(const InlineOptional_t& a, const InlineOptional_t& b) { return a.m_value == b.m_value; }
  friend bool operator==(const InlineOptional_t& a, const glo::Optional_t<T>& b) { return a == InlineOptional_t(b); }

 private:
  std::optional<T> m_value;
};

}  // namespace vdb
