#pragma once
// Base of the worker-side proxies of objects on the user interface thread.

#include <cstdint>

#include "dio/DIO_Reference.h"

namespace dio {

class Proxy_t {
 public:
  // Keeps its own clone of the reference.
  explicit Proxy_t(const ReferenceIntf_t& reference) : m_reference(reference.Clone()) {}
  virtual ~Proxy_t() = default;
  Proxy_t(const Proxy_t&) = delete;
  Proxy_t& operator=(const Proxy_t&) = delete;

  // Pushes the method number on the arguments and calls; unless one-way,
  // checks the method number of the reply and leaves the results on the
  // stack.
  void Invoke(std::uint32_t method, Stack_t& stack);

 private:
  glo::AutoPtr_t<ReferenceIntf_t> m_reference;
};

}  // namespace dio
