/*
 * Sends a call through the reference with the method number on top of the stack, where the reply
 * must return it.
 */
#include "dio/DIO_Proxy.h"

namespace dio {

void Proxy_t::Invoke(std::uint32_t method, Stack_t& stack) {
  stack.PushValue(method);
  const bool oneWay = stack.oneWay;
  glo::Assert(m_reference.Get() != nullptr, __FILE__, __LINE__);
  m_reference->Invoke(stack);
  if (oneWay) return;
  Verify(stack.PopValue<std::uint32_t>(__FILE__, __LINE__) == method, __FILE__, __LINE__);
}

}  // namespace dio
