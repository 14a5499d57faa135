/*
 * Collects bytes block by block and moves them over a stack. A writer calls PrepareBlock for room,
 * fills up to one block and reports the amount with Commit; until then the bytes do not count, and
 * another PrepareBlock returns the same place.
 */
#include "iol/IOL_RawBytes.h"

#include <cstring>

#include "glo/GLO_Exception.h"

namespace iol {

RawBytes_t::RawBytes_t(std::uint32_t blockSize)
    : m_blockSize(blockSize), m_capacity(blockSize), m_bytes(new std::uint8_t[blockSize ? blockSize : 1]) {}

std::uint8_t* RawBytes_t::PrepareBlock() {
  if (m_capacity - m_used < m_blockSize) {
    // The product is formed in 64 bits so that it cannot wrap before the range check. A full
    // buffer of 100 grows to 400, then 1600. Growing moves the bytes, so pointers from earlier
    // calls become stale.
    const std::uint64_t grown = static_cast<std::uint64_t>(m_capacity ? m_capacity : 1) * 4;
    if (grown > 0xFFFFFFFFu || grown - m_used < m_blockSize) throw glo::OutOfRange_t(__FILE__, __LINE__);
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[grown]);
    if (m_used) std::memcpy(bytes.get(), m_bytes.get(), m_used);
    m_bytes = std::move(bytes);
    m_capacity = static_cast<std::uint32_t>(grown);
  }
  return m_bytes.get() + m_used;
}

void RawBytes_t::Commit(std::uint32_t count) {
  glo::Assert(count <= m_capacity - m_used, __FILE__, __LINE__);
  m_used += count;
}

void RawBytes_t::Push(thr::Stack_t& stack) const {
  // Pushing from the end lets Pop fill its buffer from index 0 upwards.
  for (std::uint32_t i = m_used; i > 0; --i) stack.PushValue(m_bytes[i - 1]);
  stack.PushValue(m_used);
  stack.PushValue(m_capacity);
  stack.PushValue(m_used);
  stack.PushValue(m_blockSize);
}

void RawBytes_t::Pop(thr::Stack_t& stack) {
  const auto blockSize = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  const auto used = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  const auto capacity = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  const auto count = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  // Nothing is allocated for sizes that the stack's bytes cannot back.
  if (count != used || capacity < used || count > stack.GetSize() ||
      static_cast<std::uint64_t>(capacity) > 4 * (static_cast<std::uint64_t>(used) + blockSize) + blockSize)
    throw thr::BadStackException_t(__FILE__, __LINE__, L"raw bytes");
  std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[capacity ? capacity : 1]);
  for (std::uint32_t i = 0; i < count; ++i) bytes[i] = stack.PopValue<std::uint8_t>(__FILE__, __LINE__);
  // The members change only after the last pop, so an exception before this point leaves the
  // buffer as it was.
  m_blockSize = blockSize;
  m_used = used;
  m_capacity = capacity;
  m_bytes = std::move(bytes);
}

}  // namespace iol
