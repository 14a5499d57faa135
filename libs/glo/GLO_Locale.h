#pragma once
// A locale identifier (Windows LCID) as a value.

#include "win/WIN_Locale.h"

namespace glo {

class Locale_t {
 public:
  // The user's default locale, fixed for the run on its first use.
  Locale_t() : m_id(win::GetUserLocale()) {}
  explicit Locale_t(unsigned id) : m_id(id) {}

  unsigned GetId() const { return m_id; }
  // Every function that takes a locale takes its identifier.
  operator unsigned() const { return m_id; }  // NOLINT: a locale is its identifier

 private:
  unsigned m_id;
};

}  // namespace glo
