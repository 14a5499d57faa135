#pragma once
// Puts a variable back to the value it had when the scope began, however
// the scope ends: a handler that changes window state for the length of a
// modal menu leaves it as it found it even when the menu's command throws.

namespace utl {

template <typename T>
class Saver_t {
 public:
  explicit Saver_t(T& variable) : m_variable(variable), m_saved(variable) {}
  ~Saver_t() {
    try {
      m_variable = m_saved;
    } catch (...) {
      // A destructor must not throw; the variable keeps what it has.
    }
  }
  Saver_t(const Saver_t&) = delete;
  Saver_t& operator=(const Saver_t&) = delete;

 private:
  T& m_variable;
  T m_saved;
};

}  // namespace utl
