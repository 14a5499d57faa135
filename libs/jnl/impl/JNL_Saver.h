#pragma once
// Scope guard that writes a variable's former value back when the scope
// ends, normally or by an exception.

namespace jnl::impl {

template <class T>
class Saver_t {
 public:
  explicit Saver_t(T& variable) : m_variable(variable), m_value(variable) {}
  Saver_t(const Saver_t&) = delete;
  Saver_t& operator=(const Saver_t&) = delete;
  virtual ~Saver_t() { m_variable = m_value; }

 private:
  T& m_variable;
  T m_value;
};

}  // namespace jnl::impl
