/*
 * Carries a call to the object registered under a key: Invoke pushes the key over the arguments,
 * lets the access point run the call and, unless it is one-way, pops the same key off the reply.
 */
#include "dio/DIO_Reference.h"

#include "dio/DIO_AccessPoint.h"

namespace dio {

void ReferenceKey_t::Push(Stack_t& stack) const {
  stack.PushString(className);
  stack.PushValue(number);
}

ReferenceKey_t ReferenceKey_t::Pop(Stack_t& stack) {
  ReferenceKey_t key;
  // Push puts the number on last, so it comes off first.
  key.number = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  key.className = stack.PopString(__FILE__, __LINE__);
  return key;
}

glo::AutoPtr_t<ReferenceIntf_t> RemoteReference_t::Clone() const {
  return glo::AutoPtr_t<ReferenceIntf_t>(new RemoteReference_t(m_key, m_accessPoint));
}

void RemoteReference_t::Invoke(Stack_t& stack) {
  m_key.Push(stack);
  const bool oneWay = stack.oneWay;
  Verify(m_accessPoint != nullptr, __FILE__, __LINE__);
  m_accessPoint->Call(stack);
  if (oneWay) return;
  Verify(ReferenceKey_t::Pop(stack) == m_key, __FILE__, __LINE__);
}

}  // namespace dio
